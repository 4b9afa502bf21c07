#pragma once
// Program-lifetime settings of the game.
#include <string>

namespace krel {

// Root of level files and other content read with a fixed prefix.
inline const std::wstring data_folder = L"data/";
// Folder of every configuration file.
inline const std::wstring config_folder = L"config/";
// Sub-folder of the per-user application-data folder (config.stream, screenshots).
inline const std::wstring app_data_subfolder = L"Quorin/Zentavik/";

// Set by the "fps" switch; read by the frame.
inline bool fps_overlay_enabled = false;

}  // namespace krel
