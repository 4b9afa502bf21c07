// Textures and cube textures from image files in memory.
#include <cstring>
#include <string>
#include <vector>

#include "d3dx9/image/dxt_encode.h"
#include "d3dx9/image/image.h"
#include "d3dx9/tex/pixel_pack.h"
#include "port/d3dx9tex.h"

namespace port::d3dx {
namespace {

// Lets write_levels fill plain and cube textures through one path. A lock that succeeds is
// followed by unlock on the same face and level before the next lock.
struct level_writer {
  virtual HRESULT lock(UINT face, UINT level, D3DLOCKED_RECT* lr) = 0;
  virtual HRESULT unlock(UINT face, UINT level) = 0;
  virtual ~level_writer() = default;
};

// Describes the image as it is in the file, not the texture made from it, whose size and format
// may differ. A null info is accepted because the texture loaders treat it as optional.
void fill_info(const decoded_image& img, D3DXIMAGE_INFO* info) {
  if (!info) return;
  info->Width = img.width;
  info->Height = img.height;
  info->Depth = 1;
  info->MipLevels = img.mip_levels;
  info->Format = static_cast<D3DFORMAT>(img.file_pixel_format);
  info->ResourceType = img.cube ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
  info->ImageFileFormat = static_cast<D3DXIMAGE_FILEFORMAT>(img.file_format);
}

// Zero and D3DX_DEFAULT go through next_pow2, while the non-power-of-two default and
// D3DX_FROM_FILE keep the file's size. Another value is taken as given.
UINT pick_size(UINT asked, UINT file) {
  if (asked == 0 || asked == D3DX_DEFAULT) return next_pow2(file);
  if (asked == D3DX_DEFAULT_NONPOW2 || asked == D3DX_FROM_FILE) return file;
  return asked;
}

// Needs the final texture size, so it runs after pick_size. The result never exceeds the full
// chain: asking for 20 levels where the chain has 9 gives 9.
UINT pick_levels(UINT asked, const decoded_image& img, UINT w, UINT h) {
  UINT chain = full_chain_length(w, h);
  if (asked == 0 || asked == D3DX_DEFAULT) return chain;
  if (asked == D3DX_FROM_FILE) return std::min<UINT>(img.mip_levels, chain);
  return std::min<UINT>(asked, chain);
}

// A colour key forces a format with alpha, because matching pixels become transparent and
// write_levels applies the key to pixels, not to blocks. A key of 0 means no key. An explicit
// format is returned unchanged and left for the caller to check.
D3DFORMAT pick_format(D3DFORMAT asked, const decoded_image& img, D3DCOLOR key) {
  if (asked == D3DFMT_UNKNOWN || asked == D3DFMT_FROM_FILE) {
    if (is_dxt(img.format) && !key) return static_cast<D3DFORMAT>(img.format);
    return key ? D3DFMT_A8R8G8B8 : static_cast<D3DFORMAT>(img.format == fmt::x8r8g8b8 ? fmt::x8r8g8b8 : fmt::a8r8g8b8);
  }
  return asked;
}

// Copies prepared levels into the locked texture, converting pixels.
HRESULT write_levels(level_writer& w, const std::vector<prepared_face>& faces, D3DFORMAT format, D3DCOLOR key) {
  for (UINT f = 0; f < faces.size(); ++f)
    for (UINT m = 0; m < faces[f].levels.size(); ++m) {
      const image_level& lv = faces[f].levels[m];
      D3DLOCKED_RECT lr{};
      HRESULT hr = w.lock(f, m, &lr);
      // The texture is not released here; the caller does that when it sees the failure.
      if (FAILED(hr)) return hr;
      auto* dst = static_cast<std::uint8_t*>(lr.pBits);
      if (is_dxt(format)) {
        // Levels the file did not carry (or that were rescaled) arrive as
        // pixels: compress them so every level holds blocks.
        std::vector<std::uint8_t> encoded;
        const std::uint8_t* blocks = lv.data.data();
        if (!faces[f].blocks) {
          encoded = encode_dxt(format, lv.data.data(), lv.width, lv.height);
          blocks = encoded.data();
        }
        // Blocks cover 4x4 pixels and partial ones count in full: a DXT1 level 10 pixels wide has
        // (10 + 3) / 4 = 3 blocks, or 24 bytes a row. A 1x1 level still takes one whole block.
        // Rows are copied one by one because Pitch may be larger than that.
        std::size_t row_bytes = ((lv.width + 3) / 4) * (format == D3DFMT_DXT1 ? 8 : 16);
        for (UINT by = 0; by < (lv.height + 3) / 4; ++by)
          std::memcpy(dst + std::size_t(by) * lr.Pitch, blocks + by * row_bytes, row_bytes);
      } else {
        unsigned bpp = packed_size(format);
        for (UINT y = 0; y < lv.height; ++y)
          for (UINT x = 0; x < lv.width; ++x) {
            std::uint8_t px[4];
            std::memcpy(px, &lv.data[(std::size_t(y) * lv.width + x) * 4], 4);
            if (key) {
              // Pixels are stored B, G, R, A and are put together as ARGB to compare with the key.
              // The match is exact and includes alpha: the key 0xFFFF00FF hits the bytes FF 00 FF
              // FF but not the same colour at lower alpha.
              D3DCOLOR c = D3DCOLOR(px[3]) << 24 | D3DCOLOR(px[2]) << 16 | D3DCOLOR(px[1]) << 8 | px[0];
              if (c == key) px[0] = px[1] = px[2] = px[3] = 0;
            }
            pack_pixel(format, px, dst + std::size_t(y) * lr.Pitch + std::size_t(x) * bpp);
          }
      }
      w.unlock(f, m);
    }
  return S_OK;
}

bool format_ok(D3DFORMAT f) { return is_dxt(f) || packed_size(f) != 0; }

}  // namespace
}  // namespace port::d3dx

using namespace port::d3dx;

// Decodes the entire image to learn its properties, so a file whose pixels cannot be decoded fails
// here too.
HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT bytes, D3DXIMAGE_INFO* info) {
  if (!data || !bytes || !info) return D3DERR_INVALIDCALL;
  decoded_image img;
  std::string err;
  if (!decode_image(data, bytes, img, err)) return D3DXERR_INVALIDDATA;
  fill_info(img, info);
  return S_OK;
}

// Decodes the file, picks size, levels and format, creates the texture, then prepares and copies
// the levels. The caller's pointer stays null until the last step, so a failure after the argument
// check never hands out a half-filled texture. On success the caller owns the reference.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID data, UINT bytes, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mip_filter, D3DCOLOR color_key,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture) {
  if (!device || !data || !bytes || !texture || palette) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  decoded_image img;
  std::string err;
  if (!decode_image(data, bytes, img, err)) return D3DXERR_INVALIDDATA;
  UINT w = pick_size(width, img.width), h = pick_size(height, img.height);
  UINT n = pick_levels(levels, img, w, h);
  D3DFORMAT f = pick_format(format, img, color_key);
  // Block formats are taken from the file as they are and not converted into each other: asking
  // for DXT1 from a DXT5 file is refused.
  if (!format_ok(f) || (is_dxt(f) && f != D3DFORMAT(img.format))) return D3DERR_INVALIDCALL;
  IDirect3DTexture9* tex = nullptr;
  HRESULT hr = device->CreateTexture(w, h, n, usage, f, pool, &tex, nullptr);
  // Falls back only when the caller left the format open; an explicitly requested block format
  // reports the device's error instead.
  if (FAILED(hr) && is_dxt(f) && (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE)) {
    f = D3DFMT_A8R8G8B8;  // the device cannot keep blocks: decode them
    hr = device->CreateTexture(w, h, n, usage, f, pool, &tex, nullptr);
  }
  if (FAILED(hr)) return hr;
  // The device decides how many levels the texture really has, for instance when it generates the
  // mipmaps itself. Asking again keeps write_levels from locking a level that does not exist.
  n = tex->GetLevelCount();
  std::vector<prepared_face> faces;
  // is_dxt(f) is evaluated after the fallback, so a texture that ended up as A8R8G8B8 asks for
  // pixels and not for blocks.
  if (!prepare_levels(img, w, h, n, is_dxt(f), faces, err)) {
    tex->Release();
    return D3DXERR_INVALIDDATA;
  }
  faces.resize(1);  // a cube file loaded as a texture gives its first face
  struct writer : level_writer {
    IDirect3DTexture9* t;
    HRESULT lock(UINT, UINT level, D3DLOCKED_RECT* lr) override { return t->LockRect(level, lr, nullptr, 0); }
    HRESULT unlock(UINT, UINT level) override { return t->UnlockRect(level); }
  } wr;
  wr.t = tex;
  hr = write_levels(wr, faces, f, color_key);
  // The texture is still owned here and has not been given to the caller, so it must be released
  // before returning.
  if (FAILED(hr)) {
    tex->Release();
    return hr;
  }
  fill_info(img, info);
  *texture = tex;
  return S_OK;
}

// The defaults ask for a full mip chain, a size passed through next_pow2, the file's own kind of
// format and the managed pool, with no colour key.
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID data, UINT bytes,
                                          IDirect3DTexture9** texture) {
  return D3DXCreateTextureFromFileInMemoryEx(device, data, bytes, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             nullptr, nullptr, texture);
}

// Follows the same steps as the plain texture loader, with one edge length for both directions. A
// file that decodes but is not a cube map is reported as invalid data.
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID data, UINT bytes, UINT size,
                                                UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mip_filter, D3DCOLOR color_key,
                                                D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                                IDirect3DCubeTexture9** texture) {
  if (!device || !data || !bytes || !texture || palette) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  decoded_image img;
  std::string err;
  if (!decode_image(data, bytes, img, err) || !img.cube) return D3DXERR_INVALIDDATA;
  // Only the file's width is used, since the faces of a cube texture are square.
  UINT s = pick_size(size, img.width);
  UINT n = pick_levels(levels, img, s, s);
  D3DFORMAT f = pick_format(format, img, color_key);
  if (!format_ok(f) || (is_dxt(f) && f != D3DFORMAT(img.format))) return D3DERR_INVALIDCALL;
  IDirect3DCubeTexture9* tex = nullptr;
  HRESULT hr = device->CreateCubeTexture(s, n, usage, f, pool, &tex, nullptr);
  if (FAILED(hr) && is_dxt(f) && (format == D3DFMT_UNKNOWN || format == D3DFMT_FROM_FILE)) {
    f = D3DFMT_A8R8G8B8;
    hr = device->CreateCubeTexture(s, n, usage, f, pool, &tex, nullptr);
  }
  if (FAILED(hr)) return hr;
  n = tex->GetLevelCount();
  std::vector<prepared_face> faces;
  if (!prepare_levels(img, s, s, n, is_dxt(f), faces, err)) {
    tex->Release();
    return D3DXERR_INVALIDDATA;
  }
  struct writer : level_writer {
    IDirect3DCubeTexture9* t;
    // The position in the prepared list is used directly as the D3D face number, so the faces must
    // come in D3DCUBEMAP_FACES order, starting with positive X.
    HRESULT lock(UINT face, UINT level, D3DLOCKED_RECT* lr) override {
      return t->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, lr, nullptr, 0);
    }
    HRESULT unlock(UINT face, UINT level) override { return t->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level); }
  } wr;
  wr.t = tex;
  hr = write_levels(wr, faces, f, color_key);
  if (FAILED(hr)) {
    tex->Release();
    return hr;
  }
  fill_info(img, info);
  *texture = tex;
  return S_OK;
}
