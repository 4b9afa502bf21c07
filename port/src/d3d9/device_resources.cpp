// The device's resource creation and copies between surfaces.
#include <cstring>

#include "buffers.h"
#include "device.h"
#include "formats.h"
#include "query.h"
#include "surfaces.h"
#include "textures.h"

namespace port::d3d9 {

namespace {
// The pool arrives as a raw enum value from the caller, so anything above D3DPOOL_SCRATCH, the
// highest of the four pools, is turned away before it reaches a resource constructor.
bool valid_pool(D3DPOOL p) { return p <= D3DPOOL_SCRATCH; }

// Stands in for a null rectangle, which in Direct3D 9 means the entire surface.
RECT whole(const surface_impl& s) { return RECT{0, 0, static_cast<LONG>(s.width()), static_cast<LONG>(s.height())}; }

// Right and bottom are exclusive, so they may equal the surface size. On a 64x64 surface
// {0,0,64,64} passes, while {0,0,65,64} fails the bounds test and {5,5,5,9} fails because it has
// no width. Empty and reversed rectangles are refused too, which lets callers cast the differences
// to UINT without wrapping.
bool inside(const RECT& r, const surface_impl& s) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= static_cast<LONG>(s.width()) &&
         r.bottom <= static_cast<LONG>(s.height());
}
}  // namespace

// Validates everything first and constructs last, so a refused request allocates nothing. The
// rules must stay in step with CheckDeviceFormat and fill_caps, because applications decide what
// to create from those answers.
HRESULT device_impl::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                   IDirect3DTexture9** texture, HANDLE* shared) {
  // The output is cleared before the other checks, so a caller that ignores the error code finds
  // null there and not a stale pointer. The other creators here follow the same order.
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const format_desc* f = find_format(format);
  // Shared handles are not supported, so a non-null one is an error. The 8192 limit is the one
  // fill_caps reports as MaxTextureWidth and MaxTextureHeight; change them together.
  if (shared || width == 0 || height == 0 || width > 8192 || height > 8192 || !valid_pool(pool)) return D3DERR_INVALIDCALL;
  if (!f || !f->texture) return D3DERR_INVALIDCALL;
  // Render targets live only in the default pool, and the format table must mark the format as
  // renderable. A4R4G4B4, for example, can be sampled but not rendered to.
  if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || !f->render_target)) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_AUTOGENMIPMAP) && (pool == D3DPOOL_SYSTEMMEM || f->compressed)) return D3DERR_INVALIDCALL;
  if (usage & D3DUSAGE_DEPTHSTENCIL) return D3DERR_INVALIDCALL;
  // Compressed data is stored in 4x4 blocks. A single-level 10x8 texture is refused since 10 % 4
  // is 2, whereas a 2x2 one passes because the rule applies only when both sides exceed 4.
  if (f->compressed && ((width % 4) || (height % 4)) && levels == 1 && width > 4 && height > 4) return D3DERR_INVALIDCALL;
  *texture = new texture_impl(this, width, height, levels, usage, format, pool);
  return D3D_OK;
}

// Takes one edge length because the faces of a cube are square; apart from that it applies the
// same pool, usage and format rules as CreateTexture, without the compressed-size and
// mipmap-generation checks.
HRESULT device_impl::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                       IDirect3DCubeTexture9** texture, HANDLE* shared) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  const format_desc* f = find_format(format);
  if (shared || edge == 0 || edge > 8192 || !valid_pool(pool) || !f || !f->texture) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || !f->render_target)) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  if (usage & D3DUSAGE_DEPTHSTENCIL) return D3DERR_INVALIDCALL;
  *texture = new cube_texture_impl(this, edge, levels, usage, format, pool);
  return D3D_OK;
}

// Buffers exclude the scratch pool, which Direct3D 9 reserves for resources the device cannot use
// directly. The FVF code is handed on without being checked here.
HRESULT device_impl::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                        IDirect3DVertexBuffer9** buffer, HANDLE* shared) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (shared || length == 0 || pool == D3DPOOL_SCRATCH || !valid_pool(pool)) return D3DERR_INVALIDCALL;
  // Managed resources cannot be dynamic in Direct3D 9, a rule shared by the texture and index
  // buffer creators.
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  *buffer = new vertex_buffer_impl(this, length, usage, fvf, pool);
  return D3D_OK;
}

HRESULT device_impl::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                       IDirect3DIndexBuffer9** buffer, HANDLE* shared) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (shared || length == 0 || pool == D3DPOOL_SCRATCH || !valid_pool(pool)) return D3DERR_INVALIDCALL;
  // Indices are either 16 or 32 bits wide, so these formats are compared directly; they have no
  // entry in the table that find_format searches.
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  *buffer = new index_buffer_impl(this, length, usage, format, pool);
  return D3D_OK;
}

// The unnamed parameter is the multisample quality, which has no effect since only unsampled
// surfaces are created. The pool is fixed to the default one, which StretchRect and ColorFill
// require.
HRESULT device_impl::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD,
                                        BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  const format_desc* f = find_format(format);
  if (shared || width == 0 || height == 0 || !f || !f->render_target) return D3DERR_INVALIDCALL;
  // A well-formed request for multisampling gets D3DERR_NOTAVAILABLE, not D3DERR_INVALIDCALL, in
  // agreement with CheckDeviceMultiSampleType.
  if (samples != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
  *surface = new standalone_surface(this, surface_kind::render_target, width, height, format, D3DPOOL_DEFAULT,
                                    lockable != FALSE, false,
                                    "render target " + std::to_string(width) + "x" + std::to_string(height));
  return D3D_OK;
}

// Lockability follows from the format alone: only the two formats with LOCKABLE in their name
// yield a lockable surface. The quality and discard arguments are ignored.
HRESULT device_impl::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                               DWORD, BOOL, IDirect3DSurface9** surface, HANDLE* shared) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  const format_desc* f = find_format(format);
  if (shared || width == 0 || height == 0 || !f || !f->depth_stencil) return D3DERR_INVALIDCALL;
  if (samples != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
  *surface = new standalone_surface(this, surface_kind::depth_stencil, width, height, format, D3DPOOL_DEFAULT,
                                    format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D32F_LOCKABLE, false,
                                    "depth-stencil surface " + std::to_string(width) + "x" + std::to_string(height));
  return D3D_OK;
}

HRESULT device_impl::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                 IDirect3DSurface9** surface, HANDLE* shared) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  const format_desc* f = find_format(format);
  // Depth formats are refused here, matching CheckDeviceFormat, which reports them only for
  // depth-stencil usage. Managed off-screen surfaces do not exist in Direct3D 9.
  if (shared || width == 0 || height == 0 || !f || f->depth_stencil || pool == D3DPOOL_MANAGED || !valid_pool(pool))
    return D3DERR_INVALIDCALL;
  *surface = new standalone_surface(this, surface_kind::offscreen, width, height, format, pool, true, false,
                                    "off-screen surface " + std::to_string(width) + "x" + std::to_string(height));
  return D3D_OK;
}

// Uploads from system memory to a default-pool surface. The pixels go to the GL texture and, when
// the destination keeps a CPU copy, to that as well, so that both hold the same contents.
HRESULT device_impl::UpdateSurface(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                                   const POINT* dest_point) {
  surface_impl* s = surface_from(source);
  surface_impl* d = surface_from(dest);
  if (!s || !d || s->surface_pool() != D3DPOOL_SYSTEMMEM || d->surface_pool() != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  // The bytes are copied without conversion, so the formats have to be identical, and the source
  // must have CPU memory to read from.
  if (s->format() != d->format() || !s->cpu()) return D3DERR_INVALIDCALL;
  const RECT sr = source_rect ? *source_rect : whole(*s);
  if (!inside(sr, *s)) return D3DERR_INVALIDCALL;
  const POINT p = dest_point ? *dest_point : POINT{0, 0};
  // The destination rectangle takes its size from the source, so nothing is scaled. A source of
  // {16,8,48,24} placed at (4,4) becomes {4,4,36,20}, which must then fit inside the destination.
  const RECT dr{p.x, p.y, p.x + (sr.right - sr.left), p.y + (sr.bottom - sr.top)};
  if (!inside(dr, *d)) return D3DERR_INVALIDCALL;
  const gl::image_ref img = d->image();
  if (!img.tex) return D3DERR_INVALIDCALL;
  const format_desc& f = *find_format(s->format());
  const UINT pitch = row_pitch(f, s->width());
  // For a 256-pixel-wide A8R8G8B8 surface the pitch is 1024 bytes, so a rectangle starting at left
  // 16, top 8 begins at byte 8 * 1024 + 16 * 4 = 8256.
  const unsigned char* src = s->cpu()->data() + static_cast<UINT>(sr.top) * pitch + static_cast<UINT>(sr.left) * f.bytes;
  // The pitch passed is that of the full source row, not of the rectangle, so the upload steps
  // over the pixels to either side. The cast is needed because the image reference holds a const
  // texture pointer.
  const_cast<gl::texture*>(img.tex)->upload(img.face, img.level, static_cast<UINT>(dr.left), static_cast<UINT>(dr.top),
                                            static_cast<UINT>(dr.right - dr.left), static_cast<UINT>(dr.bottom - dr.top),
                                            src, pitch);
  if (auto* c = d->cpu()) {
    // The destination may have another width than the source, so its rows need a pitch of their
    // own.
    const UINT dpitch = row_pitch(f, d->width());
    for (LONG y = 0; y < sr.bottom - sr.top; ++y)
      std::memcpy(c->data() + static_cast<UINT>(dr.top + y) * dpitch + static_cast<UINT>(dr.left) * f.bytes,
                  src + static_cast<UINT>(y) * pitch, static_cast<UINT>(sr.right - sr.left) * f.bytes);
  }
  return D3D_OK;
}

// Copies every matching level of every face from a system-memory texture to a default-pool one of
// the same kind and format.
HRESULT device_impl::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) {
  texture_base* s = texture_from(source);
  texture_base* d = texture_from(dest);
  if (!s || !d || s->pool() != D3DPOOL_SYSTEMMEM || d->pool() != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
  if (s->cube() != d->cube() || s->format().format != d->format().format || !d->gl_texture())
    return D3DERR_INVALIDCALL;
  // Levels are matched by size: the destination's first level may be a
  // smaller one of the source.
  UINT first = 0;
  while (first < s->levels() && s->width(first) > d->width(0)) ++first;
  // With a 256x256 source of nine levels and a 64x64 destination, the search stops at first = 2.
  // Running off the end, or meeting a level whose width or height differs, means the two chains do
  // not line up.
  if (first >= s->levels() || s->width(first) != d->width(0) || s->height(first) != d->height(0))
    return D3DERR_INVALIDCALL;
  // The inner loop ends with the shorter chain, so destination levels without a source counterpart
  // keep their contents.
  for (UINT face = 0; face < s->faces(); ++face)
    for (UINT l = 0; first + l < s->levels() && l < d->levels(); ++l) {
      auto& c = s->cpu_level(face, first + l);
      d->gl_texture()->upload(face, l, 0, 0, d->width(l), d->height(l), c.data(), row_pitch(s->format(), s->width(first + l)));
      // Assigning the whole buffer works because matched levels have the same size and format.
      if (d->has_cpu_copy()) d->cpu_level(face, l) = c;
    }
  d->level_changed(0);
  return D3D_OK;
}

// Reads a render target back into system memory. There is no scaling or conversion, so size and
// format must agree, which is also why a pitch computed from the source fits the destination's
// memory.
HRESULT device_impl::GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) {
  surface_impl* s = surface_from(render_target);
  surface_impl* d = surface_from(dest);
  if (!s || !d || !(s->surface_usage() & D3DUSAGE_RENDERTARGET) || d->surface_pool() != D3DPOOL_SYSTEMMEM)
    return D3DERR_INVALIDCALL;
  if (s->width() != d->width() || s->height() != d->height() || s->format() != d->format() || !d->cpu())
    return D3DERR_INVALIDCALL;
  // The caller expects pixels, so a lost device has to be reported. StretchRect and ColorFill
  // return success in that state and merely skip the drawing.
  if (loss_ != loss_state::working) return D3DERR_DEVICELOST;
  gl::read_image(s->image(), whole(*s), d->cpu()->data(), row_pitch(*find_format(s->format()), s->width()));
  return D3D_OK;
}

HRESULT device_impl::StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                                 const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) {
  surface_impl* s = surface_from(source);
  surface_impl* d = surface_from(dest);
  // Source and destination must differ, and both must be in the default pool.
  if (!s || !d || s == d || s->surface_pool() != D3DPOOL_DEFAULT || d->surface_pool() != D3DPOOL_DEFAULT)
    return D3DERR_INVALIDCALL;
  if (s->is_depth() || d->is_depth()) return D3DERR_INVALIDCALL;
  const RECT sr = source_rect ? *source_rect : whole(*s);
  // The two rectangles may differ in size; the blit then scales between them.
  const RECT dr = dest_rect ? *dest_rect : whole(*d);
  if (!inside(sr, *s) || !inside(dr, *d) || !s->image().tex || !d->image().tex) return D3DERR_INVALIDCALL;
  if (loss_ != loss_state::working) return D3D_OK;
  // Only D3DTEXF_LINEAR selects linear filtering; D3DTEXF_NONE and D3DTEXF_POINT both pass false.
  renderer_->blit(s->image(), sr, d->image(), dr, filter == D3DTEXF_LINEAR);
  // The new pixels exist only on the GL side, so the surface has to be told that its image
  // changed.
  d->gl_changed();
  return D3D_OK;
}

HRESULT device_impl::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) {
  surface_impl* s = surface_from(surface);
  if (!s || s->surface_pool() != D3DPOOL_DEFAULT || s->is_depth() || !s->image().tex) return D3DERR_INVALIDCALL;
  const RECT r = rect ? *rect : whole(*s);
  if (!inside(r, *s)) return D3DERR_INVALIDCALL;
  // Arguments are checked before the loss test, so a bad call fails the same way whether or not
  // the device is working.
  if (loss_ != loss_state::working) return D3D_OK;
  renderer_->fill(s->image(), r, color);
  s->gl_changed();
  return D3D_OK;
}

HRESULT device_impl::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  // There is a single render target, as NumSimultaneousRTs in fill_caps says. Clearing another
  // slot succeeds with nothing to do, while filling one is an error. Slot 0 cannot be cleared.
  if (index != 0) return surface ? D3DERR_INVALIDCALL : D3D_OK;
  surface_impl* s = surface_from(surface);
  if (!s || !(s->surface_usage() & D3DUSAGE_RENDERTARGET) || !s->image().tex) return D3DERR_INVALIDCALL;
  // The leave and enter notices are sent only on a real change, and before rebind, while the state
  // still points to the outgoing surface. Setting the same target again skips them but still
  // resets the viewport and scissor below.
  if (state_.render_target != s) {
    if (state_.render_target) state_.render_target->target_left();
    s->target_entered();
  }
  rebind(state_.render_target, s);
  // As in D3D9, a new render target resets the viewport and scissor to it.
  state_.viewport = {0, 0, s->width(), s->height(), 0.0f, 1.0f};
  state_.scissor = {0, 0, static_cast<LONG>(s->width()), static_cast<LONG>(s->height())};
  // The counters tell the GL side that these groups moved. Without them it would go on using the
  // previous target, viewport or scissor.
  state_.touch(group_targets);
  state_.touch(group_viewport);
  state_.touch(group_scissor);
  return D3D_OK;
}

HRESULT device_impl::GetRenderTarget(DWORD index, IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  if (index != 0) return D3DERR_NOTFOUND;
  if (!state_.render_target) return D3DERR_NOTFOUND;
  // The caller receives a reference of its own and must release it, independently of the one held
  // by the binding.
  state_.render_target->AddRef();
  *surface = state_.render_target;
  return D3D_OK;
}

HRESULT device_impl::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  surface_impl* s = surface_from(surface);
  // Null is a legitimate argument and skips this check, since drawing without a depth buffer is
  // allowed. Anything else must be a depth surface.
  if (surface && (!s || !s->is_depth())) return D3DERR_INVALIDCALL;
  rebind(state_.depth_stencil, s);
  state_.touch(group_targets);
  return D3D_OK;
}

HRESULT device_impl::GetDepthStencilSurface(IDirect3DSurface9** surface) {
  if (!surface) return D3DERR_INVALIDCALL;
  *surface = nullptr;
  // Having no depth surface bound is a normal state, reported as D3DERR_NOTFOUND with the output
  // left null.
  if (!state_.depth_stencil) return D3DERR_NOTFOUND;
  state_.depth_stencil->AddRef();
  *surface = state_.depth_stencil;
  return D3D_OK;
}

HRESULT device_impl::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
  // The type is tested before the pointer, so a support probe with a null pointer gets a true
  // answer for unsupported types too.
  if (type != D3DQUERYTYPE_EVENT && type != D3DQUERYTYPE_OCCLUSION) return D3DERR_NOTAVAILABLE;
  if (!query) return D3D_OK;  // a null pointer asks whether the type is supported
  *query = new query_impl(this, type);
  return D3D_OK;
}

}  // namespace port::d3d9
