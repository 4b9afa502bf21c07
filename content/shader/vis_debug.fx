// The developer overlay's shapes (boxes, spheres, circles) in one colour,
// and its text backing textured. Positions go through one matrix.

float4x4 world_view_projection;
float4 shape_color = {1, 1, 1, 1};
texture tex_0;

sampler2D s_tex0 = sampler_state {
  Texture = <tex_0>;
  MinFilter = Point;
  MagFilter = Point;
  MipFilter = None;
};

vertex_shader vs_shape {
  out vec2 uv;
  void main() {
    gl_Position = world_view_projection * krel_in_position;
    uv = krel_in_texcoord0.xy;
  }
}

pixel_shader ps_shape {
  void main() { krel_frag_color = shape_color; }
}

pixel_shader ps_textured {
  in vec2 uv;
  void main() { krel_frag_color = texture(s_tex0, uv) * shape_color; }
}

// Wire shapes over the scene: never hidden, never hiding.
technique shapes {
  pass p0 {
    ZEnable = false;
    ZWriteEnable = false;
    CullMode = None;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    VertexShader = vs_shape;
    PixelShader = ps_shape;
  }
}

technique textured {
  pass p0 {
    ZEnable = false;
    ZWriteEnable = false;
    CullMode = None;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    VertexShader = vs_shape;
    PixelShader = ps_textured;
  }
}
