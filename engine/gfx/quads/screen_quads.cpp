/*
 * Draws single rectangles straight from memory on the stack, with no vertex buffer of their own.
 * The two rectangle functions build four corners in pixels and pass them to draw_quad_up, which
 * issues the draw and throws when it fails. The depth rectangle adds an effect around this: it
 * sets the pixel-to-clip constants from the current viewport, then draws the rectangle once per
 * pass.
 */
#include "engine/gfx/quads/screen_quads.h"

#include <cstdint>

#include "engine/core/errors.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/device/hresult_error.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/effects/technique_scope.h"

namespace krel {

void draw_quad_up(IDirect3DDevice9* device, DWORD fvf, const void* vertices, UINT stride) {
  static const std::uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
  device->SetFVF(fvf);
  // Direct3D clears stream 0 and the index buffer after this call, so code that draws from buffers
  // next must bind them again, as quad_batch does for each run.
  const HRESULT hr =
      device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, vertices, stride);
  if (FAILED(hr)) throw_hresult_error(hr, L"Failed to draw indexed primitive UP");
}

void draw_rect(const pixel_rect& r, IDirect3DDevice9* device) {
  const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
  const float x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
  const float v[4][3] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  // Stride of three floats. The corners stay in pixels, so the active vertex stage has to map them
  // to clip space.
  draw_quad_up(device, D3DFVF_XYZ, v, 12);
}

void draw_textured_rect(const tex_rect& uv, const pixel_rect& r, IDirect3DDevice9* device) {
  const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
  const float x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
  const float v[4][5] = {{x0, y0, 0, uv.left, uv.top},
                         {x1, y0, 0, uv.right, uv.top},
                         {x1, y1, 0, uv.right, uv.bottom},
                         {x0, y1, 0, uv.left, uv.bottom}};
  draw_quad_up(device, D3DFVF_XYZ | D3DFVF_TEX1, v, 20);
}

void compute_screen_params(float out[4], int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Used as clip = pixel * scale + offset, with y flipped because pixels count downwards. For a
  // width of 800, x = 0 gives -1.00125 and x = 800 gives 0.99875, half a pixel left of the edges
  // -1 and 1. Neither size may be 0.
  out[0] = 2.0f / w;
  out[1] = -2.0f / h;
  out[2] = -1.0f - 1.0f / w;
  out[3] = 1.0f + 1.0f / h;
}

void draw_zwrite_rect(dx9_device& device, const pixel_rect& rect, const resource_handle<ID3DXEffect>& effect, float z) {
  ID3DXEffect* fx = effect.get();
  // Skipping would leave the depth the GUI relies on unwritten, unseen.
  if (fx == nullptr) throw_logic_error(L"draw_zwrite_rect: no effect");
  const D3DVIEWPORT9& vp = device.viewport();
  D3DXVECTOR4 params;
  compute_screen_params(&params.x, static_cast<int>(vp.Width), static_cast<int>(vp.Height));
  fx->SetFloat("z_value", z);
  fx->SetVector("screen_params", &params);
  IDirect3DDevice9* d = device.device();
  const bool mixed = device.mixed_vertex_processing();
  BOOL software = FALSE;
  if (mixed) {
    // Keeps the caller's mode to put it back below, where quad_batch simply switches to hardware
    // afterwards.
    software = d->GetSoftwareVertexProcessing();
    d->SetSoftwareVertexProcessing(TRUE);
  }
  {
    // The inner block closes the passes and then the technique before the vertex processing mode
    // is restored.
    technique_scope technique(fx, "t_write_z");
    effect_pass_scope passes(effect);
    for (; passes.pass_index < passes.pass_count; passes.next()) draw_rect(rect, d);
    passes.end();
  }
  if (mixed) d->SetSoftwareVertexProcessing(software);
}

}  // namespace krel
