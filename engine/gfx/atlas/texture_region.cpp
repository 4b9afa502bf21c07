/*
 * Fills texture regions from a whole texture or from an atlas entry, and measures a region in
 * pixels. Textures come from the resource cache by name; an image the atlas does not list falls
 * back to the texture of that name, with the full 0 to 1 rectangle.
 */
#include "engine/gfx/atlas/texture_region.h"

#include <cmath>

#include "engine/gfx/atlas/atlas.h"

namespace krel {

void texture_region::from_texture(resource_cache<IDirect3DTexture9>& textures, texture_region& out,
                                  const std::wstring& name) {
  textures.get(out.texture, name, 0);
  out.left = 0;
  out.top = 0;
  out.right = 1;
  out.bottom = 1;
}

void texture_region::from_atlas(resource_cache<IDirect3DTexture9>& textures, texture_region& out,
                                const std::wstring& name, const atlas& images) {
  const atlas_entry* e = images.find(name);
  if (e == nullptr) {
    from_texture(textures, out, name);
    return;
  }
  textures.get(out.texture, e->file, 0);
  out.left = e->u;
  out.top = e->v;
  // Entries store a size, regions store edges: u 0.5 with width 0.25 gives left 0.5 and right
  // 0.75.
  out.right = e->u + e->width;
  out.bottom = e->v + e->height;
}

void texture_region::pixel_size(float left, float top, float right, float bottom, int out[2],
                                const resource_handle<IDirect3DTexture9>& texture) {
  // Zeroed first, so each early return below leaves 0 x 0.
  out[0] = 0;
  out[1] = 0;
  IDirect3DTexture9* t = texture.get();
  if (t == nullptr) return;
  IDirect3DSurface9* level = nullptr;
  if (FAILED(t->GetSurfaceLevel(0, &level)) || level == nullptr) return;
  D3DSURFACE_DESC desc{};
  const HRESULT hr = level->GetDesc(&desc);
  // GetSurfaceLevel added a reference. It is dropped before the result is tested, so the failure
  // path does not leak the surface.
  level->Release();
  if (FAILED(hr)) return;
  // fabs lets a mirrored region, with right below left, measure the same. A span of 0.3 on a
  // 256-pixel width is 76.8 and becomes 76.
  out[0] = static_cast<int>(std::fabs(right - left) * static_cast<float>(desc.Width));
  out[1] = static_cast<int>(std::fabs(bottom - top) * static_cast<float>(desc.Height));
}

}  // namespace krel
