/*
 * Chooses the settings for a Direct3D 9 device on adapter 0 and creates it. The constructor reads
 * the desktop mode, lists and logs the modes of every adapter, and fills in windowed defaults.
 * setup_windowed or setup_fullscreen then sets the back buffer, and select_depth_stencil must come
 * after them because it tests depth formats against the back buffer format. These steps share
 * present_parameters, which create_device finally passes to Direct3D. Fullscreen modes come from
 * the lists gathered at construction, so a mode that appears later is not found.
 */
#include "engine/gfx/device/device_factory.h"

#include <algorithm>
#include <sstream>

#include "engine/core/log/log.h"
#include "engine/gfx/device/hresult_error.h"
#include "port/win32.h"

namespace krel {

namespace {
// Modes are collected for these formats alone, so fullscreen selection cannot return a mode in
// another one.
constexpr D3DFORMAT probed_formats[] = {D3DFMT_A1R5G5B5, D3DFMT_A2R10G10B10, D3DFMT_A8R8G8B8,
                                        D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,    D3DFMT_X8R8G8B8};

// depth and stencil are bit counts, the two keys select_depth_stencil ranks by.
struct depth_candidate {
  D3DFORMAT format;
  int depth;
  int stencil;
};
// The order matters for entries with equal bit counts: the later one ends up ahead after the sort
// and reversal in select_depth_stencil.
constexpr depth_candidate depth_candidates[] = {
    {D3DFMT_D16_LOCKABLE, 16, 0}, {D3DFMT_D32, 32, 0},    {D3DFMT_D15S1, 15, 1},  {D3DFMT_D24S8, 24, 8},
    {D3DFMT_D24X8, 24, 0},        {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D24FS8, 24, 8}, {D3DFMT_D16, 16, 0},
};

const char* device_type_name(D3DDEVTYPE t) {
  switch (t) {
    case D3DDEVTYPE_HAL: return "D3DDEVTYPE_HAL";
    case D3DDEVTYPE_REF: return "D3DDEVTYPE_REF";
    case D3DDEVTYPE_SW: return "D3DDEVTYPE_SW";
    case D3DDEVTYPE_NULLREF: return "D3DDEVTYPE_NULLREF";
    default: return "unknown";
  }
}

void write_mode(std::ostream& out, const D3DDISPLAYMODE& m) {
  out << m.Width << "x" << m.Height << "@" << m.RefreshRate;
}
}  // namespace

// The desktop mode has to be read before set_defaults, which copies its format into the back
// buffer, and fullscreen has to be set because set_defaults branches on it. A failed mode query
// throws and leaves no factory.
dx9_device_factory::dx9_device_factory(IDirect3D9* d3d) : direct3d(d3d) {
  device_type = D3DDEVTYPE_HAL;
  behaviour_flags = 0;
  fullscreen = false;
  allow_mixed = false;
  const HRESULT hr = direct3d->GetAdapterDisplayMode(0, &desktop_mode);
  if (FAILED(hr)) throw_hresult_error(hr, L"Failed to get current display mode");
  enumerate_adapters();
  set_defaults();
}

dx9_device_factory::~dx9_device_factory() = default;

void dx9_device_factory::enumerate_adapters() {
  const UINT count = direct3d->GetAdapterCount();
  for (UINT a = 0; a < count; ++a) {
    auto record = std::make_unique<adapter_record>();
    direct3d->GetAdapterIdentifier(a, 0, &record->identifier);
    direct3d->GetDeviceCaps(a, D3DDEVTYPE_HAL, &record->caps);
    for (D3DFORMAT f : probed_formats) {
      const UINT modes = direct3d->GetAdapterModeCount(a, f);
      for (UINT m = 0; m < modes; ++m) {
        D3DDISPLAYMODE mode{};
        direct3d->EnumAdapterModes(a, f, m, &mode);
        // The entry for a format is made by its first mode, so formats without modes are absent
        // and the logged map size counts usable formats only.
        record->modes[f].push_back(mode);
      }
    }
    // The reference is to the record itself, not to the unique_ptr, so it stays valid when
    // ownership moves into adapters on the next line.
    const adapter_record& r = *record;
    adapters.push_back(std::move(record));
    const DWORD vs = r.caps.VertexShaderVersion, ps = r.caps.PixelShaderVersion;
    KREL_LOG(log_gfx(), "Adapter " << a << ": " << r.identifier.DeviceName);
    KREL_LOG(log_gfx(), "  Description: " << r.identifier.Description);
    KREL_LOG(log_gfx(), "  Driver: " << r.identifier.Driver);
    // The major version is in bits 8 to 15 and the minor in bits 0 to 7: 0xFFFE0300 prints as 3.0.
    KREL_LOG(log_gfx(), "  Vertex Shader: " << ((vs >> 8) & 0xff) << "." << (vs & 0xff));
    KREL_LOG(log_gfx(), "  Pixel Shader: " << ((ps >> 8) & 0xff) << "." << (ps & 0xff));
    KREL_LOG(log_gfx(), "  Fullscreen Formats: " << r.modes.size());
    for (const auto& [format, modes] : r.modes) {
      KREL_LOG(log_gfx(), log_wide(d3d_format_name(static_cast<D3DFORMAT>(format))) << ":");
      // Twelve modes go on a log line, so 30 modes print as rows of 12, 12 and 6.
      for (std::size_t i = 0; i < modes.size(); i += 12) {
        std::ostringstream line;
        line << "       ";
        for (std::size_t j = i; j < std::min(modes.size(), i + 12); ++j) {
          if (j > i) line << ", ";
          write_mode(line, modes[j]);
        }
        KREL_LOG(log_gfx(), line.str());
      }
    }
  }
}

// Starts from zeroed present parameters, so any earlier mode or depth-stencil choice is lost and
// has to be made again. The fullscreen flag survives and decides which back buffer is filled in.
void dx9_device_factory::set_defaults() {
  direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
  present_parameters = D3DPRESENT_PARAMETERS{};
  // Cleared before the flags are selected, so this call never yields mixed processing; that takes
  // a later select_behaviour_flags call with allow_mixed set.
  allow_mixed = false;
  select_behaviour_flags();
  if (fullscreen) {
    present_parameters.BackBufferWidth = 800;
    present_parameters.BackBufferHeight = 600;
    present_parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
  } else {
    // In windowed mode a size of 0 tells Direct3D to use the client area of the window.
    present_parameters.BackBufferWidth = 0;
    present_parameters.BackBufferHeight = 0;
    present_parameters.BackBufferFormat = desktop_mode.Format;
  }
  present_parameters.BackBufferCount = 1;
  present_parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  present_parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  present_parameters.Windowed = fullscreen ? FALSE : TRUE;
}

// Reads caps and allow_mixed, so it must run again after either changes. A pure device wins over
// mixed processing even when mixed is allowed, and software processing is what remains when
// neither condition holds.
void dx9_device_factory::select_behaviour_flags() {
  // The mask drops the tag in the upper half of the version: 0xFFFE0200 becomes 0x0200, shader
  // model 2.0, which passes the test for 1.0 or higher.
  if ((caps.DevCaps & D3DDEVCAPS_PUREDEVICE) && (caps.VertexShaderVersion & 0xFFFF) >= 0x0100)
    behaviour_flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
  else if (allow_mixed && (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
    behaviour_flags = D3DCREATE_MIXED_VERTEXPROCESSING;
  else
    behaviour_flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

bool dx9_device_factory::setup_windowed() {
  fullscreen = false;
  present_parameters.BackBufferWidth = 0;
  present_parameters.BackBufferHeight = 0;
  present_parameters.BackBufferFormat = desktop_mode.Format;
  // An unsupported desktop format is only logged; the setup carries on and still returns true.
  if (FAILED(direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, desktop_mode.Format, desktop_mode.Format, TRUE)))
    KREL_LOG(log_gfx(), log_wide(d3d_format_name(desktop_mode.Format)) << " not supported for windowed");
  // Direct3D requires a refresh rate of 0 for windowed devices, so a rate left by setup_fullscreen
  // must go.
  present_parameters.FullScreen_RefreshRateInHz = 0;
  present_parameters.Windowed = TRUE;
  return true;
}

bool dx9_device_factory::setup_fullscreen(int width, int height, int refresh) {
  // When nothing matches, the result is a zeroed mode, whose format 0 is D3DFMT_UNKNOWN.
  const D3DDISPLAYMODE mode = find_format_by_resolution(width, height, refresh);
  // Nothing of that size: the factory stays as it was, so a caller that
  // falls back to windowed finds it consistent.
  if (mode.Format == 0) return false;
  fullscreen = true;
  present_parameters.Windowed = FALSE;
  present_parameters.BackBufferFormat = mode.Format;
  present_parameters.BackBufferWidth = mode.Width;
  present_parameters.BackBufferHeight = mode.Height;
  present_parameters.FullScreen_RefreshRateInHz = mode.RefreshRate;
  std::ostringstream text;
  format_display_mode(text, mode);
  KREL_LOG(log_gfx(), "Fullscreen selected: " << text.str());
  return true;
}

// Filters the modes of adapter 0 by exact size, then narrows them by format and by refresh rate. A
// refresh of -1 sets no limit; any other value is an upper bound, so with 60, 75 and 85 Hz on
// offer a request for 80 gives 75. Returns a zeroed mode when there is no adapter or no match.
D3DDISPLAYMODE dx9_device_factory::find_format_by_resolution(int width, int height, int refresh) {
  if (adapters.empty()) return D3DDISPLAYMODE{};
  std::vector<D3DDISPLAYMODE> found;
  for (const auto& [format, modes] : adapters.front()->modes) {
    for (const D3DDISPLAYMODE& m : modes) {
      // The last argument asks about fullscreen use, with the mode's format as both display and
      // back buffer format.
      if (FAILED(direct3d->CheckDeviceType(0, D3DDEVTYPE_HAL, m.Format, m.Format, FALSE))) continue;
      if (static_cast<int>(m.Width) != width || static_cast<int>(m.Height) != height) continue;
      if (refresh != -1 && static_cast<int>(m.RefreshRate) > refresh) continue;
      found.push_back(m);
    }
  }
  KREL_LOG(log_gfx(), "dx9_device_factory::find_format_by_resolution(" << 0 << "): " << width << " x " << height
                                                                      << " @ " << refresh << " : " << found.size());
  if (found.empty()) return D3DDISPLAYMODE{};
  // The lowest format number wins, so D3DFMT_X8R8G8B8 (22) is preferred to D3DFMT_R5G6B5 (23).
  std::stable_sort(found.begin(), found.end(),
                   [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) { return a.Format < b.Format; });
  // After the sort, the first mode with a different format starts the tail to cut. If all share
  // one format, find_if returns end and nothing is erased.
  found.erase(std::find_if(found.begin(), found.end(),
                           [&](const D3DDISPLAYMODE& m) { return m.Format != found.front().Format; }),
              found.end());
  // The same sort-and-cut step keeps only the highest refresh rate left.
  std::stable_sort(found.begin(), found.end(),
                   [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) { return a.RefreshRate > b.RefreshRate; });
  found.erase(std::find_if(found.begin(), found.end(),
                           [&](const D3DDISPLAYMODE& m) { return m.RefreshRate != found.front().RefreshRate; }),
              found.end());
  // The size filter has already made all areas equal, so this stable sort leaves the order as it
  // is.
  std::stable_sort(found.begin(), found.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    return static_cast<unsigned long long>(a.Width) * a.Height > static_cast<unsigned long long>(b.Width) * b.Height;
  });
  return found.front();
}

// Tests each candidate against the current back buffer format and stores the choice in
// present_parameters. Returns false, with the automatic depth buffer turned off, when no candidate
// passes.
bool dx9_device_factory::select_depth_stencil() {
  const D3DFORMAT back = present_parameters.BackBufferFormat;
  std::vector<depth_candidate> kept;
  for (const depth_candidate& c : depth_candidates) {
    // A format must first exist as a depth-stencil surface on the device; the next check asks
    // whether it also works together with this back buffer format.
    if (FAILED(direct3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, back, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, c.format)))
      continue;
    if (FAILED(direct3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, back, back, c.format))) continue;
    kept.push_back(c);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const depth_candidate& a, const depth_candidate& b) {
    return a.depth != b.depth ? a.depth < b.depth : a.stencil < b.stencil;
  });
  // Gives deepest first, then most stencil bits, with ties in reverse table order. If every
  // candidate passes, the list is D32, D24FS8, D24S8, D24X4S4, D24X8, D16, D16_LOCKABLE, D15S1, so
  // the search below finds D16 before its lockable variant.
  std::reverse(kept.begin(), kept.end());
  std::ostringstream list;
  for (const depth_candidate& c : kept) list << log_wide(d3d_format_name(c.format)) << " ";
  KREL_LOG(log_gfx(), "   Z/Stencil: " << list.str());
  // A 16-bit format without stencil when there is one; otherwise the first
  // (deepest) one kept, so a device without 16-bit depth still gets a
  // depth buffer.
  auto chosen = std::find_if(kept.begin(), kept.end(), [](const depth_candidate& c) { return c.depth == 16 && c.stencil == 0; });
  if (chosen == kept.end()) chosen = kept.begin();
  // Reached with end only when kept is empty, since begin and end are then the same.
  if (chosen == kept.end()) {
    present_parameters.EnableAutoDepthStencil = FALSE;
    return false;
  }
  KREL_LOG(log_gfx(), "Z/Stencil selected: " << log_wide(d3d_format_name(chosen->format)));
  present_parameters.AutoDepthStencilFormat = chosen->format;
  present_parameters.EnableAutoDepthStencil = TRUE;
  return true;
}

// Uses the settings as they stand, so the setup and depth selection must be done first. The caller
// owns the returned device; failure throws.
IDirect3DDevice9* dx9_device_factory::create_device(HWND window) {
  if (fullscreen)
    SetWindowLongW(window, GWL_STYLE, 0);
  else
    present_parameters.FullScreen_RefreshRateInHz = 0;
  // Logged before the attempt, so the settings are on record even if creation fails; the later
  // "Device created" line marks success.
  KREL_LOG(log_gfx(), "Created device: " << "fullscreen:" << (fullscreen ? 1 : 0) << " " << "type:"
                                         << device_type_name(device_type) << " " << "hwnd:"
                                         << static_cast<const void*>(window) << " " << "behaviour_flags_:"
                                         << d3d_create_flag_names(behaviour_flags));
  present_parameters.hDeviceWindow = window;
  IDirect3DDevice9* device = nullptr;
  // Direct3D may write to present_parameters here, for example replacing a zero back buffer size
  // with the one it used.
  const HRESULT hr = direct3d->CreateDevice(0, device_type, window, behaviour_flags, &present_parameters, &device);
  if (FAILED(hr)) throw_hresult_error(hr, L"Cannot create Direct3D9 device");
  KREL_LOG(log_gfx(), "Device created");
  return device;
}

void format_display_mode(std::ostream& out, const D3DDISPLAYMODE& mode) {
  out << mode.Width << "x" << mode.Height << "@" << mode.RefreshRate << ":" << log_wide(d3d_format_name(mode.Format))
      << ":";
}

std::wstring d3d_format_name(D3DFORMAT format) {
// The # operator turns the enumerator's name into a string without expanding it, and L## makes
// that a wide literal, so each case returns its own spelling.
#define KREL_FORMAT(name) \
  case name:              \
    return L## #name;
  switch (format) {
    KREL_FORMAT(D3DFMT_R8G8B8)
    KREL_FORMAT(D3DFMT_A8R8G8B8)
    KREL_FORMAT(D3DFMT_X8R8G8B8)
    KREL_FORMAT(D3DFMT_R5G6B5)
    KREL_FORMAT(D3DFMT_X1R5G5B5)
    KREL_FORMAT(D3DFMT_A1R5G5B5)
    KREL_FORMAT(D3DFMT_A4R4G4B4)
    KREL_FORMAT(D3DFMT_R3G3B2)
    KREL_FORMAT(D3DFMT_A8)
    KREL_FORMAT(D3DFMT_A8R3G3B2)
    KREL_FORMAT(D3DFMT_X4R4G4B4)
    KREL_FORMAT(D3DFMT_A2B10G10R10)
    KREL_FORMAT(D3DFMT_A8B8G8R8)
    KREL_FORMAT(D3DFMT_X8B8G8R8)
    KREL_FORMAT(D3DFMT_G16R16)
    KREL_FORMAT(D3DFMT_A2R10G10B10)
    KREL_FORMAT(D3DFMT_A16B16G16R16)
    KREL_FORMAT(D3DFMT_A8P8)
    KREL_FORMAT(D3DFMT_P8)
    KREL_FORMAT(D3DFMT_L8)
    KREL_FORMAT(D3DFMT_A8L8)
    KREL_FORMAT(D3DFMT_A4L4)
    KREL_FORMAT(D3DFMT_V8U8)
    KREL_FORMAT(D3DFMT_L6V5U5)
    KREL_FORMAT(D3DFMT_X8L8V8U8)
    KREL_FORMAT(D3DFMT_Q8W8V8U8)
    KREL_FORMAT(D3DFMT_V16U16)
    KREL_FORMAT(D3DFMT_A2W10V10U10)
    KREL_FORMAT(D3DFMT_D16_LOCKABLE)
    KREL_FORMAT(D3DFMT_D32)
    KREL_FORMAT(D3DFMT_D15S1)
    KREL_FORMAT(D3DFMT_D24S8)
    KREL_FORMAT(D3DFMT_D24X8)
    KREL_FORMAT(D3DFMT_D24X4S4)
    KREL_FORMAT(D3DFMT_D16)
    KREL_FORMAT(D3DFMT_L16)
    KREL_FORMAT(D3DFMT_D32F_LOCKABLE)
    KREL_FORMAT(D3DFMT_D24FS8)
    KREL_FORMAT(D3DFMT_VERTEXDATA)
    KREL_FORMAT(D3DFMT_INDEX16)
    KREL_FORMAT(D3DFMT_INDEX32)
    KREL_FORMAT(D3DFMT_Q16W16V16U16)
    KREL_FORMAT(D3DFMT_R16F)
    KREL_FORMAT(D3DFMT_G16R16F)
    KREL_FORMAT(D3DFMT_A16B16G16R16F)
    KREL_FORMAT(D3DFMT_R32F)
    KREL_FORMAT(D3DFMT_G32R32F)
    KREL_FORMAT(D3DFMT_A32B32G32R32F)
    KREL_FORMAT(D3DFMT_CxV8U8)
    KREL_FORMAT(D3DFMT_MULTI2_ARGB8)
    KREL_FORMAT(D3DFMT_DXT1)
    KREL_FORMAT(D3DFMT_DXT2)
    KREL_FORMAT(D3DFMT_YUY2)
    KREL_FORMAT(D3DFMT_DXT3)
    KREL_FORMAT(D3DFMT_DXT4)
    KREL_FORMAT(D3DFMT_DXT5)
    KREL_FORMAT(D3DFMT_G8R8_G8B8)
    KREL_FORMAT(D3DFMT_R8G8_B8G8)
    KREL_FORMAT(D3DFMT_UYVY)
    default:
      return L"D3DFMT_UNKNOWN";
  }
#undef KREL_FORMAT
}

// Joins the names of the set bits with "|" in table order, not bit order. Hardware processing with
// a pure device gives "D3DCREATE_HARDWARE_VERTEXPROCESSING|D3DCREATE_PUREDEVICE". Bits without a
// table entry are left out, and 0 gives an empty string.
std::string d3d_create_flag_names(DWORD flags) {
  static const std::pair<DWORD, const char*> names[] = {
      {D3DCREATE_ADAPTERGROUP_DEVICE, "D3DCREATE_ADAPTERGROUP_DEVICE"},
      {D3DCREATE_DISABLE_DRIVER_MANAGEMENT, "D3DCREATE_DISABLE_DRIVER_MANAGEMENT"},
      {D3DCREATE_DISABLE_DRIVER_MANAGEMENT_EX, "D3DCREATE_DISABLE_DRIVER_MANAGEMENT_EX"},
      {D3DCREATE_FPU_PRESERVE, "D3DCREATE_FPU_PRESERVE"},
      {D3DCREATE_HARDWARE_VERTEXPROCESSING, "D3DCREATE_HARDWARE_VERTEXPROCESSING"},
      {D3DCREATE_MIXED_VERTEXPROCESSING, "D3DCREATE_MIXED_VERTEXPROCESSING"},
      {D3DCREATE_MULTITHREADED, "D3DCREATE_MULTITHREADED"},
      {D3DCREATE_NOWINDOWCHANGES, "D3DCREATE_NOWINDOWCHANGES"},
      {D3DCREATE_PUREDEVICE, "D3DCREATE_PUREDEVICE"},
      {D3DCREATE_SOFTWARE_VERTEXPROCESSING, "D3DCREATE_SOFTWARE_VERTEXPROCESSING"},
  };
  std::string out;
  for (const auto& [bit, name] : names) {
    if (!(flags & bit)) continue;
    if (!out.empty()) out += "|";
    out += name;
  }
  return out;
}

}  // namespace krel
