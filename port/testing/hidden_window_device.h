#pragma once
// A Direct3D 9 device on a hidden window of its own, for the tests that
// draw (on Mesa's software rasteriser under Xvfb), and reading back what it
// drew. Every test folder that needs a real device builds on this one.
#include <cstdlib>
#include <cstring>

#include "port/d3d9.h"
#include "port/win32.h"

namespace port::testing {

struct device_request {
  int window_width = 32, window_height = 32;
  // 0 takes the window's client size.
  UINT back_buffer_width = 32, back_buffer_height = 32;
  // D3DFMT_UNKNOWN takes the desktop's format.
  D3DFORMAT back_buffer_format = D3DFMT_X8R8G8B8;
  D3DFORMAT depth_format = D3DFMT_D24S8;
  DWORD behaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING;
  DWORD window_style = WS_CAPTION;

  // A window and back buffer of one size.
  static device_request of_size(int width, int height) {
    device_request r;
    r.window_width = width;
    r.window_height = height;
    r.back_buffer_width = static_cast<UINT>(width);
    r.back_buffer_height = static_cast<UINT>(height);
    return r;
  }
};

class hidden_window_device {
 public:
  hidden_window_device() = default;
  ~hidden_window_device() { close(); }
  hidden_window_device(const hidden_window_device&) = delete;
  hidden_window_device& operator=(const hidden_window_device&) = delete;

  // The result of CreateDevice. Without a display direct3d stays null (the
  // caller skips); without a window hwnd does.
  HRESULT open(const device_request& request) {
    if (!open_window(request)) return direct3d ? D3DERR_INVALIDCALL : D3DERR_NOTAVAILABLE;
    D3DPRESENT_PARAMETERS p{};
    if (!present_parameters(request, p)) return D3DERR_NOTAVAILABLE;
    return create_device(p, request.behaviour);
  }

  // The two halves of open, for fixtures that bring their own parameters.
  bool open_window(const device_request& request) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3d) return false;
    hwnd = CreateWindowExW(0, window_class(), L"device test", request.window_style, 0, 0, request.window_width,
                           request.window_height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return hwnd != nullptr;
  }
  HRESULT create_device(const D3DPRESENT_PARAMETERS& p, DWORD behaviour_flags) {
    params = p;
    behaviour = behaviour_flags;
    return direct3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, behaviour, &params, &device);
  }
  // Windowed, one discarded back buffer, a depth buffer, no waiting.
  bool present_parameters(const device_request& request, D3DPRESENT_PARAMETERS& p) const {
    p = D3DPRESENT_PARAMETERS{};
    p.BackBufferWidth = request.back_buffer_width;
    p.BackBufferHeight = request.back_buffer_height;
    p.BackBufferFormat = request.back_buffer_format;
    if (p.BackBufferFormat == D3DFMT_UNKNOWN) {
      D3DDISPLAYMODE desktop{};
      if (FAILED(direct3d->GetAdapterDisplayMode(0, &desktop))) return false;
      p.BackBufferFormat = desktop.Format;
    }
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = request.depth_format;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    p.hDeviceWindow = hwnd;
    return true;
  }

  void close() {
    if (device) device->Release();
    if (direct3d) direct3d->Release();
    if (hwnd) DestroyWindow(hwnd);
    device = nullptr;
    direct3d = nullptr;
    hwnd = nullptr;
  }

  // Back-buffer pixel (x, y) as 0x00RRGGBB.
  D3DCOLOR pixel(int x, int y) const {
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DLOCKED_RECT lr{};
    D3DCOLOR c = 0;
    if (bb && SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
      std::memcpy(&c, static_cast<const char*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
      bb->UnlockRect();
    }
    if (bb) bb->Release();
    return c & 0x00FFFFFFu;
  }

  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  HWND hwnd = nullptr;
  // As CreateDevice left them (a zero size filled in from the window).
  D3DPRESENT_PARAMETERS params{};
  DWORD behaviour = 0;

 private:
  // Registered once for the process; the windows never receive messages
  // a test looks at.
  static const wchar_t* window_class() {
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"port-test-device";
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    return L"port-test-device";
  }
};

}  // namespace port::testing
