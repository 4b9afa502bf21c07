/*
 * Assembles the GLSL text for one shader block of an effect and translates the driver's messages
 * back to the effect's own files. build_glsl scans the shared code and the block for identifiers,
 * declares just the parameters they mention, and appends both texts behind #line marks. Those
 * marks carry file numbers, which map_glsl_log later looks up in the same source table to print
 * file names. The lists of uniforms and samplers are filled in the order the declarations are
 * written.
 */
#include "d3dx9/effect/glsl_source.h"

// GCC 12 flags std::regex's internal std::function copies as maybe
// uninitialised in optimised builds; they are not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <cctype>
#include <regex>
#include <set>

namespace port::d3dx::fx {
namespace {

// A plain scan that also picks up words in comments; the cost is at most an extra declaration.
std::set<std::string> identifiers(const std::string& text) {
  std::set<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    if (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_') {
      std::size_t j = i;
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
      // Numbers are skipped whole, suffixes included, so 1e5 or 0xFF does not yield e5 or xFF as a
      // name.
      out.insert(text.substr(i, j - i));
      i = j;
    } else if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '.')) ++i;
    } else {
      ++i;
    }
  }
  return out;
}

std::string glsl_type(const parameter_desc& p) {
  switch (p.type) {
    case base_type::int_: return "int";
    case base_type::bool_: return "bool";
    case base_type::sampler: return "sampler2D";
    case base_type::sampler_cube: return "samplerCube";
    default: break;
  }
  if (p.rows == 4 && p.columns == 4) return "mat4";
  if (p.rows == 3 && p.columns == 3) return "mat3";
  if (p.columns == 1) return "float";
  return "vec" + std::to_string(p.columns);
}

std::string line_mark(const effect_desc& d, int output_line) {
  if (output_line < 1 || std::size_t(output_line) > d.source.lines.size()) return "";
  const origin& o = d.source.lines[std::size_t(output_line - 1)];
  return "#line " + std::to_string(o.line) + " " + std::to_string(o.file) + "\n";
}

}  // namespace

bool build_glsl(const effect_desc& d, int shader, glsl_block& out, std::string& error) {
  const shader_desc& s = d.shaders[std::size_t(shader)];
  out = glsl_block{};
  std::set<std::string> ids = identifiers(d.common);
  for (auto& id : identifiers(s.body)) ids.insert(id);
  std::string& src = out.source;
  for (const auto& m : d.source.macros) src += "#define " + m.name + " " + m.value + "\n";
  for (std::size_t i = 0; i < d.parameters.size(); ++i) {
    const parameter_desc& p = d.parameters[i];
    // Textures are reached through their samplers and strings have no GLSL form, so neither is
    // declared.
    if (!ids.count(p.name) || p.is_texture() || p.type == base_type::string) continue;
    if (p.is_sampler()) {
      src += "uniform " + glsl_type(p) + " " + p.name + ";\n";
      src += "uniform bool krel_bound_" + p.name + ";\n";
      out.samplers.push_back(int(i));
      continue;
    }
    // Register-bound parameters are listed too, although they get no uniform declaration.
    out.uses.push_back(int(i));
    // In a pixel shader a register-bound parameter is an ordinary uniform.
    if (p.vs_register >= 0 && s.vertex) {
      int regs = p.rows * (p.elements ? p.elements : 1);
      // There are 256 registers, so a four-row value fits at 252 but not at 253.
      if (p.vs_register + regs > 256) {
        error = d.source.where(s.first_line) + ": error: '" + p.name + "' runs past the last constant register";
        return false;
      }
      std::string c = "krel_vs_c[" + std::to_string(p.vs_register) + "]";
      if (p.elements) {
        error = d.source.where(s.first_line) + ": error: '" + p.name + "': arrays cannot be bound to registers";
        return false;
      }
      // The swizzle narrows the register to the parameter's width: three columns at register 20
      // become (krel_vs_c[20].xyz).
      std::string sw = p.columns == 1 ? ".x" : p.columns == 2 ? ".xy" : p.columns == 3 ? ".xyz" : "";
      // The mat4 constructor takes columns, so each register, which holds one stored row, becomes
      // a column in GLSL.
      if (p.rows == 4) {
        std::string r = std::to_string(p.vs_register);
        src += "#define " + p.name + " mat4(krel_vs_c[" + r + "], krel_vs_c[" + r + " + 1], krel_vs_c[" + r +
               " + 2], krel_vs_c[" + r + " + 3])\n";
      } else {
        src += "#define " + p.name + " (" + c + sw + ")\n";
      }
      continue;
    }
    src += "uniform " + glsl_type(p) + " " + p.name + (p.elements ? "[" + std::to_string(p.elements) + "]" : "") + ";\n";
  }
  if (!d.common.empty()) src += line_mark(d, d.common_first_line) + d.common + "\n";
  src += line_mark(d, s.first_line) + s.body + "\n";
  return true;
}

// Rewrites lines such as "0:12(5): error: x" as "name(12): error: x", dropping the column. Other
// non-empty lines pass through unchanged and blank ones are dropped.
std::string map_glsl_log(const effect_desc& d, const std::string& log) {
  static const std::regex mark(R"((\d+):(\d+)\((\d+)\)\s*:?)");
  std::string out;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t nl = log.find('\n', start);
    std::string line = log.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    start = nl == std::string::npos ? log.size() : nl + 1;
    std::smatch m;
    // The match has to begin within the first four characters, so similar text later in a message
    // is not taken for a position.
    if (std::regex_search(line, m, mark) && m.position(0) < 4) {
      std::size_t file = std::stoul(m[1].str());
      // A file number outside the table is shown as "(glsl)" instead of indexing past its end.
      std::string name = file < d.source.files.size() ? d.source.files[file] : "(glsl)";
      std::string rest = m.suffix().str();
      while (!rest.empty() && rest.front() == ' ') rest.erase(rest.begin());
      out += name + "(" + m[2].str() + "): " + rest + "\n";
    } else if (!line.empty()) {
      out += line + "\n";
    }
  }
  return out;
}

}  // namespace port::d3dx::fx
