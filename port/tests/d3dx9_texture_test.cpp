// Textures from files in memory on the device, and surfaces saved as PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "d3dx9_gpu_fixture.h"
#include "port/testing/skip_or_fail.h"
#include "port/src/d3dx9/image/image.h"

using d3dx9_textures = d3dx9_test::gpu;

namespace {

using bytes = std::vector<std::uint8_t>;
// Writes the low byte first, the byte order of both file formats built here. Bits above the low 16
// are dropped.
void put16(bytes& b, unsigned v) { b.push_back(v & 255); b.push_back((v >> 8) & 255); }
// The low half goes first, so the colour 0xFF336699 is stored as 99 66 33 FF: blue, green, red,
// alpha.
void put32(bytes& b, std::uint32_t v) { put16(b, v & 0xFFFF); put16(b, v >> 16); }

// 3 x 2 TGA, 32 bits, bottom-left origin, every pixel the same colour.
bytes flat_tga(std::uint32_t argb) {
  bytes t = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  put16(t, 3);
  put16(t, 2);
  t.push_back(32);
  t.push_back(8);
  // One colour throughout makes the expected value independent of row order and of the filter used
  // for rescaling and mip levels.
  for (int i = 0; i < 6; ++i) put32(t, argb);
  return t;
}

bytes dxt1_cube() {
  bytes d = {'D', 'D', 'S', ' '};
  put32(d, 124); put32(d, 0x1007); put32(d, 4); put32(d, 4); put32(d, 0); put32(d, 0); put32(d, 1);
  for (int i = 0; i < 11; ++i) put32(d, 0);
  put32(d, 32); put32(d, 4); put32(d, 0x31545844); for (int i = 0; i < 5; ++i) put32(d, 0);
  put32(d, 0x1008); put32(d, 0xFE00); put32(d, 0); put32(d, 0); put32(d, 0);
  // Eight bytes are one DXT1 block, which covers 4 x 4 pixels. Each face therefore has its top
  // level alone, and the smaller levels are left for the loader to generate.
  for (int f = 0; f < 6; ++f) d.insert(d.end(), {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});  // all red
  return d;
}

}  // namespace

TEST_F(d3dx9_textures, texture_from_a_non_power_of_two_tga_is_rescaled_with_a_full_chain) {
  bytes tga = flat_tga(0xFF336699u);
  IDirect3DTexture9* tex = nullptr;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, tga.data(), UINT(tga.size()), 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr, &tex),
            S_OK);
  EXPECT_EQ(info.Width, 3u);
  EXPECT_EQ(info.Height, 2u);
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
  EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
  D3DSURFACE_DESC desc{};
  tex->GetLevelDesc(0, &desc);
  // With sizes of 0 the image's own are taken and rounded up to powers of two: 3 becomes 4, while
  // 2 stays. The info above still reports the file's 3 x 2.
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Height, 2u);
  // The full chain is 4 x 2, 2 x 1 and 1 x 1.
  EXPECT_EQ(tex->GetLevelCount(), 3u);
  // Checks the rescaled top level and the last of the chain; the flat colour has to come through
  // both filters exactly.
  for (UINT level : {0u, 2u}) {
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(tex->LockRect(level, &lr, nullptr, D3DLOCK_READONLY), S_OK);
    std::uint32_t c;
    std::memcpy(&c, lr.pBits, 4);
    EXPECT_EQ(c, 0xFF336699u) << level;
    tex->UnlockRect(level);
  }
  tex->Release();
  const char junk[] = "not an image at all";
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, junk, sizeof junk, 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &tex),
            D3DXERR_INVALIDDATA);
}

TEST_F(d3dx9_textures, cube_texture_from_a_dxt1_dds) {
  bytes dds = dxt1_cube();
  IDirect3DCubeTexture9* cube = nullptr;
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(device, dds.data(), UINT(dds.size()), 0, 0, 0, D3DFMT_UNKNOWN,
                                                    D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, &info, nullptr,
                                                    &cube),
            S_OK);
  EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
  EXPECT_EQ(info.Format, D3DFMT_DXT1);
  EXPECT_EQ(cube->GetLevelCount(), 3u);
  // The file has one level; the two generated ones are compressed to blocks
  // of the same red.
  for (UINT level : {1u, 2u}) {
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, level, &lr, nullptr, D3DLOCK_READONLY), S_OK);
    // Levels 1 and 2 are 2 x 2 and 1 x 1 pixels but still occupy a whole block each, so the
    // decoder is given 4 x 4 and fills 16 pixels of 4 bytes.
    std::uint8_t bgra[4 * 4 * 4];
    port::d3dx::decode_dxt(port::d3dx::fmt::dxt1, static_cast<const std::uint8_t*>(lr.pBits), 4, 4, bgra);
    cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, level);
    EXPECT_EQ(bgra[0], 0) << level;
    EXPECT_EQ(bgra[1], 0) << level;
    EXPECT_EQ(bgra[2], 255) << level;
  }
  cube->Release();
  // A plain image is no cube.
  bytes tga = flat_tga(0xFFFFFFFFu);
  EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemoryEx(device, tga.data(), UINT(tga.size()), 0, 0, 0, D3DFMT_UNKNOWN,
                                                    D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                    &cube),
            D3DXERR_INVALIDDATA);
}

namespace {

// Binary mode matters because the result is both compared byte for byte and decoded. A missing
// file gives an empty string.
std::string file_bytes(const char* path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

}  // namespace

// A back buffer with an alpha channel, its top rows another colour: the file
// keeps the rows in screen order, is opaque, and is never replaced.
TEST(d3dx9_saved_surface, back_buffer_png_keeps_rows_is_opaque_and_is_created_exclusively) {
  port::testing::hidden_window_device gpu;
  port::testing::device_request request;
  request.back_buffer_height = 16;
  request.back_buffer_format = D3DFMT_A8R8G8B8;
  if (gpu.open(request) != D3D_OK) SKIP_OR_FAIL("no display");
  IDirect3DDevice9* d = gpu.device;
  // Both clear colours have an alpha below 0xFF, so an opaque pixel in the file shows that saving
  // replaced the alpha instead of copying it.
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0x202040C0u, 1.0f, 0), D3D_OK);
  // The rectangle's end is exclusive: it covers rows 0 to 3, and row 4 is the first in the other
  // colour.
  const D3DRECT top{0, 0, 32, 4};
  ASSERT_EQ(d->Clear(1, &top, D3DCLEAR_TARGET, 0x10E01020u, 1.0f, 0), D3D_OK);
  IDirect3DSurface9* bb = nullptr;
  ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), S_OK);
  const char* name = "d3dx9_saved_surface.png";
  // A file left by an earlier run would make the first save fail, since saving never replaces one.
  std::remove(name);
  ASSERT_EQ(D3DXSaveSurfaceToFileW(L"d3dx9_saved_surface.png", D3DXIFF_PNG, bb, nullptr, nullptr), S_OK);
  // The file exists by now, yet the error is the one for an invalid call: the unsupported format
  // is reported ahead of the name clash.
  EXPECT_EQ(D3DXSaveSurfaceToFileW(L"d3dx9_saved_surface.png", D3DXIFF_BMP, bb, nullptr, nullptr), D3DERR_INVALIDCALL);
  const std::string png = file_bytes(name);
  // Changes the surface before the second save, so that an overwrite would put different bytes in
  // the file and the comparison below would notice.
  ASSERT_EQ(d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), D3D_OK);
  EXPECT_EQ(D3DXSaveSurfaceToFileW(L"d3dx9_saved_surface.png", D3DXIFF_PNG, bb, nullptr, nullptr),
            HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
  EXPECT_EQ(file_bytes(name), png);
  bb->Release();

  port::d3dx::decoded_image img;
  std::string err;
  ASSERT_TRUE(port::d3dx::decode_image(png.data(), png.size(), img, err)) << err;
  ASSERT_EQ(img.width, 32u);
  ASSERT_EQ(img.height, 16u);
  const auto& px = img.faces[0][0].data;
  // Puts the decoder's blue, green, red, alpha bytes back into the ARGB order of the clear
  // colours; rows are 32 pixels wide with no padding.
  auto bgra = [&](int x, int y) {
    const std::uint8_t* p = &px[(std::size_t(y) * 32 + std::size_t(x)) * 4];
    return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
  };
  EXPECT_EQ(bgra(0, 0), 0xFFE01020u);
  // The last pixel of the top band, with the first pixel below it checked next, pins the border
  // between rows 3 and 4. A flipped image would fail at both ends.
  EXPECT_EQ(bgra(31, 3), 0xFFE01020u);
  EXPECT_EQ(bgra(0, 4), 0xFF2040C0u);
  EXPECT_EQ(bgra(31, 15), 0xFF2040C0u);
  std::remove(name);
}
