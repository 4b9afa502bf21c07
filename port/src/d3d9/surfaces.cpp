/*
 * Gives texture levels and stand-alone surfaces one common behaviour. A level surface has no
 * pixels of its own: it passes reference counts, locks and contents on to its texture, adding its
 * face and level. A stand-alone surface owns storage chosen by its kind. Off-screen pixels are
 * locked in place, while a lockable GL image is read into scratch_ by LockRect, and UnlockRect
 * uploads a colour image again unless the lock was read-only. The fence in drawn_ links this to
 * drawing: target_left sets it and the next read waits on it.
 */
#include "surfaces.h"

#include <cstring>

#include "device.h"
#include "textures.h"

namespace port::d3d9 {

bool surface_impl::is_depth() const {
  // A format without a description counts as not depth.
  const format_desc* f = find_format(format());
  return f && f->depth_stencil;
}

void surface_impl::fill_desc(D3DSURFACE_DESC* desc) {
  desc->Format = format();
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = surface_usage();
  desc->Pool = surface_pool();
  desc->MultiSampleType = D3DMULTISAMPLE_NONE;
  desc->MultiSampleQuality = 0;
  desc->Width = width();
  desc->Height = height();
}

// Level surfaces.

HRESULT level_surface::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DSurface9) {
    *out = static_cast<IDirect3DSurface9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}
// The count is the texture's, so a reference to one level keeps the whole texture alive.
ULONG level_surface::AddRef() { return owner_->add_ref(); }
ULONG level_surface::Release() { return owner_->release(); }
HRESULT level_surface::GetDevice(IDirect3DDevice9** out) { return owner_->get_device(out); }

HRESULT level_surface::GetContainer(REFIID riid, void** container) {
  if (!container) return D3DERR_INVALIDCALL;
  // A level's container is its texture. The cast has to go through the concrete class to reach its
  // IUnknown, and cube() tells which class that is.
  IUnknown* unknown = owner_->cube() ? static_cast<IUnknown*>(static_cast<cube_texture_impl*>(owner_))
                                     : static_cast<IUnknown*>(static_cast<texture_impl*>(owner_));
  return unknown->QueryInterface(riid, container);
}

HRESULT level_surface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  owner_->level_desc(level_, desc);
  return D3D_OK;
}

HRESULT level_surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  return owner_->lock(face_, level_, locked, rect, flags);
}
HRESULT level_surface::UnlockRect() { return owner_->unlock(face_, level_); }
void level_surface::bind() { owner_->bind(); }
void level_surface::unbind() { owner_->unbind(); }

gl::image_ref level_surface::image() const {
  gl::image_ref r;
  r.tex = owner_->gl_texture();
  r.face = face_;
  r.level = level_;
  r.width = width();
  r.height = height();
  r.format = format();
  return r;
}
UINT level_surface::width() const { return owner_->width(level_); }
UINT level_surface::height() const { return owner_->height(level_); }
D3DFORMAT level_surface::format() const { return owner_->format().format; }
D3DPOOL level_surface::surface_pool() const { return owner_->pool(); }
DWORD level_surface::surface_usage() const { return owner_->usage(); }
device_impl* level_surface::owner_device() const { return owner_->device(); }
std::vector<unsigned char>* level_surface::cpu() {
  return owner_->has_cpu_copy() ? &owner_->cpu_level(face_, level_) : nullptr;
}

void level_surface::gl_changed() {
  // Reads the whole level back, at the pitch the CPU copy is laid out with.
  if (owner_->has_cpu_copy() && owner_->gl_texture()) {
    auto& c = owner_->cpu_level(face_, level_);
    owner_->gl_texture()->read(face_, level_, c.data(), row_pitch(owner_->format(), width()));
  }
}

void level_surface::cpu_changed(const RECT& rect) {
  if (!owner_->gl_texture() || !owner_->has_cpu_copy()) return;
  const UINT pitch = row_pitch(owner_->format(), width());
  auto& c = owner_->cpu_level(face_, level_);
  const format_desc& f = owner_->format();
  // Compressed data is addressed in blocks of 4 by 4 pixels, with f.bytes counted per block. At 8
  // bytes per block, left 8 and top 4 give row 1 and byte column 16. The corner must therefore lie
  // on a block boundary.
  const UINT row = f.compressed ? static_cast<UINT>(rect.top) / 4 : static_cast<UINT>(rect.top);
  const UINT col = f.compressed ? static_cast<UINT>(rect.left) / 4 * f.bytes : static_cast<UINT>(rect.left) * f.bytes;
  owner_->gl_texture()->upload(face_, level_, static_cast<UINT>(rect.left), static_cast<UINT>(rect.top),
                               static_cast<UINT>(rect.right - rect.left), static_cast<UINT>(rect.bottom - rect.top),
                               c.data() + row * pitch + col, pitch);
  owner_->level_changed(level_);
}

// Stand-alone surfaces.

standalone_surface::standalone_surface(device_impl* device, surface_kind kind, UINT width, UINT height,
                                       D3DFORMAT format, D3DPOOL pool, bool lockable, bool implicit,
                                       std::string description)
    : resource_object(device, pool, std::move(description), implicit), kind_(kind), width_(width), height_(height),
      format_(find_format(format)), lockable_(lockable) {
  // Each kind gets exactly one storage, and later methods tell the kinds apart by which pointer is
  // set. The format must be one that find_format knows, because format_ is dereferenced from here
  // on.
  switch (kind) {
    case surface_kind::render_target:
      colour_ = std::make_unique<gl::texture>(format, width, height, 1, false);
      break;
    case surface_kind::depth_stencil:
      depth_ = std::make_unique<gl::renderbuffer>(format, width, height);
      break;
    case surface_kind::offscreen:
      cpu_.assign(level_size(*format_, width, height), 0);
      break;
  }
}

HRESULT standalone_surface::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DSurface9) {
    *out = static_cast<IDirect3DSurface9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT standalone_surface::GetContainer(REFIID riid, void** container) {
  if (!container) return D3DERR_INVALIDCALL;
  // With no texture behind it, the surface names the device as its container.
  return device()->QueryInterface(riid, container);
}

HRESULT standalone_surface::GetDesc(D3DSURFACE_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  fill_desc(desc);
  return D3D_OK;
}

DWORD standalone_surface::surface_usage() const {
  switch (kind_) {
    case surface_kind::render_target: return D3DUSAGE_RENDERTARGET;
    case surface_kind::depth_stencil: return D3DUSAGE_DEPTHSTENCIL;
    default: return 0;
  }
}

gl::image_ref standalone_surface::image() const {
  gl::image_ref r;
  r.tex = colour_.get();
  r.rb = depth_.get();
  r.width = width_;
  r.height = height_;
  r.format = format_->format;
  return r;
}

HRESULT standalone_surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  // One lock at a time. locked_ is set only after every check has passed, so a refused lock needs
  // no unlock.
  if (!locked || locked_) return D3DERR_INVALIDCALL;
  RECT r = rect ? *rect : RECT{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
  if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(width_) || r.bottom > static_cast<LONG>(height_) ||
      r.left >= r.right || r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  const UINT pitch = row_pitch(*format_, width_);
  unsigned char* base = nullptr;
  if (kind_ == surface_kind::offscreen) {
    base = cpu_.data();
  } else {
    if (!lockable_) return D3DERR_INVALIDCALL;
    // Reading a render target waits for the commands that drew into it:
    // after the fence set when it was left, the image is ready and the read
    // waits for nothing queued since (while still bound, it waits for all).
    scratch_.assign(level_size(*format_, width_, height_), 0);
    drawn_.wait();
    // The full surface is read even for a small rectangle, so offsets into scratch_ match those of
    // the whole image, which UnlockRect counts on.
    gl::read_image(image(), RECT{0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)}, scratch_.data(),
                   pitch);
    base = scratch_.data();
  }
  locked_ = true;
  lock_read_only_ = (flags & D3DLOCK_READONLY) != 0;
  lock_rect_ = r;
  locked->Pitch = static_cast<INT>(pitch);
  // With a pitch of 256 and 4 bytes per pixel, left 10 and top 2 give 2 * 256 + 40 = 552 bytes
  // past the base.
  locked->pBits = base + static_cast<UINT>(r.top) * pitch + static_cast<UINT>(r.left) * format_->bytes;
  return D3D_OK;
}

void standalone_surface::target_left() {
  // Only a lockable target can be read by LockRect, so others need no fence.
  if (kind_ == surface_kind::render_target && lockable_ && colour_) drawn_.set();
}

HRESULT standalone_surface::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  // Off-screen surfaces have no colour_ and were written in place, so they need no upload.
  if (!lock_read_only_ && colour_) {
    // The fence was set before this upload and no longer stands for the latest change to the
    // image.
    drawn_.drop();
    const UINT pitch = row_pitch(*format_, width_);
    const RECT& r = lock_rect_;
    colour_->upload(0, 0, static_cast<UINT>(r.left), static_cast<UINT>(r.top), static_cast<UINT>(r.right - r.left),
                    static_cast<UINT>(r.bottom - r.top),
                    scratch_.data() + static_cast<UINT>(r.top) * pitch + static_cast<UINT>(r.left) * format_->bytes,
                    pitch);
  }
  // Frees the read-back copy, so the pointer given out by LockRect ends here.
  scratch_.clear();
  scratch_.shrink_to_fit();
  return D3D_OK;
}

// The cast is checked at run time and accepts both level and stand-alone surfaces.
surface_impl* surface_from(IDirect3DSurface9* s) { return s ? dynamic_cast<surface_impl*>(s) : nullptr; }

}  // namespace port::d3d9
