/*
 * Maps D3D surface formats to the GL storage format, transfer format and type, and channel swizzle
 * that represent them. The data is one constant table, which find_gl_format searches from the
 * start. The pointer it returns leads into that table, so it stays valid for the whole run and
 * must not be freed.
 */
#include "gl_formats.h"

namespace port::d3d9::gl {

namespace {
// The identity swizzle, for formats whose four channels are sampled as stored. Rows list its
// elements one by one because an array member cannot be initialised from another array.
constexpr GLint rgba[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};

// The rows are filled by position, so their order must follow the members of gl_format: internal
// format, format, type, swizzle, depth, stencil.
struct entry {
  D3DFORMAT d3d;
  // The swizzle makes sampling follow D3D. X formats force alpha to one, L8 repeats red across the
  // colour, and A8 reads as black with its value in alpha. Block-compressed rows have no transfer
  // format or type, as their data moves through the compressed calls. DXT2 shares an entry type
  // with DXT3, and DXT4 with DXT5, because each pair differs only in premultiplied alpha and not
  // in block layout. Depth rows leave the swizzle zeroed, and the texture constructor does not
  // apply it for them.
  gl_format gl;
};

// D3D's packed formats are little-endian words with the first-named channel
// in the high bits; GL's BGRA with the _REV packed types reads them the same.
const entry table[] = {
    {D3DFMT_A8R8G8B8, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false}},
    {D3DFMT_X8R8G8B8, {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, false}},
    {D3DFMT_A8B8G8R8, {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false}},
    {D3DFMT_X8B8G8R8, {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, false}},
    {D3DFMT_R5G6B5, {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, false}},
    {D3DFMT_X1R5G5B5,
     {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, false}},
    {D3DFMT_A1R5G5B5,
     {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false}},
    {D3DFMT_A4R4G4B4,
     {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false}},
    {D3DFMT_X4R4G4B4,
     {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false, false}},
    {D3DFMT_A2R10G10B10,
     {GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false, false}},
    {D3DFMT_A8, {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false, false}},
    {D3DFMT_L8, {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, false}},
    {D3DFMT_A8L8, {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_GREEN}, false, false}},
    {D3DFMT_L16, {GL_R16, GL_RED, GL_UNSIGNED_SHORT, {GL_RED, GL_RED, GL_RED, GL_ONE}, false, false}},
    {D3DFMT_G16R16, {GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, false, false}},
    {D3DFMT_A16B16G16R16, {GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {rgba[0], rgba[1], rgba[2], rgba[3]}, false, false}},
    {D3DFMT_R16F, {GL_R16F, GL_RED, GL_HALF_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, false, false}},
    {D3DFMT_G16R16F, {GL_RG16F, GL_RG, GL_HALF_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, false, false}},
    {D3DFMT_A16B16G16R16F, {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {rgba[0], rgba[1], rgba[2], rgba[3]}, false, false}},
    {D3DFMT_R32F, {GL_R32F, GL_RED, GL_FLOAT, {GL_RED, GL_ONE, GL_ONE, GL_ONE}, false, false}},
    {D3DFMT_G32R32F, {GL_RG32F, GL_RG, GL_FLOAT, {GL_RED, GL_GREEN, GL_ONE, GL_ONE}, false, false}},
    {D3DFMT_A32B32G32R32F, {GL_RGBA32F, GL_RGBA, GL_FLOAT, {rgba[0], rgba[1], rgba[2], rgba[3]}, false, false}},
    {D3DFMT_DXT1, {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, false, false}},
    {D3DFMT_DXT2, {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, false, false}},
    {D3DFMT_DXT3, {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, false, false}},
    {D3DFMT_DXT4, {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, false, false}},
    {D3DFMT_DXT5, {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, false, false}},
    {D3DFMT_D16_LOCKABLE, {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {}, true, false}},
    {D3DFMT_D16, {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, {}, true, false}},
    {D3DFMT_D24X8, {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, {}, true, false}},
    {D3DFMT_D32, {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, {}, true, false}},
    {D3DFMT_D32F_LOCKABLE, {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, {}, true, false}},
    {D3DFMT_D24S8, {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {}, true, true}},
    {D3DFMT_D24FS8, {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {}, true, true}},
};
}  // namespace

// Each format occurs once in the table, so the order of the rows does not affect the result.
const gl_format* find_gl_format(D3DFORMAT format) {
  for (const auto& e : table)
    if (e.d3d == format) return &e.gl;
  // The format has no row; read_image relies on this null to return without reading.
  return nullptr;
}

}  // namespace port::d3d9::gl
