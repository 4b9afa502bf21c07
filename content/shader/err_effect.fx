float4x4 matrix_world_view_projection;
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
