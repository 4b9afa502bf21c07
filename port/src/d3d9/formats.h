#pragma once
// What the layer knows about each surface format: size of a pixel (or of a
// 4x4 block for the compressed ones), depth and stencil bits, and what it can
// be used for.
#include "port/d3d9.h"

namespace port::d3d9 {

struct format_desc {
  D3DFORMAT format;
  unsigned bytes;      // per pixel, or per 4x4 block when compressed
  bool compressed;
  bool depth_stencil;
  unsigned depth_bits;
  unsigned stencil_bits;
  bool render_target;  // usable as a colour render target
  bool texture;        // usable as a texture
};

// Null for formats the layer does not support.
const format_desc* find_format(D3DFORMAT format);

// Bytes from one row (of blocks, when compressed) to the next.
UINT row_pitch(const format_desc& f, UINT width);
// Rows (of blocks) in a level of the given height.
UINT row_count(const format_desc& f, UINT height);
// Bytes of a whole level.
inline UINT level_size(const format_desc& f, UINT width, UINT height) {
  return row_pitch(f, width) * row_count(f, height);
}
// Number of levels of a full chain down to 1x1.
UINT full_level_count(UINT width, UINT height);

}  // namespace port::d3d9
