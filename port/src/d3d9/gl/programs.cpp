/*
 * Turns Direct3D shader and fixed-function state into linked GL programs and keeps their uniforms
 * in step with the device state. A shader block is compiled between a prelude and an epilogue that
 * adapt Direct3D conventions to GL, then linked once per pair of stages and cached, failures
 * included. For a draw, get picks the program and update_uniforms sends the state groups whose
 * change counters differ from those the program last saw. The uniform calls act on the program in
 * use, so the chosen program has to be current before update_uniforms runs.
 */
#include "programs.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "../device.h"
#include "../shaders.h"
#include "../textures.h"
#include "../vertex_declaration.h"

namespace port::d3d9 {

// The define renames the block's own main, so the epilogue can supply the real one and call it.
// The line directive restarts numbering, which makes compile errors count from the block's first
// line. The strings are static, so the returned reference stays valid.
const std::string& glsl_prelude(shader_stage stage) {
  static const std::string vertex =
      "#version 330 core\n"
      "layout(location = 0) in vec4 krel_in_position;\n"
      "layout(location = 1) in vec4 krel_in_blendweight;\n"
      "layout(location = 2) in vec4 krel_in_blendindices;\n"
      "layout(location = 3) in vec4 krel_in_normal;\n"
      "layout(location = 4) in vec4 krel_in_psize;\n"
      "layout(location = 5) in vec4 krel_in_color0;\n"
      "layout(location = 6) in vec4 krel_in_color1;\n"
      "layout(location = 7) in vec4 krel_in_texcoord0;\n"
      "layout(location = 8) in vec4 krel_in_texcoord1;\n"
      "layout(location = 9) in vec4 krel_in_texcoord2;\n"
      "layout(location = 10) in vec4 krel_in_texcoord3;\n"
      "layout(location = 11) in vec4 krel_in_texcoord4;\n"
      "layout(location = 12) in vec4 krel_in_texcoord5;\n"
      "layout(location = 13) in vec4 krel_in_texcoord6;\n"
      "layout(location = 14) in vec4 krel_in_texcoord7;\n"
      "layout(location = 15) in vec4 krel_in_tangent;\n"
      "out vec4 krel_color0;\n"
      "out vec4 krel_color1;\n"
      "out vec4 krel_texcoord[8];\n"
      "uniform vec4 krel_vs_c[256];\n"
      "uniform ivec4 krel_vs_i[16];\n"
      "uniform bool krel_vs_b[16];\n"
      "uniform mat4 krel_world[4];\n"
      "uniform mat4 krel_view;\n"
      "uniform mat4 krel_projection;\n"
      "uniform vec4 krel_fixup;\n"
      "#define main krel_user_main\n"
      "#line 1\n";
  // The inputs repeat the vertex stage's outputs by name and type, because linking pairs them that
  // way; change both together. The two alpha uniforms are read by the epilogue, and
  // krel_frag_color is the output it tests.
  static const std::string pixel =
      "#version 330 core\n"
      "in vec4 krel_color0;\n"
      "in vec4 krel_color1;\n"
      "in vec4 krel_texcoord[8];\n"
      "layout(location = 0) out vec4 krel_frag_color;\n"
      "uniform vec4 krel_ps_c[224];\n"
      "uniform ivec4 krel_ps_i[16];\n"
      "uniform bool krel_ps_b[16];\n"
      "uniform int krel_alpha_func;\n"
      "uniform float krel_alpha_ref;\n"
      "#define main krel_user_main\n"
      "#line 1\n";
  return stage == shader_stage::vertex ? vertex : pixel;
}

namespace gl {

namespace {
// D3D clip space to GL's: depth from [0, w] to [-w, w], y flipped so row 0
// is the top of the target, and half a pixel up and left (D3D9's pixel
// centres sit on integer coordinates, GL's on halves).
const char* vertex_epilogue =
    "\n#undef main\n"
    "void main() {\n"
    "  krel_user_main();\n"
    "  vec4 p = gl_Position;\n"
    "  gl_Position = vec4(p.x + krel_fixup.x * p.w, -p.y + krel_fixup.y * p.w, 2.0 * p.z - p.w, p.w);\n"
    "}\n";

// Alpha is rounded to a whole number from 0 to 255 before the comparison, so that equality with
// the reference works. An alpha of 0.5 becomes floor(128.0) = 128: with reference 128 it passes
// case 7 but not case 5. The case numbers are the D3DCMPFUNC values, and D3DCMP_ALWAYS (8) lands
// in the default.
const char* pixel_epilogue =
    "\n#undef main\n"
    "bool krel_alpha_pass(float a) {\n"
    "  float v = floor(clamp(a, 0.0, 1.0) * 255.0 + 0.5);\n"
    "  switch (krel_alpha_func) {\n"
    "    case 1: return false;\n"
    "    case 2: return v < krel_alpha_ref;\n"
    "    case 3: return v == krel_alpha_ref;\n"
    "    case 4: return v <= krel_alpha_ref;\n"
    "    case 5: return v > krel_alpha_ref;\n"
    "    case 6: return v != krel_alpha_ref;\n"
    "    case 7: return v >= krel_alpha_ref;\n"
    "    default: return true;\n"
    "  }\n"
    "}\n"
    "void main() {\n"
    "  krel_user_main();\n"
    "  if (!krel_alpha_pass(krel_frag_color.a)) discard;\n"
    "}\n";

// GL's log length includes the terminating null, which is trimmed along with trailing newlines so
// the text can be appended to a log line. Gives an empty string when there is no log.
std::string info_log_shader(GLuint s) {
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  std::string log(static_cast<std::size_t>(len > 0 ? len : 0), '\0');
  if (len > 0) glGetShaderInfoLog(s, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// The same steps for a program, whose link errors are kept apart from the logs of its shaders. Has
// to run before the program is deleted.
std::string info_log_program(GLuint p) {
  GLint len = 0;
  glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
  std::string log(static_cast<std::size_t>(len > 0 ? len : 0), '\0');
  if (len > 0) glGetProgramInfoLog(p, len, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}

// D3DMATRIX stores its rows one after another and is meant for row vectors. Loaded without a
// transpose, those rows become GL's columns, so matrix * vector in GLSL gives the same result as
// vector * matrix in Direct3D.
void upload_matrix(int loc, const D3DMATRIX& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m._11);
}

void upload_colour(int loc, const D3DCOLORVALUE& c) {
  if (loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
}

// Unpacks a D3DCOLOR, alpha in the top byte, into RGBA floats: 0x80FF0000 becomes (1, 0, 0,
// 0.502).
void upload_argb(int loc, DWORD c) {
  if (loc >= 0)
    glUniform4f(loc, static_cast<float>((c >> 16) & 0xff) / 255.0f, static_cast<float>((c >> 8) & 0xff) / 255.0f,
                static_cast<float>(c & 0xff) / 255.0f, static_cast<float>(c >> 24) / 255.0f);
}

// Row vector times matrix with w taken as 1, so the translation in the fourth row is added. There
// is no divide by w, which suits affine matrices such as a view matrix.
D3DVECTOR transform_point(const D3DMATRIX& m, const D3DVECTOR& v) {
  return {v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41, v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42,
          v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43};
}

// Like transform_point with w taken as 0: translation has no effect on a direction. The result is
// not normalised, so a scaling matrix changes its length.
D3DVECTOR transform_direction(const D3DMATRIX& m, const D3DVECTOR& v) {
  return {v.x * m._11 + v.y * m._21 + v.z * m._31, v.x * m._12 + v.y * m._22 + v.z * m._32,
          v.x * m._13 + v.y * m._23 + v.z * m._33};
}
}  // namespace

// Returns a shader the caller owns, or 0 on failure; GL never names a shader 0, so the two can't
// be confused. The log is written only on failure and may be null.
unsigned compile_stage(shader_stage stage, const std::string& block, std::string* log) {
  const std::string text =
      glsl_prelude(stage) + block + (stage == shader_stage::vertex ? vertex_epilogue : pixel_epilogue);
  const GLuint s = glCreateShader(stage == shader_stage::vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
  const char* src = text.c_str();
  // GL copies the source during this call, so the local string may go afterwards. The null length
  // array means the text ends at its terminator.
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    if (log) *log = info_log_shader(s);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Failed entries hold the name 0, which the GL delete calls ignore. Only the fixed-function stages
// are deleted here; the shader of a shader_object is deleted in forget.
program_cache::~program_cache() {
  if (!context_usable()) return;
  for (auto& [key, p] : programs_) glDeleteProgram(p->name);
  for (auto& [key, s] : ff_vertex_) glDeleteShader(s);
  for (auto& [key, s] : ff_pixel_) glDeleteShader(s);
}

// Searches the stages built so far by key and compiles on a miss. A failure is stored as 0 too, so
// a bad key is compiled and logged once, not on every draw.
unsigned program_cache::ff_vertex(const ff_vertex_key& key) {
  for (const auto& [k, s] : ff_vertex_)
    if (k == key) return s;
  std::string log;
  const unsigned s = compile_stage(shader_stage::vertex, ff_vertex_source(key), &log);
  if (!s) log_line("Direct3D 9: fixed-function vertex stage failed to compile: " + log);
  ff_vertex_.emplace_back(key, s);
  return s;
}

// Same scheme as ff_vertex, with a list and key of its own.
unsigned program_cache::ff_pixel(const ff_pixel_key& key) {
  for (const auto& [k, s] : ff_pixel_)
    if (k == key) return s;
  std::string log;
  const unsigned s = compile_stage(shader_stage::pixel, ff_pixel_source(key), &log);
  if (!s) log_line("Direct3D 9: fixed-function pixel stage failed to compile: " + log);
  ff_pixel_.emplace_back(key, s);
  return s;
}

// Finds or builds the program for two compiled stages. The key is the pair of GL shader names, and
// GL may reuse a name after deletion, so forget has to drop a shader's entries before its name can
// come back for another one. A null user_vs or user_ps means that stage was generated. A newly
// linked program is left in use.
program* program_cache::link(unsigned vs, unsigned ps, const shader_object* user_vs, const shader_object* user_ps) {
  auto key = std::make_pair(vs, ps);
  auto it = programs_.find(key);
  // An entry with name 0 is a link that failed before; it is reported as null without another try.
  if (it != programs_.end()) return it->second->name ? it->second.get() : nullptr;
  auto p = std::make_unique<program>();
  // Set before linking, so that forget finds failed entries by shader as well.
  p->vs = user_vs;
  p->ps = user_ps;
  const GLuint name = glCreateProgram();
  glAttachShader(name, vs);
  glAttachShader(name, ps);
  glLinkProgram(name);
  GLint ok = 0;
  glGetProgramiv(name, GL_LINK_STATUS, &ok);
  if (!ok) {
    log_line("Direct3D 9: program failed to link: " + info_log_program(name));
    glDeleteProgram(name);
    programs_[key] = std::move(p);  // remembered as failed
    return nullptr;
  }
  p->name = name;
  // Every active uniform once, so draws never ask GL about them.
  GLint active = 0, longest = 0;
  glGetProgramiv(name, GL_ACTIVE_UNIFORMS, &active);
  glGetProgramiv(name, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  // Sized for the longest name GL reports, with at least one byte plus some slack even if it
  // reports 0.
  std::vector<char> buffer(static_cast<std::size_t>(std::max(longest, 1)) + 4);
  for (GLint i = 0; i < active; ++i) {
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(name, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &len, &size, &type,
                       buffer.data());
    std::string n(buffer.data(), static_cast<std::size_t>(len));
    // Built-in uniforms have no location and are never set from here.
    if (n.starts_with("gl_")) continue;
    active_uniform u;
    u.location = glGetUniformLocation(name, n.c_str());
    if (u.location < 0) continue;  // a member of a uniform block
    u.type = type;
    u.size = size;
    // GL lists an array under its first element, as in krel_vs_c[0]. The suffix is dropped so that
    // lookups use the bare name.
    if (n.size() > 3 && n.ends_with("[0]")) {
      n.resize(n.size() - 3);
      if (size > 1) {
        const std::string last = n + "[" + std::to_string(size - 1) + "]";
        // GL does not promise that array elements have neighbouring locations. The last one is
        // checked: with location 10 and size 224 it has to be at 233. Only then may
        // upload_constants start in the middle of the array.
        u.consecutive = glGetUniformLocation(name, last.c_str()) == u.location + size - 1;
      }
    }
    p->active.emplace(std::move(n), u);
  }
  // A uniform the program lacks yields a default active_uniform, whose negative location makes the
  // upload code skip it.
  auto find = [&](const char* n) {
    auto it = p->active.find(n);
    return it == p->active.end() ? active_uniform{} : it->second;
  };
  auto loc = [&](const char* n) { return find(n).location; };
  p->vs_c = find("krel_vs_c");
  p->vs_i = find("krel_vs_i");
  p->vs_b = find("krel_vs_b");
  p->ps_c = find("krel_ps_c");
  p->ps_i = find("krel_ps_i");
  p->ps_b = find("krel_ps_b");
  p->loc_world = loc("krel_world");
  p->loc_view = loc("krel_view");
  p->loc_projection = loc("krel_projection");
  p->loc_tex_matrix = loc("krel_tex_matrix");
  p->loc_fixup = loc("krel_fixup");
  p->loc_rhw_viewport = loc("krel_rhw_viewport");
  p->loc_alpha_func = loc("krel_alpha_func");
  p->loc_alpha_ref = loc("krel_alpha_ref");
  p->loc_tfactor = loc("krel_tfactor");
  p->loc_stage_constant = loc("krel_stage_constant");
  const char* mats[] = {"krel_mat_diffuse", "krel_mat_ambient", "krel_mat_specular", "krel_mat_emissive",
                        "krel_mat_power"};
  for (int i = 0; i < 5; ++i) p->loc_mat[i] = loc(mats[i]);
  p->loc_global_ambient = loc("krel_global_ambient");
  const char* lights[] = {"krel_light_diffuse", "krel_light_specular", "krel_light_ambient", "krel_light_position",
                          "krel_light_direction", "krel_light_range", "krel_light_atten", "krel_light_spot"};
  for (int i = 0; i < 8; ++i) p->loc_light[i] = loc(lights[i]);
  // Samplers of the generated stages sit on the unit of their stage.
  glUseProgram(name);
  // Sampler bindings are part of the program's state, so setting them once after linking is
  // enough. A program whose shaders use none of these names is left alone.
  for (int i = 0; i < 8; ++i) {
    const std::string n = "krel_s" + std::to_string(i);
    const int l = loc(n.c_str());
    if (l >= 0) glUniform1i(l, i);
  }
  // Differs from any counter value expected in practice, so the first update_uniforms sends every
  // group.
  p->seen.fill(~0ull);
  // The cache keeps ownership. The pointer is good until forget erases the entry or the cache is
  // destroyed.
  program* raw = p.get();
  programs_[key] = std::move(p);
  return raw;
}

// Returns the program for the current state, or null when a stage or the link failed or when a
// vertex stage can't be generated. With two user shaders the shortcut needs only the shader
// pointers and the shader counter; once a stage is generated, the fixed-function counter and the
// declaration's serial must match too. After a failure last_ is null, so the next call goes
// through the lookups again, which remember the failure.
program* program_cache::get(const device_state& s) {
  const auto* uvs = static_cast<const shader_object*>(s.vertex_shader);
  const auto* ups = static_cast<const shader_object*>(s.pixel_shader);
  // Most draws repeat the previous one's shaders and fixed-function state.
  if (last_ && last_vs_ == uvs && last_ps_ == ups && last_shader_change_ == s.changes[group_shaders] &&
      (uvs && ups ? true
                  : last_ff_change_ == s.changes[group_ff_stages] &&
                        last_declaration_ == (s.declaration ? s.declaration->serial() : 0)))
    return last_;
  unsigned vs = 0, ps = 0;
  if (uvs) {
    vs = uvs->gl_shader();
  } else {
    // The generated vertex stage is built from the declaration, so without one there is no key to
    // look up. The remembered program is left as it was.
    if (!s.declaration) return nullptr;
    vs = ff_vertex(make_ff_vertex_key(s, *s.declaration));
  }
  // The pixel key also takes in whether a user vertex shader feeds this stage.
  ps = ups ? ups->gl_shader() : ff_pixel(make_ff_pixel_key(s, uvs != nullptr));
  program* p = (vs && ps) ? link(vs, ps, uvs, ups) : nullptr;
  // The counters are saved together with the program, since the shortcut above compares all of
  // them. Serial 0 stands for no declaration.
  last_ = p;
  last_vs_ = uvs;
  last_ps_ = ups;
  last_shader_change_ = s.changes[group_shaders];
  last_ff_change_ = s.changes[group_ff_stages];
  last_declaration_ = s.declaration ? s.declaration->serial() : 0;
  return p;
}

// Drops every program built with this shader, failed ones included, then the GL shader itself. The
// object must still be alive, as its gl_shader() is called at the end. When the context is no
// longer usable the entries still go, but no GL call is made.
void program_cache::forget(const shader_object* shader) {
  for (auto it = programs_.begin(); it != programs_.end();) {
    if (it->second->vs == shader || it->second->ps == shader) {
      if (it->second->name && context_usable()) glDeleteProgram(it->second->name);
      // erase returns the next entry, so the iterator moves on only in the other branch.
      it = programs_.erase(it);
    } else {
      ++it;
    }
  }
  // last_ may point to a program just erased, and a later shader object could be allocated at the
  // same address and match last_vs_ or last_ps_.
  last_ = nullptr;
  if (context_usable()) glDeleteShader(shader->gl_shader());
}

// Each program has its own record of the counters it last saw, so one that was idle for a while
// catches up on whatever changed in between.
void program_cache::update_uniforms(program& p, const device_state& s, unsigned, unsigned) {
  auto changed = [&](state_group g) { return p.seen[g] != s.changes[g]; };
  auto mark = [&](state_group g) { p.seen[g] = s.changes[g]; };
  if (changed(group_transforms)) {
    upload_transforms(p, s);
    mark(group_transforms);
    // Must stay ahead of the group_ff_colours check: moving the camera leaves that group's own
    // counter unchanged, yet the light positions and directions have to be sent again.
    p.seen[group_ff_colours] = ~0ull;  // lights live in view space
  }
  if (changed(group_viewport)) {
    upload_viewport(p, s);
    mark(group_viewport);
  }
  if (changed(group_vs_constants)) {
    upload_constants(p, s, shader_stage::vertex);
    mark(group_vs_constants);
  }
  if (changed(group_ps_constants)) {
    upload_constants(p, s, shader_stage::pixel);
    mark(group_ps_constants);
  }
  if (changed(group_alpha_test)) {
    upload_alpha_test(p, s);
    mark(group_alpha_test);
  }
  if (changed(group_ff_colours)) {
    upload_ff_colours(p, s);
    mark(group_ff_colours);
  }
  // Values set by name are tracked per stage by the shader object's version, apart from the state
  // groups.
  if (p.vs && p.vs_version != p.vs->version()) upload_user_uniforms(p, *p.vs, p.vs_user, p.vs_version);
  if (p.ps && p.ps_version != p.ps->version()) upload_user_uniforms(p, *p.ps, p.ps_user, p.ps_version);
}

void program_cache::upload_transforms(program& p, const device_state& s) {
  // The four world matrices go as one block, as do the eight texture matrices below. GL ignores
  // elements past the highest one the program uses, so the fixed counts are fine for smaller
  // active arrays.
  if (p.loc_world >= 0) glUniformMatrix4fv(p.loc_world, 4, GL_FALSE, &s.world[0]._11);
  upload_matrix(p.loc_view, s.view);
  upload_matrix(p.loc_projection, s.projection);
  if (p.loc_tex_matrix >= 0) glUniformMatrix4fv(p.loc_tex_matrix, 8, GL_FALSE, &s.texture_transform[0]._11);
}

void program_cache::upload_viewport(program& p, const device_state& s) {
  // A zero width or height counts as 1, which keeps the divisions below finite.
  const float w = static_cast<float>(s.viewport.Width ? s.viewport.Width : 1);
  const float h = static_cast<float>(s.viewport.Height ? s.viewport.Height : 1);
  // Clip space is 2 units wide, so 1 / width is half a pixel. For an 800 x 600 viewport a pixel is
  // 0.0025 wide and the offset is 0.00125 in x and 0.00167 in y. The epilogue multiplies it by w,
  // so it survives the perspective divide.
  if (p.loc_fixup >= 0) glUniform4f(p.loc_fixup, 1.0f / w, 1.0f / h, 0.0f, 0.0f);
  if (p.loc_rhw_viewport >= 0)
    glUniform4f(p.loc_rhw_viewport, static_cast<float>(s.viewport.X), static_cast<float>(s.viewport.Y), w, h);
}

// Float, int and bool registers share one numbering: floats from 0, ints from int_register_base,
// bools from bool_register_base. A single range [first, end) can therefore describe writes to all
// three kinds.
void program_cache::upload_constants(program& p, const device_state& s, shader_stage stage) {
  const bool vertex = stage == shader_stage::vertex;
  const active_uniform& c = vertex ? p.vs_c : p.ps_c;
  const active_uniform& iu = vertex ? p.vs_i : p.ps_i;
  const active_uniform& b = vertex ? p.vs_b : p.ps_b;
  const float* f = vertex ? s.vs_f.data() : s.ps_f.data();
  const int* iv = vertex ? s.vs_i.data() : s.ps_i.data();
  const BOOL* bv = vertex ? s.vs_b.data() : s.ps_b.data();
  const state_group g = vertex ? group_vs_constants : group_ps_constants;
  // Only the registers written since this program last looked, when the
  // log still knows them; else every register the program reads.
  unsigned first = 0, end = bool_register_base + 16;
  // Both bounds are set again on failure, because since takes them as outputs.
  if (!(vertex ? s.vs_writes : s.ps_writes).since(p.seen[g], s.changes[g], first, end)) {
    first = 0;
    end = bool_register_base + 16;
  }
  // Sends the overlap of the written range with the registers this uniform covers. With 224 floats
  // and registers 10 to 13 written, first is 10 and end is 14, so four vec4 go to location + 10.
  // Without consecutive locations the upload starts at register 0 and sends 14, as GL finds the
  // later elements itself when given the first. An empty overlap sends nothing.
  auto send = [&](const active_uniform& u, unsigned base, auto upload) {
    if (u.location < 0) return;
    unsigned lo = std::max(first, base), hi = std::min(end, base + static_cast<unsigned>(u.size));
    if (lo >= hi) return;
    if (!u.consecutive) lo = base;  // element locations unknown: from the start
    upload(u.location + static_cast<int>(lo - base), static_cast<GLsizei>(hi - lo), lo - base);
  };
  // at counts registers from the start of the bank. Float and int registers have four components
  // each, hence at * 4; a bool register is a single BOOL.
  send(c, 0, [&](int l, GLsizei n, unsigned at) { glUniform4fv(l, n, f + at * 4); });
  send(iu, int_register_base, [&](int l, GLsizei n, unsigned at) { glUniform4iv(l, n, iv + at * 4); });
  send(b, bool_register_base, [&](int l, GLsizei n, unsigned at) { glUniform1iv(l, n, bv + at); });
}

// A disabled test is sent as D3DCMP_ALWAYS, so switching it on or off changes a uniform and needs
// no other program.
void program_cache::upload_alpha_test(program& p, const device_state& s) {
  const int func = s.render[D3DRS_ALPHATESTENABLE] ? static_cast<int>(s.render[D3DRS_ALPHAFUNC])
                                                   : static_cast<int>(D3DCMP_ALWAYS);
  if (p.loc_alpha_func >= 0) glUniform1i(p.loc_alpha_func, func);
  // Only the low byte counts. It stays on the 0 to 255 scale that the epilogue rounds alpha to.
  if (p.loc_alpha_ref >= 0) glUniform1f(p.loc_alpha_ref, static_cast<float>(s.render[D3DRS_ALPHAREF] & 0xff));
}

// Sends the texture factor, stage constants, material and lights. Lights are moved to view space
// here on the CPU, so the result depends on s.view as well as on this group's own state.
void program_cache::upload_ff_colours(program& p, const device_state& s) {
  upload_argb(p.loc_tfactor, s.render[D3DRS_TEXTUREFACTOR]);
  if (p.loc_stage_constant >= 0) {
    float c[32];
    // Eight stages of four floats in one array, unpacked in the same order as in upload_argb;
    // stage 2 fills c[8] to c[11].
    for (int i = 0; i < 8; ++i) {
      const DWORD v = s.stage[static_cast<std::size_t>(i)][D3DTSS_CONSTANT];
      c[i * 4 + 0] = static_cast<float>((v >> 16) & 0xff) / 255.0f;
      c[i * 4 + 1] = static_cast<float>((v >> 8) & 0xff) / 255.0f;
      c[i * 4 + 2] = static_cast<float>(v & 0xff) / 255.0f;
      c[i * 4 + 3] = static_cast<float>(v >> 24) / 255.0f;
    }
    glUniform4fv(p.loc_stage_constant, 8, c);
  }
  upload_colour(p.loc_mat[0], s.material.Diffuse);
  upload_colour(p.loc_mat[1], s.material.Ambient);
  upload_colour(p.loc_mat[2], s.material.Specular);
  upload_colour(p.loc_mat[3], s.material.Emissive);
  if (p.loc_mat[4] >= 0) glUniform1f(p.loc_mat[4], s.material.Power);
  upload_argb(p.loc_global_ambient, s.render[D3DRS_AMBIENT]);
  // Diffuse and position stand for the whole light set: a program that uses neither skips the work
  // for all eight lights.
  if (p.loc_light[0] < 0 && p.loc_light[3] < 0) return;
  // Flat arrays for eight lights, with four, three or one float per light as the uniform's type
  // needs. All eight are filled, whichever are enabled.
  float diffuse[32], specular[32], ambient[32], position[24], direction[24], range[8], atten[24], spot[24];
  for (int i = 0; i < 8; ++i) {
    const D3DLIGHT9& l = s.lights[static_cast<std::size_t>(i)];
    const D3DCOLORVALUE* cs[3] = {&l.Diffuse, &l.Specular, &l.Ambient};
    float* out[3] = {diffuse, specular, ambient};
    for (int c = 0; c < 3; ++c) {
      out[c][i * 4 + 0] = cs[c]->r;
      out[c][i * 4 + 1] = cs[c]->g;
      out[c][i * 4 + 2] = cs[c]->b;
      out[c][i * 4 + 3] = cs[c]->a;
    }
    // Position moves with the camera, direction only turns. If the view matrix just adds 5 to z, a
    // light at (1, 2, 3) goes to (1, 2, 8) while its direction stays the same.
    const D3DVECTOR pv = transform_point(s.view, l.Position);
    const D3DVECTOR dv = transform_direction(s.view, l.Direction);
    position[i * 3 + 0] = pv.x;
    position[i * 3 + 1] = pv.y;
    position[i * 3 + 2] = pv.z;
    direction[i * 3 + 0] = dv.x;
    direction[i * 3 + 1] = dv.y;
    direction[i * 3 + 2] = dv.z;
    range[i] = l.Range;
    atten[i * 3 + 0] = l.Attenuation0;
    atten[i * 3 + 1] = l.Attenuation1;
    atten[i * 3 + 2] = l.Attenuation2;
    spot[i * 3 + 0] = l.Falloff;
    // Theta and Phi are the full angles of the inner and outer cone, so half of each is the angle
    // from the axis. Sending cosines lets a shader compare them with a dot product directly: a Phi
    // of 90 degrees gives cos(45) = 0.707.
    spot[i * 3 + 1] = std::cos(l.Theta / 2.0f);
    spot[i * 3 + 2] = std::cos(l.Phi / 2.0f);
  }
  // The arrays are checked one by one, since a program may use some of them and not others.
  if (p.loc_light[0] >= 0) glUniform4fv(p.loc_light[0], 8, diffuse);
  if (p.loc_light[1] >= 0) glUniform4fv(p.loc_light[1], 8, specular);
  if (p.loc_light[2] >= 0) glUniform4fv(p.loc_light[2], 8, ambient);
  if (p.loc_light[3] >= 0) glUniform3fv(p.loc_light[3], 8, position);
  if (p.loc_light[4] >= 0) glUniform3fv(p.loc_light[4], 8, direction);
  if (p.loc_light[5] >= 0) glUniform1fv(p.loc_light[5], 8, range);
  if (p.loc_light[6] >= 0) glUniform3fv(p.loc_light[6], 8, atten);
  if (p.loc_light[7] >= 0) glUniform3fv(p.loc_light[7], 8, spot);
}

namespace {
// Sends flat values by the uniform's declared type.
void send_user_uniform(const active_uniform& a, const uniform_value& u) {
  const int l = a.location;
  if (u.is_int) {
    // The count passed to GL is in elements, not numbers: 8 ints for an ivec4 array are 2
    // elements. The division drops an incomplete last element.
    const GLsizei n = static_cast<GLsizei>(u.i.size());
    switch (a.type) {
      case GL_INT_VEC2: glUniform2iv(l, n / 2, u.i.data()); break;
      case GL_INT_VEC3: glUniform3iv(l, n / 3, u.i.data()); break;
      case GL_INT_VEC4: glUniform4iv(l, n / 4, u.i.data()); break;
      // GL rejects integer calls on a float uniform, so the values are converted first, up to the
      // 16 that fit the local array.
      case GL_FLOAT: {
        float f[16];
        const GLsizei k = std::min<GLsizei>(n, 16);
        for (GLsizei j = 0; j < k; ++j) f[j] = static_cast<float>(u.i[static_cast<std::size_t>(j)]);
        glUniform1fv(l, k, f);
        break;
      }
      // Serves int, bool and sampler uniforms, which GL all accepts through this call.
      default: glUniform1iv(l, n, u.i.data()); break;
    }
    return;
  }
  const GLsizei n = static_cast<GLsizei>(u.f.size());
  switch (a.type) {
    case GL_FLOAT_VEC2: glUniform2fv(l, n / 2, u.f.data()); break;
    case GL_FLOAT_VEC3: glUniform3fv(l, n / 3, u.f.data()); break;
    case GL_FLOAT_VEC4: glUniform4fv(l, n / 4, u.f.data()); break;
    // Without a transpose, the first four floats form the first column. The 3 x 3 case below works
    // alike, with three.
    case GL_FLOAT_MAT4: glUniformMatrix4fv(l, n / 16, GL_FALSE, u.f.data()); break;
    case GL_FLOAT_MAT3: glUniformMatrix3fv(l, n / 9, GL_FALSE, u.f.data()); break;
    case GL_INT:
    case GL_BOOL:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE: {
      // Conversion cuts off the fraction, so 2.9 becomes 2, and 0.5 sent to a bool becomes false.
      std::vector<int> iv(u.f.begin(), u.f.end());
      glUniform1iv(l, n, iv.data());
      break;
    }
    default: glUniform1fv(l, n, u.f.data()); break;
  }
}
}  // namespace

// slots runs parallel to the shader object's uniform list: slot i caches where values[i] lives in
// this program. That holds only while the list keeps its order and grows at the end. Each program
// has its own slots and seen_version, since one shader can be part of several programs with
// different locations.
void program_cache::upload_user_uniforms(program& p, const shader_object& so, std::vector<user_uniform>& slots,
                                         std::uint64_t& seen_version) {
  const auto& values = so.uniforms();
  if (slots.size() < values.size()) slots.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const uniform_value& u = values[i];
    // Only values set after the last upload are sent. With seen_version 5, a value of version 3 is
    // skipped and one of version 7 goes out.
    if (u.version <= seen_version) continue;
    user_uniform& slot = slots[i];
    if (!slot.resolved) {
      // The compiler may have removed it: then it stays at location -1.
      auto it = p.active.find(u.name);
      if (it != p.active.end()) slot.u = it->second;
      // Set even when the name was not found, so the search by name is done once per slot.
      slot.resolved = true;
    }
    if (slot.u.location >= 0) send_user_uniform(slot.u, u);
  }
  // Updated after the loop, because each value above is compared with the old version.
  seen_version = so.version();
}

}  // namespace gl
}  // namespace port::d3d9
