// Lit skinned meshes: the bat, animated bricks, carriers, trophies and the
// help pages' figures. Up to four bones blend per vertex on the GPU: the
// program puts a group's bone matrices (offset x pose x world) into the
// device's world matrices and weight_count = its bones - 1. The first
// technique draws by the material's blend_mode; "transparent" fades the
// whole model by skin_mesh_alpha.
#include "shader/lighting.fxh"

#ifndef SKIN_MATRIX_ARRAY_SIZE
#define SKIN_MATRIX_ARRAY_SIZE 4
#endif

int weight_count = 0;
float skin_mesh_alpha = 1.0;

vertex_shader vs_skin {
  out vec2 uv;
  out vec3 view_normal;
  out vec3 world_normal;
  out vec3 view_pos;
  void main() {
    vec4 p = vec4(krel_in_position.xyz, 1.0);
    int n = clamp(weight_count, 0, min(3, SKIN_MATRIX_ARRAY_SIZE - 1));
    float rest = 1.0;
    vec4 world = vec4(0.0);
    vec3 normal = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
      float w = i < n ? krel_in_blendweight[i] : (i == n ? rest : 0.0);
      if (i < n) rest -= w;
      world += w * (krel_world[i] * p);
      normal += w * (mat3(krel_world[i]) * krel_in_normal.xyz);
    }
    vec4 view = matrix_view * world;
    gl_Position = matrix_projection * view;
    world_normal = normal;
    view_normal = mat3(matrix_view) * normal;
    view_pos = view.xyz;
    uv = krel_in_texcoord0.xy;
  }
}

pixel_shader ps_skin {
  in vec2 uv;
  in vec3 view_normal;
  in vec3 world_normal;
  in vec3 view_pos;
  void main() {
    vec4 t = krel_bound_s_tex0 ? texture(s_tex0, uv) : vec4(1.0);
    vec4 base = t * diffuse;
    vec3 n = normalize(view_normal);
    vec3 v = normalize(-view_pos);
    vec3 lit_colour = scene_light(base.rgb, n, v, normalize(world_normal));
    vec3 c = mix(base.rgb, lit_colour, lit) + emissive.rgb * emissive.a;
    krel_frag_color = vec4(c, base.a * mesh_alpha * skin_mesh_alpha);
  }
}

technique opaque {
  pass p0 {
    ZEnable = true;
    ZFunc = LessEqual;
    ZWriteEnable = select(<blend_mode>, true, false, false);
    CullMode = CCW;
    AlphaBlendEnable = select(<blend_mode>, false, true, true);
    SrcBlend = SrcAlpha;
    DestBlend = select(<blend_mode>, InvSrcAlpha, InvSrcAlpha, One);
    BlendOp = Add;
    AlphaTestEnable = false;
    VertexShader = vs_skin;
    PixelShader = ps_skin;
  }
}

technique transparent {
  pass p0 {
    ZEnable = true;
    ZFunc = LessEqual;
    ZWriteEnable = false;
    CullMode = CCW;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = select(<blend_mode>, InvSrcAlpha, InvSrcAlpha, One);
    BlendOp = Add;
    AlphaTestEnable = false;
    VertexShader = vs_skin;
    PixelShader = ps_skin;
  }
}
