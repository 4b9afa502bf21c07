// Quads per second through the quad batch on the device, against the same
// quads written and drawn straight with GL in the same run: small textured
// quads (4 x 4 pixels) so the rasteriser does not dominate, in runs of one
// texture (the GUI's usual case) and changing texture every 8 quads.
//
//   LIBGL_ALWAYS_SOFTWARE=1 ./bench_d3d9_quad_batch
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/quads/quad_batch.h"
#include "port/d3d9.h"
#include "port/d3dx9.h"
#include "d3d9_contexts.h"

namespace {

// Times a frame of 1024 small quads drawn through krel::quad_batch and again with direct GL calls.
// Both benchmarks take positions from quad_x and quad_y and switch between two textures by the
// same rule, so the argument, the length of a texture run, means the same on each side. The shared
// world sets up both contexts and leaves the GL one current, so each benchmark selects its own
// before drawing.
constexpr int size = 256;
constexpr int quads_per_frame = 1024;

// 20 bytes, with the texture coordinates at 8 and the colour at 16; build_gl's attribute offsets
// depend on this order.
struct quad_vertex {
  float x, y, u, v;
  std::uint32_t colour;
};

// Handles are made from the addresses of effect and textures, so the world has to stay in one
// place; the_world's static provides that.
struct world : bench_d3d9::contexts {
  krel::dx9_device_factory factory;
  krel::dx9_device* dx = nullptr;
  krel::resource_entry<ID3DXEffect> effect{krel::resource_key{0, L"igui"}, nullptr};
  krel::resource_entry<IDirect3DTexture9> textures[2] = {{krel::resource_key{0, L"a"}, nullptr},
                                                          {krel::resource_key{0, L"b"}, nullptr}};
  krel::quad_batch* batch = nullptr;

  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, fbo = 0, colour = 0, gl_textures[2] = {0, 0};
  std::vector<quad_vertex> staging;

  // Runs after the base class has made the device and left its context current. The effect and
  // textures are loaded into their entries before the batch is built on them.
  world() : contexts(size, size, false) {
    factory.present_parameters = params;
    dx = new krel::dx9_device(device, &factory);
    ID3DXBuffer* errors = nullptr;
    if (FAILED(D3DXCreateEffectFromFileA(device, KREL_SOURCE_DIR "/content/shader/igui.fx", nullptr, nullptr,
                                         D3DXFX_NOT_CLONEABLE, nullptr, &effect.second, &errors)))
      std::abort();
    for (auto& t : textures) {
      device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t.second, nullptr);
      D3DLOCKED_RECT lr{};
      t.second->LockRect(0, &lr, nullptr, 0);
      // 64 bytes are 16 texels of 4. All four channels get the same value, as in the GL texture,
      // so channel order makes no difference.
      for (int y = 0; y < 16; ++y) std::memset(static_cast<char*>(lr.pBits) + y * lr.Pitch, 0xC0, 64);
      t.second->UnlockRect(0);
    }
    batch = new krel::quad_batch(dx, krel::resource_handle<ID3DXEffect>(&effect));

    use_gl();
    build_gl();
  }

  // Leaves the program, vertex array, vertex buffer, blend state and framebuffer bound;
  // BM_gl_quads draws with them and binds just textures.
  void build_gl() {
    const char* vs =
        "#version 330 core\n"
        "uniform vec4 screen;\n"
        "layout(location = 0) in vec2 p;\n"
        "layout(location = 7) in vec2 t;\n"
        "layout(location = 5) in vec4 c;\n"
        "out vec2 uv; out vec4 colour;\n"
        "void main() { gl_Position = vec4(p.x * screen.x + screen.z, p.y * screen.y + screen.w, 0.0, 1.0);"
        " uv = t; colour = c; }\n";
    const char* fs =
        "#version 330 core\n"
        "uniform sampler2D tex;\n"
        "in vec2 uv; in vec4 colour;\n"
        "out vec4 o;\n"
        "void main() { o = texture(tex, uv) * colour; }\n";
    program = bench_d3d9::link_program(vs, fs);
    glUseProgram(program);
    // Scale and offset from pixels to clip space, with y pointing down: (0, 0) maps to (-1, 1) and
    // (128, 64) to (0, 0.5).
    glUniform4f(glGetUniformLocation(program, "screen"), 2.0f / size, -2.0f / size, -1.0f, 1.0f);
    glUniform1i(glGetUniformLocation(program, "tex"), 0);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(quad_vertex), nullptr);
    glVertexAttribPointer(7, 2, GL_FLOAT, GL_FALSE, sizeof(quad_vertex), reinterpret_cast<void*>(8));
    // BGRA order makes a 0xAARRGGBB value arrive as red, green, blue, alpha on a little-endian
    // machine, and normalising maps 255 to 1.
    glVertexAttribPointer(5, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(quad_vertex), reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(7);
    glEnableVertexAttribArray(5);
    // Indices for 128 quads never change, so they are built once. Quad 1 gives 4, 5, 6, 4, 6, 7;
    // the highest index is 511, well within 16 bits.
    std::vector<std::uint16_t> indices;
    for (std::uint16_t q = 0; q < 128; ++q)
      for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(q * 4 + i));
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 2, indices.data(), GL_STATIC_DRAW);
    std::vector<std::uint32_t> texels(16 * 16, 0xC0C0C0C0u);
    glGenTextures(2, gl_textures);
    for (GLuint t : gl_textures) {
      glBindTexture(GL_TEXTURE_2D, t);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glViewport(0, 0, size, size);
    // Room for the largest run, so filling the vector in the timed loop never allocates.
    staging.reserve(128 * 4);
  }

};

world& the_world() {
  static world w;
  return w;
}

// Quads fill rows of 64 from the left. Number 65 lands at (4, 4), and the last, 1023, at (252,
// 60), so none overlap.
float quad_x(int i) { return static_cast<float>((i * 4) % size); }
float quad_y(int i) { return static_cast<float>(((i * 4) / size * 4) % size); }

void BM_quad_batch(benchmark::State& state) {
  world& w = the_world();
  w.use_device();
  // Quads per texture run. With 1024, i / run stays 0 and one texture serves the frame; with 8 the
  // texture flips after every eighth quad.
  const int run = static_cast<int>(state.range(0));
  for (auto _ : state) {
    w.device->BeginScene();
    w.batch->begin();
    for (int i = 0; i < quads_per_frame; ++i)
      w.batch->add_quad(0xFFFFFFFFu, krel::resource_handle<IDirect3DTexture9>(&w.textures[(i / run) & 1]), 0, 0, 1,
                        1, quad_x(i), quad_y(i), 4, 4);
    w.batch->end();
    w.device->EndScene();
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * quads_per_frame);
}
BENCHMARK(BM_quad_batch)->Arg(quads_per_frame)->Arg(8);

// The same quads: vertices written on the CPU, the buffer orphaned per run
// of up to 128 quads, one indexed draw per run.
void BM_gl_quads(benchmark::State& state) {
  world& w = the_world();
  w.use_gl();
  const int run = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int i = 0;
    while (i < quads_per_frame) {
      const int texture = (i / run) & 1;
      w.staging.clear();
      int n = 0;
      // A run ends at 128 quads, the limit of the index buffer, at the end of the frame or at a
      // texture change. That makes 8 draws of 128 quads for argument 1024 and 128 draws of 8 for
      // argument 8.
      for (; n < 128 && i < quads_per_frame && ((i / run) & 1) == texture; ++n, ++i) {
        const float x = quad_x(i), y = quad_y(i);
        w.staging.push_back({x, y, 0, 0, 0xFFFFFFFFu});
        w.staging.push_back({x + 4, y, 1, 0, 0xFFFFFFFFu});
        w.staging.push_back({x + 4, y + 4, 1, 1, 0xFFFFFFFFu});
        w.staging.push_back({x, y + 4, 0, 1, 0xFFFFFFFFu});
      }
      glBindTexture(GL_TEXTURE_2D, w.gl_textures[texture]);
      // A null pointer at full size lets the driver supply fresh storage instead of waiting for
      // the previous draw to finish reading. It acts on the buffer build_gl left bound.
      glBufferData(GL_ARRAY_BUFFER, 128 * 4 * sizeof(quad_vertex), nullptr, GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(w.staging.size() * sizeof(quad_vertex)),
                      w.staging.data());
      // Each run's vertices start at 0 in the buffer, so the first n * 6 indices always fit.
      glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr);
    }
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * quads_per_frame);
}
BENCHMARK(BM_gl_quads)->Arg(quads_per_frame)->Arg(8);

}  // namespace
