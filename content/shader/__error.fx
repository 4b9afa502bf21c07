// What a mesh drawn with an unknown material looks like: lit magenta and
// black stripes across the world, impossible to mistake for real content.
// Every technique the program switches to exists, so fades and glass still
// draw.
#include "shader/lighting.fxh"

vertex_shader vs_error {
  out vec3 view_normal;
  out vec3 world_normal;
  out vec3 view_pos;
  out vec3 world_pos;
  void main() {
    vec4 world = matrix_world * krel_in_position;
    vec4 view = matrix_view * world;
    gl_Position = matrix_projection * view;
    world_normal = mat3(matrix_world) * krel_in_normal.xyz;
    view_normal = mat3(matrix_view) * world_normal;
    view_pos = view.xyz;
    world_pos = world.xyz;
  }
}

pixel_shader ps_error {
  in vec3 view_normal;
  in vec3 world_normal;
  in vec3 view_pos;
  in vec3 world_pos;
  void main() {
    float stripe = step(0.5, fract((world_pos.x + world_pos.y + world_pos.z) * 2.0));
    vec3 base = mix(vec3(0.05), vec3(1.0, 0.0, 0.8), stripe);
    vec3 c = scene_light(base, normalize(view_normal), normalize(-view_pos), normalize(world_normal));
    krel_frag_color = vec4(c, mesh_alpha);
  }
}

technique opaque {
  pass p0 {
    ZEnable = true;
    ZWriteEnable = true;
    CullMode = CCW;
    AlphaBlendEnable = false;
    VertexShader = vs_error;
    PixelShader = ps_error;
  }
}

technique transparent {
  pass p0 {
    ZEnable = true;
    ZWriteEnable = false;
    CullMode = CCW;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    VertexShader = vs_error;
    PixelShader = ps_error;
  }
}

technique transparent_brick {
  pass p0 {
    ZEnable = true;
    ZWriteEnable = false;
    CullMode = CCW;
    AlphaBlendEnable = true;
    SrcBlend = SrcAlpha;
    DestBlend = InvSrcAlpha;
    VertexShader = vs_error;
    PixelShader = ps_error;
  }
}
