#include "writers.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <sstream>

#define STB_DXT_IMPLEMENTATION
#define STB_DXT_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_dxt.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace content_gen {
namespace {

void be32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(std::uint8_t(v >> s));
}
void le16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void le32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  le16(b, v & 0xFFFF);
  le16(b, v >> 16);
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  be32(out, std::uint32_t(data.size()));
  std::vector<std::uint8_t> td(type, type + 4);
  td.insert(td.end(), data.begin(), data.end());
  out.insert(out.end(), td.begin(), td.end());
  be32(out, std::uint32_t(crc32(0, td.data(), uInt(td.size()))));
}

image half(const image& src) {
  image d;
  d.width = std::max(1, src.width / 2);
  d.height = std::max(1, src.height / 2);
  d.rgba.resize(std::size_t(d.width) * d.height * 4);
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x)
      for (int c = 0; c < 4; ++c) {
        int x0 = std::min(2 * x, src.width - 1), x1 = std::min(2 * x + 1, src.width - 1);
        int y0 = std::min(2 * y, src.height - 1), y1 = std::min(2 * y + 1, src.height - 1);
        const auto& s = src.rgba;
        unsigned sum = s[(std::size_t(y0) * src.width + x0) * 4 + c] + s[(std::size_t(y0) * src.width + x1) * 4 + c] +
                       s[(std::size_t(y1) * src.width + x0) * 4 + c] + s[(std::size_t(y1) * src.width + x1) * 4 + c];
        d.rgba[(std::size_t(y) * d.width + x) * 4 + c] = std::uint8_t((sum + 2) / 4);
      }
  return d;
}

}  // namespace

std::vector<std::uint8_t> png_bytes(const image& img) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<std::uint8_t> ihdr;
  be32(ihdr, std::uint32_t(img.width));
  be32(ihdr, std::uint32_t(img.height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < img.height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), img.rgba.begin() + std::ptrdiff_t(y) * img.width * 4,
               img.rgba.begin() + std::ptrdiff_t(y + 1) * img.width * 4);
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<std::uint8_t> z(size);
  compress2(z.data(), &size, raw.data(), uLong(raw.size()), 9);
  z.resize(size);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

std::vector<std::uint8_t> tga_rle_bytes(const image& img) {
  std::vector<std::uint8_t> t = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  le16(t, unsigned(img.width));
  le16(t, unsigned(img.height));
  t.push_back(32);
  t.push_back(8);  // eight alpha bits, bottom-left origin
  for (int y = img.height - 1; y >= 0; --y) {
    int x = 0;
    while (x < img.width) {
      const std::uint8_t* p = &img.rgba[(std::size_t(y) * img.width + x) * 4];
      int run = 1;
      while (x + run < img.width && run < 128 &&
             std::equal(p, p + 4, &img.rgba[(std::size_t(y) * img.width + x + run) * 4]))
        ++run;
      if (run > 1) {
        t.push_back(std::uint8_t(0x80 | (run - 1)));
        t.insert(t.end(), {p[2], p[1], p[0], p[3]});
        x += run;
      } else {
        int lit = 1;
        while (x + lit < img.width && lit < 128) {
          const std::uint8_t* q = &img.rgba[(std::size_t(y) * img.width + x + lit) * 4];
          if (x + lit + 1 < img.width && std::equal(q, q + 4, q + 4)) break;
          ++lit;
        }
        t.push_back(std::uint8_t(lit - 1));
        for (int k = 0; k < lit; ++k) {
          const std::uint8_t* q = &img.rgba[(std::size_t(y) * img.width + x + k) * 4];
          t.insert(t.end(), {q[2], q[1], q[0], q[3]});
        }
        x += lit;
      }
    }
  }
  return t;
}

std::vector<std::uint8_t> dds_bytes(const std::vector<image>& faces, bool dxt1) {
  const image& first = faces.front();
  int levels = 1;
  for (int w = first.width, h = first.height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++levels;
  std::vector<std::uint8_t> d = {'D', 'D', 'S', ' '};
  le32(d, 124);
  le32(d, 0x1007 | 0x20000 | (dxt1 ? 0x80000 : 0x8));
  le32(d, std::uint32_t(first.height));
  le32(d, std::uint32_t(first.width));
  le32(d, dxt1 ? std::uint32_t(((first.width + 3) / 4) * ((first.height + 3) / 4) * 8) : std::uint32_t(first.width * 4));
  le32(d, 0);
  le32(d, std::uint32_t(levels));
  for (int i = 0; i < 11; ++i) le32(d, 0);
  le32(d, 32);
  if (dxt1) {
    le32(d, 0x4);
    le32(d, 0x31545844);  // "DXT1"
    for (int i = 0; i < 5; ++i) le32(d, 0);
  } else {
    le32(d, 0x41);
    le32(d, 0);
    le32(d, 32);
    le32(d, 0xFF0000);
    le32(d, 0xFF00);
    le32(d, 0xFF);
    le32(d, 0xFF000000u);
  }
  const bool cube = faces.size() == 6;
  le32(d, 0x1000 | 0x400000 | 0x8 | (cube ? 0x8 : 0));
  le32(d, cube ? 0xFE00 : 0);
  le32(d, 0);
  le32(d, 0);
  le32(d, 0);
  for (const image& face : faces) {
    image lv = face;
    for (int m = 0; m < levels; ++m) {
      if (dxt1) {
        for (int by = 0; by < (lv.height + 3) / 4; ++by)
          for (int bx = 0; bx < (lv.width + 3) / 4; ++bx) {
            std::uint8_t block[64], out[8];
            for (int y = 0; y < 4; ++y)
              for (int x = 0; x < 4; ++x) {
                const std::uint8_t* p = lv.at(std::min(bx * 4 + x, lv.width - 1), std::min(by * 4 + y, lv.height - 1));
                std::copy(p, p + 4, block + (y * 4 + x) * 4);
              }
            stb_compress_dxt_block(out, block, 0, STB_DXT_HIGHQUAL);
            d.insert(d.end(), out, out + 8);
          }
      } else {
        for (std::size_t i = 0; i < lv.rgba.size(); i += 4)
          d.insert(d.end(), {lv.rgba[i + 2], lv.rgba[i + 1], lv.rgba[i], lv.rgba[i + 3]});
      }
      lv = half(lv);
    }
  }
  return d;
}

std::string x_text(const mesh& m, const std::string& name) {
  std::ostringstream o;
  o.setf(std::ios::fixed);
  o.precision(6);
  o << "xof 0303txt 0032\n\nMesh " << name << " {\n " << m.positions.size() << ";\n";
  for (std::size_t i = 0; i < m.positions.size(); ++i)
    o << " " << m.positions[i][0] << ";" << m.positions[i][1] << ";" << m.positions[i][2] << ";"
      << (i + 1 < m.positions.size() ? ",\n" : ";\n");
  o << " " << m.triangles.size() << ";\n";
  for (std::size_t i = 0; i < m.triangles.size(); ++i)
    o << " 3;" << m.triangles[i][0] << "," << m.triangles[i][1] << "," << m.triangles[i][2] << ";"
      << (i + 1 < m.triangles.size() ? ",\n" : ";\n");
  o << " MeshNormals {\n  " << m.normals.size() << ";\n";
  for (std::size_t i = 0; i < m.normals.size(); ++i)
    o << "  " << m.normals[i][0] << ";" << m.normals[i][1] << ";" << m.normals[i][2] << ";"
      << (i + 1 < m.normals.size() ? ",\n" : ";\n");
  o << "  " << m.triangles.size() << ";\n";
  for (std::size_t i = 0; i < m.triangles.size(); ++i)
    o << "  3;" << m.triangles[i][0] << "," << m.triangles[i][1] << "," << m.triangles[i][2] << ";"
      << (i + 1 < m.triangles.size() ? ",\n" : ";\n");
  o << " }\n MeshTextureCoords {\n  " << m.uvs.size() << ";\n";
  for (std::size_t i = 0; i < m.uvs.size(); ++i)
    o << "  " << m.uvs[i][0] << ";" << m.uvs[i][1] << ";" << (i + 1 < m.uvs.size() ? ",\n" : ";\n");
  o << " }\n MeshMaterialList {\n  1;\n  1;\n  0;\n  Material {\n   1.0;1.0;1.0;1.0;;\n   8.0;\n   0.3;0.3;0.3;;\n"
       "   0.0;0.0;0.0;;\n  }\n }\n}\n";
  return o.str();
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

bool write_file(const std::string& path, const std::string& text) {
  return write_file(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

}  // namespace content_gen
