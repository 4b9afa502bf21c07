// Skinned geometry in flat white, blended on the GPU by weight_count.
shared float4x4 matrix_view;
shared float4x4 matrix_projection;
int weight_count = 0;

vertex_shader vs {
  void main() {
    vec4 p = vec4(krel_in_position.xyz, 1.0);
    int n = clamp(weight_count, 0, 3);
    float rest = 1.0;
    vec4 world = vec4(0.0);
    for (int i = 0; i < 4; ++i) {
      float w = i < n ? krel_in_blendweight[i] : (i == n ? rest : 0.0);
      if (i < n) rest -= w;
      world += w * (krel_world[i] * p);
    }
    gl_Position = matrix_projection * (matrix_view * world);
  }
}

pixel_shader ps {
  void main() { krel_frag_color = vec4(1.0); }
}

technique t {
  pass p {
    CullMode = None;
    ZEnable = false;
    VertexShader = vs;
    PixelShader = ps;
  }
}
