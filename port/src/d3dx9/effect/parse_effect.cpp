// The effect-file parser: parameters, samplers, shader blocks, techniques.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cfloat>
#include <cstring>
#include <map>

#include "d3dx9/effect/effect_desc.h"

namespace port::d3dx::fx {

// Linear search that returns the first match, or -1. parameter() and shader() look in both lists
// before they add a name, so within one effect a name stands for either one parameter or one
// shader.
int effect_desc::find_parameter(const std::string& name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}
int effect_desc::find_shader(const std::string& name) const {
  for (std::size_t i = 0; i < shaders.size(); ++i)
    if (shaders[i].name == name) return int(i);
  return -1;
}

namespace {

enum class tk { end, ident, number, string, punct };

struct token {
  tk kind = tk::end;
  std::string text;
  double number = 0;
  bool integer = false;
  // Line in the preprocessed text, counted from 1; src.where() turns it into a file and its line.
  int line = 1;
};

// Recursive descent over the preprocessed text with one token of lookahead: cur is the token being
// looked at, and p and line stand just behind it. A grammar method starts at cur and leaves cur on
// the first token it did not use. On failure it sets error and returns false, which callers pass
// straight up. Parsing is a single pass, so a name must be declared before it is used.
struct parser {
  const pp_result& src;
  effect_desc& out;
  std::string& error;
  std::size_t p = 0;
  int line = 1;
  token cur;

  bool fail(const std::string& msg, int at = 0) {
    error = src.where(at ? at : cur.line) + ": error: " + msg;
    return false;
  }

  void lex() {
    const std::string& t = src.text;
    while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p]))) {
      if (t[p] == '\n') ++line;
      ++p;
    }
    cur = token{};
    cur.line = line;
    if (p >= t.size()) return;
    char c = t[p];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t q = p;
      while (q < t.size() && (std::isalnum(static_cast<unsigned char>(t[q])) || t[q] == '_')) ++q;
      cur.kind = tk::ident;
      cur.text = t.substr(p, q - p);
      p = q;
      return;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && p + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[p + 1])))) {
      const char* b = t.c_str() + p;
      char* e = nullptr;
      if (c == '0' && p + 1 < t.size() && (t[p + 1] == 'x' || t[p + 1] == 'X')) {
        cur.number = double(std::strtoull(b, &e, 16));
        cur.integer = true;
      } else {
        cur.number = std::strtod(b, &e);
        // strcspn gives the distance to the first '.', 'e' or 'E' anywhere ahead, so it has to be
        // compared with the length strtod used up: for 12 the distance is at least 2 and the
        // number is an integer, for 1.5 it is 1 against 3.
        cur.integer = std::strcspn(b, ".eE") >= std::size_t(e - b);
      }
      p += std::size_t(e - b);
      while (p < t.size() && (t[p] == 'f' || t[p] == 'F' || t[p] == 'h' || t[p] == 'u' || t[p] == 'U' || t[p] == 'l' || t[p] == 'L')) ++p;
      cur.kind = tk::number;
      cur.text = std::string(b, std::size_t(e - b));
      return;
    }
    if (c == '"') {
      std::size_t q = t.find('"', p + 1);
      std::size_t nl = t.find('\n', p + 1);
      // A string has to close on its own line. Otherwise the token becomes a lone quote, which
      // fails where a string is expected, and p jumps to the end so that nothing behind it is read
      // as code.
      if (q == std::string::npos || (nl != std::string::npos && nl < q)) {
        cur.kind = tk::punct;
        cur.text = "\"";
        p = t.size();
        return;
      }
      cur.kind = tk::string;
      cur.text = t.substr(p + 1, q - p - 1);
      p = q + 1;
      return;
    }
    cur.kind = tk::punct;
    cur.text = std::string(1, c);
    ++p;
  }

  // Strings are left out, so the literal "null" is not taken for the word null, and a '>' in an
  // annotation string does not close the annotation.
  bool is(const char* s) const { return (cur.kind == tk::punct || cur.kind == tk::ident) && cur.text == s; }
  bool accept(const char* s) {
    if (!is(s)) return false;
    lex();
    return true;
  }
  bool expect(const char* s) {
    if (accept(s)) return true;
    return fail(std::string("expected '") + s + "'" + (cur.kind == tk::end ? " before the end of the file" : " near '" + cur.text + "'"));
  }
  bool ident(std::string& s, const char* what) {
    if (cur.kind != tk::ident) return fail(std::string("expected ") + what);
    s = cur.text;
    lex();
    return true;
  }

  // Skips an annotation block < ... >.
  bool skip_annotations() {
    // Annotations are optional and their contents are dropped. A '<' inside opens a nested level,
    // and on success cur is the token after the matching '>'.
    if (!is("<")) return true;
    int depth = 0;
    do {
      if (cur.kind == tk::end) return fail("unterminated annotation");
      if (is("<")) ++depth;
      if (is(">")) --depth;
      lex();
    } while (depth > 0);
    return true;
  }

  // Raw text of a { } block; the current token is '{'.
  bool raw_block(std::string& body, int& first_line) {
    const std::string& t = src.text;
    std::size_t start = p;  // just after '{'
    // p has not moved past '{' yet, so line is still the line of the brace, which is also where
    // the body's first characters stand.
    first_line = line;
    int depth = 1;
    std::size_t q = p;
    int ln = line;
    // Braces are counted in the raw characters, since a body is GLSL and not made of this parser's
    // tokens: in { a { b } c } the depth goes 1, 2, 1, 0 and the last brace ends the body.
    for (; q < t.size(); ++q) {
      if (t[q] == '\n') ++ln;
      if (t[q] == '{') ++depth;
      if (t[q] == '}' && --depth == 0) break;
    }
    if (q >= t.size()) return fail("shader block without its closing '}'");
    body = t.substr(start, q - start);
    // Moves the lexer behind the '}' and brings line up to date before lex(); otherwise the tokens
    // that follow would report lines too small by the height of the body.
    p = q + 1;
    line = ln;
    lex();
    return true;
  }

  // Fills in type, rows and columns, or returns false with d untouched and error not set, so the
  // caller gives the message. matrix is the same as float4x4, and vector the same as float4.
  bool parse_type(const std::string& name, parameter_desc& d) {
    static const std::map<std::string, std::tuple<base_type, int, int>> types = {
        {"float", {base_type::float_, 1, 1}},     {"float1", {base_type::float_, 1, 1}},
        {"float2", {base_type::float_, 1, 2}},    {"float3", {base_type::float_, 1, 3}},
        {"float4", {base_type::float_, 1, 4}},    {"float3x3", {base_type::float_, 3, 3}},
        {"float4x4", {base_type::float_, 4, 4}},  {"matrix", {base_type::float_, 4, 4}},
        {"vector", {base_type::float_, 1, 4}},
        {"half", {base_type::float_, 1, 1}},      {"int", {base_type::int_, 1, 1}},
        {"bool", {base_type::bool_, 1, 1}},       {"texture", {base_type::texture, 1, 1}},
        {"texture2D", {base_type::texture, 1, 1}}, {"textureCUBE", {base_type::texture_cube, 1, 1}},
        {"sampler", {base_type::sampler, 1, 1}},  {"sampler2D", {base_type::sampler, 1, 1}},
        {"samplerCUBE", {base_type::sampler_cube, 1, 1}}, {"string", {base_type::string, 1, 1}},
    };
    auto it = types.find(name);
    if (it == types.end()) return false;
    d.type = std::get<0>(it->second);
    d.rows = std::get<1>(it->second);
    d.columns = std::get<2>(it->second);
    return true;
  }

  int nesting = 0;
  // Appends the numbers to v in reading order and drops the grouping: { 1, { 2, 3 } } and
  // float3(1, 2, 3) both give three values. The size in a constructor's name is not compared here;
  // parameter() checks the total against the declaration.
  bool number_list(std::vector<float>& v) {
    // { a, b, { c, d } } or a single number, true/false, or type(a, b, ...)
    if (nesting > 16) return fail("initial value nested too deeply");
    struct leave {
      int& n;
      ~leave() { --n; }
    } guard{++nesting};
    // An array may have 4096 elements, and for float4x4 that is 4096 * 16 = 65536 numbers, which
    // still passes.
    if (v.size() > 65536) return fail("initial value too long");
    if (accept("{")) {
      while (!is("}")) {
        if (!number_list(v)) return false;
        // A comma may stand before the closing brace, because the loop then tests for '}' again. A
        // missing comma ends the loop and expect() reports it.
        if (!accept(",")) break;
      }
      return expect("}");
    }
    if (cur.kind == tk::ident && (cur.text == "true" || cur.text == "false")) {
      v.push_back(cur.text == "true" ? 1.f : 0.f);
      lex();
      return true;
    }
    if (cur.kind == tk::ident) {
      parameter_desc tmp;
      if (!parse_type(cur.text, tmp)) return fail("bad initial value '" + cur.text + "'");
      lex();
      if (!expect("(")) return false;
      while (!is(")")) {
        if (!number_list(v)) return false;
        if (!accept(",")) break;
      }
      return expect(")");
    }
    bool neg = false;
    if (accept("-")) neg = true;
    else accept("+");
    if (cur.kind != tk::number) return fail("expected a number");
    v.push_back(float(neg ? -cur.number : cur.number));
    lex();
    return true;
  }

  // A state value: constant (numbers, D3D names, a | b), <param>,
  // select(<param>, v0, v1, ...), a shader name or null.
  bool state_val(const state_info& info, state_value& v) {
    if (accept("<")) {
      v.kind = state_value::parameter;
      if (!ident(v.name, "a parameter name")) return false;
      if (out.find_parameter(v.name) < 0) return fail("unknown parameter '" + v.name + "'");
      return expect(">");
    }
    if (is("(")) {  // (param) as HLSL writes it
      lex();
      v.kind = state_value::parameter;
      if (!ident(v.name, "a parameter name")) return false;
      if (out.find_parameter(v.name) < 0) return fail("unknown parameter '" + v.name + "'");
      return expect(")");
    }
    if (is("select")) {
      lex();
      if (!expect("(") || !expect("<")) return false;
      v.kind = state_value::choice;
      if (!ident(v.name, "a parameter name")) return false;
      int pi = out.find_parameter(v.name);
      if (pi < 0) return fail("unknown parameter '" + v.name + "'");
      if (out.parameters[std::size_t(pi)].type != base_type::int_ && out.parameters[std::size_t(pi)].type != base_type::bool_)
        return fail("select needs an int parameter, '" + v.name + "' is not one");
      if (!expect(">")) return false;
      while (accept(",")) {
        state_value o;
        if (!state_val(info, o)) return false;
        if (o.kind == state_value::choice) return fail("select inside select");
        v.options.push_back(std::move(o));
      }
      if (v.options.empty()) return fail("select without choices");
      return expect(")");
    }
    // Shader and sampler states take a bare name, which must not reach the constant lookup further
    // down: it refers to an object of this effect and not to a D3D value.
    bool shader_state = info.target == state_target::vertex_shader || info.target == state_target::pixel_shader;
    if (shader_state || info.target == state_target::sampler_bind) {
      std::string n;
      if (accept("null") || accept("NULL")) {
        v.kind = state_value::none;
        return true;
      }
      if (!ident(n, shader_state ? "a shader name or null" : "a sampler name")) return false;
      if (shader_state) {
        v.kind = state_value::shader;
        v.shader_index = out.find_shader(n);
        if (v.shader_index < 0) return fail("unknown shader '" + n + "'");
        if (out.shaders[std::size_t(v.shader_index)].vertex != (info.target == state_target::vertex_shader))
          return fail("'" + n + "' is not a " + std::string(info.target == state_target::vertex_shader ? "vertex" : "pixel") + " shader");
      } else {
        int pi = out.find_parameter(n);
        if (pi < 0 || !out.parameters[std::size_t(pi)].is_sampler()) return fail("unknown sampler '" + n + "'");
        v.kind = state_value::parameter;
        v.name = n;
      }
      return true;
    }
    if (info.target == state_target::texture || info.target == state_target::transform)
      return fail("expected <parameter>");
    v.kind = state_value::constant;
    std::uint32_t bits = 0;
    do {
      bool neg = accept("-");
      if (cur.kind == tk::number) {
        // A state value is one 32-bit word: what no float or word can hold
        // is refused rather than converted.
        const double limit = info.kind == value_kind::floating ? double(FLT_MAX) : 4294967295.0;
        // Written as a negated <= so that NaN would fail too. strtod gives infinity for a number
        // such as 1e999, which is refused here.
        if (!(cur.number <= limit)) return fail("number out of range");
        if (info.kind == value_kind::floating) {
          float f = float(neg ? -cur.number : cur.number);
          // Floating states keep the bit pattern of the float in the word: 1.0 becomes 0x3F800000.
          std::memcpy(&bits, &f, 4);
        } else {
          if (!cur.integer) {
            double d = neg ? -cur.number : cur.number;
            // The fraction is cut toward zero, and the step through a signed 64-bit integer keeps
            // negative values defined: -1.5 becomes -1 and then 0xFFFFFFFF.
            bits |= std::uint32_t(std::int64_t(d));
          } else {
            std::uint64_t u = std::uint64_t(cur.number);
            bits |= neg ? std::uint32_t(0u - std::uint32_t(u)) : std::uint32_t(u);
          }
        }
        lex();
      } else if (cur.kind == tk::ident) {
        std::uint32_t c;
        std::string n = cur.text;
        // Texture argument names may carry a D3DTA_ prefix and so on.
        auto us = n.find('_');
        if (!find_state_constant(info.table, n, c) &&
            !(us != std::string::npos && us + 1 < n.size() && find_state_constant(info.table, n.substr(us + 1), c)))
          return fail("'" + n + "' is not a value of this state");
        if (info.kind == value_kind::floating) {
          float f = float(c);
          std::memcpy(&c, &f, 4);
        }
        bits |= c;
        lex();
      } else {
        return fail("expected a state value");
      }
    } while (accept("|"));
    v.bits = bits;
    return true;
  }

  // Parses name[index] = value; and appends the result to list. The entry goes in before the ';'
  // is checked, so list is fit for use only when this returns true.
  bool assignment(std::vector<state_assignment>& list, bool in_sampler) {
    state_assignment a;
    a.where = src.where(cur.line);
    std::string name;
    if (!ident(name, "a state name")) return false;
    state_info info;
    if (!find_state(name, info)) return fail("unknown state '" + name + "'");
    if (in_sampler && info.target != state_target::sampler && info.target != state_target::texture)
      return fail("'" + name + "' is not a sampler state");
    if (accept("[")) {
      if (cur.kind != tk::number || !cur.integer || cur.number > 255) return fail("expected a stage index");
      a.index = std::uint32_t(cur.number);
      lex();
      if (!expect("]")) return false;
    }
    if (!expect("=")) return false;
    a.target = info.target;
    a.state = info.state;
    // Indexed transforms fold the index into the state number: base 256 with index 3 gives 259,
    // base 16 with index 1 gives 17.
    if (info.target == state_target::transform && info.state == 256) a.state = 256 + a.index;
    if (info.target == state_target::transform && info.state == 16) a.state = 16 + a.index;
    a.kind = info.kind;
    if (!state_val(info, a.value)) return false;
    // state_val() lets a select through whatever the target, and this is where it is turned down
    // for textures and transforms.
    if ((a.target == state_target::texture || a.target == state_target::transform) &&
        a.value.kind != state_value::parameter)
      return fail("'" + name + "' takes a <parameter>");
    if (a.target == state_target::texture) {
      // The index is not -1 here: state_val() has already looked this name up and fails when it is
      // unknown.
      const auto& pd = out.parameters[std::size_t(out.find_parameter(a.value.name))];
      if (!pd.is_texture()) return fail("'" + a.value.name + "' is not a texture");
    }
    list.push_back(std::move(a));
    return expect(";");
  }

  // Parses type name[size] : register or semantic <annotations> = value; where the parts after the
  // name are optional but keep this order. On entry cur is the type name, which run() has made
  // sure is an identifier.
  bool parameter(bool shared) {
    parameter_desc d;
    d.shared = shared;
    if (!parse_type(cur.text, d)) return fail("unknown type '" + cur.text + "'");
    lex();
    if (!ident(d.name, "a parameter name")) return false;
    if (out.find_parameter(d.name) >= 0 || out.find_shader(d.name) >= 0) return fail("'" + d.name + "' is defined twice");
    if (accept("[")) {
      if (cur.kind != tk::number || !cur.integer || cur.number < 1 || cur.number > 4096) return fail("bad array size");
      d.elements = int(cur.number);
      lex();
      if (!expect("]")) return false;
    }
    while (accept(":")) {
      if (accept("register")) {
        if (!expect("(")) return false;
        std::string r;
        if (!ident(r, "a register")) return false;
        char kind = char(std::tolower(static_cast<unsigned char>(r[0])));
        char* e = nullptr;
        long n = std::strtol(r.c_str() + 1, &e, 10);
        // For c12, kind is 'c' and n is 12. *e is nonzero when something follows the digits, and
        // the size test catches a letter alone.
        if (r.size() < 2 || *e || n < 0 || n > 255 || (kind != 'c' && kind != 's')) return fail("bad register '" + r + "'");
        if (kind == 'c') {
          if (d.type != base_type::float_) return fail("only float parameters bind to constant registers");
          d.vs_register = int(n);
        } else {
          if (!d.is_sampler()) return fail("only samplers bind to sampler registers");
          d.sampler_register = int(n);
        }
        if (!expect(")")) return false;
      } else {
        std::string semantic;
        if (!ident(semantic, "a semantic")) return false;
      }
    }
    if (!skip_annotations()) return false;
    if (accept("=")) {
      if (d.is_sampler()) {
        if (!expect("sampler_state") || !expect("{")) return false;
        while (!accept("}")) {
          if (cur.kind == tk::end) return fail("unterminated sampler_state");
          // assignment() writes to a list, so a fresh one holds the single entry until it is known
          // whether it names the texture or is an ordinary sampler state.
          std::vector<state_assignment> list;
          // Kept because assignment() moves cur beyond the ';', possibly to a later line, before
          // the checks below can fail.
          int at = cur.line;
          if (!assignment(list, true)) return false;
          if (list.back().target == state_target::texture) {
            if (!d.sampler_texture.empty()) return fail("sampler has two textures", at);
            d.sampler_texture = list.back().value.name;
            const auto& tp = out.parameters[std::size_t(out.find_parameter(d.sampler_texture))];
            if ((tp.type == base_type::texture_cube) != (d.type == base_type::sampler_cube))
              return fail("texture and sampler kinds differ", at);
          } else {
            d.sampler_states.push_back(std::move(list.back()));
          }
        }
      } else if (d.type == base_type::string) {
        if (cur.kind != tk::string) return fail("expected a string");
        d.string_value = cur.text;
        lex();
      } else if (d.is_texture()) {
        return fail("textures take no initial value");
      } else {
        std::vector<float> v;
        if (!number_list(v)) return false;
        if (v.size() != d.count()) return fail("'" + d.name + "' needs " + std::to_string(d.count()) + " values, not " + std::to_string(v.size()));
        d.value = std::move(v);
      }
    }
    // Parameters without an initial value, textures and samplers among them, start as zeros, so
    // value has count() entries when it is stored.
    if (d.value.empty()) d.value.assign(d.count(), 0.f);
    out.parameters.push_back(std::move(d));
    return expect(";");
  }

  bool shader(bool vertex) {
    shader_desc s;
    s.vertex = vertex;
    if (!ident(s.name, "a shader name")) return false;
    if (out.find_shader(s.name) >= 0 || out.find_parameter(s.name) >= 0) return fail("'" + s.name + "' is defined twice");
    // Only looked at, not accepted: accept() would lex the first token of the body and move p past
    // it, while raw_block() copies from p.
    if (!is("{")) return fail("expected '{' after the shader name");
    if (!raw_block(s.body, s.first_line)) return false;
    out.shaders.push_back(std::move(s));
    return true;
  }

  bool technique() {
    technique_desc t;
    if (cur.kind == tk::ident) {
      t.name = cur.text;
      lex();
    }
    for (const auto& o : out.techniques)
      if (!t.name.empty() && o.name == t.name) return fail("technique '" + t.name + "' is defined twice");
    if (!skip_annotations() || !expect("{")) return false;
    while (!accept("}")) {
      if (!accept("pass")) return fail("expected 'pass' or '}'");
      pass_desc ps;
      if (cur.kind == tk::ident) {
        ps.name = cur.text;
        lex();
      }
      if (!skip_annotations() || !expect("{")) return false;
      while (!accept("}")) {
        if (cur.kind == tk::end) return fail("unterminated pass");
        if (!assignment(ps.states, false)) return false;
      }
      t.passes.push_back(std::move(ps));
    }
    out.techniques.push_back(std::move(t));
    return true;
  }

  bool run() {
    lex();
    while (cur.kind != tk::end) {
      if (accept(";")) continue;
      if (accept("technique") || accept("technique10")) {
        if (!technique()) return false;
      } else if (accept("vertex_shader")) {
        if (!shader(true)) return false;
      } else if (accept("pixel_shader")) {
        if (!shader(false)) return false;
      } else if (is("glsl")) {
        lex();
        if (!is("{")) return fail("expected '{' after glsl");
        std::string body;
        int first = 0;
        if (!raw_block(body, first)) return false;
        if (out.common.empty()) out.common_first_line = first;
        else body = "\n#line " + std::to_string(src.lines[std::size_t(first - 1)].line) + " " + std::to_string(src.lines[std::size_t(first - 1)].file) + "\n" + body;
        out.common += body;
      } else {
        bool shared = false;
        for (;;) {
          if (accept("shared")) shared = true;
          else if (accept("uniform") || accept("static") || accept("const") || accept("extern")) {}
          else break;
        }
        if (cur.kind != tk::ident) return fail("unexpected '" + cur.text + "'");
        if (!parameter(shared)) return false;
      }
    }
    return true;
  }
};

}  // namespace

bool parse_effect(pp_result source, effect_desc& out, std::string& error) {
  out = effect_desc{};
  // The source moves into out first, because the parser keeps a reference to out.source while it
  // fills the rest of out. When run() fails, out holds what was parsed so far.
  out.source = std::move(source);
  parser ps{out.source, out, error};
  return ps.run();
}

}  // namespace port::d3dx::fx
