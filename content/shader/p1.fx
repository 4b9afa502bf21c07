// Particles: every vertex carries the particle's centre in world space and
// one corner of its quad; the quad is rotated and spread over the plane the
// orientation matrix gives (the camera's own frame for camera-facing ones).

float4x4 matrix_view_projection;
float4x4 matrix_orient_particle;
int vs_render_type = 0;
// 0 alpha, 1 additive, 2 screen, 3 darken.
int blend_op = 0;
texture tex_0;

sampler2D s_tex0 = sampler_state {
  Texture = <tex_0>;
  MinFilter = Linear;
  MagFilter = Linear;
  MipFilter = Linear;
  AddressU = Clamp;
  AddressV = Clamp;
};

vertex_shader vs_particle {
  out vec2 uv;
  out vec4 colour;
  void main() {
    // texcoord0: corner x, corner y, sin and cos of the rotation.
    vec4 c = krel_in_texcoord0;
    vec2 r = vec2(c.x * c.w - c.y * c.z, c.x * c.z + c.y * c.w);
    vec3 offset = (matrix_orient_particle * vec4(r, 0.0, 0.0)).xyz;
    gl_Position = matrix_view_projection * vec4(krel_in_position.xyz + offset, 1.0);
    uv = krel_in_texcoord1.xy;
    colour = krel_in_color0;
  }
}

pixel_shader ps_particle {
  in vec2 uv;
  in vec4 colour;
  void main() {
    vec4 t = krel_bound_s_tex0 ? texture(s_tex0, uv) : vec4(1.0);
    vec4 c = t * colour;
    // Screen and darken blend by colour alone: weigh it by coverage here.
    if (blend_op >= 2) c.rgb *= c.a;
    krel_frag_color = c;
  }
}

technique particles {
  pass p0 {
    ZEnable = true;
    ZWriteEnable = false;
    ZFunc = LessEqual;
    CullMode = None;
    AlphaTestEnable = false;
    AlphaBlendEnable = true;
    BlendOp = Add;
    SrcBlend = select(<blend_op>, SrcAlpha, SrcAlpha, One, Zero);
    DestBlend = select(<blend_op>, InvSrcAlpha, One, InvSrcColor, InvSrcColor);
    VertexShader = vs_particle;
    PixelShader = ps_particle;
  }
}
