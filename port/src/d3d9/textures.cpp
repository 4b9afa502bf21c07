/*
 * Implements 2D and cube textures on one shared base that maps a face and level to a CPU buffer,
 * an OpenGL texture or both. Pool and usage settle the storage once, in the base constructor.
 * After that, lock hands out a pointer into the CPU copy or into a temporary readback, and unlock
 * uploads the locked rectangle to GL unless the lock was read-only. CPU bytes, surface objects and
 * open locks sit in flat arrays indexed by face * levels_ + level, so an unlock must name the same
 * face and level as its lock. The two COM classes add interface queries and some argument checks,
 * then forward to the base.
 */
#include "textures.h"

#include <algorithm>
#include <cstring>

#include "device.h"
#include "surfaces.h"

namespace port::d3d9 {

namespace {
// Builds the label handed to resource_object, such as "texture 256x128 (render target) in the
// default pool". A cube gives one number because its edges are equal.
std::string describe(bool cube, UINT w, UINT h, D3DPOOL pool, DWORD usage) {
  std::string s = cube ? "cube texture " : "texture ";
  s += std::to_string(w);
  if (!cube) s += "x" + std::to_string(h);
  if (usage & D3DUSAGE_RENDERTARGET) s += " (render target)";
  if (pool == D3DPOOL_DEFAULT) s += " in the default pool";
  return s;
}
}  // namespace

texture_base::texture_base(device_impl* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool, bool cube, std::string description)
    : resource_object(device, pool, std::move(description)), width_(width), height_(height), usage_(usage),
      format_(find_format(format)), cube_(cube) {
  // storage_levels_ counts the mip levels in GL, levels_ those the application can reach. A
  // request of 0 means the full chain, and larger requests are cut to it. With AUTOGENMIPMAP the
  // application sees one level: if the full chain is 9 and levels is 0, storage_levels_ is 9 and
  // levels_ is 1.
  const UINT full = full_level_count(width, height);
  storage_levels_ = levels == 0 ? full : std::min(levels, full);
  levels_ = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : storage_levels_;
  if ((usage & D3DUSAGE_AUTOGENMIPMAP) && levels == 0) storage_levels_ = full;
  const bool drawable = pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED;
  // In the other pools gl_ stays null, which is why unlock and level_changed test it before use.
  if (drawable) gl_ = std::make_unique<gl::texture>(format, width, height, storage_levels_, cube);
  // Levels that Lock hands out directly: everything except render targets
  // and default-pool textures that are not dynamic.
  const bool keep_cpu = pool != D3DPOOL_DEFAULT || (usage & D3DUSAGE_DYNAMIC);
  // Buffers start zeroed and are sized for their own level. The format must be one find_format
  // knows, since format_ is dereferenced here. has_cpu_copy later tells the two kinds of texture
  // apart by whether cpu_ is empty.
  if (keep_cpu) {
    cpu_.resize(faces() * levels_);
    for (UINT f = 0; f < faces(); ++f)
      for (UINT l = 0; l < levels_; ++l) cpu_[f * levels_ + l].assign(level_size(*format_, this->width(l), this->height(l)), 0);
  }
  // Surface slots start null and are filled on first request; locks start inactive.
  surfaces_.resize(faces() * levels_);
  locks_.resize(faces() * levels_);
}

texture_base::~texture_base() = default;

// Each level halves the size but stops at 1, so a 256x16 texture is 8x1 at level 5. The level is
// not checked and must be below 32 for the shift to be defined.
UINT texture_base::width(UINT level) const { return std::max(1u, width_ >> level); }
UINT texture_base::height(UINT level) const { return std::max(1u, height_ >> level); }

// Checks neither argument; both GetLevelDesc methods do so before calling.
void texture_base::level_desc(UINT level, D3DSURFACE_DESC* desc) const {
  desc->Format = format_->format;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Usage = usage_;
  desc->Pool = pool();
  desc->MultiSampleType = D3DMULTISAMPLE_NONE;
  desc->MultiSampleQuality = 0;
  desc->Width = width(level);
  desc->Height = height(level);
}

// Opens one lock per face and level; a second lock on the same level fails until unlock, while
// other levels stay independent. All refusals come before active is set, so a failed call opens no
// lock.
HRESULT texture_base::lock(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || face >= faces() || level >= levels_) return D3DERR_INVALIDCALL;
  open_lock& l = locks_[face * levels_ + level];
  if (l.active) return D3DERR_INVALIDCALL;
  const UINT w = width(level), h = height(level);
  // A null rectangle means the whole level. Right and bottom are exclusive, so empty or inverted
  // rectangles are refused along with those outside the level.
  RECT r = rect ? *rect : RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
  if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(w) || r.bottom > static_cast<LONG>(h) ||
      r.left >= r.right || r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  // Compressed data is addressed in 4x4 blocks, so the rectangle must start on a block corner.
  // Right and bottom are free here; unlock rounds them up.
  if (format_->compressed && ((r.left % 4) || (r.top % 4))) return D3DERR_INVALIDCALL;
  // The pitch is that of a full level row even for a small rectangle, because the pointer handed
  // out lies inside the full level's buffer.
  const UINT pitch = row_pitch(*format_, w);
  unsigned char* base = nullptr;
  if (has_cpu_copy()) {
    base = cpu_level(face, level).data();
  } else if (usage_ & D3DUSAGE_RENDERTARGET) {
    // A render target reads back what was drawn (and waits for it).
    l.scratch.assign(level_size(*format_, w, h), 0);
    // The whole level is read even when the rectangle is smaller, so the offset computed below
    // works for the scratch buffer just as for a CPU copy.
    gl::image_ref img = surface_object(face, level)->image();
    gl::read_image(img, RECT{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)}, l.scratch.data(), pitch);
    base = l.scratch.data();
  } else {
    return D3DERR_INVALIDCALL;  // default-pool textures lock only when dynamic
  }
  l.active = true;
  l.read_only = (flags & D3DLOCK_READONLY) != 0;
  l.rect = r;
  // Finds the rectangle's first byte, counting in blocks for compressed formats and in pixels
  // otherwise. With 16-byte blocks, left 8 and top 4 give row 1 and col_bytes 32, so pBits is base
  // + pitch + 32.
  const UINT row = format_->compressed ? static_cast<UINT>(r.top) / 4 : static_cast<UINT>(r.top);
  const UINT col_bytes = format_->compressed ? static_cast<UINT>(r.left) / 4 * format_->bytes
                                             : static_cast<UINT>(r.left) * format_->bytes;
  locked->Pitch = static_cast<INT>(pitch);
  locked->pBits = base + row * pitch + col_bytes;
  return D3D_OK;
}

HRESULT texture_base::unlock(UINT face, UINT level) {
  if (face >= faces() || level >= levels_) return D3DERR_INVALIDCALL;
  open_lock& l = locks_[face * levels_ + level];
  if (!l.active) return D3DERR_INVALIDCALL;
  l.active = false;
  // A read-only lock uploads nothing, so bytes written under one do not reach GL through this
  // call.
  if (!l.read_only && gl_) {
    const UINT w = width(level), h = height(level);
    const UINT pitch = row_pitch(*format_, w);
    const unsigned char* base = has_cpu_copy() ? cpu_level(face, level).data() : l.scratch.data();
    RECT r = l.rect;
    // Widens the rectangle to whole blocks, but not past the level. A right edge of 6 becomes 8 in
    // a 16-wide level, while in a 2-wide level a right edge of 2 rounds to 4 and is cut back to 2.
    if (format_->compressed) {
      r.right = std::min<LONG>(static_cast<LONG>(w), (r.right + 3) / 4 * 4);
      r.bottom = std::min<LONG>(static_cast<LONG>(h), (r.bottom + 3) / 4 * 4);
    }
    const UINT row = format_->compressed ? static_cast<UINT>(r.top) / 4 : static_cast<UINT>(r.top);
    const UINT col_bytes = format_->compressed ? static_cast<UINT>(r.left) / 4 * format_->bytes
                                               : static_cast<UINT>(r.left) * format_->bytes;
    // The full-level pitch goes along so that the upload can step over the bytes beside the
    // rectangle.
    gl_->upload(face, level, static_cast<UINT>(r.left), static_cast<UINT>(r.top), static_cast<UINT>(r.right - r.left),
                static_cast<UINT>(r.bottom - r.top), base + row * pitch + col_bytes, pitch);
    // Must follow the upload, because the lower levels are generated from the new contents of
    // level 0.
    level_changed(level);
  }
  // clear alone would keep the capacity, so shrink_to_fit asks for the readback memory to be given
  // back. Levels with a CPU copy have nothing in scratch.
  l.scratch.clear();
  l.scratch.shrink_to_fit();
  return D3D_OK;
}

// Does nothing for other levels, for compressed formats, without the autogen usage or without a GL
// texture.
void texture_base::level_changed(UINT level) {
  if (level == 0 && gl_ && (usage_ & D3DUSAGE_AUTOGENMIPMAP) && !format_->compressed) gl_->generate_mipmaps();
}

// Creates the surface on first request and returns the same object afterwards. The texture owns
// it, no reference is added, and face and level must already be in range.
level_surface* texture_base::surface_object(UINT face, UINT level) {
  auto& s = surfaces_[face * levels_ + level];
  if (!s) s = std::make_unique<level_surface>(this, face, level);
  return s.get();
}

HRESULT texture_base::surface(UINT face, UINT level, IDirect3DSurface9** out) {
  if (!out || face >= faces() || level >= levels_) return D3DERR_INVALIDCALL;
  level_surface* s = surface_object(face, level);
  // The caller receives a counted reference and must release it.
  s->AddRef();
  *out = s;
  return D3D_OK;
}

texture_impl::texture_impl(device_impl* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool)
    : texture_base(device, width, height, levels, usage, format, pool, false,
                   describe(false, width, height, pool, usage)) {}

// The four ids yield the same pointer, cast to the COM interface because the object also has
// texture_base as a base. Success adds a reference; an unknown id sets out to null.
HRESULT texture_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DBaseTexture9 ||
      riid == IID_IDirect3DTexture9) {
    *out = static_cast<IDirect3DTexture9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// Returns the previous value whether or not it changes. Outside the managed pool the request is
// ignored; inside it, a request of 9 on a texture with 5 levels is stored as 4.
DWORD texture_impl::SetLOD(DWORD l) {
  const DWORD old = lod;
  if (pool() == D3DPOOL_MANAGED) lod = std::min(l, levels() - 1);
  return old;
}
DWORD texture_impl::GetLevelCount() { return levels(); }
// Stores the filter without regenerating mipmaps.
HRESULT texture_impl::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE f) {
  if (f == D3DTEXF_NONE) return D3DERR_INVALIDCALL;
  autogen_filter = f;
  return D3D_OK;
}
HRESULT texture_impl::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= levels()) return D3DERR_INVALIDCALL;
  level_desc(level, desc);
  return D3D_OK;
}
HRESULT texture_impl::GetSurfaceLevel(UINT level, IDirect3DSurface9** s) { return surface(0, level, s); }
HRESULT texture_impl::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  return lock(0, level, locked, rect, flags);
}
HRESULT texture_impl::UnlockRect(UINT level) { return unlock(0, level); }

// Passes the edge as both width and height, and true for cube, which makes faces() return 6.
cube_texture_impl::cube_texture_impl(device_impl* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool)
    : texture_base(device, edge, edge, levels, usage, format, pool, true, describe(true, edge, edge, pool, usage)) {}

HRESULT cube_texture_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DResource9 || riid == IID_IDirect3DBaseTexture9 ||
      riid == IID_IDirect3DCubeTexture9) {
    *out = static_cast<IDirect3DCubeTexture9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// Follows the 2D rule: managed pool only, clamped to the last level, previous value returned.
DWORD cube_texture_impl::SetLOD(DWORD l) {
  const DWORD old = lod;
  if (pool() == D3DPOOL_MANAGED) lod = std::min(l, levels() - 1);
  return old;
}
DWORD cube_texture_impl::GetLevelCount() { return levels(); }
HRESULT cube_texture_impl::SetAutoGenFilterType(D3DTEXTUREFILTERTYPE f) {
  if (f == D3DTEXF_NONE) return D3DERR_INVALIDCALL;
  autogen_filter = f;
  return D3D_OK;
}
HRESULT cube_texture_impl::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
  if (!desc || level >= levels()) return D3DERR_INVALIDCALL;
  level_desc(level, desc);
  return D3D_OK;
}
// The face value serves directly as the array index; surface refuses values of 6 and above.
HRESULT cube_texture_impl::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** s) {
  return surface(face, level, s);
}
HRESULT cube_texture_impl::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                    DWORD flags) {
  return lock(face, level, locked, rect, flags);
}
HRESULT cube_texture_impl::UnlockRect(D3DCUBEMAP_FACES face, UINT level) { return unlock(face, level); }

// Tries the 2D class first, then the cube class. The result is borrowed, as no reference is added
// here.
texture_base* texture_from(IDirect3DBaseTexture9* t) {
  if (texture_impl* t2 = exact_from<texture_impl>(t)) return t2;
  return exact_from<cube_texture_impl>(t);
}

}  // namespace port::d3d9
