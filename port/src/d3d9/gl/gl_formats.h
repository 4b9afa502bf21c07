#pragma once
// How each supported surface format is stored in GL.
#include <epoxy/gl.h>

#include "port/d3d9.h"

namespace port::d3d9::gl {

struct gl_format {
  GLenum internal_format;
  GLenum format;  // for uploads and readbacks (0 when compressed)
  GLenum type;
  GLint swizzle[4];
  bool depth;
  bool stencil;
};

// Null for formats GL cannot hold.
const gl_format* find_gl_format(D3DFORMAT format);

}  // namespace port::d3d9::gl
