#pragma once
// File writers of the generator: RGBA images as PNG, TGA (run-length,
// bottom-left origin) and DDS (uncompressed or DXT1, with full mip chains;
// cube maps), and meshes as text .x files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content_gen {

struct image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top first
  std::uint8_t* at(int x, int y) { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

std::vector<std::uint8_t> png_bytes(const image& img);
std::vector<std::uint8_t> tga_rle_bytes(const image& img);
// faces: 1 for a texture, 6 for a cube map (+x, -x, +y, -y, +z, -z).
std::vector<std::uint8_t> dds_bytes(const std::vector<image>& faces, bool dxt1);

struct mesh {
  std::vector<std::array<float, 3>> positions, normals;
  std::vector<std::array<float, 2>> uvs;
  std::vector<std::array<std::uint32_t, 3>> triangles;  // clockwise seen from outside
};
std::string x_text(const mesh& m, const std::string& name);

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool write_file(const std::string& path, const std::string& text);

}  // namespace content_gen
