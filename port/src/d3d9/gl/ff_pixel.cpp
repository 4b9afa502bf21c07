// The generated pixel stage of the fixed-function pipeline: the texture
// stages with their operations and arguments.
#include <sstream>

#include "../textures.h"
#include "programs.h"

namespace port::d3d9::gl {

// Turns the texture stage states of a device into a compact key, and the key into GLSL text for a
// fragment shader that computes the same cascade. make_ff_pixel_key copies the stages up to the
// first disabled one; ff_pixel_source reads nothing but the key, so equal keys give identical
// text. Values such as the texture factor and the stage constants stay out of the key and become
// uniforms. The generated main carries two registers, current and temp, from one stage to the
// next, so stages must be emitted in order.
ff_pixel_key make_ff_pixel_key(const device_state& s, bool user_vertex_shader) {
  ff_pixel_key k;
  k.specular = s.render[D3DRS_SPECULARENABLE] != 0;
  int n = 0;
  for (int i = 0; i < 8; ++i) {
    const auto& st = s.stage[static_cast<std::size_t>(i)];
    // The first disabled colour operation ends the cascade, even if later stages are set up. A
    // disabled alpha operation does not end it.
    if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
    ff_stage_key& sk = k.stages[i];
    sk.colour_op = static_cast<std::uint8_t>(st[D3DTSS_COLOROP]);
    sk.colour_arg[0] = static_cast<std::uint8_t>(st[D3DTSS_COLORARG0]);
    sk.colour_arg[1] = static_cast<std::uint8_t>(st[D3DTSS_COLORARG1]);
    sk.colour_arg[2] = static_cast<std::uint8_t>(st[D3DTSS_COLORARG2]);
    sk.alpha_op = static_cast<std::uint8_t>(st[D3DTSS_ALPHAOP]);
    sk.alpha_arg[0] = static_cast<std::uint8_t>(st[D3DTSS_ALPHAARG0]);
    sk.alpha_arg[1] = static_cast<std::uint8_t>(st[D3DTSS_ALPHAARG1]);
    sk.alpha_arg[2] = static_cast<std::uint8_t>(st[D3DTSS_ALPHAARG2]);
    // The mask strips the modifier bits before the comparison. Any destination other than TEMP
    // counts as the current register.
    sk.result_temp = (st[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
    const texture_base* t = s.textures[static_cast<std::size_t>(i)];
    // 0 is no texture, 1 is 2D and 2 is cube. A texture object that has no GL texture counts as
    // unbound.
    sk.texture = !t || !t->gl_texture() ? 0 : (t->cube() ? 2 : 1);
    const DWORD flags = st[D3DTSS_TEXTURETRANSFORMFLAGS];
    // Holds the 1-based component to divide by, or 0 for no projection. A count of 3 with the
    // projected flag gives 3, so the shader divides by component [2]; a count of 0 falls back to
    // the fourth component.
    sk.projected = (flags & D3DTTFF_PROJECTED) ? static_cast<std::uint8_t>((flags & 7) ? (flags & 7) : 4) : 0;
    // The generated vertex stage has already applied the coordinate index and writes stage i to
    // slot i. A user vertex shader has not, so the index picks the slot here.
    sk.coord_slot = static_cast<std::uint8_t>(user_vertex_shader ? (st[D3DTSS_TEXCOORDINDEX] & 7) : i);
    if (sk.texture == 0) {
      // A stage without a texture passes its other argument through where
      // the texture would have been selected or modulated, as D3D9 does
      // (a coloured, untextured draw keeps its vertex colour and alpha).
      auto bypass = [](std::uint8_t& op, std::uint8_t a1, std::uint8_t a2) {
        const bool t1 = (a1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE, t2 = (a2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE;
        // With both or neither argument naming the texture there is no single other argument to
        // pass through, so the operation stays.
        if (t1 == t2) return;
        // For example, MODULATE of TEXTURE and DIFFUSE becomes SELECTARG2, which leaves just the
        // vertex colour.
        if (op == D3DTOP_SELECTARG1 && t1) op = D3DTOP_SELECTARG2;
        else if (op == D3DTOP_SELECTARG2 && t2) op = D3DTOP_SELECTARG1;
        else if (op == D3DTOP_MODULATE) op = t1 ? D3DTOP_SELECTARG2 : D3DTOP_SELECTARG1;
      };
      bypass(sk.colour_op, sk.colour_arg[1], sk.colour_arg[2]);
      bypass(sk.alpha_op, sk.alpha_arg[1], sk.alpha_arg[2]);
    }
    n = i + 1;
  }
  k.stage_count = static_cast<std::uint8_t>(n);
  return k;
}

namespace {
// Builds the GLSL operand for one argument: the selector bits choose the register, the modifier
// bits wrap it, and the pipe decides the swizzle.
std::string arg(std::uint8_t a, int stage, bool alpha) {
  std::string base;
  switch (a & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "krel_color0"; break;
    case D3DTA_CURRENT: base = "current"; break;
    case D3DTA_TEXTURE: base = "tex" + std::to_string(stage); break;
    case D3DTA_TFACTOR: base = "krel_tfactor"; break;
    case D3DTA_SPECULAR: base = "krel_color1"; break;
    case D3DTA_TEMP: base = "temp"; break;
    case D3DTA_CONSTANT: base = "krel_stage_constant[" + std::to_string(stage) + "]"; break;
    default: base = "current"; break;
  }
  // Replication has to come before the complement, so that both together mean one minus alpha.
  // Stage 1's texture with both bits gives (vec4(1.0) - vec4(tex1.a)).rgb.
  if (a & D3DTA_ALPHAREPLICATE) base = "vec4(" + base + ".a)";
  if (a & D3DTA_COMPLEMENT) base = "(vec4(1.0) - " + base + ")";
  return alpha ? base + ".a" : base + ".rgb";
}

// One operation; a0..a2 are the arguments of this pipe (rgb or a).
std::string op_expr(std::uint8_t op, const std::string& a0, const std::string& a1, const std::string& a2, int stage,
                    bool alpha) {
  // The texN variable is declared for untextured stages too, as opaque white, so the blends by
  // texture alpha still compile there and see an alpha of 1.
  const std::string tex_a = "tex" + std::to_string(stage) + ".a";
  // Writes a constant in the width of the pipe, since GLSL will not assign a scalar to the vec3 of
  // the colour pipe.
  auto sel = [&](const char* x) { return alpha ? std::string("(") + x + ")" : std::string("vec3(") + x + ")"; };
  // The expressions come back without outer parentheses; that works because ff_pixel_source places
  // each one whole inside a clamp call.
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X: return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - " + sel("0.5");
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + a1 + " + " + a2 + " - " + sel("0.5") + ")";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // mix(x, y, t) is x * (1 - t) + y * t, so argument 2 goes first and argument 1 is the one
    // weighted by the alpha.
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", krel_color0.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", " + tex_a + ")";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", krel_tfactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - " + tex_a + ")";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    // In the colour pipe a0 is a vec3, so each channel is blended by its own factor.
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: return alpha ? "current.a" : "current.rgb";
  }
}
}  // namespace

// Declares only its own uniforms and samplers. The krel_color, krel_texcoord and krel_frag_color
// names must be declared in text placed ahead of this.
std::string ff_pixel_source(const ff_pixel_key& k) {
  std::ostringstream o;
  o << "uniform vec4 krel_tfactor;\n"
       "uniform vec4 krel_stage_constant[8];\n";
  for (int i = 0; i < k.stage_count; ++i) {
    if (k.stages[i].texture == 1) o << "uniform sampler2D krel_s" << i << ";\n";
    if (k.stages[i].texture == 2) o << "uniform samplerCube krel_s" << i << ";\n";
  }
  o << "void main() {\n"
       "  vec4 current = krel_color0;\n"
       "  vec4 temp = vec4(0.0);\n";
  for (int i = 0; i < k.stage_count; ++i) {
    const ff_stage_key& s = k.stages[i];
    // The slot comes from the key and may differ from the stage number, so two stages can share
    // one coordinate.
    const std::string tc = "krel_texcoord[" + std::to_string(s.coord_slot) + "]";
    o << "  vec4 tex" << i << " = ";
    if (s.texture == 0) {
      // D3D9 reads an unbound stage's texture as opaque white.
      o << "vec4(1.0);\n";
    } else if (s.texture == 2) {
      o << "texture(krel_s" << i << ", " << tc << ".xyz);\n";
    } else if (s.projected) {
      // With projected at 3 and slot 0 this reads krel_texcoord[0].xy / krel_texcoord[0][2].
      o << "texture(krel_s" << i << ", " << tc << ".xy / " << tc << "[" << (s.projected - 1) << "]);\n";
    } else {
      o << "texture(krel_s" << i << ", " << tc << ".xy);\n";
    }
    const std::string dest = s.result_temp ? "temp" : "current";
    // The braces let every stage reuse the names d, rgb and a, while texN stays outside them.
    o << "  {\n";
    // The dot product fills all four channels, so the stage's alpha operation is ignored. Two
    // arguments of (1.0, 0.5, 0.5) give 4 * 0.25 = 1.0.
    if (s.colour_op == D3DTOP_DOTPRODUCT3) {
      o << "    float d = clamp(4.0 * dot(" << arg(s.colour_arg[1], i, false) << " - vec3(0.5), "
        << arg(s.colour_arg[2], i, false) << " - vec3(0.5)), 0.0, 1.0);\n"
        << "    " << dest << " = vec4(d);\n";
    } else {
      std::string rgb;
      const std::string c1 = arg(s.colour_arg[1], i, false), c2 = arg(s.colour_arg[2], i, false),
                        c0 = arg(s.colour_arg[0], i, false);
      // The four cases below need both the colour and the alpha of argument 1, which op_expr
      // cannot build from the single form it is given.
      switch (s.colour_op) {
        case D3DTOP_MODULATEALPHA_ADDCOLOR:
          rgb = c1 + " + " + arg(s.colour_arg[1], i, true) + " * " + c2;
          break;
        case D3DTOP_MODULATECOLOR_ADDALPHA:
          rgb = c1 + " * " + c2 + " + vec3(" + arg(s.colour_arg[1], i, true) + ")";
          break;
        case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
          rgb = "(1.0 - " + arg(s.colour_arg[1], i, true) + ") * " + c2 + " + " + c1;
          break;
        case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
          rgb = "(vec3(1.0) - " + c1 + ") * " + c2 + " + vec3(" + arg(s.colour_arg[1], i, true) + ")";
          break;
        default:
          rgb = op_expr(s.colour_op, c0, c1, c2, i, false);
      }
      const std::string a1 = arg(s.alpha_arg[1], i, true), a2 = arg(s.alpha_arg[2], i, true),
                        a0 = arg(s.alpha_arg[0], i, true);
      // A disabled alpha operation carries current.a along, even when the stage writes to temp.
      const std::string a = s.alpha_op == D3DTOP_DISABLE ? std::string("current.a") : op_expr(s.alpha_op, a0, a1, a2, i, true);
      // Both pipes are evaluated before the destination is assigned, so the alpha expression still
      // sees the old register. Clamping at every stage matters: MODULATE2X of 0.8 and 0.8 is 1.28
      // and goes on as 1.0.
      o << "    vec3 rgb = clamp(" << rgb << ", 0.0, 1.0);\n"
        << "    float a = clamp(" << a << ", 0.0, 1.0);\n"
        << "    " << dest << " = vec4(rgb, a);\n";
    }
    o << "  }\n";
  }
  // The specular colour is added after the whole cascade and leaves alpha alone.
  if (k.specular) o << "  current.rgb = clamp(current.rgb + krel_color1.rgb, 0.0, 1.0);\n";
  o << "  krel_frag_color = current;\n}\n";
  return o.str();
}

}  // namespace port::d3d9::gl
