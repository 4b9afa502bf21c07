// Cost of the Direct3D 9 layer per draw call and per state change, against
// the same draws issued straight to GL in the same run. Each side has its own
// context on its own hidden window, so neither disturbs the other's state.
// Draws are tiny (one pixel) so the rasteriser does not dominate.
//
//   LIBGL_ALWAYS_SOFTWARE=1 ./bench_d3d9_draw
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "port/d3d9.h"
#include "d3d9_contexts.h"

namespace {

struct tl_vertex {
  float x, y, z, rhw;
  DWORD colour;
};

constexpr int batch = 1000;  // draws between waits for the GPU

struct world : bench_d3d9::contexts {
  IDirect3DVertexBuffer9* vb = nullptr;

  GLuint program = 0, vao = 0, vbo = 0, fbo = 0, colour = 0;

  world() : contexts(64, 64, false) {
    device->CreateVertexBuffer(3 * sizeof(tl_vertex), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vb, nullptr);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    const tl_vertex tri[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF}, {1, 0, 0.5f, 1, 0xFFFFFFFF}, {0, 1, 0.5f, 1, 0xFFFFFFFF}};
    std::memcpy(data, tri, sizeof tri);
    vb->Unlock();
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->SetStreamSource(0, vb, 0, sizeof(tl_vertex));
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    use_gl();
    build_gl();
  }

  void build_gl() {
    const char* vs =
        "#version 330 core\n"
        "layout(location = 0) in vec4 p;\n"
        "layout(location = 5) in vec4 c;\n"
        "out vec4 colour;\n"
        "void main() { gl_Position = vec4(p.x / 32.0 - 1.0, 1.0 - p.y / 32.0, 0.0, 1.0); colour = c; }\n";
    const char* fs =
        "#version 330 core\n"
        "in vec4 colour;\n"
        "out vec4 o;\n"
        "void main() { o = colour; }\n";
    program = bench_d3d9::link_program(vs, fs);
    glUseProgram(program);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const tl_vertex tri[3] = {{0, 0, 0.5f, 1, 0xFFFFFFFF}, {1, 0, 0.5f, 1, 0xFFFFFFFF}, {0, 1, 0.5f, 1, 0xFFFFFFFF}};
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(tl_vertex), nullptr);
    glVertexAttribPointer(5, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(tl_vertex), reinterpret_cast<void*>(16));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(5);
    // The same kind of target the device draws into.
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glViewport(0, 0, 64, 64);
  }

};

world& the_world() {
  static world w;
  return w;
}

void BM_device_draw(benchmark::State& state) {
  world& w = the_world();
  w.use_device();
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) w.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_device_draw);

void BM_gl_draw(benchmark::State& state) {
  world& w = the_world();
  w.use_gl();
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) glDrawArrays(GL_TRIANGLES, 0, 3);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_gl_draw);

// One blend-state change before every draw.
void BM_device_state_change_draw(benchmark::State& state) {
  world& w = the_world();
  w.use_device();
  w.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  w.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      w.device->SetRenderState(D3DRS_ALPHABLENDENABLE, i & 1);
      w.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    }
    glFinish();
  }
  w.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_device_state_change_draw);

void BM_gl_state_change_draw(benchmark::State& state) {
  world& w = the_world();
  w.use_gl();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      if (i & 1)
        glEnable(GL_BLEND);
      else
        glDisable(GL_BLEND);
      glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glFinish();
  }
  glDisable(GL_BLEND);
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_gl_state_change_draw);

// A change that selects another generated fixed-function program, served from
// the program cache after the first time.
void BM_device_stage_change_draw(benchmark::State& state) {
  world& w = the_world();
  w.use_device();
  for (auto _ : state) {
    for (int i = 0; i < batch; ++i) {
      w.device->SetTextureStageState(0, D3DTSS_COLOROP, (i & 1) ? D3DTOP_SELECTARG2 : D3DTOP_MODULATE);
      w.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    }
    glFinish();
  }
  w.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_device_stage_change_draw);

// A state call alone: what recording into the cache costs.
void BM_device_state_call(benchmark::State& state) {
  world& w = the_world();
  w.use_device();
  DWORD i = 0;
  for (auto _ : state) {
    w.device->SetRenderState(D3DRS_ALPHAREF, i++ & 0xff);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_device_state_call);

}  // namespace
