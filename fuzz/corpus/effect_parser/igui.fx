// 2-D drawing of the GUI, the quad batch and the start pictures. Positions
// arrive in screen pixels; screen_params turns them into clip space
// (x * sx + ox, y * sy + oy), half a pixel up and left as D3D9 expects.

float4 screen_params : register(c0);
float4 g_color0 = {1, 1, 1, 1};
float z_value = 1.0;
texture tex_0;

sampler2D s_tex0 = sampler_state {
  Texture = <tex_0>;
  MinFilter = Linear;
  MagFilter = Linear;
  MipFilter = None;
  AddressU = Clamp;
  AddressV = Clamp;
};

glsl {
  vec4 pixel_to_clip(vec2 p, float z) {
    return vec4(p.x * screen_params.x + screen_params.z, p.y * screen_params.y + screen_params.w, z, 1.0);
  }
}

// Quad batch vertices: pixel position, texture coordinate, colour.
vertex_shader vs_quad {
  out vec2 uv;
  out vec4 colour;
  void main() {
    gl_Position = pixel_to_clip(krel_in_position.xy, 0.0);
    uv = krel_in_texcoord0.xy;
    colour = krel_in_color0;
  }
}

// A quad without texture shows its colour alone.
pixel_shader ps_quad {
  in vec2 uv;
  in vec4 colour;
  void main() {
    vec4 t = krel_bound_s_tex0 ? texture(s_tex0, uv) : vec4(1.0);
    krel_frag_color = t * colour;
  }
}

// Screen rectangles (position only, or position and texture coordinate).
vertex_shader vs_rect {
  out vec2 uv;
  void main() {
    gl_Position = pixel_to_clip(krel_in_position.xy, 0.0);
    uv = krel_in_texcoord0.xy;
  }
}

pixel_shader ps_texture {
  in vec2 uv;
  void main() { krel_frag_color = texture(s_tex0, uv); }
}

pixel_shader ps_color {
  void main() { krel_frag_color = g_color0; }
}

// Depth only: the rectangle gets z_value and no colour.
vertex_shader vs_write_z {
  void main() { gl_Position = pixel_to_clip(krel_in_position.xy, z_value); }
}

pixel_shader ps_write_z {
  void main() { krel_frag_color = vec4(0.0); }
}

technique quads {
  pass p0 {
    ZEnable = false;
    ZWriteEnable = false;
    CullMode = None;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    BlendOp = Add;
    AlphaTestEnable = false;
    VertexShader = vs_quad;
    PixelShader = ps_quad;
  }
}

technique only_texture {
  pass p0 {
    ZEnable = false;
    ZWriteEnable = false;
    CullMode = None;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    VertexShader = vs_rect;
    PixelShader = ps_texture;
  }
}

// The fade overlay: g_color0's alpha says how much it covers.
technique only_color {
  pass p0 {
    ZEnable = false;
    ZWriteEnable = false;
    CullMode = None;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    VertexShader = vs_rect;
    PixelShader = ps_color;
  }
}

technique t_write_z {
  pass p0 {
    ZEnable = true;
    ZWriteEnable = true;
    ZFunc = Always;
    CullMode = None;
    AlphaBlendEnable = false;
    ColorWriteEnable = 0;
    VertexShader = vs_write_z;
    PixelShader = ps_write_z;
  }
}
