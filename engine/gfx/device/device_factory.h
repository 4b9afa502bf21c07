#pragma once
// Turns the Direct3D object into the one device of the main window: adapters
// and display modes enumerated once (and logged), the present parameters for
// windowed or full-screen presentation, the depth-stencil format, the vertex
// processing flags, and the device itself. Lives as long as the device:
// dx9_device resets with present_parameters and reads fullscreen.
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "port/d3d9.h"

namespace krel {

struct adapter_record {
  D3DADAPTER_IDENTIFIER9 identifier{};
  D3DCAPS9 caps{};
  // Display modes per adapter format (ascending), in the order Direct3D
  // lists them; formats without modes have no entry.
  std::map<DWORD, std::vector<D3DDISPLAYMODE>> modes;
};

class dx9_device_factory {
 public:
  // A factory with no Direct3D behind it: zero present parameters, no
  // adapters (tests of the device code build one and fill it by hand).
  dx9_device_factory() = default;
  // Reads the desktop mode (throws "Failed to get current display mode"),
  // enumerates and logs the adapters, applies the defaults.
  explicit dx9_device_factory(IDirect3D9* direct3d);
  ~dx9_device_factory();
  dx9_device_factory(const dx9_device_factory&) = delete;
  dx9_device_factory& operator=(const dx9_device_factory&) = delete;

  void enumerate_adapters();
  void set_defaults();
  void select_behaviour_flags();
  // Always true.
  bool setup_windowed();
  // False (and the factory left windowed) when the first adapter has no
  // mode of that size; refresh -1 accepts any rate.
  bool setup_fullscreen(int width, int height, int refresh);
  // All zero when nothing matches.
  D3DDISPLAYMODE find_format_by_resolution(int width, int height, int refresh);
  // False when no depth-stencil format is usable (the device gets none).
  bool select_depth_stencil();
  // Owned by the caller; throws "Cannot create Direct3D9 device".
  IDirect3DDevice9* create_device(HWND window);

  IDirect3D9* direct3d = nullptr;  // not owned
  D3DDEVTYPE device_type = D3DDEVTYPE_HAL;
  D3DPRESENT_PARAMETERS present_parameters{};
  DWORD behaviour_flags = 0;
  D3DCAPS9 caps{};
  std::vector<std::unique_ptr<adapter_record>> adapters;
  D3DDISPLAYMODE desktop_mode{};
  bool fullscreen = false;
  bool allow_mixed = false;
};

// width "x" height "@" refresh ":" format name ":".
void format_display_mode(std::ostream& out, const D3DDISPLAYMODE& mode);
// The identifier of a format ("D3DFMT_X8R8G8B8"), "D3DFMT_UNKNOWN" for others.
std::wstring d3d_format_name(D3DFORMAT format);
// The D3DCREATE_ names of the set bits, joined by "|".
std::string d3d_create_flag_names(DWORD flags);

}  // namespace krel
