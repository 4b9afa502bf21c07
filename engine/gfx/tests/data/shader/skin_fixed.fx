// Skinned geometry in flat white through the fixed-function pipeline, which
// blends weight_count + 1 world matrices.
int weight_count = 0;
float4x4 matrix_view;
float4x4 matrix_projection;

technique t {
  pass p {
    CullMode = None;
    ZEnable = false;
    Lighting = false;
    VertexBlend = <weight_count>;
    ViewTransform = <matrix_view>;
    ProjectionTransform = <matrix_projection>;
    TextureFactor = 0xffffffff;
    ColorOp[0] = SelectArg1;
    ColorArg1[0] = TFactor;
    AlphaOp[0] = SelectArg1;
    AlphaArg1[0] = TFactor;
    ColorOp[1] = Disable;
    VertexShader = null;
    PixelShader = null;
  }
}
