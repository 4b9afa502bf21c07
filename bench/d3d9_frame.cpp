// A realistic frame through the Direct3D 9 layer against the same frame
// written by hand in GL, in one run: 500 textured boxes, each with its own
// texture, vertex and index buffer and world matrix, inside one effect pass
// (or through SetTransform on the fixed-function pipeline). The GL side makes
// only the calls that work needs: a texture bind, a vertex array bind, the
// world matrix upload and the draw.
//
//   GALLIUM_NOOP=1 ./bench_d3d9_frame      (the API's CPU cost)
//   ./bench_d3d9_frame                     (llvmpipe rasterising)
//   scripts/bench-device runs both and prints the ratios.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "d3d9_contexts.h"
#include "port/d3dx9.h"

namespace {

// Draws one scene of 500 boxes through three paths: a D3DX effect, the fixed-function pipeline and
// plain GL. The world struct builds both sides from the same make_box, texel and world_of data, so
// that they differ in the calls made and not in the content. Its constructor leaves the GL context
// current, so each benchmark selects its own context before it calls a frame method. The frame
// methods set little state themselves and rely on what the constructor and build_gl left bound.
constexpr UINT width = 320, height = 240;
constexpr int objects = 500;
constexpr int kinds = 8;  // distinct meshes and textures, cycled per object
constexpr int texture_size = 16;

// 32 bytes, with the normal at byte 12 and the texture coordinates at byte 24. The order is the
// one fvf describes, and build_gl repeats the offset 24 by hand, so a change here must reach both.
struct vertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};

constexpr DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// A unit box, four vertices per face.
void make_box(float depth, std::vector<vertex>& v, std::vector<WORD>& idx) {
  // Each normal also serves as the centre of its face, so the box spans -1 to 1 in x and y and
  // -depth to depth in z. Faces share no vertices because each needs its own normal and texture
  // corners.
  const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (int f = 0; f < 6; ++f) {
    const float* d = n[f];
    // Two axes across the face.
    const float a[3] = {d[1] != 0 ? 1.0f : d[2] != 0 ? 1.0f : 0.0f, 0, d[0] != 0 ? 1.0f : 0.0f};
    // With a, this gives two axes perpendicular to the normal: x and y for the z faces, z and y
    // for the x faces, x and z for the y faces.
    const float b[3] = {0, d[1] != 0 ? 0.0f : 1.0f, d[1] != 0 ? 1.0f : 0.0f};
    // Indices count from the vertices already in v, so each face refers to its own four. A box
    // ends with 24 vertices and 36 indices.
    const auto base = static_cast<WORD>(v.size());
    for (int k = 0; k < 4; ++k) {
      // Bit 0 of k picks the side along a and bit 1 the side along b, so the corners run (-,-),
      // (+,-), (-,+), (+,+) and the texture coordinates follow as 0 or 1.
      const float s = (k & 1) ? 1.0f : -1.0f, t = (k & 2) ? 1.0f : -1.0f;
      v.push_back({d[0] + s * a[0] + t * b[0], d[1] + s * a[1] + t * b[1], (d[2] + s * a[2] + t * b[2]) * depth,
                   d[0], d[1], d[2], (s + 1) / 2, (t + 1) / 2});
    }
    // Clockwise seen from outside, D3D's front faces.
    const float out = (a[1] * b[2] - a[2] * b[1]) * d[0] + (a[2] * b[0] - a[0] * b[2]) * d[1] +
                      (a[0] * b[1] - a[1] * b[0]) * d[2];
    // The sign of out tells whether a x b points along the normal, which decides the order that is
    // clockwise from outside. The face (0, 0, -1) has a = x and b = y, so out is -1 and it takes
    // 0, 2, 1: lower left, upper left, lower right. Getting this wrong for a face would have it
    // culled.
    const WORD cw[6] = {0, 2, 1, 2, 3, 1}, ccw[6] = {0, 1, 2, 2, 1, 3};
    for (WORD i : out < 0 ? cw : ccw) idx.push_back(static_cast<WORD>(base + i));
  }
}

// A checkerboard of 4 x 4 texel squares in the kind's colour and a half-bright version of it; kind
// must be below kinds.
DWORD texel(int kind, int x, int y) {
  const DWORD c[kinds] = {0xffd04030, 0xff30a040, 0xff3050d0, 0xffd0c030,
                          0xffc040c0, 0xff40c0c0, 0xffe08020, 0xff909090};
  // One shift halves all channels at once, and the mask drops the bit each channel receives from
  // its neighbour. 0xffd04030 shifts to 0x7fe82018, is masked to 0x00682018 and gets its alpha
  // back as 0xff682018.
  return ((x / 4 + y / 4) & 1) ? c[kind] : (c[kind] >> 1 & 0x007f7f7f) | 0xff000000;
}

// Lays the objects out in 25 columns and 20 rows directly in clip space, from (-0.9, -0.9) for
// object 0 to (0.9, 0.81) for object 499. At scale 0.03 a box is 0.06 wide against a spacing of
// 0.075, so neighbours don't overlap. The translation sits in the fourth row, as Direct3D's row
// vectors need.
D3DMATRIX world_of(int i) {
  const int col = i % 25, row = i / 25;
  const float s = 0.03f;
  D3DMATRIX m{};
  m._11 = s;
  m._22 = s;
  m._33 = s;
  m._41 = -0.9f + 0.075f * static_cast<float>(col);
  m._42 = -0.9f + 0.09f * static_cast<float>(row);
  m._43 = 0.5f;
  m._44 = 1;
  return m;
}

D3DMATRIX identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

// GLSL shader bodies inside effect-file syntax. The krel_ names are not declared in the text, so
// the effect compiler has to supply them. The parameter and technique names must match the lookups
// in world's constructor.
const char* effect_text = R"(
float4x4 matrix_view_projection;
float4x4 matrix_world;
float mesh_alpha = 1.0;
texture tex_0;
sampler2D s_diffuse = sampler_state {
  Texture = <tex_0>; MinFilter = Linear; MagFilter = Linear; AddressU = Wrap; AddressV = Wrap;
};
vertex_shader vs_mesh {
  out vec2 uv;
  void main() {
    gl_Position = matrix_view_projection * (matrix_world * krel_in_position);
    uv = krel_in_texcoord0.xy;
  }
}
pixel_shader ps_mesh {
  in vec2 uv;
  void main() { krel_frag_color = vec4(texture(s_diffuse, uv).rgb, mesh_alpha); }
}
technique opaque {
  pass p0 {
    ZEnable = true; ZWriteEnable = true; CullMode = CCW; AlphaBlendEnable = false;
    VertexShader = vs_mesh; PixelShader = ps_mesh;
  }
}
)";

// The GL side's program: the effect's shaders as a GL programmer would write
// them, with D3D's clip depth mapped the same way.
const char* gl_vs = R"(#version 330 core
layout(location = 0) in vec4 position;
layout(location = 7) in vec4 texcoord;
uniform mat4 matrix_view_projection;
uniform mat4 matrix_world;
out vec2 uv;
void main() {
  vec4 p = matrix_view_projection * (matrix_world * position);
  gl_Position = vec4(p.x, -p.y, 2.0 * p.z - p.w, p.w);
  uv = texcoord.xy;
}
)";
// Computes the same colour as ps_mesh; if one changes without the other, the two sides no longer
// do equal shading work.
const char* gl_fs = R"(#version 330 core
in vec2 uv;
uniform sampler2D s_diffuse;
uniform float mesh_alpha;
out vec4 colour;
void main() { colour = vec4(texture(s_diffuse, uv).rgb, mesh_alpha); }
)";

struct world {
  // Must stay ahead of the members and code that need a device: it creates both contexts and ends
  // with the device's one current, so the constructor can make Direct3D calls at once.
  bench_d3d9::contexts c{width, height, true};
  std::array<IDirect3DVertexBuffer9*, kinds> vb{};
  std::array<IDirect3DIndexBuffer9*, kinds> ib{};
  std::array<IDirect3DTexture9*, kinds> tex{};
  ID3DXEffect* effect = nullptr;
  // Looked up once, so that no search by name falls into the timed frames.
  D3DXHANDLE h_world = nullptr, h_tex = nullptr, h_alpha = nullptr, h_vp = nullptr;
  // Computed ahead of time and read by both sides, which keeps matrix building out of the
  // measurement.
  std::array<D3DMATRIX, objects> worlds{};
  // One pair of counts serves all kinds, because make_box yields 24 vertices and 12 triangles
  // whatever the depth.
  UINT vertex_count = 0, primitive_count = 0;

  GLuint program = 0, fbo = 0, colour = 0, depth = 0;
  GLint loc_world = -1, loc_vp = -1;
  std::array<GLuint, kinds> vao{}, vbo{}, ebo{}, gl_tex{};

  world() {
    for (int i = 0; i < objects; ++i) worlds[static_cast<std::size_t>(i)] = world_of(i);
    IDirect3DDevice9* d = c.device;
    for (int k = 0; k < kinds; ++k) {
      std::vector<vertex> v;
      std::vector<WORD> idx;
      // Depths run from 0.5 for kind 0 to 1.2 for kind 7; build_gl repeats the formula and has to
      // agree.
      make_box(0.5f + 0.1f * static_cast<float>(k), v, idx);
      vertex_count = static_cast<UINT>(v.size());
      primitive_count = static_cast<UINT>(idx.size() / 3);
      const auto ks = static_cast<std::size_t>(k);
      void* p = nullptr;
      d->CreateVertexBuffer(static_cast<UINT>(v.size() * sizeof(vertex)), D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED,
                            &vb[ks], nullptr);
      vb[ks]->Lock(0, 0, &p, 0);
      std::memcpy(p, v.data(), v.size() * sizeof(vertex));
      vb[ks]->Unlock();
      d->CreateIndexBuffer(static_cast<UINT>(idx.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                           &ib[ks], nullptr);
      ib[ks]->Lock(0, 0, &p, 0);
      std::memcpy(p, idx.data(), idx.size() * 2);
      ib[ks]->Unlock();
      d->CreateTexture(texture_size, texture_size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex[ks], nullptr);
      D3DLOCKED_RECT r{};
      tex[ks]->LockRect(0, &r, nullptr, 0);
      // Pitch is the row length in bytes and may exceed the 64 bytes of 16 texels, so rows are
      // found through it; dividing by 4 turns bytes into DWORD steps.
      for (int y = 0; y < texture_size; ++y)
        for (int x = 0; x < texture_size; ++x)
          static_cast<DWORD*>(r.pBits)[y * r.Pitch / 4 + x] = texel(k, x, y);
      tex[ks]->UnlockRect(0);
    }
    ID3DXBuffer* errors = nullptr;
    if (D3DXCreateEffect(d, effect_text, static_cast<UINT>(std::strlen(effect_text)), nullptr, nullptr, 0, nullptr,
                         &effect, &errors) != D3D_OK) {
      // The error buffer can be null even when creation fails, hence the test before printing.
      if (errors) std::fprintf(stderr, "%s\n", static_cast<const char*>(errors->GetBufferPointer()));
      std::abort();
    }
    h_world = effect->GetParameterByName(nullptr, "matrix_world");
    h_tex = effect->GetParameterByName(nullptr, "tex_0");
    h_alpha = effect->GetParameterByName(nullptr, "mesh_alpha");
    h_vp = effect->GetParameterByName(nullptr, "matrix_view_projection");
    effect->SetTechnique(effect->GetTechniqueByName("opaque"));
    // The frame methods never set the vertex format, so this setting has to last for all device
    // benchmarks.
    d->SetFVF(fvf);
    // Matters to the fixed-function frame: Direct3D 9 starts with lighting on, and without any
    // light the boxes would come out dark.
    d->SetRenderState(D3DRS_LIGHTING, FALSE);

    // GL objects belong to the current context, so the switch must come before build_gl creates
    // them.
    c.use_gl();
    build_gl();
  }

  // Creates the GL copies of the meshes and textures and an offscreen target, then leaves program,
  // framebuffer, depth and cull state set for gl_frame, which does not set them again.
  void build_gl() {
    program = bench_d3d9::link_program(gl_vs, gl_fs);
    loc_world = glGetUniformLocation(program, "matrix_world");
    loc_vp = glGetUniformLocation(program, "matrix_view_projection");
    glUseProgram(program);
    // Uniform calls act on the program in use, so they follow glUseProgram. The alpha of 1 equals
    // the effect's default.
    glUniform1i(glGetUniformLocation(program, "s_diffuse"), 0);
    glUniform1f(glGetUniformLocation(program, "mesh_alpha"), 1.0f);
    glGenVertexArrays(kinds, vao.data());
    glGenBuffers(kinds, vbo.data());
    glGenBuffers(kinds, ebo.data());
    glGenTextures(kinds, gl_tex.data());
    for (int k = 0; k < kinds; ++k) {
      const auto ks = static_cast<std::size_t>(k);
      std::vector<vertex> v;
      std::vector<WORD> idx;
      make_box(0.5f + 0.1f * static_cast<float>(k), v, idx);
      // Bound before the buffers because the vertex array records the attribute pointers and the
      // index buffer; gl_frame then needs a single bind per mesh.
      glBindVertexArray(vao[ks]);
      glBindBuffer(GL_ARRAY_BUFFER, vbo[ks]);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(vertex)), v.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo[ks]);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(vertex), nullptr);
      // Skips the six floats of position and normal. The normal is not passed on, since the shader
      // has no use for it.
      glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, sizeof(vertex), reinterpret_cast<void*>(24));
      glEnableVertexAttribArray(0);
      glEnableVertexAttribArray(7);
      std::vector<DWORD> pixels;
      for (int y = 0; y < texture_size; ++y)
        for (int x = 0; x < texture_size; ++x) pixels.push_back(texel(k, x, y));
      glBindTexture(GL_TEXTURE_2D, gl_tex[ks]);
      // The packed reversed type reads each 32-bit value as ARGB, the layout texel returns,
      // whatever the machine's byte order.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture_size, texture_size, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                   pixels.data());
      // GL's default minification filter expects mipmaps; with level 0 alone the texture would be
      // incomplete and not sample properly.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glBindVertexArray(0);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal is also Direct3D's default depth test, whereas GL starts with less.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);  // D3D's clockwise faces, with y flipped
    glActiveTexture(GL_TEXTURE0);
  }

  // Draws the scene inside one effect pass; the device's context must be current. The
  // view-projection matrix is set once, before the pass begins, and each object changes just its
  // world matrix and texture.
  void device_effect_frame() {
    IDirect3DDevice9* d = c.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff202040, 1.0f, 0);
    d->BeginScene();
    const D3DMATRIX vp = identity();
    effect->SetMatrix(h_vp, reinterpret_cast<const D3DXMATRIX*>(&vp));
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    for (int i = 0; i < objects; ++i) {
      const auto k = static_cast<std::size_t>(i % kinds);
      effect->SetMatrix(h_world, reinterpret_cast<const D3DXMATRIX*>(&worlds[static_cast<std::size_t>(i)]));
      effect->SetTexture(h_tex, tex[k]);
      d->SetStreamSource(0, vb[k], 0, sizeof(vertex));
      d->SetIndices(ib[k]);
      // Parameters changed inside an open pass reach the device with this call. Without it the
      // draw would use the previous object's matrix and texture.
      effect->CommitChanges();
      d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertex_count, 0, primitive_count);
    }
    effect->EndPass();
    effect->End();
    d->EndScene();
  }

  // The same objects without the effect. View and projection are left at their identity defaults,
  // so the clip-space positions from world_of pass through unchanged.
  void device_transform_frame() {
    IDirect3DDevice9* d = c.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff202040, 1.0f, 0);
    d->BeginScene();
    for (int i = 0; i < objects; ++i) {
      const auto k = static_cast<std::size_t>(i % kinds);
      d->SetTexture(0, tex[k]);
      d->SetStreamSource(0, vb[k], 0, sizeof(vertex));
      d->SetIndices(ib[k]);
      d->SetTransform(D3DTS_WORLD, &worlds[static_cast<std::size_t>(i)]);
      d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertex_count, 0, primitive_count);
    }
    d->EndScene();
  }

  void gl_frame() {
    // The same colour as the device's clear value 0xff202040, split into channels.
    glClearColor(0x20 / 255.0f, 0x20 / 255.0f, 0x40 / 255.0f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const D3DMATRIX vp = identity();
    // No transpose is needed: a Direct3D matrix in memory has its translation in elements 12 to
    // 14, where GL expects the fourth column.
    glUniformMatrix4fv(loc_vp, 1, GL_FALSE, &vp._11);
    for (int i = 0; i < objects; ++i) {
      const auto k = static_cast<std::size_t>(i % kinds);
      glBindTexture(GL_TEXTURE_2D, gl_tex[k]);
      glBindVertexArray(vao[k]);
      glUniformMatrix4fv(loc_world, 1, GL_FALSE, &worlds[static_cast<std::size_t>(i)]._11);
      // The null pointer is an offset of zero into the index buffer recorded by the bound vertex
      // array.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(primitive_count * 3), GL_UNSIGNED_SHORT, nullptr);
    }
  }
};

// Writes a binary PPM and drops the alpha. The vector must hold width x height pixels, top row
// first; if the file can't be opened, nothing is written.
void write_ppm(const std::string& path, const std::vector<DWORD>& argb) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fprintf(f, "P6\n%u %u\n255\n", width, height);
  for (DWORD p : argb) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                  static_cast<unsigned char>(p)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
}

// With BENCH_D3D9_SHOTS set to a folder, one frame of each side is written
// there (device.ppm, gl.ppm) so the two can be compared by eye.
void write_shots(world& w, const char* folder) {
  w.c.use_device();
  w.device_effect_frame();
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* copy = nullptr;
  w.c.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
  // GetRenderTargetData needs a system-memory surface of the same size and format as its source,
  // so this repeats the back buffer's X8R8G8B8.
  w.c.device->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
  w.c.device->GetRenderTargetData(back, copy);
  D3DLOCKED_RECT r{};
  copy->LockRect(&r, nullptr, D3DLOCK_READONLY);
  std::vector<DWORD> pixels(width * height);
  // Copied row by row, since the surface's pitch may be larger than the 1280 bytes of a packed
  // row.
  for (UINT y = 0; y < height; ++y)
    std::memcpy(&pixels[y * width], static_cast<const char*>(r.pBits) + y * static_cast<UINT>(r.Pitch), width * 4);
  copy->UnlockRect();
  copy->Release();
  back->Release();
  write_ppm(std::string(folder) + "/device.ppm", pixels);
  w.c.use_gl();
  w.gl_frame();
  // GL returns the bottom row first, but the vertex shader negates y, so the rows arrive top first
  // just like the device's.
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
  write_ppm(std::string(folder) + "/gl.ppm", pixels);
}

// Builds the world on the first call from any benchmark, then writes the pictures once if asked.
// Either step leaves the GL context current, so callers must choose theirs afterwards.
world& the_world() {
  static world w;
  static const bool shots = [] {
    if (const char* folder = std::getenv("BENCH_D3D9_SHOTS")) write_shots(w, folder);
    return true;
  }();
  (void)shots;
  return w;
}

void per_object(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * objects);
  // Scaling the count by 1e-9 before the inverted rate gives nanoseconds: 50,000 objects in 0.05 s
  // show as 1000. It must run after the loop, when the iteration count is final.
  state.counters["per_object_ns"] = benchmark::Counter(static_cast<double>(state.iterations() * objects) * 1e-9,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_device_effect_frame(benchmark::State& state) {
  world& w = the_world();
  w.c.use_device();
  for (auto _ : state) {
    w.device_effect_frame();
    // Waits for the drawing to finish, so that its cost falls in the frame that caused it.
    glFinish();
  }
  per_object(state);
}
// Wall time, because llvmpipe rasterises on worker threads that the CPU time of the calling thread
// would miss.
BENCHMARK(BM_device_effect_frame)->UseRealTime();

void BM_device_transform_frame(benchmark::State& state) {
  world& w = the_world();
  w.c.use_device();
  for (auto _ : state) {
    w.device_transform_frame();
    glFinish();
  }
  per_object(state);
}
BENCHMARK(BM_device_transform_frame)->UseRealTime();

void BM_gl_frame(benchmark::State& state) {
  world& w = the_world();
  w.c.use_gl();
  for (auto _ : state) {
    w.gl_frame();
    glFinish();
  }
  per_object(state);
}
BENCHMARK(BM_gl_frame)->UseRealTime();

// The effect side of one object alone: parameters set and committed, no draw.
void BM_device_effect_params(benchmark::State& state) {
  world& w = the_world();
  w.c.use_device();
  UINT passes = 0;
  // The pass is opened once outside the loop, which leaves setting and committing parameters as
  // the timed work.
  w.effect->Begin(&passes, 0);
  w.effect->BeginPass(0);
  int i = 0;
  for (auto _ : state) {
    const auto k = static_cast<std::size_t>(i % kinds);
    w.effect->SetMatrix(w.h_world, reinterpret_cast<const D3DXMATRIX*>(&w.worlds[static_cast<std::size_t>(i)]));
    // Runs from 0.5 to 0.999 with the object, so the value differs from the last one on each call.
    w.effect->SetFloat(w.h_alpha, 0.5f + 0.001f * static_cast<float>(i));
    w.effect->SetTexture(w.h_tex, w.tex[k]);
    w.effect->CommitChanges();
    // Keeps i inside worlds, however many iterations the library chooses.
    i = (i + 1) % objects;
  }
  w.effect->EndPass();
  w.effect->End();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_device_effect_params);

}  // namespace
