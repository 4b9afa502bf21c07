/*
 * Replays a D3D9 device state as OpenGL 3.3 calls on one SDL window. A draw passes through a chain
 * of apply steps, and most of them compare a change counter in the device state with the copy in
 * seen_ and return at once when the two agree. Blend, depth and raster steps then also compare
 * values with a record of what GL holds. Code that changes GL state behind those records must mark
 * them unknown and the group dirty, as clears and fills do. Off-screen work borrows temporary
 * framebuffers and must leave draw_fbo_ bound afterwards, because apply_targets may return without
 * binding it.
 */
#include "renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "../buffers.h"
#include "../device.h"
#include "../shaders.h"
#include "../surfaces.h"
#include "../textures.h"
#include "../vertex_declaration.h"
#include "gl_formats.h"
#include "programs.h"

namespace port::d3d9::gl {

namespace {
// D3DBLEND_BOTHSRCALPHA and D3DBLEND_BOTHINVSRCALPHA stand for a pair of factors, so apply_blend
// handles them as source factors before calling this. A value outside the list falls back to
// GL_ONE.
GLenum blend_factor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
  }
}

GLenum blend_op(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// D3DCMP_ALWAYS and unknown values share the default, so an unset function lets everything pass.
GLenum compare(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// The names cross over between the two APIs: D3D's plain INCR and DECR wrap around, while GL's
// plain GL_INCR and GL_DECR clamp. At 255 in an 8-bit buffer, INCRSAT stays at 255 and INCR goes
// to 0.
GLenum stencil_op(DWORD op) {
  switch (op) {
    case D3DSTENCILOP_ZERO: return GL_ZERO;
    case D3DSTENCILOP_REPLACE: return GL_REPLACE;
    case D3DSTENCILOP_INCRSAT: return GL_INCR;
    case D3DSTENCILOP_DECRSAT: return GL_DECR;
    case D3DSTENCILOP_INVERT: return GL_INVERT;
    case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
    case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}

// Mirror-once needs an extension on a 3.3 context; without it the coordinate is clamped to the
// edge, which loses the mirrored half but keeps the outer clamp.
GLenum address(DWORD a) {
  switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge") ? GL_MIRROR_CLAMP_TO_EDGE : GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

GLenum primitive_mode(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

// Turns D3D's primitive count into the vertex or index count GL expects. Three triangles take 9
// vertices as a list but 5 as a strip or fan, since each triangle after the first adds one. The
// default must stay in step with primitive_mode, which also treats unknown types as a triangle
// list.
GLsizei vertex_count(D3DPRIMITIVETYPE t, UINT primitives) {
  switch (t) {
    case D3DPT_POINTLIST: return static_cast<GLsizei>(primitives);
    case D3DPT_LINELIST: return static_cast<GLsizei>(primitives * 2);
    case D3DPT_LINESTRIP: return static_cast<GLsizei>(primitives + 1);
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return static_cast<GLsizei>(primitives + 2);
    default: return static_cast<GLsizei>(primitives * 3);
  }
}

// The arguments glVertexAttribPointer needs for one element type. The size is a component count,
// except for colours, where it is the GL_BGRA token.
struct attrib_format {
  GLint size;
  GLenum type;
  GLboolean normalized;
};

// Normalized types reach the shader scaled to 0..1, or -1..1 when signed; the others arrive as
// plain numbers, so a UBYTE4 byte of 255 reads as 255.0 and a UBYTE4N byte as 1.0. Components that
// a short type lacks are filled by GL with 0, 0, 1.
attrib_format attrib_of(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE};
    // Bytes B, G, R, A in memory: GL reads them as BGRA into RGBA.
    case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_UDEC3: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N: return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT16_4: return {4, GL_HALF_FLOAT, GL_FALSE};
    default: return {4, GL_FLOAT, GL_FALSE};
  }
}

// Sets the constant a shader reads at a location whose array is disabled. A mesh without a first
// colour is thus opaque white, one without a second colour adds nothing, and other inputs read (0,
// 0, 0, 1).
void default_attrib(GLuint loc) {
  if (loc == static_cast<GLuint>(attrib_color0))
    glVertexAttrib4f(loc, 1, 1, 1, 1);
  else if (loc == static_cast<GLuint>(attrib_color1))
    glVertexAttrib4f(loc, 0, 0, 0, 0);
  else
    glVertexAttrib4f(loc, 0, 0, 0, 1);
}

// Attaches an image to whichever framebuffer is bound at target, so the caller must bind it first.
// A renderbuffer wins over a texture, and an image with neither detaches what was there.
void set_framebuffer_image(GLenum target, GLenum attachment, const image_ref& img) {
  if (img.rb) {
    glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, img.rb->name());
  } else if (img.tex) {
    // The six cube face targets are consecutive GL values, so the face index is simply added: face
    // 2 gives GL_TEXTURE_CUBE_MAP_POSITIVE_Y.
    const GLenum t = img.tex->cube() ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + img.face : GL_TEXTURE_2D;
    glFramebufferTexture2D(target, attachment, t, img.tex->name(), static_cast<GLint>(img.level));
  } else {
    glFramebufferRenderbuffer(target, attachment, GL_RENDERBUFFER, 0);
  }
}

// A value that no change counter reaches in practice. Stored in seen_, it makes the next apply
// step for that group run in full.
std::uint64_t dirty() { return ~0ull; }
}  // namespace

// Returns null with *error set when no context can be made or it is older than 3.3. The renderer
// object is built only after both checks, so the second failure has to delete the context by hand.
// On success the renderer owns the context, while the window stays with the caller.
std::unique_ptr<renderer> renderer::create(SDL_Window* window, std::string* error) {
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    *error = std::string("no OpenGL context: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  // epoxy reports the version as major * 10 + minor, so 3.3 is 33.
  if (epoxy_gl_version() < 33) {
    *error = "OpenGL 3.3 is not available";
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  std::unique_ptr<renderer> r(new renderer());
  r->window_ = window;
  r->context_ = context;
  glGenVertexArrays(1, &r->vao_);
  // A core context cannot draw without a vertex array object. This one serves user-pointer draws
  // and layouts that are not cached, and it is the one to fall back on before a cached array is
  // deleted.
  glBindVertexArray(r->vao_);
  r->bound_vertex_array_ = r->vao_;
  // Buffers deleted before this renderer existed cannot be in its vertex arrays, so the scan of
  // the deletion list starts at its present end.
  r->deleted_buffers_seen_ = deleted_buffer_serials().size();
  glGenFramebuffers(1, &r->draw_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r->draw_fbo_);
  glGenBuffers(1, &r->up_vertex_buffer_);
  glGenBuffers(1, &r->up_index_buffer_);
  glGenSamplers(static_cast<GLsizei>(r->samplers_.size()), r->samplers_.data());
  // Sampler object i stays on texture unit i, so apply_samplers only edits the objects and has no
  // bindings to change.
  for (GLuint i = 0; i < r->samplers_.size(); ++i) glBindSampler(i, r->samplers_[i]);
  for (GLuint i = 0; i < static_cast<GLuint>(attrib_count); ++i) default_attrib(i);
  // The cull modes and stencil faces chosen below rest on this winding; changing it would swap
  // front and back in both.
  glFrontFace(GL_CCW);
  glEnable(GL_SCISSOR_TEST);
  r->programs_ = std::make_unique<program_cache>();
  // Every group starts out dirty, so the first draw sends the whole state instead of trusting GL's
  // defaults.
  r->seen_.fill(dirty());
  return r;
}

renderer::~renderer() {
  // With the context unusable, the GL objects are not deleted one by one. The program cache goes
  // before the flag is set back, so its destructor still sees the context as gone.
  if (!context_usable()) {
    programs_.reset();
    SDL_GL_DeleteContext(context_);
    set_context_usable(true);  // for the next device
    return;
  }
  // GL deletes act on the current context, and another one may be current by now. The programs and
  // vertex arrays must go while this one is current, before it is released and deleted.
  SDL_GL_MakeCurrent(window_, context_);
  programs_.reset();
  clear_vertex_arrays();
  glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
  glDeleteBuffers(1, &up_vertex_buffer_);
  glDeleteBuffers(1, &up_index_buffer_);
  glDeleteFramebuffers(1, &draw_fbo_);
  glDeleteVertexArrays(1, &vao_);
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
}

void renderer::drawable_size(int* width, int* height) const { SDL_GL_GetDrawableSize(window_, width, height); }

void renderer::wait_idle() {
  if (context_usable()) glFinish();
}

// Returns 0 on failure, including when the context is gone; log may be null in that case.
unsigned renderer::compile_shader(shader_stage stage, const std::string& source, std::string* log) {
  if (!context_usable()) {
    if (log) *log = "the device's window is gone";
    return 0;
  }
  return compile_stage(stage, source, log);
}

void renderer::forget_shader(const shader_object* shader) {
  programs_->forget(shader);
  // GL can hand a deleted program's name out again. If the old name stayed here, a new program
  // with the same name would look as if it were already in use and glUseProgram would be skipped.
  current_program_ = 0;
  if (context_usable()) glUseProgram(0);
}

// Points draw_fbo_ at the current colour target and depth surface. It returns early only when both
// surface pointers and the change counter match. It has to run first in a draw, because it sets
// target_height_ and dirties the viewport and scissor for the steps after it. The render target
// must not be null; both callers check that.
void renderer::apply_targets(device_state& s) {
  const void* rt = s.render_target;
  const void* ds = s.depth_stencil;
  if (rt == bound_target_ && ds == bound_depth_ && seen_[group_targets] == s.changes[group_targets]) return;
  seen_[group_targets] = s.changes[group_targets];
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
  set_framebuffer_image(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, s.render_target->image());
  // Clears both the depth and the stencil attachment first. Otherwise, going from a surface with
  // stencil to one with depth only would replace the depth half and leave the old surface attached
  // as stencil.
  glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  if (s.depth_stencil) {
    const image_ref d = s.depth_stencil->image();
    const bool stencil = d.rb && d.rb->has_stencil();
    // A format without stencil must go to the depth point alone, or the framebuffer would be
    // incomplete.
    set_framebuffer_image(GL_DRAW_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, d);
  }
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  bound_target_ = rt;
  bound_depth_ = ds;
  target_height_ = s.render_target->height();
  // A new target can have another size, so the viewport and scissor are sent again even if the
  // device state did not change them.
  seen_[group_viewport] = dirty();
  seen_[group_scissor] = dirty();
}

void renderer::apply_viewport(const device_state& s) {
  if (seen_[group_viewport] == s.changes[group_viewport]) return;
  seen_[group_viewport] = s.changes[group_viewport];
  const D3DVIEWPORT9& v = s.viewport;
  // Row 0 of every target is its top row, so D3D's top-left origin needs
  // no flip here.
  glViewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
             static_cast<GLsizei>(v.Height));
  glDepthRange(v.MinZ, v.MaxZ);
  seen_[group_scissor] = dirty();  // without a scissor test the viewport is the clip
}

// Must follow apply_viewport, which can dirty this group. An inverted rectangle gives a zero width
// or height, because glScissor raises an error on negative sizes and would keep the old rectangle.
void renderer::apply_scissor(const device_state& s) {
  if (seen_[group_scissor] == s.changes[group_scissor]) return;
  seen_[group_scissor] = s.changes[group_scissor];
  // The scissor test stays on; without D3D's scissor it covers the target.
  if (s.render[D3DRS_SCISSORTESTENABLE]) {
    const RECT& r = s.scissor;
    glScissor(r.left, r.top, std::max<LONG>(0, r.right - r.left), std::max<LONG>(0, r.bottom - r.top));
  } else {
    glScissor(0, 0, 1 << 14, 1 << 14);
  }
}

// Builds the wanted state, sends the differences and records the result. The record starts as a
// copy of what GL has, so while blending is off the factors, equations and constant, which are not
// sent then, keep their recorded values and the comparison still holds once blending returns.
void renderer::apply_blend(const device_state& s) {
  if (seen_[group_blend] == s.changes[group_blend]) return;
  seen_[group_blend] = s.changes[group_blend];
  const auto& r = s.render;
  // Each GL state is sent only when its value differs from what GL has, so
  // a blend toggle costs one call.
  blend_state want = gl_blend_;
  want.enable = r[D3DRS_ALPHABLENDENABLE] != 0;
  if (want.enable) {
    // The two BOTH values set source and destination together and ignore the destination state.
    // BOTHSRCALPHA with any destination gives GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA.
    auto factors = [](DWORD src, DWORD dst, GLenum& gs, GLenum& gd) {
      if (src == D3DBLEND_BOTHSRCALPHA) {
        gs = GL_SRC_ALPHA;
        gd = GL_ONE_MINUS_SRC_ALPHA;
      } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        gs = GL_ONE_MINUS_SRC_ALPHA;
        gd = GL_SRC_ALPHA;
      } else {
        gs = blend_factor(src);
        gd = blend_factor(dst);
      }
    };
    factors(r[D3DRS_SRCBLEND], r[D3DRS_DESTBLEND], want.func[0], want.func[1]);
    want.equation[0] = want.equation[1] = blend_op(r[D3DRS_BLENDOP]);
    // func and equation hold colour first, then alpha. Without separate alpha blending the alpha
    // half copies the colour half, so a single GL call covers both cases.
    if (r[D3DRS_SEPARATEALPHABLENDENABLE]) {
      factors(r[D3DRS_SRCBLENDALPHA], r[D3DRS_DESTBLENDALPHA], want.func[2], want.func[3]);
      want.equation[1] = blend_op(r[D3DRS_BLENDOPALPHA]);
    } else {
      want.func[2] = want.func[0];
      want.func[3] = want.func[1];
    }
    want.factor = r[D3DRS_BLENDFACTOR];
  }
  want.mask = r[D3DRS_COLORWRITEENABLE] & 0xf;
  const blend_state& have = gl_blend_;
  const bool all = !blend_known_;
  if (all || want.enable != have.enable) want.enable ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  if (want.enable) {
    if (all || !std::equal(want.func, want.func + 4, have.func))
      glBlendFuncSeparate(want.func[0], want.func[1], want.func[2], want.func[3]);
    if (all || want.equation[0] != have.equation[0] || want.equation[1] != have.equation[1])
      glBlendEquationSeparate(want.equation[0], want.equation[1]);
    if (all || want.factor != have.factor) {
      // D3DCOLOR packs alpha, red, green, blue from the high byte down, while GL takes red first.
      // 0x80FF4000 becomes about (1.0, 0.25, 0.0, 0.5).
      const DWORD f = want.factor;
      glBlendColor(static_cast<float>((f >> 16) & 0xff) / 255.0f, static_cast<float>((f >> 8) & 0xff) / 255.0f,
                   static_cast<float>(f & 0xff) / 255.0f, static_cast<float>(f >> 24) / 255.0f);
    }
  }
  // The write mask has a known flag of its own, because clear and fill overwrite it in GL without
  // touching the rest of the blend state.
  if (all || !colour_mask_known_ || want.mask != have.mask) {
    const DWORD m = want.mask;
    glColorMask((m & D3DCOLORWRITEENABLE_RED) != 0, (m & D3DCOLORWRITEENABLE_GREEN) != 0,
                (m & D3DCOLORWRITEENABLE_BLUE) != 0, (m & D3DCOLORWRITEENABLE_ALPHA) != 0);
  }
  gl_blend_ = want;
  blend_known_ = colour_mask_known_ = true;
}

// Works like apply_blend: fields that are off keep the recorded value, so a depth function or
// stencil face that was not sent is not mistaken for one that was.
void renderer::apply_depth_stencil(const device_state& s) {
  if (seen_[group_depth_stencil] == s.changes[group_depth_stencil]) return;
  seen_[group_depth_stencil] = s.changes[group_depth_stencil];
  const auto& r = s.render;
  depth_stencil_state want = gl_depth_;
  want.depth_test = r[D3DRS_ZENABLE] != D3DZB_FALSE;
  // GL writes no depth while the depth test is off, so the mask follows the test.
  want.depth_mask = want.depth_test && r[D3DRS_ZWRITEENABLE];
  if (want.depth_test) want.depth_func = compare(r[D3DRS_ZFUNC]);
  want.stencil_test = r[D3DRS_STENCILENABLE] != 0;
  if (want.stencil_test) {
    const GLint ref = static_cast<GLint>(r[D3DRS_STENCILREF] & 0xff);
    // D3D's clockwise faces are GL's front faces here (rows run downward).
    want.face[0] = {compare(r[D3DRS_STENCILFUNC]), ref, r[D3DRS_STENCILMASK], stencil_op(r[D3DRS_STENCILFAIL]),
                    stencil_op(r[D3DRS_STENCILZFAIL]), stencil_op(r[D3DRS_STENCILPASS])};
    // The second face is GL's back face, D3D's counter-clockwise one. It has its own function and
    // operations only in two-sided mode; the reference and masks are shared, as D3D has one set of
    // them.
    want.face[1] = r[D3DRS_TWOSIDEDSTENCILMODE]
                       ? stencil_face{compare(r[D3DRS_CCW_STENCILFUNC]), ref, r[D3DRS_STENCILMASK],
                                      stencil_op(r[D3DRS_CCW_STENCILFAIL]), stencil_op(r[D3DRS_CCW_STENCILZFAIL]),
                                      stencil_op(r[D3DRS_CCW_STENCILPASS])}
                       : want.face[0];
    want.stencil_write = r[D3DRS_STENCILWRITEMASK];
  }
  const depth_stencil_state& have = gl_depth_;
  const bool all = !depth_known_;
  if (all || want.depth_test != have.depth_test) want.depth_test ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  if (want.depth_test && (all || want.depth_func != have.depth_func)) glDepthFunc(want.depth_func);
  // The recorded mask can match while GL holds GL_TRUE from a clear, so the flag has to be checked
  // as well as the value.
  if (all || !depth_mask_known_ || want.depth_mask != have.depth_mask)
    glDepthMask(want.depth_mask ? GL_TRUE : GL_FALSE);
  if (all || want.stencil_test != have.stencil_test)
    want.stencil_test ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
  if (want.stencil_test) {
    const GLenum faces[2] = {GL_FRONT, GL_BACK};
    // Function and operations are compared per face, so a change to one side costs a call for that
    // side alone.
    for (int f = 0; f < 2; ++f) {
      const stencil_face& w = want.face[f];
      const stencil_face& h = have.face[f];
      if (all || w.func != h.func || w.ref != h.ref || w.mask != h.mask)
        glStencilFuncSeparate(faces[f], w.func, w.ref, w.mask);
      if (all || w.fail != h.fail || w.zfail != h.zfail || w.pass != h.pass)
        glStencilOpSeparate(faces[f], w.fail, w.zfail, w.pass);
    }
    if (all || !stencil_mask_known_ || want.stencil_write != have.stencil_write) glStencilMask(want.stencil_write);
  }
  gl_depth_ = want;
  depth_known_ = depth_mask_known_ = true;
  // The stencil values are only sent while stenciling.
  if (want.stencil_test) stencil_mask_known_ = true;
}

// Every field of the wanted state is filled here, so unlike the blend and depth steps it need not
// start from the recorded one. A cull value of 0 means no culling. Since 0 is recorded when
// culling goes off, turning it on again always sends the face.
void renderer::apply_raster(const device_state& s) {
  if (seen_[group_raster] == s.changes[group_raster]) return;
  seen_[group_raster] = s.changes[group_raster];
  const auto& r = s.render;
  raster_state want;
  switch (r[D3DRS_CULLMODE]) {
    case D3DCULL_NONE: want.cull = 0; break;
    case D3DCULL_CW: want.cull = GL_FRONT; break;  // D3D clockwise = GL front, with rows running downward
    default: want.cull = GL_BACK; break;
  }
  switch (r[D3DRS_FILLMODE]) {
    case D3DFILL_POINT: want.fill = GL_POINT; break;
    case D3DFILL_WIREFRAME: want.fill = GL_LINE; break;
    default: want.fill = GL_FILL; break;
  }
  // D3D passes these floats through DWORD render states, so the bits are reinterpreted; a numeric
  // conversion would turn 1.0f into 1065353216.
  want.bias = std::bit_cast<float>(r[D3DRS_DEPTHBIAS]);
  want.slope = std::bit_cast<float>(r[D3DRS_SLOPESCALEDEPTHBIAS]);
  want.point_size = std::max(1.0f, std::bit_cast<float>(r[D3DRS_POINTSIZE]));
  const raster_state& have = gl_raster_;
  const bool all = !raster_known_;
  if (all || (want.cull != 0) != (have.cull != 0)) want.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  if (want.cull && (all || want.cull != have.cull)) glCullFace(want.cull);
  if (all || want.fill != have.fill) glPolygonMode(GL_FRONT_AND_BACK, want.fill);
  // Offset is on when either term is nonzero. With both at zero the call is skipped and the
  // feature disabled, and the recorded zeros make the next nonzero pair differ.
  const bool offset = want.bias != 0.0f || want.slope != 0.0f, had_offset = have.bias != 0.0f || have.slope != 0.0f;
  if (all || offset != had_offset) offset ? glEnable(GL_POLYGON_OFFSET_FILL) : glDisable(GL_POLYGON_OFFSET_FILL);
  // D3D's bias is an amount of depth, while GL multiplies its units by the smallest depth step.
  // The factor is 2 to the 24th, so a bias of 0.0001 becomes about 1678 units.
  if (offset && (all || want.bias != have.bias || want.slope != have.slope))
    glPolygonOffset(want.slope, want.bias * 16777216.0f);
  if (all || want.point_size != have.point_size) glPointSize(want.point_size);
  gl_raster_ = want;
  raster_known_ = true;
}

// Compares each unit with what was last bound there and rebinds only the ones that differ. A
// missing texture, or one without a GL texture, counts as name 0 and target 0.
void renderer::apply_textures(const device_state& s) {
  if (seen_[group_textures] == s.changes[group_textures]) return;
  seen_[group_textures] = s.changes[group_textures];
  for (GLuint i = 0; i < D3D_MAX_SAMPLERS; ++i) {
    const texture_base* t = s.textures[i];
    const texture* g = t ? t->gl_texture() : nullptr;
    const unsigned name = g ? g->name() : 0;
    const unsigned target = g ? (g->cube() ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D) : 0;
    if (bound_textures_[i] == name && bound_texture_targets_[i] == target) continue;
    // Texture uploads can move the active unit. A changed use counter therefore means active_unit_
    // is out of date, and the unit is selected again before binding.
    if (active_unit_ != i || upload_uses_seen_ != upload_unit_uses()) {
      glActiveTexture(GL_TEXTURE0 + i);
      active_unit_ = i;
      upload_uses_seen_ = upload_unit_uses();
    }
    // A unit has separate 2-D and cube bindings. When the kind changes or the texture goes away,
    // the old binding is emptied so that it does not linger beside the new one.
    if (bound_texture_targets_[i] && bound_texture_targets_[i] != target) glBindTexture(bound_texture_targets_[i], 0);
    if (target) glBindTexture(target, name);
    bound_textures_[i] = name;
    bound_texture_targets_[i] = target;
  }
}

// Writes the parameters of every sampler whose state block differs from the one last applied.
// sampler_valid_ covers the first pass, when there is nothing to compare with.
void renderer::apply_samplers(const device_state& s) {
  if (seen_[group_samplers] == s.changes[group_samplers]) return;
  seen_[group_samplers] = s.changes[group_samplers];
  static const bool aniso = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                            epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  for (std::size_t i = 0; i < D3D_MAX_SAMPLERS; ++i) {
    const auto& v = s.sampler[i];
    if (sampler_valid_[i] && applied_samplers_[i] == v) continue;
    const GLuint smp = samplers_[i];
    const DWORD mag = v[D3DSAMP_MAGFILTER], min = v[D3DSAMP_MINFILTER], mip = v[D3DSAMP_MIPFILTER];
    glSamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, mag == D3DTEXF_POINT || mag == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR);
    const bool min_linear = !(min == D3DTEXF_POINT || min == D3DTEXF_NONE);
    // GL folds D3D's min and mip filters into one value. Linear min with no mip filter gives
    // GL_LINEAR, with point mips GL_LINEAR_MIPMAP_NEAREST, and with linear mips
    // GL_LINEAR_MIPMAP_LINEAR. Anisotropic counts as linear here and gets its strength below.
    GLint min_filter = min_linear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT) min_filter = min_linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip >= D3DTEXF_LINEAR) min_filter = min_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, min_filter);
    glSamplerParameteri(smp, GL_TEXTURE_WRAP_S, static_cast<GLint>(address(v[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(smp, GL_TEXTURE_WRAP_T, static_cast<GLint>(address(v[D3DSAMP_ADDRESSV])));
    glSamplerParameteri(smp, GL_TEXTURE_WRAP_R, static_cast<GLint>(address(v[D3DSAMP_ADDRESSW])));
    const DWORD b = v[D3DSAMP_BORDERCOLOR];
    const float border[4] = {static_cast<float>((b >> 16) & 0xff) / 255.0f, static_cast<float>((b >> 8) & 0xff) / 255.0f,
                             static_cast<float>(b & 0xff) / 255.0f, static_cast<float>(b >> 24) / 255.0f};
    glSamplerParameterfv(smp, GL_TEXTURE_BORDER_COLOR, border);
    glSamplerParameterf(smp, GL_TEXTURE_LOD_BIAS, std::bit_cast<float>(v[D3DSAMP_MIPMAPLODBIAS]));
    // D3D's MAXMIPLEVEL is the index of the largest level allowed, so it is a lower limit on GL's
    // level of detail: 2 keeps levels 0 and 1 out of use.
    glSamplerParameterf(smp, GL_TEXTURE_MIN_LOD, static_cast<float>(v[D3DSAMP_MAXMIPLEVEL]));
    if (aniso) {
      // The degree is set to 1 unless a filter asks for anisotropy, which undoes an earlier
      // setting on the same sampler. The clamp keeps a state of 0 from reaching GL, which rejects
      // values below 1.
      const float a = (min == D3DTEXF_ANISOTROPIC || mag == D3DTEXF_ANISOTROPIC)
                          ? static_cast<float>(std::clamp<DWORD>(v[D3DSAMP_MAXANISOTROPY], 1, 16))
                          : 1.0f;
      glSamplerParameterf(smp, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
    }
    applied_samplers_[i] = v;
    sampler_valid_[i] = true;
  }
}

// The element buffer binding belongs to the vertex array in GL, so its record has to switch along
// with it. element_serial points at the record for the array being bound; for cached arrays that
// lies inside the map entry, so another array must be bound before the entry is erased.
void renderer::bind_vertex_array(unsigned name, unsigned* element_serial) {
  if (bound_vertex_array_ != name) {
    glBindVertexArray(name);
    bound_vertex_array_ = name;
  }
  element_serial_ = element_serial;
}

void renderer::clear_vertex_arrays() {
  // Falls back to the default array first. GL would unbind a deleted array on its own, but
  // bound_vertex_array_ and element_serial_ would still refer to the erased entry.
  bind_vertex_array(vao_, &default_element_serial_);
  for (auto& [key, va] : vertex_arrays_) glDeleteVertexArrays(1, &va.name);
  vertex_arrays_.clear();
}

// A vertex array keeps a deleted buffer alive in GL; it goes with it.
void renderer::drop_vertex_arrays_of_deleted_buffers() {
  const std::vector<unsigned>& deleted = deleted_buffer_serials();
  if (deleted_buffers_seen_ == deleted.size()) return;
  // The list of deleted serials is read from where the last scan stopped, so each deletion is
  // looked at once. If 10 were seen and the list now holds 12, only entries 10 and 11 are
  // searched.
  const std::size_t from = deleted_buffers_seen_;
  deleted_buffers_seen_ = deleted.size();
  if (vertex_arrays_.empty()) return;
  auto dead = [&](unsigned serial) {
    return std::find(deleted.begin() + static_cast<std::ptrdiff_t>(from), deleted.end(), serial) != deleted.end();
  };
  for (auto it = vertex_arrays_.begin(); it != vertex_arrays_.end();) {
    bool uses_dead = dead(it->second.element_serial);
    // Word 0 of a key is the declaration; after it come groups of three, with the buffer serial
    // first. Stepping by 3 from 1 visits the serials at 1, 4, 7 and skips offsets and strides,
    // which could equal a serial by chance.
    for (unsigned i = 1; i < it->first.count && !uses_dead; i += 3) uses_dead = dead(it->first.words[i]);
    if (!uses_dead) {
      ++it;
      continue;
    }
    if (bound_vertex_array_ == it->second.name) bind_vertex_array(vao_, &default_element_serial_);
    glDeleteVertexArrays(1, &it->second.name);
    it = vertex_arrays_.erase(it);
  }
}

// Points the bound vertex array's attributes at the stream buffers, or at the user-pointer buffer.
// enabled_now must hold the mask of arrays already enabled in that same vertex array and is
// updated to the new mask. Elements without a shader location or a bound stream are left out and
// read a constant instead.
void renderer::specify_attributes(const device_state& s, const draw_call& call, std::uint32_t& enabled_now) {
  const vertex_declaration_impl* decl = s.declaration;
  const bool up = call.up_vertices != nullptr;
  std::uint32_t enabled = 0;
  GLuint bound_buffer = 0;
  for (const auto& e : decl->elements()) {
    const int loc = attrib_location(e.Usage, e.UsageIndex);
    // When two elements map to the same location, the first one wins.
    if (loc < 0 || (enabled & (1u << loc))) continue;
    GLuint name = 0;
    std::size_t offset = e.Offset;
    GLsizei stride = 0;
    if (up) {
      // User-pointer draws supply a single vertex block, which acts as stream 0.
      if (e.Stream != 0) continue;
      name = up_vertex_buffer_;
      stride = static_cast<GLsizei>(call.up_stride);
    } else {
      const stream_source& st = s.streams[e.Stream];
      if (!st.buffer) continue;
      name = st.buffer->storage().gl_buffer().name();
      // Both offsets are in bytes: an element at 12 in a stream that starts at 256 is read from
      // 268.
      offset += st.offset;
      stride = static_cast<GLsizei>(st.stride);
    }
    // glVertexAttribPointer captures the buffer bound at that moment, so the right one must be
    // bound first; neighbouring elements from the same stream share the bind.
    if (name != bound_buffer) {
      glBindBuffer(GL_ARRAY_BUFFER, name);
      bound_buffer = name;
    }
    const attrib_format f = attrib_of(e.Type);
    glVertexAttribPointer(static_cast<GLuint>(loc), f.size, f.type, f.normalized, stride,
                          reinterpret_cast<const void*>(offset));
    enabled |= 1u << loc;
  }
  for (GLuint loc = 0; loc < static_cast<GLuint>(attrib_count); ++loc) {
    const bool want = (enabled >> loc) & 1u, have = (enabled_now >> loc) & 1u;
    if (want && !have) glEnableVertexAttribArray(loc);
    if (!want && have) {
      // The shader now reads the constant for this location, so it is set back to its default.
      glDisableVertexAttribArray(loc);
      default_attrib(loc);
    }
  }
  enabled_now = enabled;
}

// Takes one of three routes: user-pointer data goes through the default vertex array, a layout
// that fits a key gets a cached array that later draws merely bind, and other layouts are
// specified again in the default array.
bool renderer::apply_vertex_input(const device_state& s, const draw_call& call) {
  const vertex_declaration_impl* decl = s.declaration;
  if (call.up_vertices) {
    const std::size_t bytes = static_cast<std::size_t>(call.up_vertex_count) * call.up_stride;
    bind_vertex_array(vao_, &default_element_serial_);
    glBindBuffer(GL_ARRAY_BUFFER, up_vertex_buffer_);
    // Fresh storage each time, so earlier draws keep theirs.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), call.up_vertices, GL_STREAM_DRAW);
    // The default array now describes the user data, so the next draw from stream buffers has to
    // choose its vertex array again even if the device state stayed the same.
    seen_[group_vertex_input] = dirty();
    specify_attributes(s, call, enabled_attribs_);
    return true;
  }
  if (seen_[group_vertex_input] == s.changes[group_vertex_input]) return true;
  seen_[group_vertex_input] = s.changes[group_vertex_input];
  // Runs before the lookup, so that the search below does not meet arrays that still refer to
  // deleted buffers.
  drop_vertex_arrays_of_deleted_buffers();
  vertex_array_key key;
  key.words[key.count++] = decl->serial();
  std::uint32_t streams = 0;
  // Collects the streams the declaration reads. Streams it does not use stay out of the key, so
  // changing them still finds the same array.
  for (const auto& e : decl->elements()) streams |= 1u << (e.Stream & 31);
  bool cacheable = std::popcount(streams) <= static_cast<int>(cached_streams);
  for (unsigned i = 0; cacheable && i < 32; ++i) {
    if (!((streams >> i) & 1u)) continue;
    if (i >= s.streams.size()) {
      cacheable = false;
      break;
    }
    const stream_source& st = s.streams[i];
    // The key uses serials because GL can reuse the name of a deleted buffer. Declaration 7 with
    // one stream of serial 12, offset 0 and stride 32 gives the words 7, 12, 0, 32; a stream
    // without a buffer has serial 0.
    key.words[key.count++] = st.buffer ? st.buffer->storage().gl_buffer().serial() : 0;
    key.words[key.count++] = st.offset;
    key.words[key.count++] = st.stride;
  }
  if (!cacheable) {
    bind_vertex_array(vao_, &default_element_serial_);
    specify_attributes(s, call, enabled_attribs_);
    return true;
  }
  auto it = vertex_arrays_.find(key);
  if (it == vertex_arrays_.end()) {
    // Layouts that come and go (fresh buffers each level) must not pile up.
    if (vertex_arrays_.size() >= 1024) clear_vertex_arrays();
    vertex_array va;
    glGenVertexArrays(1, &va.name);
    it = vertex_arrays_.emplace(key, va).first;
    bind_vertex_array(va.name, &it->second.element_serial);
    // A new vertex array has no arrays enabled, so it starts from an empty mask rather than
    // enabled_attribs_, which describes the default one.
    std::uint32_t none = 0;
    specify_attributes(s, call, none);
    return true;
  }
  bind_vertex_array(it->second.name, &it->second.element_serial);
  return true;
}

// Returns false when no program could be built, and the draw is then dropped. Must follow
// apply_targets, since the uniforms take the target's height from target_height_.
bool renderer::apply_program(device_state& s) {
  program* p = programs_->get(s);
  if (!p) return false;
  if (current_program_ != p->name) {
    glUseProgram(p->name);
    current_program_ = p->name;
  }
  programs_->update_uniforms(*p, s, s.render_target->width(), target_height_);
  return true;
}

// Brings GL up to date and issues one draw call. Targets come before viewport and viewport before
// scissor, because each can dirty the next. Vertex input comes before any index buffer is bound,
// because that binding goes into the current vertex array.
void renderer::draw(device_state& s, const draw_call& call) {
  if (!context_usable() || !s.render_target || !s.declaration) return;
  apply_targets(s);
  apply_viewport(s);
  apply_scissor(s);
  apply_blend(s);
  apply_depth_stencil(s);
  apply_raster(s);
  if (!apply_program(s)) return;
  apply_textures(s);
  apply_samplers(s);
  apply_vertex_input(s, call);
  const GLenum mode = primitive_mode(call.type);
  const GLsizei count = vertex_count(call.type, call.primitive_count);
  if (!call.indexed) {
    glDrawArrays(mode, call.up_vertices ? 0 : static_cast<GLint>(call.start_vertex), count);
  } else if (call.up_indices) {
    const std::size_t index_size = call.up_index_format == D3DFMT_INDEX32 ? 4 : 2;
    // This replaces the element buffer of the current vertex array, so its recorded serial is
    // zeroed below. Without that, a later draw with the earlier index buffer would skip its bind
    // and read these indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, up_index_buffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(index_size * static_cast<std::size_t>(count)),
                 call.up_indices, GL_STREAM_DRAW);
    *element_serial_ = 0;
    glDrawElements(mode, count, index_size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
  } else {
    const index_buffer_impl* ib = s.indices;
    const gl::buffer& b = ib->storage().gl_buffer();
    if (*element_serial_ != b.serial()) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.name());
      *element_serial_ = b.serial();
    }
    const std::size_t index_size = ib->format() == D3DFMT_INDEX32 ? 4 : 2;
    // The start index becomes a byte offset: 6 with 16-bit indices is 12. GL adds the base vertex
    // to each index after fetching it, so the vertex pointers need not move.
    glDrawElementsBaseVertex(mode, count, index_size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(call.start_index * index_size), call.base_vertex);
  }
  ++draws_;
}

// glClear ignores the viewport but obeys the scissor and the write masks. Each area is therefore
// cut down to a scissor rectangle and the masks are opened first. Depth and stencil flags are
// ignored when no depth surface is set.
void renderer::clear(device_state& s, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                     DWORD stencil) {
  if (!context_usable() || !s.render_target) return;
  apply_targets(s);
  apply_viewport(s);
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    mask |= GL_COLOR_BUFFER_BIT;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(static_cast<float>((colour >> 16) & 0xff) / 255.0f, static_cast<float>((colour >> 8) & 0xff) / 255.0f,
                 static_cast<float>(colour & 0xff) / 255.0f, static_cast<float>(colour >> 24) / 255.0f);
  }
  if ((flags & D3DCLEAR_ZBUFFER) && s.depth_stencil) {
    mask |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    glClearDepth(std::clamp(z, 0.0f, 1.0f));
  }
  if ((flags & D3DCLEAR_STENCIL) && s.depth_stencil) {
    mask |= GL_STENCIL_BUFFER_BIT;
    glStencilMask(0xFF);
    glClearStencil(static_cast<GLint>(stencil & 0xff));
  }
  if (mask) {
    // D3D clears the viewport (and the given rectangles inside it), and
    // only inside the scissor rectangle while that test is on, whatever the
    // write masks say.
    const D3DVIEWPORT9& v = s.viewport;
    LONG vx0 = static_cast<LONG>(v.X), vy0 = static_cast<LONG>(v.Y);
    LONG vx1 = vx0 + static_cast<LONG>(v.Width), vy1 = vy0 + static_cast<LONG>(v.Height);
    if (s.render[D3DRS_SCISSORTESTENABLE]) {
      vx0 = std::max(vx0, s.scissor.left);
      vy0 = std::max(vy0, s.scissor.top);
      vx1 = std::min(vx1, s.scissor.right);
      vy1 = std::min(vy1, s.scissor.bottom);
    }
    // Cuts a rectangle to the allowed area and skips it if nothing is left. With a 640 by 480
    // viewport at the origin, (600, 400)-(700, 500) clears 40 by 80 pixels at (600, 400).
    auto clear_rect = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
      x0 = std::max(x0, vx0);
      y0 = std::max(y0, vy0);
      x1 = std::min(x1, vx1);
      y1 = std::min(y1, vy1);
      if (x1 <= x0 || y1 <= y0) return;
      glScissor(x0, y0, x1 - x0, y1 - y0);
      glClear(mask);
    };
    // A count of 0 clears the whole allowed area, and rects is not read.
    if (count == 0) {
      clear_rect(vx0, vy0, vx1, vy1);
    } else {
      for (DWORD i = 0; i < count; ++i) clear_rect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
  }
  // Clearing wrote the masks; the next draw sends them again.
  if (mask & GL_COLOR_BUFFER_BIT) colour_mask_known_ = false;
  if (mask & GL_DEPTH_BUFFER_BIT) depth_mask_known_ = false;
  if (mask & GL_STENCIL_BUFFER_BIT) stencil_mask_known_ = false;
  // The flags above force the masks to be sent, but only if the apply steps get that far; dirtying
  // the groups stops them from returning early.
  seen_[group_blend] = dirty();
  seen_[group_depth_stencil] = dirty();
  seen_[group_scissor] = dirty();
}

// Copies the back buffer to the window through a temporary read framebuffer, scaling with linear
// filtering when the sizes differ, and swaps.
void renderer::present(const image_ref& back_buffer) {
  if (!context_usable()) return;
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  set_framebuffer_image(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, back_buffer);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Blits are clipped by the scissor, which may still hold a small rectangle from the last draw.
  // The test goes back on afterwards because the other methods count on it being enabled.
  glDisable(GL_SCISSOR_TEST);
  int w = 0, h = 0;
  drawable_size(&w, &h);
  const GLint bw = static_cast<GLint>(back_buffer.width), bh = static_cast<GLint>(back_buffer.height);
  // The back buffer's row 0 is its top; the window's is its bottom.
  glBlitFramebuffer(0, 0, bw, bh, 0, h, w, 0, GL_COLOR_BUFFER_BIT, (bw == w && bh == h) ? GL_NEAREST : GL_LINEAR);
  glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  SDL_GL_SwapWindow(window_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
  seen_[group_scissor] = dirty();
}

// Copies colour between two images, scaling if the rectangles differ in size. Both store their top
// row first, so unlike present it needs no flip.
void renderer::blit(const image_ref& source, const RECT& sr, const image_ref& dest, const RECT& dr, bool linear) {
  if (!context_usable()) return;
  GLuint fbos[2];
  glGenFramebuffers(2, fbos);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbos[0]);
  set_framebuffer_image(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, source);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbos[1]);
  set_framebuffer_image(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, dest);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glDisable(GL_SCISSOR_TEST);
  glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom, GL_COLOR_BUFFER_BIT,
                    linear ? GL_LINEAR : GL_NEAREST);
  glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // Draws go to draw_fbo_, and apply_targets does not bind it again while the targets are
  // unchanged.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
  glDeleteFramebuffers(2, fbos);
  seen_[group_scissor] = dirty();
}

// Fills a rectangle of any colour image by clearing under a scissor, so it relies on the scissor
// test being on. The colour mask is opened because glClear obeys it, and is then marked unknown so
// the next draw restores its own.
void renderer::fill(const image_ref& image, const RECT& r, D3DCOLOR colour) {
  if (!context_usable()) return;
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  set_framebuffer_image(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, image);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
  glClearColor(static_cast<float>((colour >> 16) & 0xff) / 255.0f, static_cast<float>((colour >> 8) & 0xff) / 255.0f,
               static_cast<float>(colour & 0xff) / 255.0f, static_cast<float>(colour >> 24) / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
  glDeleteFramebuffers(1, &fbo);
  colour_mask_known_ = false;
  seen_[group_blend] = dirty();
  seen_[group_scissor] = dirty();
}

}  // namespace port::d3d9::gl
