/*
 * Implements the Direct3D 9 device on top of a GL renderer. Typical setters check their arguments,
 * then either hand the value to the state block being recorded or store it in the shared state and
 * mark a change group; getters read that state back. Draws check buffer bounds and pass the state
 * with a draw description to the renderer. A loss state, driven by SDL window events and by forced
 * losses, gates presenting, clearing and drawing, and a successful Reset brings the device back to
 * work. Objects the device uses are held by bindings, which are separate from the references the
 * program owns.
 */
#include "device.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "../win32/sdl_window.h"
#include "buffers.h"
#include "direct3d.h"
#include "formats.h"
#include "port/d3d9_hooks.h"
#include "shaders.h"
#include "state_block.h"
#include "surfaces.h"
#include "textures.h"
#include "vertex_declaration.h"

namespace port::d3d9 {

namespace {
// The hook is a function-local static, so it is constructed on first use and is ready even when
// another unit logs during static initialisation.
std::function<void(const std::string&)>& log_hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

void log_line(const std::string& line) {
  // An empty hook means stderr, so passing an empty function to set_log_hook restores the default
  // output.
  if (log_hook())
    log_hook()(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

void set_log_hook(std::function<void(const std::string&)> hook) { log_hook() = std::move(hook); }

void force_device_loss(IDirect3DDevice9* device) {
  if (auto* d = device_from(device)) d->force_loss();
}

// Returns null both for a null pointer and for an interface implemented by another class, so
// callers have to test the result.
device_impl* device_from(IDirect3DDevice9* device) { return device ? dynamic_cast<device_impl*>(device) : nullptr; }

// Parameter checks come before the allocation, so those failures leave nothing to undo. Later
// failures go through Release, which runs the destructor on a partly built device; the destructor
// therefore has to cope with a missing renderer, watcher and swap chain. The out pointer is
// written on success alone.
HRESULT device_impl::create(direct3d_impl* d3d, SDL_Window* window, HWND hwnd, DWORD behaviour,
                            D3DPRESENT_PARAMETERS* parameters, device_impl** out) {
  if (parameters->MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
  if (parameters->BackBufferCount > 3) return D3DERR_INVALIDCALL;
  if (parameters->EnableAutoDepthStencil) {
    const format_desc* f = find_format(parameters->AutoDepthStencilFormat);
    if (!f || !f->depth_stencil) return D3DERR_INVALIDCALL;
  }
  auto* d = new device_impl();
  d->d3d_ = d3d;
  // The device owns a reference on the Direct3D object and gives it back as the last step of its
  // destructor, so d3d_ stays valid for GetDirect3D and GetDisplayMode.
  d3d->AddRef();
  d->window_ = window;
  d->hwnd_ = hwnd;
  d->creation_ = {0, D3DDEVTYPE_HAL, hwnd, behaviour};
  std::string error;
  d->renderer_ = gl::renderer::create(window, &error);
  if (!d->renderer_) {
    log_line("Direct3D 9: cannot create the device: " + error);
    d->Release();
    return D3DERR_NOTAVAILABLE;
  }
  d->params_ = *parameters;
  // The window mode is set before the swap chain is built, because a windowed device with a zero
  // back buffer size takes its size from the drawable.
  d->apply_window_mode();
  const HRESULT hr = d->build_swap_chain(parameters);
  if (FAILED(hr)) {
    d->Release();
    return hr;
  }
  // The lambda captures the raw device pointer. It is registered last, when no step can fail any
  // more, and the destructor removes it before tearing down what the handler reads.
  d->watcher_ = port::win32::add_sdl_event_watcher([d](const SDL_Event& e) { d->on_sdl_event(e); });
  *out = d;
  return D3D_OK;
}

// A device without a window handle counts as having its window. Otherwise the SDL lookup decides,
// and once the window is gone the GL context is marked unusable. Callers use this both as a test
// and for that side effect.
bool device_impl::window_gone() {
  if (!hwnd_ || port::win32::sdl_window(hwnd_)) return false;
  if (gl::context_usable()) gl::set_context_usable(false);
  return true;
}

// The order matters. The window check runs first so that the GL context is already marked
// unusable, if need be, when GL objects are released. Events stop next, then bindings, surfaces
// and cached declarations go while the renderer still exists, and the renderer and the Direct3D
// reference follow.
device_impl::~device_impl() {
  window_gone();
  if (watcher_ >= 0) port::win32::remove_sdl_event_watcher(watcher_);
  if (recording_) {
    // A block still being recorded belongs to the device, since no EndStateBlock has handed it to
    // the program.
    delete recording_;
    recording_ = nullptr;
  }
  unbind_all();
  release_swap_chain();
  for (auto& [fvf, decl] : fvf_declarations_) decl->unbind();
  fvf_declarations_.clear();
  renderer_.reset();
  if (d3d_) d3d_->Release();
}

HRESULT device_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DDevice9) {
    *out = static_cast<IDirect3DDevice9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG device_impl::AddRef() { return ++refs_; }

ULONG device_impl::Release() {
  if (refs_ == 0) return 0;
  const ULONG r = --refs_;
  if (r == 0) {
    // Nothing outside holds the device; objects kept alive only by its own
    // bindings go with it. Keep one count while unbinding so releasing
    // those objects does not re-enter.
    refs_ = 1;
    delete this;
  }
  return r;
}

// A forced loss also works on a windowed device. The extra flag makes Reset fail until
// TestCooperativeLevel has reported the loss once.
void device_impl::force_loss() {
  forced_loss_ = true;
  loss_ = loss_state::lost;
}

void device_impl::on_sdl_event(const SDL_Event& e) {
  // The watcher receives events for other windows too, so those are dropped by window ID.
  if (e.type != SDL_WINDOWEVENT || e.window.windowID != SDL_GetWindowID(window_)) return;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Focus and minimised state are tracked in windowed mode as well, so they are already right
      // if a later Reset switches to full screen.
      focus_lost_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focus_lost_ = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      break;
    default:
      return;
  }
  // Only a full-screen device loses its surfaces when the window goes away.
  if (!params_.Windowed && (focus_lost_ || minimised_) && loss_ == loss_state::working) loss_ = loss_state::lost;
}

// Drives the step from lost to not_reset. A full-screen device without focus reports
// D3DERR_DEVICELOST on each call; the first call after focus returns moves it to not_reset and
// reports D3DERR_DEVICENOTRESET, which repeats until Reset succeeds. A forced loss gives
// D3DERR_DEVICELOST once, and the next call on a windowed device gives D3DERR_DEVICENOTRESET.
HRESULT device_impl::TestCooperativeLevel() {
  if (window_gone()) return D3DERR_DEVICELOST;
  switch (loss_) {
    case loss_state::working:
      return D3D_OK;
    case loss_state::lost:
      if (forced_loss_) {
        forced_loss_ = false;  // reported once, then resettable
        return D3DERR_DEVICELOST;
      }
      if (!params_.Windowed && (focus_lost_ || minimised_)) return D3DERR_DEVICELOST;
      loss_ = loss_state::not_reset;
      return D3DERR_DEVICENOTRESET;
    case loss_state::not_reset:
      return D3DERR_DEVICENOTRESET;
  }
  return D3D_OK;
}

// A fixed figure of 512 MiB, 536,870,912 bytes, whatever the GL driver has or the program has
// allocated.
UINT device_impl::GetAvailableTextureMem() { return 512u << 20; }

HRESULT device_impl::GetDirect3D(IDirect3D9** direct3d) {
  if (!direct3d) return D3DERR_INVALIDCALL;
  d3d_->AddRef();
  *direct3d = d3d_;
  return D3D_OK;
}

HRESULT device_impl::GetDeviceCaps(D3DCAPS9* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  fill_caps(caps);
  return D3D_OK;
}

HRESULT device_impl::GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) {
  if (swap_chain != 0 || !mode) return D3DERR_INVALIDCALL;
  // Full screen reports the size and rate kept in params_, not what SDL settled on, since
  // apply_window_mode may have picked a merely close mode.
  if (!params_.Windowed) {
    *mode = {params_.BackBufferWidth, params_.BackBufferHeight, params_.FullScreen_RefreshRateInHz,
             D3DFMT_X8R8G8B8};
    return D3D_OK;
  }
  return d3d_->GetAdapterDisplayMode(0, mode);
}

HRESULT device_impl::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) {
  if (!parameters) return D3DERR_INVALIDCALL;
  *parameters = creation_;
  return D3D_OK;
}

void device_impl::apply_window_mode() {
  if (!params_.Windowed) {
    SDL_DisplayMode mode{};
    // The desktop mode supplies the pixel format; size and refresh rate are then replaced by the
    // requested ones. A refresh rate of zero leaves the choice to SDL.
    SDL_GetDesktopDisplayMode(0, &mode);
    mode.w = static_cast<int>(params_.BackBufferWidth);
    mode.h = static_cast<int>(params_.BackBufferHeight);
    mode.refresh_rate = static_cast<int>(params_.FullScreen_RefreshRateInHz);
    SDL_DisplayMode closest{};
    // Without a close match the window keeps its current display mode, and the full-screen request
    // below is still made.
    if (SDL_GetClosestDisplayMode(0, &mode, &closest)) SDL_SetWindowDisplayMode(window_, &closest);
    SDL_SetWindowSize(window_, mode.w, mode.h);
    // If the real mode switch fails, a borderless window at desktop size is used instead.
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0)
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(window_, 0);
  }
  // Acts on the current GL context, so the renderer has to exist by now. Immediate presentation
  // turns waiting off; every other interval, including those asking for two or more refreshes,
  // waits for one.
  SDL_GL_SetSwapInterval(params_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
}

// Resolves the defaults in params_, which the caller must have filled in, copies them back to the
// program and then creates the surfaces. The checks return before anything is created, so a
// rejected request leaves back_buffer_ as it was: null, both in a new device and after
// release_swap_chain.
HRESULT device_impl::build_swap_chain(D3DPRESENT_PARAMETERS* parameters) {
  if (params_.Windowed) {
    if (params_.BackBufferWidth == 0 || params_.BackBufferHeight == 0) {
      int w = 0, h = 0;
      renderer_->drawable_size(&w, &h);
      // At least one pixel is used, as a drawable may report a zero size. With a 1280x720
      // drawable, a request of 0x600 becomes 1280x600, because width and height are filled in
      // separately.
      if (params_.BackBufferWidth == 0) params_.BackBufferWidth = static_cast<UINT>(w > 0 ? w : 1);
      if (params_.BackBufferHeight == 0) params_.BackBufferHeight = static_cast<UINT>(h > 0 ? h : 1);
    }
    if (params_.BackBufferFormat == D3DFMT_UNKNOWN) params_.BackBufferFormat = D3DFMT_X8R8G8B8;
  } else if (params_.BackBufferWidth == 0 || params_.BackBufferHeight == 0) {
    return D3DERR_INVALIDCALL;
  }
  // D3DFMT_UNKNOWN was replaced above in windowed mode alone, so a full-screen request with it
  // fails here.
  if (params_.BackBufferFormat != D3DFMT_X8R8G8B8 && params_.BackBufferFormat != D3DFMT_A8R8G8B8)
    return D3DERR_INVALIDCALL;
  if (params_.BackBufferCount == 0) params_.BackBufferCount = 1;
  *parameters = params_;

  back_buffer_ = new standalone_surface(this, surface_kind::render_target, params_.BackBufferWidth,
                                        params_.BackBufferHeight, params_.BackBufferFormat, D3DPOOL_DEFAULT, true,
                                        true, "the back buffer");
  // This binding belongs to the swap chain and is separate from the one for state_.render_target,
  // so the back buffer survives when the program selects another target. release_swap_chain gives
  // it back.
  back_buffer_->bind();
  if (params_.EnableAutoDepthStencil) {
    auto_depth_ = new standalone_surface(this, surface_kind::depth_stencil, params_.BackBufferWidth,
                                         params_.BackBufferHeight, params_.AutoDepthStencilFormat, D3DPOOL_DEFAULT,
                                         params_.AutoDepthStencilFormat == D3DFMT_D16_LOCKABLE, true,
                                         "the automatic depth-stencil buffer");
    auto_depth_->bind();
  }
  // Defaults come first, then the values that depend on this swap chain: the targets, and a
  // viewport and scissor covering the whole back buffer. Without an automatic depth buffer
  // auto_depth_ is null, so no depth surface is bound.
  set_default_values(state_, params_.EnableAutoDepthStencil != FALSE);
  rebind<surface_impl>(state_.render_target, back_buffer_);
  rebind<surface_impl>(state_.depth_stencil, auto_depth_);
  state_.viewport = {0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
  state_.scissor = {0, 0, static_cast<LONG>(params_.BackBufferWidth), static_cast<LONG>(params_.BackBufferHeight)};
  // Marks every group as changed, so nothing the renderer remembers from before a reset is taken
  // as current.
  state_.touch_all();
  return D3D_OK;
}

// Each member is cleared before its surface is unbound, so code that runs while the surface is
// destroyed cannot find the old pointer in the device. It also makes a second call harmless.
void device_impl::release_swap_chain() {
  if (back_buffer_) {
    standalone_surface* s = back_buffer_;
    back_buffer_ = nullptr;
    s->unbind();
  }
  if (auto_depth_) {
    standalone_surface* s = auto_depth_;
    auto_depth_ = nullptr;
    s->unbind();
  }
}

void device_impl::unbind_all() {
  for (auto& t : state_.textures) rebind<texture_base>(t, nullptr);
  for (auto& s : state_.streams) {
    // The buffer is unbound before the whole entry is overwritten; assigning a fresh stream_source
    // first would lose the pointer without giving up its binding. The assignment then resets
    // offset, stride and divider.
    rebind<vertex_buffer_impl>(s.buffer, nullptr);
    s = stream_source{};
  }
  rebind<index_buffer_impl>(state_.indices, nullptr);
  rebind<vertex_declaration_impl>(state_.declaration, nullptr);
  rebind<vertex_shader_impl>(state_.vertex_shader, nullptr);
  rebind<pixel_shader_impl>(state_.pixel_shader, nullptr);
  rebind<surface_impl>(state_.render_target, nullptr);
  rebind<surface_impl>(state_.depth_stencil, nullptr);
  state_.touch_all();
}

// Everything that can refuse the reset without touching resources is checked first: arguments, a
// lasting loss, formats and surviving objects. After that the old bindings and surfaces are
// dropped and rebuilt from the new parameters, so a failure from then on leaves the device without
// a back buffer.
HRESULT device_impl::Reset(D3DPRESENT_PARAMETERS* parameters) {
  if (!parameters) return D3DERR_INVALIDCALL;
  if (window_gone()) return D3DERR_DEVICELOST;
  // A loss whose cause has passed may go straight to Reset, even if TestCooperativeLevel has not
  // yet moved it to not_reset.
  if (loss_ == loss_state::lost && (forced_loss_ || (!params_.Windowed && (focus_lost_ || minimised_))))
    return D3DERR_DEVICELOST;
  if (parameters->MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_INVALIDCALL;
  if (parameters->EnableAutoDepthStencil) {
    const format_desc* f = find_format(parameters->AutoDepthStencilFormat);
    if (!f || !f->depth_stencil) return D3DERR_INVALIDCALL;
  }
  // As in D3D9: nothing of the default pool may outlive a reset, including
  // references the program still holds on the back buffer.
  std::string leaks;
  int count = 0;
  for (resource_object* o : objects_) {
    // Objects held by the device's own bindings alone have no public references and do not count,
    // because unbind_all is about to let them go.
    if (!o->blocks_reset() || o->public_refs() == 0) continue;
    // The count goes on past 16 while the names stop there. With 20 leaks the message gives the
    // number 20, sixteen names and a closing ellipsis.
    if (count++ < 16) leaks += (leaks.empty() ? "" : ", ") + o->description();
  }
  for (const auto& [holder, name] : blockers_) {
    if (count++ < 16) leaks += (leaks.empty() ? "" : ", ") + name;
  }
  if (count > 0) {
    log_line("Direct3D 9: Reset refused, " + std::to_string(count) +
             " object(s) holding default-pool resources are still alive: " + leaks + (count > 16 ? ", ..." : ""));
    // A refused reset puts even a working device into not_reset: Present then fails and draws are
    // skipped until a later Reset succeeds. The old surfaces and bindings are still in place at
    // this point.
    loss_ = loss_state::not_reset;
    return D3DERR_INVALIDCALL;
  }
  if (recording_) {
    delete recording_;
    recording_ = nullptr;
  }
  unbind_all();
  release_swap_chain();
  // params_ is replaced after the teardown and before apply_window_mode, which reads the new mode,
  // size and interval from it.
  params_ = *parameters;
  apply_window_mode();
  const HRESULT hr = build_swap_chain(parameters);
  if (FAILED(hr)) {
    // The back buffer is gone here, so the device must not count as working; this state keeps
    // Present from dereferencing a null back_buffer_.
    loss_ = loss_state::not_reset;
    return hr;
  }
  in_scene_ = false;
  loss_ = loss_state::working;
  forced_loss_ = false;
  return D3D_OK;
}

// The rectangles, the window override and the dirty region are ignored: the whole back buffer goes
// to the device's own window.
HRESULT device_impl::Present(const RECT*, const RECT*, HWND, const void*) {
  if (loss_ != loss_state::working || window_gone()) return D3DERR_DEVICELOST;
  // A frame has to be closed with EndScene before it can be shown.
  if (in_scene_) return D3DERR_INVALIDCALL;
  renderer_->present(back_buffer_->image());
  return D3D_OK;
}

HRESULT device_impl::GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // After a failed Reset there is no back buffer, so even index 0 can fail.
  if (swap_chain != 0 || index != 0 || !back_buffer_) return D3DERR_INVALIDCALL;
  back_buffer_->AddRef();
  *surface = back_buffer_;
  return D3D_OK;
}

HRESULT device_impl::GetRasterStatus(UINT swap_chain, D3DRASTER_STATUS* status) {
  if (swap_chain != 0 || !status) return D3DERR_INVALIDCALL;
  *status = {FALSE, 0};
  return D3D_OK;
}

// The scene flag enforces pairing with EndScene and holds back Present. Draws and clears do not
// consult it.
HRESULT device_impl::BeginScene() {
  if (in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = true;
  return D3D_OK;
}

HRESULT device_impl::EndScene() {
  if (!in_scene_) return D3DERR_INVALIDCALL;
  in_scene_ = false;
  return D3D_OK;
}

HRESULT device_impl::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  // Clearing depth or stencil needs a bound surface. This test also guarantees that the format
  // lookup below has one to dereference.
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !state_.depth_stencil) return D3DERR_INVALIDCALL;
  if (flags & D3DCLEAR_STENCIL) {
    const format_desc* f = find_format(state_.depth_stencil->format());
    if (!f || f->stencil_bits == 0) return D3DERR_INVALIDCALL;
  }
  if (count > 0 && !rects) return D3DERR_INVALIDCALL;
  // Checked after the arguments, so a bad call fails even on a lost device while a valid one
  // succeeds without drawing.
  if (loss_ != loss_state::working) return D3D_OK;
  renderer_->clear(state_, count, rects, flags, color, z, stencil);
  return D3D_OK;
}

// Transforms, viewport, material, lights, clip planes.

HRESULT device_impl::SetTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  if (recording_) recording_->record_transform(t, *m);
  D3DMATRIX* target = nullptr;
  // The numeric value selects the slot. World matrices fill 256 to 511, so 257 is world[1], and
  // texture matrices start at D3DTS_TEXTURE0, so 18 is texture_transform[2].
  const DWORD v = static_cast<DWORD>(t);
  if (v == D3DTS_VIEW)
    target = &state_.view;
  else if (v == D3DTS_PROJECTION)
    target = &state_.projection;
  else if (v >= D3DTS_TEXTURE0 && v <= D3DTS_TEXTURE7)
    target = &state_.texture_transform[v - D3DTS_TEXTURE0];
  else if (v >= 256 && v < 512)
    target = &state_.world[v - 256];
  else
    return D3DERR_INVALIDCALL;
  if (recording_) return D3D_OK;
  // Programs often set the same matrix again; skipping it keeps the group unmarked.
  if (std::memcmp(target, m, sizeof *m) == 0) return D3D_OK;
  *target = *m;
  // Blending reaches the first four; the rest are kept for Get and blocks.
  if (v < 260 || v >= 512) state_.touch(group_transforms);
  return D3D_OK;
}

HRESULT device_impl::GetTransform(D3DTRANSFORMSTATETYPE t, D3DMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  const DWORD v = static_cast<DWORD>(t);
  if (v == D3DTS_VIEW)
    *m = state_.view;
  else if (v == D3DTS_PROJECTION)
    *m = state_.projection;
  else if (v >= D3DTS_TEXTURE0 && v <= D3DTS_TEXTURE7)
    *m = state_.texture_transform[v - D3DTS_TEXTURE0];
  else if (v >= 256 && v < 512)
    *m = state_.world[v - 256];
  else
    return D3DERR_INVALIDCALL;
  return D3D_OK;
}

// Computes m times the current matrix, so with Direct3D's row vectors m is applied first. If the
// current matrix scales by 2 and m moves x by 5, r.m[3][0] becomes 5 * 2 = 10: the movement is
// scaled too. The result goes through SetTransform and gets its comparison and change marking.
HRESULT device_impl::MultiplyTransform(D3DTRANSFORMSTATETYPE t, const D3DMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  D3DMATRIX a{};
  const HRESULT hr = GetTransform(t, &a);
  if (FAILED(hr)) return hr;
  D3DMATRIX r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m->m[i][k] * a.m[k][j];
      r.m[i][j] = s;
    }
  return SetTransform(t, &r);
}

HRESULT device_impl::SetViewport(const D3DVIEWPORT9* vp) {
  if (!vp) return D3DERR_INVALIDCALL;
  // A recorded viewport is not checked against the current target, because another target may be
  // bound when the block is applied.
  if (recording_) {
    recording_->record_viewport(*vp);
    return D3D_OK;
  }
  if (state_.render_target) {
    const UINT w = state_.render_target->width(), h = state_.render_target->height();
    // The origin is tested before the extent so that w - vp->X cannot wrap. On a 640-pixel-wide
    // target, X = 600 allows a width of at most 40, and X = 640 fails outright.
    if (vp->Width == 0 || vp->Height == 0 || vp->X >= w || vp->Y >= h || vp->Width > w - vp->X ||
        vp->Height > h - vp->Y)
      return D3DERR_INVALIDCALL;
  }
  state_.viewport = *vp;
  state_.touch(group_viewport);
  return D3D_OK;
}

HRESULT device_impl::GetViewport(D3DVIEWPORT9* vp) {
  if (!vp) return D3DERR_INVALIDCALL;
  *vp = state_.viewport;
  return D3D_OK;
}

HRESULT device_impl::SetMaterial(const D3DMATERIAL9* m) {
  if (!m) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_material(*m);
    return D3D_OK;
  }
  state_.material = *m;
  state_.touch(group_ff_colours);
  return D3D_OK;
}

HRESULT device_impl::GetMaterial(D3DMATERIAL9* m) {
  if (!m) return D3DERR_INVALIDCALL;
  *m = state_.material;
  return D3D_OK;
}

HRESULT device_impl::SetLight(DWORD index, const D3DLIGHT9* light) {
  if (!light || index >= D3D_MAX_LIGHTS) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_light(index, *light);
    return D3D_OK;
  }
  // There is no comparison with the old light, so setting an identical one still marks both
  // fixed-function groups.
  state_.lights[index] = *light;
  state_.touch(group_ff_colours);
  state_.touch(group_ff_stages);
  return D3D_OK;
}

HRESULT device_impl::GetLight(DWORD index, D3DLIGHT9* light) {
  if (!light || index >= D3D_MAX_LIGHTS) return D3DERR_INVALIDCALL;
  *light = state_.lights[index];
  return D3D_OK;
}

HRESULT device_impl::LightEnable(DWORD index, BOOL enable) {
  if (index >= D3D_MAX_LIGHTS) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_light_enable(index, enable);
    return D3D_OK;
  }
  // A nonzero BOOL need not be 1, so it is reduced to TRUE before it is stored.
  state_.light_enabled[index] = enable ? TRUE : FALSE;
  state_.touch(group_ff_stages);
  state_.touch(group_ff_colours);
  return D3D_OK;
}

HRESULT device_impl::GetLightEnable(DWORD index, BOOL* enable) {
  if (!enable || index >= D3D_MAX_LIGHTS) return D3DERR_INVALIDCALL;
  *enable = state_.light_enabled[index] ? 128 : FALSE;  // D3D9 reports enabled lights as 128
  return D3D_OK;
}

HRESULT device_impl::SetClipPlane(DWORD index, const float* plane) {
  if (!plane || index >= D3D_MAX_CLIP_PLANES) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_clip_plane(index, plane);
    return D3D_OK;
  }
  for (int i = 0; i < 4; ++i) state_.clip_planes[index][static_cast<std::size_t>(i)] = plane[i];
  return D3D_OK;
}

HRESULT device_impl::GetClipPlane(DWORD index, float* plane) {
  if (!plane || index >= D3D_MAX_CLIP_PLANES) return D3DERR_INVALIDCALL;
  for (int i = 0; i < 4; ++i) plane[i] = state_.clip_planes[index][static_cast<std::size_t>(i)];
  return D3D_OK;
}

// Render, stage and sampler states.

HRESULT device_impl::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // The state number indexes the render array directly, so this bound protects both this write and
  // the read in GetRenderState.
  if (state >= D3DRS_STATE_COUNT) return D3DERR_INVALIDCALL;
  // Recording is handled before the comparison below. A block must contain a value even if the
  // device currently holds the same one.
  if (recording_) {
    recording_->record_render(state, value);
    return D3D_OK;
  }
  if (state_.render[state] == value) return D3D_OK;
  state_.render[state] = value;
  state_.touch(group_of_render_state(state));
  return D3D_OK;
}

HRESULT device_impl::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (!value || state >= D3DRS_STATE_COUNT) return D3DERR_INVALIDCALL;
  *value = state_.render[state];
  return D3D_OK;
}

HRESULT device_impl::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (!value || stage >= D3D_MAX_TEXTURE_STAGES || type >= D3DTSS_STATE_COUNT) return D3DERR_INVALIDCALL;
  *value = state_.stage[stage][type];
  return D3D_OK;
}

HRESULT device_impl::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= D3D_MAX_TEXTURE_STAGES || type >= D3DTSS_STATE_COUNT) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_stage(stage, type, value);
    return D3D_OK;
  }
  if (state_.stage[stage][type] == value) return D3D_OK;
  state_.stage[stage][type] = value;
  // The stage constant is a colour value and marks the colour group; the other stage states mark
  // the stage group.
  state_.touch(type == D3DTSS_CONSTANT ? group_ff_colours : group_ff_stages);
  return D3D_OK;
}

namespace {
// Samplers 0..15 are real; the displacement-map and vertex-texture samplers
// are accepted and kept nowhere.
bool sampler_index(DWORD sampler, DWORD& index) {
  // The index is written on success alone, so callers must look at the result before using it.
  if (sampler < D3D_MAX_SAMPLERS) {
    index = sampler;
    return true;
  }
  return false;
}
// Sampler numbers 256 to 260 are the displacement map and the four vertex textures. Numbers
// between the real samplers and 256, such as 16, are errors.
constexpr DWORD D3DDMAPSAMPLER = 256;
constexpr DWORD D3DVERTEXTEXTURESAMPLER3 = 260;
}  // namespace

HRESULT device_impl::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  // Sampler state types start at 1, so type 0 is refused along with those past the end.
  if (!value || type >= D3DSAMP_STATE_COUNT || type == 0) return D3DERR_INVALIDCALL;
  DWORD i = 0;
  if (!sampler_index(sampler, i)) {
    // Sampler 257 reads as 0 with success, matching SetSamplerState, which accepts the value and
    // drops it.
    if (sampler < D3DDMAPSAMPLER || sampler > D3DVERTEXTEXTURESAMPLER3) return D3DERR_INVALIDCALL;
    *value = 0;
    return D3D_OK;
  }
  *value = state_.sampler[i][type];
  return D3D_OK;
}

HRESULT device_impl::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  if (type >= D3DSAMP_STATE_COUNT || type == 0) return D3DERR_INVALIDCALL;
  DWORD i = 0;
  if (!sampler_index(sampler, i))
    return sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3 ? D3D_OK : D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_sampler(i, type, value);
    return D3D_OK;
  }
  if (state_.sampler[i][type] == value) return D3D_OK;
  state_.sampler[i][type] = value;
  state_.touch(group_samplers);
  return D3D_OK;
}

HRESULT device_impl::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  DWORD i = 0;
  if (!sampler_index(stage, i)) return stage >= D3DDMAPSAMPLER && stage <= D3DVERTEXTEXTURESAMPLER3 ? D3D_OK : D3DERR_INVALIDCALL;
  texture_base* t = state_.textures[i];
  if (!t) return D3D_OK;
  // texture_base is not the COM interface itself. The pointer has to pass through the concrete
  // class, chosen by cube(), for the cast to land on the right base subobject.
  IDirect3DBaseTexture9* iface = t->cube() ? static_cast<IDirect3DBaseTexture9*>(static_cast<cube_texture_impl*>(t))
                                           : static_cast<IDirect3DBaseTexture9*>(static_cast<texture_impl*>(t));
  iface->AddRef();
  *texture = iface;
  return D3D_OK;
}

HRESULT device_impl::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  DWORD i = 0;
  if (!sampler_index(stage, i)) return stage >= D3DDMAPSAMPLER && stage <= D3DVERTEXTEXTURESAMPLER3 ? D3D_OK : D3DERR_INVALIDCALL;
  texture_base* t = texture_from(texture);
  // A null argument means unbind, whereas a non-null one that texture_from does not recognise is
  // an error.
  if (texture && !t) return D3DERR_INVALIDCALL;
  // Direct3D 9 does not let textures in system memory or the scratch pool be sampled. The test
  // comes before recording, so a block cannot pick one up either.
  if (t && (t->pool() == D3DPOOL_SYSTEMMEM || t->pool() == D3DPOOL_SCRATCH)) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_texture(i, t);
    return D3D_OK;
  }
  if (state_.textures[i] == t) return D3D_OK;
  // Worked out before rebind replaces the old pointer. Going from none to 2D, or from 2D to cube,
  // also marks the stage group; swapping one 2D texture for another marks the texture group alone.
  const bool kind_changed = !state_.textures[i] || !t || state_.textures[i]->cube() != t->cube();
  rebind(state_.textures[i], t);
  state_.touch(group_textures);
  if (kind_changed) state_.touch(group_ff_stages);
  return D3D_OK;
}

HRESULT device_impl::ValidateDevice(DWORD* passes) {
  // No state combination is examined; one pass is reported each time, and a null pointer is
  // accepted.
  if (passes) *passes = 1;
  return D3D_OK;
}

HRESULT device_impl::SetScissorRect(const RECT* rect) {
  if (!rect) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_scissor(*rect);
    return D3D_OK;
  }
  state_.scissor = *rect;
  state_.touch(group_scissor);
  return D3D_OK;
}

HRESULT device_impl::GetScissorRect(RECT* rect) {
  if (!rect) return D3DERR_INVALIDCALL;
  *rect = state_.scissor;
  return D3D_OK;
}

HRESULT device_impl::SetSoftwareVertexProcessing(BOOL software) {
  // Only a mixed device switches; the GL pipeline is the same either way.
  if (!(creation_.BehaviorFlags & D3DCREATE_MIXED_VERTEXPROCESSING)) return D3DERR_INVALIDCALL;
  state_.software_vertex_processing = software ? TRUE : FALSE;
  return D3D_OK;
}

BOOL device_impl::GetSoftwareVertexProcessing() {
  // A device created for software processing answers TRUE whatever the stored flag says, since the
  // setter refuses to change it.
  if (creation_.BehaviorFlags & D3DCREATE_SOFTWARE_VERTEXPROCESSING) return TRUE;
  return state_.software_vertex_processing;
}

// Vertex input and shaders.

vertex_declaration_impl* device_impl::declaration_for_fvf(DWORD fvf) {
  // One declaration is kept per FVF code for the life of the device. Repeated SetFVF calls thus
  // get the same pointer, and comparing pointers is enough to spot a repeat.
  auto it = fvf_declarations_.find(fvf);
  if (it != fvf_declarations_.end()) return it->second;
  std::vector<D3DVERTEXELEMENT9> elements;
  // A code that cannot be turned into elements is not cached, so asking again runs the conversion
  // again.
  if (!elements_from_fvf(fvf, elements)) return nullptr;
  auto* d = new vertex_declaration_impl(this, std::move(elements), fvf);
  // The cache holds a binding, not a reference: it must not keep the device.
  d->bind();
  d->release();
  fvf_declarations_[fvf] = d;
  return d;
}

HRESULT device_impl::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                             IDirect3DVertexDeclaration9** declaration) {
  if (!elements || !declaration) return D3DERR_INVALIDCALL;
  *declaration = nullptr;
  std::vector<D3DVERTEXELEMENT9> list;
  // MAXD3DDECLLENGTH is 64, so at most 65 entries are read: 64 elements and the end marker. The
  // bound stops the scan when the marker is missing.
  for (UINT i = 0; i < MAXD3DDECLLENGTH + 1; ++i) {
    // The marker is tested before the range check, which its stream number 0xFF would fail. It is
    // not stored in the list, and an FVF of 0 marks the declaration as not made from an FVF code.
    if (elements[i].Stream == 0xFF) {
      *declaration = new vertex_declaration_impl(this, std::move(list), 0);
      return D3D_OK;
    }
    const D3DVERTEXELEMENT9& e = elements[i];
    if (e.Stream >= D3D_MAX_STREAMS || e.Type >= D3DDECLTYPE_UNUSED) return D3DERR_INVALIDCALL;
    list.push_back(e);
  }
  return D3DERR_INVALIDCALL;  // no end marker
}

HRESULT device_impl::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  auto* d = exact_from<vertex_declaration_impl>(declaration);
  if (declaration && !d) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_declaration(d, d ? d->fvf() : 0);
    return D3D_OK;
  }
  if (state_.declaration == d) return D3D_OK;
  rebind(state_.declaration, d);
  // A declaration that came from an FVF code carries that code, so GetFVF stays right when it is
  // set through this call; one built from elements gives 0.
  state_.fvf = d ? d->fvf() : 0;
  state_.touch(group_vertex_input);
  state_.touch(group_ff_stages);
  return D3D_OK;
}

HRESULT device_impl::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) {
  if (!declaration) return D3DERR_INVALIDCALL;
  *declaration = state_.declaration;
  // The getter hands out a new reference that the program must release. With nothing bound it
  // returns null and still succeeds.
  if (state_.declaration) state_.declaration->AddRef();
  return D3D_OK;
}

HRESULT device_impl::SetFVF(DWORD fvf) {
  if (fvf == 0) return D3D_OK;  // D3D9 ignores a zero FVF
  // Resolved before the recording branch, so a bad code fails at once instead of when the block is
  // applied.
  vertex_declaration_impl* d = declaration_for_fvf(fvf);
  if (!d) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_declaration(d, fvf);
    return D3D_OK;
  }
  if (state_.declaration == d) return D3D_OK;
  rebind(state_.declaration, d);
  state_.fvf = fvf;
  state_.touch(group_vertex_input);
  state_.touch(group_ff_stages);
  return D3D_OK;
}

HRESULT device_impl::GetFVF(DWORD* fvf) {
  if (!fvf) return D3DERR_INVALIDCALL;
  *fvf = state_.fvf;
  return D3D_OK;
}

HRESULT device_impl::SetVertexShader(IDirect3DVertexShader9* shader) {
  auto* s = exact_from<vertex_shader_impl>(shader);
  if (shader && !s) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_vertex_shader(s);
    return D3D_OK;
  }
  if (state_.vertex_shader == s) return D3D_OK;
  rebind(state_.vertex_shader, s);
  state_.touch(group_shaders);
  return D3D_OK;
}

HRESULT device_impl::GetVertexShader(IDirect3DVertexShader9** shader) {
  if (!shader) return D3DERR_INVALIDCALL;
  *shader = state_.vertex_shader;
  if (state_.vertex_shader) state_.vertex_shader->AddRef();
  return D3D_OK;
}

HRESULT device_impl::SetPixelShader(IDirect3DPixelShader9* shader) {
  auto* s = exact_from<pixel_shader_impl>(shader);
  if (shader && !s) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_pixel_shader(s);
    return D3D_OK;
  }
  if (state_.pixel_shader == s) return D3D_OK;
  rebind(state_.pixel_shader, s);
  state_.touch(group_shaders);
  return D3D_OK;
}

HRESULT device_impl::GetPixelShader(IDirect3DPixelShader9** shader) {
  if (!shader) return D3DERR_INVALIDCALL;
  *shader = state_.pixel_shader;
  if (state_.pixel_shader) state_.pixel_shader->AddRef();
  return D3D_OK;
}

// Uses renderer_ without a test, which is one reason the destructor unbinds shaders before it
// resets the renderer.
void device_impl::drop_shader(const shader_object* shader) { renderer_->forget_shader(shader); }

namespace {
// base: where this kind of register starts in the write log's numbering.
template <class T, std::size_t N>
HRESULT set_constants(std::array<T, N>& store, UINT start, const T* data, UINT count, UINT width, device_state& s,
                      state_group g, unsigned base) {
  if (!data && count) return D3DERR_INVALIDCALL;
  if (static_cast<std::size_t>(start + count) * width > N) return D3DERR_INVALIDCALL;
  // Width is the number of values per register: 4 for float and int, 1 for bool. With start 10,
  // count 2 and width 4, dest is value 40 and n is 8.
  T* dest = store.data() + static_cast<std::size_t>(start) * width;
  const std::size_t n = static_cast<std::size_t>(count) * width;
  // The comparison is by bits: 0.0f against -0.0f counts as a change, while rewriting an identical
  // NaN does not.
  if (std::memcmp(dest, data, n * sizeof(T)) == 0) return D3D_OK;
  std::memcpy(dest, data, n * sizeof(T));
  // The touch comes before the note because the log entry takes s.changes[g] as it stands after
  // this change. The base keeps register kinds apart in one log, and the range excludes its end:
  // int register 3 is noted as int_register_base + 3 up to + 4.
  s.touch(g);
  (g == group_vs_constants ? s.vs_writes : s.ps_writes).note(s.changes[g], base + start, base + start + count);
  return D3D_OK;
}

template <class T, std::size_t N>
HRESULT get_constants(const std::array<T, N>& store, UINT start, T* data, UINT count, UINT width) {
  if (!data && count) return D3DERR_INVALIDCALL;
  if (static_cast<std::size_t>(start + count) * width > N) return D3DERR_INVALIDCALL;
  std::memcpy(data, store.data() + static_cast<std::size_t>(start) * width,
              static_cast<std::size_t>(count) * width * sizeof(T));
  return D3D_OK;
}
}  // namespace

HRESULT device_impl::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  // The constant setters pass on the block's own result, unlike the setters above, which return
  // D3D_OK after recording.
  if (recording_) return recording_->record_vs_f(start, data, count);
  return set_constants(state_.vs_f, start, data, count, 4, state_, group_vs_constants, 0);
}
HRESULT device_impl::GetVertexShaderConstantF(UINT start, float* data, UINT count) {
  return get_constants(state_.vs_f, start, data, count, 4);
}
HRESULT device_impl::SetVertexShaderConstantI(UINT start, const int* data, UINT count) {
  if (recording_) return recording_->record_vs_i(start, data, count);
  return set_constants(state_.vs_i, start, data, count, 4, state_, group_vs_constants, int_register_base);
}
HRESULT device_impl::GetVertexShaderConstantI(UINT start, int* data, UINT count) {
  return get_constants(state_.vs_i, start, data, count, 4);
}
HRESULT device_impl::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  if (recording_) return recording_->record_vs_b(start, data, count);
  // Bool constants take one value per register, hence width 1 instead of 4.
  return set_constants(state_.vs_b, start, data, count, 1, state_, group_vs_constants, bool_register_base);
}
HRESULT device_impl::GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) {
  return get_constants(state_.vs_b, start, data, count, 1);
}
HRESULT device_impl::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  if (recording_) return recording_->record_ps_f(start, data, count);
  return set_constants(state_.ps_f, start, data, count, 4, state_, group_ps_constants, 0);
}
HRESULT device_impl::GetPixelShaderConstantF(UINT start, float* data, UINT count) {
  return get_constants(state_.ps_f, start, data, count, 4);
}
HRESULT device_impl::SetPixelShaderConstantI(UINT start, const int* data, UINT count) {
  if (recording_) return recording_->record_ps_i(start, data, count);
  return set_constants(state_.ps_i, start, data, count, 4, state_, group_ps_constants, int_register_base);
}
HRESULT device_impl::GetPixelShaderConstantI(UINT start, int* data, UINT count) {
  return get_constants(state_.ps_i, start, data, count, 4);
}
HRESULT device_impl::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  if (recording_) return recording_->record_ps_b(start, data, count);
  return set_constants(state_.ps_b, start, data, count, 1, state_, group_ps_constants, bool_register_base);
}
HRESULT device_impl::GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) {
  return get_constants(state_.ps_b, start, data, count, 1);
}

HRESULT device_impl::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  if (stream >= D3D_MAX_STREAMS) return D3DERR_INVALIDCALL;
  auto* b = exact_from<vertex_buffer_impl>(buffer);
  if (buffer && !b) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_stream(stream, b, offset, stride);
    return D3D_OK;
  }
  stream_source& s = state_.streams[stream];
  // Buffer, offset and stride must all match to count as a repeat, since the same buffer is often
  // set again at a new offset. The divider is set separately and survives a change of buffer.
  if (s.buffer == b && s.offset == offset && s.stride == stride) return D3D_OK;
  rebind(s.buffer, b);
  s.offset = offset;
  s.stride = stride;
  state_.touch(group_vertex_input);
  return D3D_OK;
}

HRESULT device_impl::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) {
  if (stream >= D3D_MAX_STREAMS || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
  const stream_source& s = state_.streams[stream];
  *buffer = s.buffer;
  if (s.buffer) s.buffer->AddRef();
  *offset = s.offset;
  *stride = s.stride;
  return D3D_OK;
}

HRESULT device_impl::SetStreamSourceFreq(UINT stream, UINT divider) {
  if (stream >= D3D_MAX_STREAMS) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_stream_freq(stream, divider);
    return D3D_OK;
  }
  state_.streams[stream].divider = divider;
  state_.touch(group_vertex_input);
  return D3D_OK;
}

HRESULT device_impl::GetStreamSourceFreq(UINT stream, UINT* divider) {
  if (stream >= D3D_MAX_STREAMS || !divider) return D3DERR_INVALIDCALL;
  *divider = state_.streams[stream].divider;
  return D3D_OK;
}

HRESULT device_impl::SetIndices(IDirect3DIndexBuffer9* buffer) {
  auto* b = exact_from<index_buffer_impl>(buffer);
  if (buffer && !b) return D3DERR_INVALIDCALL;
  if (recording_) {
    recording_->record_indices(b);
    return D3D_OK;
  }
  if (state_.indices == b) return D3D_OK;
  rebind(state_.indices, b);  // the draw binds it; the vertex layout stays
  return D3D_OK;
}

HRESULT device_impl::GetIndices(IDirect3DIndexBuffer9** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = state_.indices;
  if (state_.indices) state_.indices->AddRef();
  return D3D_OK;
}

// Draws.

namespace {
// Gives the number of vertices, or indices, that a draw consumes: 2 triangles need 6 as a list but
// 4 as a strip or fan. An unknown type gives 0, which draw uses to recognise it.
UINT vertices_for(D3DPRIMITIVETYPE type, UINT primitives) {
  switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
  }
  return 0;
}
}  // namespace

HRESULT device_impl::draw(const gl::draw_call& call) {
  if (!state_.declaration) return D3DERR_INVALIDCALL;
  // One primitive of a known type needs at least one vertex, so zero here means the type is
  // invalid. Testing with the real count would confuse a bad type with an empty list.
  if (vertices_for(call.type, 1) == 0) return D3DERR_INVALIDCALL;
  // Returning early keeps count - 1 below from wrapping for an empty list.
  if (call.primitive_count == 0) return D3D_OK;
  const std::uint64_t count = vertices_for(call.type, call.primitive_count);
  // Reads past the end of a buffer are refused rather than handed to GL.
  if (call.indexed && !call.up_indices) {
    // For 2 listed triangles from index 6 with 16-bit indices, (6 + 6) * 2 = 24 bytes must be in
    // the buffer. DrawIndexedPrimitive has made sure that an index buffer is bound.
    const std::uint64_t index_size = state_.indices->format() == D3DFMT_INDEX32 ? 4 : 2;
    if ((call.start_index + count) * index_size > state_.indices->storage().size()) return D3DERR_INVALIDCALL;
  }
  if (!call.indexed && !call.up_vertices) {
    // A non-indexed draw fixes its vertex range by itself, so each element of the last vertex can
    // be checked. Streams with no buffer are passed over.
    for (const D3DVERTEXELEMENT9& e : state_.declaration->elements()) {
      const stream_source& st = state_.streams[e.Stream];
      if (!st.buffer) continue;
      // End of this element in the last vertex. For 3 vertices of stride 24 with a 12-byte element
      // at offset 12, that is 2 * 24 + 12 + 12 = 72. The last vertex need not fill its whole
      // stride, so the element's end is compared and not count * stride.
      const std::uint64_t end = st.offset + (call.start_vertex + count - 1) * std::uint64_t{st.stride} + e.Offset +
                                decl_type_size(e.Type);
      if (end > st.buffer->storage().size()) return D3DERR_INVALIDCALL;
    }
  }
  if (loss_ != loss_state::working) return D3D_OK;  // a lost device draws nothing, successfully
  renderer_->draw(state_, call);
  return D3D_OK;
}

HRESULT device_impl::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) {
  gl::draw_call c;
  c.type = type;
  c.primitive_count = primitive_count;
  c.start_vertex = start_vertex;
  return draw(c);
}

HRESULT device_impl::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT, UINT, UINT start_index,
                                          UINT primitive_count) {
  // Has to come before draw, which reads the index format and size through this pointer.
  if (!state_.indices) return D3DERR_INVALIDCALL;
  gl::draw_call c;
  c.type = type;
  c.primitive_count = primitive_count;
  c.indexed = true;
  c.base_vertex = base_vertex;
  c.start_index = start_index;
  return draw(c);
}

HRESULT device_impl::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride) {
  if (!vertices || stride == 0) return D3DERR_INVALIDCALL;
  // Setting up_vertices makes draw skip the stream bounds check, since the data does not come from
  // a bound buffer.
  gl::draw_call c;
  c.type = type;
  c.primitive_count = primitive_count;
  c.up_vertices = vertices;
  c.up_stride = stride;
  c.up_vertex_count = vertices_for(type, primitive_count);
  const HRESULT hr = draw(c);
  // As in D3D9, a user-pointer draw leaves stream 0 and the indices unset.
  if (SUCCEEDED(hr) && !recording_) {
    // This follows a successful result, which includes a draw of zero primitives or one skipped on
    // a lost device. During recording the live bindings are left alone.
    rebind<vertex_buffer_impl>(state_.streams[0].buffer, nullptr);
    state_.streams[0].offset = state_.streams[0].stride = 0;
    state_.touch(group_vertex_input);
  }
  return hr;
}

HRESULT device_impl::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_vertex, UINT vertex_count,
                                            UINT primitive_count, const void* indices, D3DFORMAT index_format,
                                            const void* vertices, UINT stride) {
  if (!vertices || !indices || stride == 0) return D3DERR_INVALIDCALL;
  // The format comes from the caller here, not from a created buffer, so anything but 16-bit or
  // 32-bit indices is refused.
  if (index_format != D3DFMT_INDEX16 && index_format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  gl::draw_call c;
  c.type = type;
  c.primitive_count = primitive_count;
  c.indexed = true;
  c.up_vertices = vertices;
  c.up_stride = stride;
  // The pointer addresses vertex 0, not min_vertex, so the range has to reach from the start:
  // min_vertex 100 with 50 vertices gives 150.
  c.up_vertex_count = min_vertex + vertex_count;
  c.up_indices = indices;
  c.up_index_format = index_format;
  const HRESULT hr = draw(c);
  if (SUCCEEDED(hr) && !recording_) {
    rebind<vertex_buffer_impl>(state_.streams[0].buffer, nullptr);
    state_.streams[0].offset = state_.streams[0].stride = 0;
    // Unlike DrawPrimitiveUP, this call also clears the index binding, so the program must call
    // SetIndices again before its next DrawIndexedPrimitive.
    rebind<index_buffer_impl>(state_.indices, nullptr);
    state_.touch(group_vertex_input);
  }
  return hr;
}

}  // namespace port::d3d9
