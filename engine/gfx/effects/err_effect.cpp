#include "engine/gfx/effects/err_effect.h"

#include <string>

#include "engine/core/log/log.h"

namespace krel {

// Pass p0 runs the vertex shader with the fixed-function pixel stage set to
// the texture factor; p1 runs both stages fixed-function. The pixel shader
// is kept for reference and used by no pass.
const char err_effect_source[] = R"(float4x4 matrix_world_view_projection;
vertex_shader vs_main {
  void main() { gl_Position = matrix_world_view_projection * krel_in_position; }
}
pixel_shader ps_main {
  void main() { krel_frag_color = vec4(0.7, 0.2, 0.2, 1.0); }
}
technique t0 {
  pass p0 {
    ZWriteEnable = true;
    ZEnable = true;
    CullMode = CCW;
    VertexShader = vs_main;
    TextureFactor = 0xffc03030;
    ColorOp[0] = SelectArg1;
    ColorArg1[0] = TFactor;
    ColorArg2[0] = Current;
    AlphaOp[0] = SelectArg1;
    ColorOp[1] = Disable;
    AlphaOp[1] = Disable;
  }
  pass p1 {
    VertexShader = null;
    PixelShader = null;
  }
}
)";
const std::size_t err_effect_source_size = sizeof err_effect_source;

ID3DXEffect* make_err_effect(IDirect3DDevice9* device) {
  ID3DXEffect* effect = nullptr;
  ID3DXBuffer* errors = nullptr;
  HRESULT hr = D3DXCreateEffect(device, err_effect_source, UINT(err_effect_source_size), nullptr, nullptr,
                                D3DXFX_NOT_CLONEABLE, nullptr, &effect, &errors);
  if (FAILED(hr)) {
    std::string text = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
    KREL_LOG(log_error(), "Failed to compile err_effect: " << text);
    effect = nullptr;
  }
  if (errors) errors->Release();
  return effect;
}

}  // namespace krel
