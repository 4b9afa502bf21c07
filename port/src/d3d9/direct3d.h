/*
 * Declares the object that an application uses to examine the adapter and to create a device.
 * Queries answer from the stored mode list or from fixed rules, and the reference count controls
 * the object's lifetime. The capability function stands outside the class so that it can be called
 * without an instance.
 */
#pragma once
// The Direct3D object: one adapter (the SDL display 0), HAL only, display
// modes from SDL in X8R8G8B8.
#include <vector>

#include "port/d3d9.h"

namespace port::d3d9 {

class direct3d_impl final : public IDirect3D9 {
 public:
  direct3d_impl();
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  // Software rasterisers cannot be plugged in, since only the HAL device type is accepted
  // elsewhere.
  HRESULT RegisterSoftwareDevice(void*) override { return D3DERR_INVALIDCALL; }
  UINT GetAdapterCount() override { return 1; }
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
  UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
  HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, D3DFORMAT back_buffer_format,
                          BOOL windowed) override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                            D3DRESOURCETYPE resource_type, D3DFORMAT check_format) override;
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surface_format, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE samples, DWORD* quality_levels) override;
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                 D3DFORMAT render_target_format, D3DFORMAT depth_stencil_format) override;
  HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT source, D3DFORMAT target) override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
  HMONITOR GetAdapterMonitor(UINT adapter) override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behaviour_flags,
                       D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) override;

 private:
  // Private so that the object can be destroyed only through Release; a direct delete or an
  // instance on the stack does not compile.
  ~direct3d_impl() = default;
  // Filled by the constructor alone, without duplicates and sorted by width, height and refresh
  // rate. Mode indices therefore stay stable for the object's lifetime.
  std::vector<D3DDISPLAYMODE> modes_;  // X8R8G8B8, as SDL lists them
  // Begins at one for the creator, so no AddRef is needed after construction.
  ULONG refs_ = 1;
};

// The caps of the one adapter (the same for the object and the device).
void fill_caps(D3DCAPS9* caps);

}  // namespace port::d3d9
