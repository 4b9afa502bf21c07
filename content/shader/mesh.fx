// Lit static meshes: bricks, balls, carriers, scenery and the shadow and
// gloss planes. The first technique draws opaque, blended or additive by
// the material's blend_mode; "transparent" fades a whole object by
// mesh_alpha; "transparent_brick" draws glass with bright edges.
#include "shader/lighting.fxh"

float glass_opacity = 0.35;
// Chrome and glass mirror the sky cube by this much.
float reflectivity = 0.0;
// At 1 the texture's alpha scales the mirroring: the powered balls share the
// chrome material but must show their own colour.
float reflection_mask = 0.0;
textureCUBE cube_tex_env;

samplerCUBE s_env = sampler_state {
  Texture = <cube_tex_env>;
  MinFilter = Linear;
  MagFilter = Linear;
  MipFilter = Linear;
};

vertex_shader vs_mesh {
  out vec2 uv;
  out vec3 view_normal;
  out vec3 world_normal;
  out vec3 view_pos;
  void main() {
    vec4 world = matrix_world * krel_in_position;
    vec4 view = matrix_view * world;
    gl_Position = matrix_projection * view;
    world_normal = mat3(matrix_world) * krel_in_normal.xyz;
    view_normal = mat3(matrix_view) * world_normal;
    view_pos = view.xyz;
    uv = krel_in_texcoord0.xy;
  }
}

glsl {
  vec4 base_colour(vec2 uv) {
    vec4 t = krel_bound_s_tex0 ? texture(s_tex0, uv) : vec4(1.0);
    return t * diffuse;
  }
  vec3 shade(vec4 base, vec3 view_normal, vec3 world_normal, vec3 view_pos) {
    vec3 n = normalize(view_normal);
    vec3 v = normalize(-view_pos);
    vec3 lit_colour = scene_light(base.rgb, n, v, normalize(world_normal));
    if (reflectivity > 0.0 && krel_bound_s_env) {
      // matrix_tex1 turns the view-space reflection back into the world.
      vec3 r = mat3(matrix_tex1) * reflect(-v, n);
      float amount = reflectivity * mix(1.0, base.a, reflection_mask);
      lit_colour = mix(lit_colour, texture(s_env, r).rgb * key_light_color.rgb, amount);
    }
    return mix(base.rgb, lit_colour, lit) + emissive.rgb * emissive.a;
  }
}

pixel_shader ps_mesh {
  in vec2 uv;
  in vec3 view_normal;
  in vec3 world_normal;
  in vec3 view_pos;
  void main() {
    vec4 base = base_colour(uv);
    krel_frag_color = vec4(shade(base, view_normal, world_normal, view_pos), base.a * mesh_alpha);
  }
}

// Glass: mostly clear face-on, opaque and bright toward the silhouette.
pixel_shader ps_glass {
  in vec2 uv;
  in vec3 view_normal;
  in vec3 world_normal;
  in vec3 view_pos;
  void main() {
    vec4 base = base_colour(uv);
    vec3 n = normalize(view_normal);
    float edge = pow(1.0 - abs(dot(n, normalize(-view_pos))), 2.0);
    vec3 c = shade(base, view_normal, world_normal, view_pos) + rim_color.rgb * edge * 0.6;
    // The underside rests on the floor: seen through the glass it would only
    // fight the floor's depth, so it stays clear.
    float underside = step(-0.7, normalize(world_normal).y);
    krel_frag_color = vec4(c, clamp(glass_opacity + edge * 0.6, 0.0, 1.0) * base.a * mesh_alpha * underside);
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
    VertexShader = vs_mesh;
    PixelShader = ps_mesh;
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
    VertexShader = vs_mesh;
    PixelShader = ps_mesh;
  }
}

// Back faces first, then front faces, so the far wall of a glass brick shows
// through the near one.
technique transparent_brick {
  pass back {
    ZEnable = true;
    ZFunc = LessEqual;
    ZWriteEnable = false;
    CullMode = CW;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    BlendOp = Add;
    AlphaTestEnable = false;
    VertexShader = vs_mesh;
    PixelShader = ps_glass;
  }
  pass front {
    ZEnable = true;
    ZFunc = LessEqual;
    ZWriteEnable = false;
    CullMode = CCW;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    BlendOp = Add;
    AlphaTestEnable = false;
    VertexShader = vs_mesh;
    PixelShader = ps_glass;
  }
}
