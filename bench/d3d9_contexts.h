#pragma once
// Two GL contexts for comparing the Direct3D 9 layer with bare GL in one run:
// the device on one hidden window, hand-written GL on another, so neither
// disturbs the other's state. The driver is whatever Mesa picks from the
// environment: GALLIUM_NOOP=1 accepts every call and draws nothing (the API's
// CPU cost), without it llvmpipe rasterises.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>

#include "port/d3d9.h"
#include "port/src/d3d9/device.h"
#include "port/src/d3d9/direct3d.h"

namespace bench_d3d9 {

struct contexts {
  SDL_Window* device_window = nullptr;
  SDL_GLContext device_context = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  SDL_Window* gl_window = nullptr;
  SDL_GLContext gl_context = nullptr;
  D3DPRESENT_PARAMETERS params{};  // as the device was made with them

  contexts(UINT width, UINT height, bool depth) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::abort();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    device_window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS& p = params;
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.Windowed = TRUE;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.EnableAutoDepthStencil = depth;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    port::d3d9::device_impl* d = nullptr;
    if (!device_window || !d3d ||
        port::d3d9::device_impl::create(static_cast<port::d3d9::direct3d_impl*>(d3d), device_window, nullptr,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &d) != D3D_OK)
      std::abort();
    device = d;
    device_context = SDL_GL_GetCurrentContext();
    gl_window = SDL_CreateWindow("bench gl", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    gl_context = SDL_GL_CreateContext(gl_window);
    if (!gl_window || !gl_context) std::abort();
    use_device();
  }

  void use_device() { SDL_GL_MakeCurrent(device_window, device_context); }
  void use_gl() { SDL_GL_MakeCurrent(gl_window, gl_context); }
};

// A linked GL program from two sources; aborts with the log on failure.
inline GLuint link_program(const char* vs, const char* fs) {
  auto compile = [](GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[2048];
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      std::fprintf(stderr, "%s\n", log);
      std::abort();
    }
    return s;
  };
  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, vs));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) std::abort();
  return program;
}

}  // namespace bench_d3d9
