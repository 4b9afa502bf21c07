/*
 * Holds the table of supported pixel formats and the size arithmetic built on it. Callers look a
 * format up once with find_format, treat null as unsupported, and pass the entry to the pitch and
 * row functions.
 */
#include "formats.h"

#include <algorithm>

namespace port::d3d9 {

namespace {
// The second column is bytes per pixel, but for the DXT formats it is bytes per 4x4 block, so DXT1
// has 8. The last two columns say whether a format can be rendered to and whether it can be a
// texture.
constexpr format_desc formats[] = {
    {D3DFMT_A8R8G8B8, 4, false, false, 0, 0, true, true},
    {D3DFMT_X8R8G8B8, 4, false, false, 0, 0, true, true},
    {D3DFMT_A8B8G8R8, 4, false, false, 0, 0, true, true},
    {D3DFMT_X8B8G8R8, 4, false, false, 0, 0, true, true},
    {D3DFMT_R5G6B5, 2, false, false, 0, 0, true, true},
    {D3DFMT_X1R5G5B5, 2, false, false, 0, 0, true, true},
    {D3DFMT_A1R5G5B5, 2, false, false, 0, 0, true, true},
    {D3DFMT_A4R4G4B4, 2, false, false, 0, 0, false, true},
    {D3DFMT_X4R4G4B4, 2, false, false, 0, 0, false, true},
    {D3DFMT_A2R10G10B10, 4, false, false, 0, 0, true, true},
    {D3DFMT_A8, 1, false, false, 0, 0, false, true},
    {D3DFMT_L8, 1, false, false, 0, 0, false, true},
    {D3DFMT_A8L8, 2, false, false, 0, 0, false, true},
    {D3DFMT_L16, 2, false, false, 0, 0, false, true},
    {D3DFMT_G16R16, 4, false, false, 0, 0, true, true},
    {D3DFMT_A16B16G16R16, 8, false, false, 0, 0, true, true},
    {D3DFMT_R16F, 2, false, false, 0, 0, true, true},
    {D3DFMT_G16R16F, 4, false, false, 0, 0, true, true},
    {D3DFMT_A16B16G16R16F, 8, false, false, 0, 0, true, true},
    {D3DFMT_R32F, 4, false, false, 0, 0, true, true},
    {D3DFMT_G32R32F, 8, false, false, 0, 0, true, true},
    {D3DFMT_A32B32G32R32F, 16, false, false, 0, 0, true, true},
    {D3DFMT_DXT1, 8, true, false, 0, 0, false, true},
    {D3DFMT_DXT2, 16, true, false, 0, 0, false, true},
    {D3DFMT_DXT3, 16, true, false, 0, 0, false, true},
    {D3DFMT_DXT4, 16, true, false, 0, 0, false, true},
    {D3DFMT_DXT5, 16, true, false, 0, 0, false, true},
    {D3DFMT_D16_LOCKABLE, 2, false, true, 16, 0, false, false},
    {D3DFMT_D16, 2, false, true, 16, 0, false, false},
    {D3DFMT_D24X8, 4, false, true, 24, 0, false, false},
    {D3DFMT_D24S8, 4, false, true, 24, 8, false, false},
    {D3DFMT_D32, 4, false, true, 32, 0, false, false},
    {D3DFMT_D24FS8, 4, false, true, 24, 8, false, false},
    {D3DFMT_D32F_LOCKABLE, 4, false, true, 32, 0, false, false},
};
}  // namespace

// The pointer refers to the static table, so it stays valid for the whole run and must not be
// freed.
const format_desc* find_format(D3DFORMAT format) {
  for (const auto& f : formats)
    if (f.format == format) return &f;
  return nullptr;
}

UINT row_pitch(const format_desc& f, UINT width) {
  // Partial blocks count as whole ones: a DXT1 row 10 pixels wide takes (10 + 3) / 4 = 3 blocks,
  // or 24 bytes.
  if (f.compressed) return std::max(1u, (width + 3) / 4) * f.bytes;
  // Rows are tightly packed, without alignment padding: 5 pixels of R5G6B5 take 10 bytes.
  return width * f.bytes;
}

UINT row_count(const format_desc& f, UINT height) {
  // Counts rows of blocks, so a height of 10 gives 3. Multiplied by row_pitch this is the size of
  // a level.
  if (f.compressed) return std::max(1u, (height + 3) / 4);
  return height;
}

UINT full_level_count(UINT width, UINT height) {
  UINT levels = 1;
  // The longer side decides, since the shorter one stays at 1 once it gets there. A 256x64 texture
  // has 9 levels, and a size of 5 goes 5, 2, 1 for 3 levels.
  UINT size = std::max(width, height);
  while (size > 1) {
    size /= 2;
    ++levels;
  }
  return levels;
}

}  // namespace port::d3d9
