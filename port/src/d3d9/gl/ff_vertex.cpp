// The generated vertex stage of the fixed-function pipeline.
#include <sstream>

#include "../vertex_declaration.h"
#include "programs.h"

namespace port::d3d9::gl {

// Reduces a vertex declaration and the render states to a key, and writes the GLSL vertex shader
// for that key. The key records what the vertices carry and which blending, lighting and
// coordinate settings apply, and ff_vertex_source emits code for those settings only. The
// generated main computes the position first, because lighting and coordinate generation read the
// view_pos and view_normal it leaves behind. Matrices, material and light values are uniforms, so
// changing them needs no new shader text. Pretransformed vertices have blending, lighting and
// texture transforms switched off in the key.
ff_vertex_key make_ff_vertex_key(const device_state& s, const vertex_declaration_impl& decl) {
  ff_vertex_key k;
  k.pretransformed = decl.pretransformed();
  bool has_weights = false;
  BYTE weight_type = 0;
  for (const auto& e : decl.elements()) {
    switch (e.Usage) {
      case D3DDECLUSAGE_NORMAL: k.has_normal = e.UsageIndex == 0; break;
      case D3DDECLUSAGE_COLOR:
        if (e.UsageIndex == 0) k.has_color0 = 1;
        if (e.UsageIndex == 1) k.has_color1 = 1;
        break;
      case D3DDECLUSAGE_TEXCOORD:
        if (e.UsageIndex < 8) {
          // Number of components the vertex supplies; a type not listed below counts as four.
          // ff_vertex_source uses it to decide how to pad the coordinate.
          std::uint8_t dims = 4;
          switch (e.Type) {
            case D3DDECLTYPE_FLOAT1: dims = 1; break;
            case D3DDECLTYPE_FLOAT2:
            case D3DDECLTYPE_SHORT2:
            case D3DDECLTYPE_SHORT2N:
            case D3DDECLTYPE_USHORT2N:
            case D3DDECLTYPE_FLOAT16_2: dims = 2; break;
            case D3DDECLTYPE_FLOAT3:
            case D3DDECLTYPE_UDEC3:
            case D3DDECLTYPE_DEC3N: dims = 3; break;
            default: dims = 4;
          }
          k.texcoord_dims[e.UsageIndex] = dims;
        }
        break;
      case D3DDECLUSAGE_BLENDWEIGHT:
        has_weights = e.UsageIndex == 0;
        weight_type = e.Type;
        break;
      default: break;
    }
  }
  (void)weight_type;
  const DWORD blend = s.render[D3DRS_VERTEXBLEND];
  // The three accepted modes have the values 1 to 3, so the mode itself serves as the weight
  // count. Other modes, or vertices without weights, keep the single-matrix path.
  if (!k.pretransformed && has_weights && blend >= D3DVBF_1WEIGHTS && blend <= D3DVBF_3WEIGHTS)
    k.blend_weights = static_cast<std::uint8_t>(blend);
  k.lighting = !k.pretransformed && s.render[D3DRS_LIGHTING];
  // Light settings enter the key only when lighting is on, so unlit draws that differ just in
  // light state share one key.
  if (k.lighting) {
    k.local_viewer = s.render[D3DRS_LOCALVIEWER] != 0;
    k.normalize = s.render[D3DRS_NORMALIZENORMALS] != 0;
    k.specular = s.render[D3DRS_SPECULARENABLE] != 0;
    k.colour_vertex = s.render[D3DRS_COLORVERTEX] != 0;
    // The order diffuse, specular, ambient, emissive must match the index that source_expr uses
    // for its material table.
    k.material_source[0] = static_cast<std::uint8_t>(s.render[D3DRS_DIFFUSEMATERIALSOURCE] & 3);
    k.material_source[1] = static_cast<std::uint8_t>(s.render[D3DRS_SPECULARMATERIALSOURCE] & 3);
    k.material_source[2] = static_cast<std::uint8_t>(s.render[D3DRS_AMBIENTMATERIALSOURCE] & 3);
    k.material_source[3] = static_cast<std::uint8_t>(s.render[D3DRS_EMISSIVEMATERIALSOURCE] & 3);
    // D3D light types start at 1, so a non-zero type also marks the light as enabled.
    for (int i = 0; i < 8; ++i)
      if (s.light_enabled[static_cast<std::size_t>(i)])
        k.light_type[i] = static_cast<std::uint8_t>(s.lights[static_cast<std::size_t>(i)].Type);
  }
  int stages = 0;
  for (int i = 0; i < 8; ++i) {
    const auto& st = s.stage[static_cast<std::size_t>(i)];
    // The same stopping rule as in make_ff_pixel_key, so both generated stages agree on how many
    // coordinates are in use.
    if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    stages = i + 1;
    // The state packs the coordinate set into its low bits and the generation mode into its high
    // word: 0x00020001 means set 1 with mode 2.
    k.stage_set[i] = static_cast<std::uint8_t>(st[D3DTSS_TEXCOORDINDEX] & 7);
    k.stage_gen[i] = static_cast<std::uint8_t>((st[D3DTSS_TEXCOORDINDEX] >> 16) & 0xff);
    // Only the component count is kept, and any non-zero count turns the matrix on. The projected
    // flag is dropped here because the pixel stage does the divide.
    k.stage_transform[i] = static_cast<std::uint8_t>(k.pretransformed ? 0 : st[D3DTSS_TEXTURETRANSFORMFLAGS] & 7);
  }
  k.stage_count = static_cast<std::uint8_t>(stages);
  return k;
}

namespace {
// Chooses where a material colour comes from. A vertex colour is used only if vertex colouring is
// on and the declaration has that colour; otherwise the material uniform stands in, so an absent
// attribute is not read.
const char* source_expr(int source, int which, const ff_vertex_key& k) {
  // which: 0 diffuse, 1 specular, 2 ambient, 3 emissive
  static const char* material[] = {"krel_mat_diffuse", "krel_mat_specular", "krel_mat_ambient", "krel_mat_emissive"};
  if (k.colour_vertex) {
    if (source == D3DMCS_COLOR1 && k.has_color0) return "krel_in_color0";
    if (source == D3DMCS_COLOR2 && k.has_color1) return "krel_in_color1";
  }
  return material[which];
}
}  // namespace

// The krel_in attributes, the world, view and projection matrices and the krel_color and
// krel_texcoord outputs are used but not declared in this text, so their declarations must come
// ahead of it.
std::string ff_vertex_source(const ff_vertex_key& k) {
  std::ostringstream o;
  o << "uniform mat4 krel_tex_matrix[8];\n"
       "uniform vec4 krel_rhw_viewport;\n"
       "uniform vec4 krel_mat_diffuse, krel_mat_ambient, krel_mat_specular, krel_mat_emissive;\n"
       "uniform float krel_mat_power;\n"
       "uniform vec4 krel_global_ambient;\n"
       "uniform vec4 krel_light_diffuse[8], krel_light_specular[8], krel_light_ambient[8];\n"
       "uniform vec3 krel_light_position[8], krel_light_direction[8];\n"
       "uniform float krel_light_range[8];\n"
       "uniform vec3 krel_light_atten[8];\n"
       "uniform vec3 krel_light_spot[8];\n"
       "void main() {\n"
       "  vec3 view_pos = vec3(0.0);\n"
       "  vec3 view_normal = vec3(0.0);\n";
  if (k.pretransformed) {
    // Undoes the viewport mapping. In a 640x480 viewport at the origin, the point (320, 120) gives
    // x = 320 * 2 / 640 - 1 = 0 and y = 1 - 120 * 2 / 480 = 0.5. The fourth input component is
    // 1/w; multiplying by w cancels the later perspective divide yet keeps interpolation
    // perspective-correct. A zero there is taken as w = 1 to avoid dividing by it.
    o << "  vec4 p = krel_in_position;\n"
         "  float w = p.w == 0.0 ? 1.0 : 1.0 / p.w;\n"
         "  vec2 ndc = vec2((p.x - krel_rhw_viewport.x) * 2.0 / krel_rhw_viewport.z - 1.0,\n"
         "                  1.0 - (p.y - krel_rhw_viewport.y) * 2.0 / krel_rhw_viewport.w);\n"
         "  gl_Position = vec4(ndc * w, p.z * w, w);\n";
  } else {
    o << "  vec4 pos = vec4(krel_in_position.xyz, 1.0);\n";
    if (k.blend_weights) {
      o << "  vec4 bw = krel_in_blendweight;\n"
           "  float weights[4];\n"
           "  float rest = 1.0;\n";
      // The last weight is implied, as the weights sum to 1: given 0.5 and 0.3, the third matrix
      // gets 0.2. So n weights use n + 1 matrices, at most the four that the array holds.
      for (int i = 0; i < k.blend_weights; ++i)
        o << "  weights[" << i << "] = bw[" << i << "]; rest -= bw[" << i << "];\n";
      o << "  weights[" << int(k.blend_weights) << "] = rest;\n"
           "  vec4 world_pos = vec4(0.0);\n"
           "  vec3 world_normal = vec3(0.0);\n";
      for (int i = 0; i <= k.blend_weights; ++i) {
        o << "  world_pos += weights[" << i << "] * (krel_world[" << i << "] * pos);\n";
        if (k.has_normal) o << "  world_normal += weights[" << i << "] * (mat3(krel_world[" << i << "]) * krel_in_normal.xyz);\n";
      }
    } else {
      o << "  vec4 world_pos = krel_world[0] * pos;\n";
      // The mat3 drops the translation, which must not move a direction.
      if (k.has_normal) o << "  vec3 world_normal = mat3(krel_world[0]) * krel_in_normal.xyz;\n";
    }
    o << "  vec4 vp = krel_view * world_pos;\n"
         "  view_pos = vp.xyz;\n"
         "  gl_Position = krel_projection * vp;\n";
    if (k.has_normal) {
      o << "  view_normal = mat3(krel_view) * world_normal;\n";
      // A zero normal is left alone, since normalising it would divide by zero.
      if (k.normalize) o << "  if (dot(view_normal, view_normal) > 0.0) view_normal = normalize(view_normal);\n";
    }
  }
  // Colours.
  if (k.lighting) {
    // Four colours are settled once before the light loop. The eye vector points from the vertex
    // to the viewer; without a local viewer it is the constant -z axis, as the view looks along
    // +z.
    o << "  vec4 md = " << source_expr(k.material_source[0], 0, k) << ";\n"
      << "  vec4 ms = " << source_expr(k.material_source[1], 1, k) << ";\n"
      << "  vec4 ma = " << source_expr(k.material_source[2], 2, k) << ";\n"
      << "  vec4 me = " << source_expr(k.material_source[3], 3, k) << ";\n"
      << "  vec3 acc_d = vec3(0.0), acc_s = vec3(0.0), acc_a = vec3(0.0);\n"
         "  vec3 eye = " << (k.local_viewer ? "-normalize(view_pos)" : "vec3(0.0, 0.0, -1.0)") << ";\n";
    for (int i = 0; i < 8; ++i) {
      // A disabled light emits no code at all.
      if (!k.light_type[i]) continue;
      o << "  {\n";
      if (k.light_type[i] == D3DLIGHT_DIRECTIONAL) {
        // The direction is negated because L points from the surface towards the light.
        o << "    vec3 L = -normalize(krel_light_direction[" << i << "]);\n"
             "    float att = 1.0;\n";
      } else {
        // Attenuation is 1 / (a0 + a1 * d + a2 * d * d) and drops to 0 beyond the range: factors
        // (0, 1, 0) at distance 4 give 0.25. The lower bound keeps all-zero factors from dividing
        // by zero, and a vertex exactly at the light gets a fixed direction.
        o << "    vec3 d = krel_light_position[" << i << "] - view_pos;\n"
             "    float dist = length(d);\n"
             "    vec3 L = dist > 0.0 ? d / dist : vec3(0.0, 0.0, 1.0);\n"
             "    vec3 at = krel_light_atten[" << i << "];\n"
             "    float att = dist > krel_light_range[" << i << "] ? 0.0 : 1.0 / max(at.x + at.y * dist + at.z * dist * dist, 1e-6);\n";
        if (k.light_type[i] == D3DLIGHT_SPOT) {
          // sp holds the falloff exponent, the inner cone limit and the outer one, the limits
          // being compared with the cosine rho. With limits 0.9 and 0.7, exponent 1 and rho 0.8,
          // the factor is 0.1 / 0.2 = 0.5.
          o << "    vec3 sp = krel_light_spot[" << i << "];\n"
               "    float rho = dot(-L, normalize(krel_light_direction[" << i << "]));\n"
               "    float spot = rho > sp.y ? 1.0 : (rho <= sp.z ? 0.0 : pow(max((rho - sp.z) / max(sp.y - sp.z, 1e-6), 0.0), sp.x));\n"
               "    att *= spot;\n";
        }
      }
      // Surfaces facing away get no diffuse light, but the ambient part is added regardless of the
      // angle.
      o << "    float ndl = max(dot(view_normal, L), 0.0);\n"
        << "    acc_a += att * krel_light_ambient[" << i << "].rgb;\n"
        << "    acc_d += att * ndl * krel_light_diffuse[" << i << "].rgb;\n";
      // The ndl test stops highlights from appearing on surfaces turned away from the light.
      if (k.specular)
        o << "    vec3 h = normalize(L + eye);\n"
             "    if (ndl > 0.0) acc_s += att * pow(max(dot(view_normal, h), 0.0), krel_mat_power) * krel_light_specular["
          << i << "].rgb;\n";
      o << "  }\n";
    }
    // The output alpha comes from the diffuse source alone; the lights do not change it.
    o << "  krel_color0 = vec4(clamp(me.rgb + ma.rgb * (krel_global_ambient.rgb + acc_a) + md.rgb * acc_d, 0.0, 1.0), clamp(md.a, 0.0, 1.0));\n"
         "  krel_color1 = vec4(clamp(ms.rgb * acc_s, 0.0, 1.0), clamp(ms.a, 0.0, 1.0));\n";
  } else {
    // Missing colours default to white diffuse and black specular, which are neutral when
    // modulated and added.
    o << "  krel_color0 = " << (k.has_color0 ? "krel_in_color0" : "vec4(1.0)") << ";\n"
      << "  krel_color1 = " << (k.has_color1 ? "krel_in_color1" : "vec4(0.0)") << ";\n";
  }
  // Texture coordinates, one per stage.
  for (int i = 0; i < k.stage_count; ++i) {
    // Several stages may read the same set, since each writes its result to its own slot.
    const int set = k.stage_set[i];
    o << "  {\n    vec4 tc;\n";
    switch (k.stage_gen[i]) {
      case 1: o << "    tc = vec4(view_normal, 1.0);\n"; break;
      case 2: o << "    tc = vec4(view_pos, 1.0);\n"; break;
      case 3:
      case 4:
        // The eye sits at the view-space origin, so the position itself is the incident direction
        // that reflect expects.
        o << "    vec3 e = normalize(view_pos);\n"
             "    tc = vec4(reflect(e, view_normal), 1.0);\n";
        break;
      default: {
        const int dims = k.texcoord_dims[set];
        // Missing components: a 1 after the last one given, zeros beyond,
        // so a 2-D coordinate is translated by the matrix's third row.
        switch (dims) {
          // The vertices do not carry this set, so a constant is used and no attribute is read.
          case 0: o << "    tc = vec4(0.0, 0.0, 1.0, 0.0);\n"; break;
          case 1: o << "    tc = vec4(krel_in_texcoord" << set << ".x, 1.0, 0.0, 0.0);\n"; break;
          case 2: o << "    tc = vec4(krel_in_texcoord" << set << ".xy, 1.0, 0.0);\n"; break;
          case 3: o << "    tc = vec4(krel_in_texcoord" << set << ".xyz, 1.0);\n"; break;
          default: o << "    tc = krel_in_texcoord" << set << ";\n"; break;
        }
      }
    }
    // The matrix goes after the padding, so the filled-in 1 picks up the translation, and it
    // applies to generated coordinates as well.
    if (k.stage_transform[i]) o << "    tc = krel_tex_matrix[" << i << "] * tc;\n";
    o << "    krel_texcoord[" << i << "] = tc;\n  }\n";
  }
  o << "}\n";
  return o.str();
}

}  // namespace port::d3d9::gl
