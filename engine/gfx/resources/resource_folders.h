#pragma once
// The folders of one resource set, each below the set's root, and the
// skinned-mesh loader's options.
#include <string>

namespace krel {

struct resource_folders {
  std::wstring mesh;
  std::wstring texture;
  std::wstring cube_texture;
  std::wstring shader;
  std::wstring sound;
  std::wstring music;
  std::wstring skin_mesh;
  int skin_mesh_options = 32;
};

}  // namespace krel
