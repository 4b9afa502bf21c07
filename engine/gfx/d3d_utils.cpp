/*
 * Wraps raw Direct3D 9 calls so that failed creation, locking or drawing becomes a logged
 * exception through throw_hresult_error. The rectangle helpers build four corners on the stack and
 * pass them to draw_quad_up, which draws straight from that memory without a vertex buffer.
 * draw_zwrite_rect combines the pieces: it gives the effect the pixel transform from
 * compute_screen_params, then draws the rectangle once for each effect pass.
 */
#include "engine/gfx/d3d_utils.h"

#include <string>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/effects/technique_scope.h"
#include "port/dxerr.h"

namespace krel {

std::wstring hresult_error_text(HRESULT hr, std::wstring_view context) {
  std::wstring text(context);
  text += L" (";
  text += DXGetErrorStringW(hr);
  text += L": ";
  text += DXGetErrorDescriptionW(hr);
  text += L")";
  return text;
}

void throw_hresult_error(HRESULT hr, std::wstring_view context) {
  const std::wstring text = hresult_error_text(hr, context);
  KREL_LOG(log_error(), to_narrow(text));
  throw_runtime_error(text);
}

IDirect3DVertexBuffer9* create_vertex_buffer(IDirect3DDevice9* device, UINT length, DWORD fvf, D3DPOOL pool) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  // D3DUSAGE_DYNAMIC cannot be combined with D3DPOOL_MANAGED, so the caller has to pass another
  // pool.
  const HRESULT hr = device->CreateVertexBuffer(length, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, fvf, pool, &buffer, nullptr);
  if (FAILED(hr)) throw_hresult_error(hr, L"create_vertex_buffer: cannot create buffer");
  return buffer;
}

IDirect3DIndexBuffer9* create_dynamic_index_buffer(IDirect3DDevice9* device, UINT count, DWORD usage, D3DPOOL pool) {
  IDirect3DIndexBuffer9* buffer = nullptr;
  // The length is in bytes, two for each 16-bit index.
  const HRESULT hr = device->CreateIndexBuffer(count * 2, usage, D3DFMT_INDEX16, pool, &buffer, nullptr);
  if (FAILED(hr)) throw_hresult_error(hr, L"create_dynamic_index_buffer: cannot create buffer");
  return buffer;
}

void index_buffer_unlock(IDirect3DIndexBuffer9* buffer) { buffer->Unlock(); }

namespace {
// Unlocks on every way out of the writing.
struct index_unlock_guard {
  IDirect3DIndexBuffer9* buffer;
  ~index_unlock_guard() { index_buffer_unlock(buffer); }
};
}  // namespace

void ib_lock(IDirect3DIndexBuffer9* buffer, std::uint16_t quad_count) {
  void* data = nullptr;
  // Offset 0 with size 0 locks the whole buffer, which must hold at least quad_count * 6 indices.
  const HRESULT hr = buffer->Lock(0, 0, &data, 0);
  if (FAILED(hr)) throw_hresult_error(hr, L"ib_lock: Failed to lock index buffer");
  // Created only after the lock has succeeded, so a failed Lock is never followed by an Unlock.
  index_unlock_guard guard{buffer};
  auto* out = static_cast<std::uint16_t*>(data);
  for (std::uint16_t q = 0; q < quad_count; ++q) {
    // Quad 2 has base 8 and fills slots 12 to 17 with 8, 9, 10, 8, 10, 11.
    const auto base = static_cast<std::uint16_t>(q * 4);
    out[q * 6 + 0] = base;
    out[q * 6 + 1] = static_cast<std::uint16_t>(base + 1);
    out[q * 6 + 2] = static_cast<std::uint16_t>(base + 2);
    out[q * 6 + 3] = base;
    out[q * 6 + 4] = static_cast<std::uint16_t>(base + 2);
    out[q * 6 + 5] = static_cast<std::uint16_t>(base + 3);
  }
}

void draw_quad_up(IDirect3DDevice9* device, DWORD fvf, const void* vertices, UINT stride) {
  // The shared diagonal runs from corner 1 to corner 3, while the ib_lock pattern splits its quads
  // from 0 to 2.
  static const std::uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
  device->SetFVF(fvf);
  // Direct3D copies the vertices during the call, so stack arrays will do. It also leaves stream 0
  // and the index buffer unset, so a later buffered draw must bind its own again.
  const HRESULT hr =
      device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, indices, D3DFMT_INDEX16, vertices, stride);
  if (FAILED(hr)) throw_hresult_error(hr, L"Failed to draw indexed primitive UP");
}

void draw_rect(const pixel_rect& r, IDirect3DDevice9* device) {
  const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
  const float x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
  const float v[4][3] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
  // The stride is three floats of 4 bytes.
  draw_quad_up(device, D3DFVF_XYZ, v, 12);
}

void draw_textured_rect(const tex_rect& uv, const pixel_rect& r, IDirect3DDevice9* device) {
  const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
  const float x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
  const float v[4][5] = {{x0, y0, 0, uv.left, uv.top},
                         {x1, y0, 0, uv.right, uv.top},
                         {x1, y1, 0, uv.right, uv.bottom},
                         {x0, y1, 0, uv.left, uv.bottom}};
  // The stride is five floats: position, then u and v, the order the FVF prescribes.
  draw_quad_up(device, D3DFVF_XYZ | D3DFVF_TEX1, v, 20);
}

// Elements 0 and 1 are scales, 2 and 3 the offsets added afterwards. At width 800, x = 0 maps to
// -1.00125 and x = 800 to 0.99875. The y scale is negative because pixel rows count downwards.
// Width and height are divisors and must not be 0.
void compute_screen_params(float out[4], int width, int height) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  out[0] = 2.0f / w;
  out[1] = -2.0f / h;
  out[2] = -1.0f - 1.0f / w;
  out[3] = 1.0f + 1.0f / h;
}

void draw_zwrite_rect(dx9_device& device, const pixel_rect& rect, const resource_handle<ID3DXEffect>& effect, float z) {
  ID3DXEffect* fx = effect.get();
  if (fx == nullptr) return;
  const D3DVIEWPORT9& vp = device.viewport();
  D3DXVECTOR4 params;
  compute_screen_params(&params.x, static_cast<int>(vp.Width), static_cast<int>(vp.Height));
  fx->SetFloat("z_value", z);
  fx->SetVector("screen_params", &params);
  IDirect3DDevice9* d = device.device();
  const bool mixed = device.mixed_vertex_processing();
  BOOL software = FALSE;
  // Direct3D lets the processing mode be switched only on a mixed device, so the old setting is
  // read and put back only there.
  if (mixed) {
    software = d->GetSoftwareVertexProcessing();
    d->SetSoftwareVertexProcessing(TRUE);
  }
  {
    // The inner block destroys both scopes before the processing mode is restored.
    technique_scope technique(fx, "t_write_z");
    effect_pass_scope passes(effect);
    for (; passes.pass_index < passes.pass_count; passes.next()) draw_rect(rect, d);
    passes.end();
  }
  if (mixed) d->SetSoftwareVertexProcessing(software);
}

}  // namespace krel
