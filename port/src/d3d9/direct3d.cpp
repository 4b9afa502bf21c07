/*
 * Answers an application's questions about the display adapter and creates the device. The
 * constructor gathers the mode list from SDL once, and the mode queries then read from that list.
 * The format checks combine a fixed rule for display formats with the capability flags that
 * find_format returns, so they have to agree with what the device's creation methods accept.
 * Direct3DCreate9 is the way in: it brings SDL video up before constructing the object, because
 * the constructor already queries the display.
 */
#include "direct3d.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "../win32/sdl_window.h"
#include "device.h"
#include "formats.h"

namespace port::d3d9 {

namespace {
// One display format is offered, and the mode list is built in it, so the queries taking an
// adapter format all turn other formats away through this test.
bool is_display_format(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8; }
// A back buffer may carry alpha even though the display format does not.
bool is_back_buffer_format(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8; }
}  // namespace

direct3d_impl::direct3d_impl() {
  // SDL returns a negative number on failure; the loop then does not run and the desktop fallback
  // below fills the list.
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
    D3DDISPLAYMODE d{static_cast<UINT>(m.w), static_cast<UINT>(m.h), static_cast<UINT>(m.refresh_rate),
                     D3DFMT_X8R8G8B8};
    // SDL can list the same size and refresh rate once for each pixel format. Since the pixel
    // format is dropped here, 1920x1080 at 60 Hz in two formats would otherwise appear twice.
    const bool seen = std::any_of(modes_.begin(), modes_.end(), [&](const D3DDISPLAYMODE& o) {
      return o.Width == d.Width && o.Height == d.Height && o.RefreshRate == d.RefreshRate;
    });
    if (!seen) modes_.push_back(d);
  }
  // D3D lists modes from the smallest up.
  std::stable_sort(modes_.begin(), modes_.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
    // Width decides first, then height, then refresh rate: 800x600 at 75 Hz comes before 1024x768
    // at 60 Hz.
    if (a.Width != b.Width) return a.Width < b.Width;
    if (a.Height != b.Height) return a.Height < b.Height;
    return a.RefreshRate < b.RefreshRate;
  });
  // The list is never left empty, so an application that enumerates modes finds at least one
  // entry.
  if (modes_.empty()) {
    D3DDISPLAYMODE desktop{};
    GetAdapterDisplayMode(0, &desktop);
    modes_.push_back(desktop);
  }
}

HRESULT direct3d_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3D9) {
    *out = static_cast<IDirect3D9*>(this);
    // COM requires that each interface pointer handed out carries its own reference.
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG direct3d_impl::Release() {
  // The count is kept in a local because the member no longer exists once the object has deleted
  // itself.
  const ULONG r = --refs_;
  if (r == 0) delete this;
  return r;
}

HRESULT direct3d_impl::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id) {
  if (adapter != 0 || !id) return D3DERR_INVALIDCALL;
  // Clearing the structure first leaves the fields not set below, such as the vendor and device
  // ids, at zero.
  std::memset(id, 0, sizeof *id);
  // SDL returns null when no video driver is initialised, and the display name below can be null
  // as well, so both have a substitute text.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::snprintf(id->Driver, sizeof id->Driver, "SDL2 %s, OpenGL 3.3 core", driver ? driver : "video");
  std::snprintf(id->Description, sizeof id->Description, "OpenGL 3.3 core renderer");
  const char* name = SDL_GetDisplayName(0);
  std::snprintf(id->DeviceName, sizeof id->DeviceName, "%s", name ? name : "DISPLAY1");
  id->DriverVersion.QuadPart = 0x0003000300000000LL;
  id->WHQLLevel = 1;
  return D3D_OK;
}

// An unsupported format yields a count of zero, so the usual loop from 0 to count - 1 simply does
// not run.
UINT direct3d_impl::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
  if (adapter != 0 || !is_display_format(format)) return 0;
  return static_cast<UINT>(modes_.size());
}

HRESULT direct3d_impl::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) {
  if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
  if (!is_display_format(format)) return D3DERR_NOTAVAILABLE;
  // Valid indices run from 0 to the count returned by GetAdapterModeCount, exclusive.
  if (mode >= modes_.size()) return D3DERR_INVALIDCALL;
  *out = modes_[mode];
  return D3D_OK;
}

// Reports the desktop's mode, not the mode a fullscreen window may have switched to. The
// constructor relies on it for its fallback entry.
HRESULT direct3d_impl::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
  if (adapter != 0 || !out) return D3DERR_INVALIDCALL;
  SDL_DisplayMode m{};
  if (SDL_GetDesktopDisplayMode(0, &m) != 0) return D3DERR_NOTAVAILABLE;
  *out = {static_cast<UINT>(m.w), static_cast<UINT>(m.h), static_cast<UINT>(m.refresh_rate), D3DFMT_X8R8G8B8};
  return D3D_OK;
}

HRESULT direct3d_impl::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                       D3DFORMAT back_buffer_format, BOOL) {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  if (!is_display_format(adapter_format)) return D3DERR_NOTAVAILABLE;
  // D3DFMT_UNKNOWN is accepted because Direct3D 9 lets a windowed application leave the choice of
  // back buffer format to the runtime.
  if (back_buffer_format != D3DFMT_UNKNOWN && !is_back_buffer_format(back_buffer_format))
    return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

// Works by elimination: adapter and device type, then a known format, then the usage flags, and
// lastly the resource type.
HRESULT direct3d_impl::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                                         D3DRESOURCETYPE resource_type, D3DFORMAT check_format) {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL || !is_display_format(adapter_format)) return D3DERR_NOTAVAILABLE;
  const format_desc* f = find_format(check_format);
  if (!f) return D3DERR_NOTAVAILABLE;
  // Depth usage is settled on its own and only for plain surfaces, in line with CreateTexture,
  // which refuses that usage. D24S8 passes as a surface and fails as a texture.
  if (usage & D3DUSAGE_DEPTHSTENCIL) {
    if (!f->depth_stencil || resource_type != D3DRTYPE_SURFACE) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
  }
  // From here on the usage does not ask for depth, so a depth format has no valid use.
  if (f->depth_stencil) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_RENDERTARGET) && !f->render_target) return D3DERR_NOTAVAILABLE;
  if ((usage & D3DUSAGE_AUTOGENMIPMAP) && f->compressed) return D3DERR_NOTAVAILABLE;
  switch (resource_type) {
    case D3DRTYPE_TEXTURE:
    case D3DRTYPE_CUBETEXTURE:
      return f->texture ? D3D_OK : D3DERR_NOTAVAILABLE;
    case D3DRTYPE_SURFACE:
      return D3D_OK;
    // Volume textures and buffers, among others, end up here.
    default:
      return D3DERR_NOTAVAILABLE;
  }
}

HRESULT direct3d_impl::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                                  D3DMULTISAMPLE_TYPE samples, DWORD* quality_levels) {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  // Multisampled surfaces are not offered.
  if (samples != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
  // One quality level means that 0 is the only valid quality value.
  if (quality_levels) *quality_levels = 1;
  return D3D_OK;
}

HRESULT direct3d_impl::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                              D3DFORMAT render_target_format, D3DFORMAT depth_stencil_format) {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL || !is_display_format(adapter_format)) return D3DERR_NOTAVAILABLE;
  const format_desc* rt = find_format(render_target_format);
  const format_desc* ds = find_format(depth_stencil_format);
  // Any renderable colour format pairs with any depth format, with no requirement that their bit
  // depths match.
  if (!rt || !rt->render_target || !ds || !ds->depth_stencil) return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

HRESULT direct3d_impl::CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT source,
                                                   D3DFORMAT target) {
  if (adapter != 0) return D3DERR_INVALIDCALL;
  const format_desc* s = find_format(source);
  const format_desc* t = find_format(target);
  // Both sides must be renderable, so a conversion from A4R4G4B4 is reported as unavailable
  // although it can be sampled.
  if (type != D3DDEVTYPE_HAL || !s || !t || !s->render_target || !t->render_target) return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

// Applications choose their rendering paths from these values, so each one is a promise that the
// device code has to keep. Raising a limit or adding a flag here needs matching support there.
void fill_caps(D3DCAPS9* c) {
  // Whatever is not set below stays zero, which Direct3D 9 reads as unsupported; the volume
  // texture limits are an example.
  std::memset(c, 0, sizeof *c);
  c->DeviceType = D3DDEVTYPE_HAL;
  c->AdapterOrdinal = 0;
  c->Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES;
  c->Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
  c->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
  c->DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_EXECUTEVIDEOMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
               D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY | D3DDEVCAPS_TEXTUREVIDEOMEMORY |
               D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 |
               D3DDEVCAPS_DRAWPRIMITIVES2EX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION |
               D3DDEVCAPS_PUREDEVICE;
  c->PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                         D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP | D3DPMISCCAPS_SEPARATEALPHABLEND;
  c->RasterCaps = D3DPRASTERCAPS_DITHER | D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_MIPMAPLODBIAS |
                  D3DPRASTERCAPS_ANISOTROPY | D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS |
                  D3DPRASTERCAPS_DEPTHBIAS;
  c->ZCmpCaps = c->AlphaCmpCaps = D3DPCMPCAPS_ALL;
  c->SrcBlendCaps = c->DestBlendCaps = D3DPBLENDCAPS_ALL;
  c->ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
  // D3DPTEXTURECAPS_POW2 is absent, which tells applications that texture sizes need not be powers
  // of two.
  c->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_PROJECTED |
                   D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP | D3DPTEXTURECAPS_MIPCUBEMAP;
  const DWORD filters = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MINFANISOTROPIC |
                        D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                        D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
  c->TextureFilterCaps = c->CubeTextureFilterCaps = filters;
  // No anisotropic bit here, as StretchRect passes the blit nothing more than linear or not.
  c->StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR;
  c->TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                          D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV | D3DPTADDRESSCAPS_MIRRORONCE;
  c->LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP;
  // The same bound that CreateTexture and CreateCubeTexture enforce.
  c->MaxTextureWidth = c->MaxTextureHeight = 8192;
  c->MaxTextureRepeat = 8192;
  c->MaxTextureAspectRatio = 8192;
  c->MaxAnisotropy = 16;
  c->MaxVertexW = 1e10f;
  c->GuardBandLeft = c->GuardBandTop = -32768.0f;
  c->GuardBandRight = c->GuardBandBottom = 32768.0f;
  c->StencilCaps = D3DSTENCILCAPS_ALL;
  // The low bits of this field hold a number, not flags: the count of texture coordinate sets a
  // vertex format may have, here 8.
  c->FVFCaps = 8 | D3DFVFCAPS_PSIZE;
  c->TextureOpCaps = D3DTEXOPCAPS_ALL;
  c->MaxTextureBlendStages = 8;
  c->MaxSimultaneousTextures = 8;
  c->VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_MATERIALSOURCE7 | D3DVTXPCAPS_DIRECTIONALLIGHTS |
                            D3DVTXPCAPS_POSITIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
  c->MaxActiveLights = 8;
  c->MaxUserClipPlanes = 0;
  c->MaxVertexBlendMatrices = 4;
  // Zero means no indexed vertex blending, even though up to four matrices can be blended.
  c->MaxVertexBlendMatrixIndex = 0;
  c->MaxPointSize = 64.0f;
  c->MaxPrimitiveCount = 0xFFFFF;
  c->MaxVertexIndex = 0xFFFFFF;
  c->MaxStreams = 16;
  c->MaxStreamStride = 255;
  c->VertexShaderVersion = D3DVS_VERSION(3, 0);
  c->MaxVertexShaderConst = 256;
  c->PixelShaderVersion = D3DPS_VERSION(3, 0);
  c->PixelShader1xMaxValue = 65504.0f;
  c->MasterAdapterOrdinal = 0;
  c->AdapterOrdinalInGroup = 0;
  c->NumberOfAdaptersInGroup = 1;
  c->DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_UBYTE4N | D3DDTCAPS_SHORT2N | D3DDTCAPS_SHORT4N |
                 D3DDTCAPS_USHORT2N | D3DDTCAPS_USHORT4N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
  c->NumSimultaneousRTs = 1;
  // Both structures are filled by position: caps flags, dynamic flow control depth, temporary
  // registers and static flow control depth, with the instruction slot count added for pixel
  // shaders.
  c->VS20Caps = {1, 24, 32, 4};
  c->PS20Caps = {0x1f, 24, 32, 4, 512};
  c->MaxVShaderInstructionsExecuted = 65535;
  c->MaxPShaderInstructionsExecuted = 65535;
  c->MaxVertexShader30InstructionSlots = 32768;
  c->MaxPixelShader30InstructionSlots = 32768;
}

HRESULT direct3d_impl::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) {
  if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  fill_caps(caps);
  return D3D_OK;
}

HMONITOR direct3d_impl::GetAdapterMonitor(UINT adapter) {
  // The handle is merely a non-null token, not a real monitor, so it can be compared but not used
  // to look anything up.
  return adapter == 0 ? reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(1)) : nullptr;
}

HRESULT direct3d_impl::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behaviour_flags,
                                    D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  *device = nullptr;
  if (adapter != 0 || !parameters) return D3DERR_INVALIDCALL;
  if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
  // The window in the presentation parameters takes precedence over the focus window. With
  // neither, or with a handle that has no SDL window behind it, creation fails.
  HWND hwnd = parameters->hDeviceWindow ? parameters->hDeviceWindow : focus_window;
  SDL_Window* window = hwnd ? port::win32::sdl_window(hwnd) : nullptr;
  if (!window) return D3DERR_INVALIDCALL;
  device_impl* d = nullptr;
  const HRESULT hr = device_impl::create(this, window, hwnd, behaviour_flags, parameters, &d);
  // On failure the caller's pointer keeps the null written above, so it is assigned only once
  // creation has succeeded.
  if (FAILED(hr)) return hr;
  *device = d;
  return D3D_OK;
}

}  // namespace port::d3d9

IDirect3D9* Direct3DCreate9(UINT sdk_version) {
  // Null is the only way to report an error from this function, so a version mismatch and a failed
  // SDL start look alike to the caller.
  if (sdk_version != D3D_SDK_VERSION) return nullptr;
  if (!port::win32::ensure_sdl_video()) return nullptr;
  // The object starts with a count of one, which belongs to the caller and is given up through
  // Release.
  return new port::d3d9::direct3d_impl();
}
