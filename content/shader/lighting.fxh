// The scene's light, shared by the mesh effects: a key light from above and
// in front of the field, a cool hemisphere fill, a rim in the material's
// accent colour and a specular highlight. Colours live here, not in the
// textures, so every object of the arena sits under one sky.
//
// The program sets matrix_view, matrix_projection and matrix_tex1 (the
// camera's rotation) per effect and matrix_world, tex_0 and mesh_alpha per
// object; a material sets the rest through its constants.

shared float4x4 matrix_view;
shared float4x4 matrix_projection;
shared float4x4 matrix_tex1;
float4x4 matrix_world;
float mesh_alpha = 1.0;
texture tex_0;

// Specular: bricks switch it per class, other materials per material.
int spec_enable = 1;
float spec_power = 24.0;
float4 spec_material = {1, 1, 1, 1};

// Material look.
float4 diffuse = {1, 1, 1, 1};
float4 rim_color = {0.25, 0.85, 1.0, 0.7};
float rim_power = 3.0;
float4 emissive = {0, 0, 0, 0};
float lit = 1.0;
// 0 opaque, 1 alpha blended, 2 additive; read again at every commit, so
// items of one pass loop can differ.
int blend_mode = 0;

float4 key_light_dir = {0.35, 0.85, -0.4, 0};
float4 key_light_color = {1.15, 1.08, 0.98, 1};
float4 sky_color = {0.20, 0.20, 0.38, 1};
float4 ground_color = {0.05, 0.04, 0.11, 1};

sampler2D s_tex0 = sampler_state {
  Texture = <tex_0>;
  MinFilter = Linear;
  MagFilter = Linear;
  MipFilter = Linear;
  AddressU = Wrap;
  AddressV = Wrap;
};

glsl {
  // n and v in view space, unit length; world_n for the hemisphere.
  vec3 scene_light(vec3 base, vec3 n, vec3 v, vec3 world_n) {
    vec3 l = normalize(mat3(matrix_view) * key_light_dir.xyz);
    float ndl = max(dot(n, l), 0.0);
    vec3 fill = mix(ground_color.rgb, sky_color.rgb, world_n.y * 0.5 + 0.5);
    vec3 c = base * (fill + key_light_color.rgb * ndl);
    if (spec_enable != 0) {
      vec3 h = normalize(l + v);
      float s = pow(max(dot(n, h), 0.0), max(spec_power, 1.0)) * step(0.0, ndl);
      c += spec_material.rgb * spec_material.a * s;
    }
    float rim = pow(1.0 - max(dot(n, v), 0.0), rim_power);
    c += rim_color.rgb * rim_color.a * rim;
    return c;
  }
}
