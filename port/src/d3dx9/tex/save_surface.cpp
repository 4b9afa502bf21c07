// Surfaces written as PNG files through libpng.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "d3dx9/tex/pixel_pack.h"
#include "port/d3dx9tex.h"
#include "port/text.h"
#include "port/win32/errors.h"

namespace {

// The file is created exclusively: a picture that exists is never replaced.
HRESULT write_png(const std::string& path, UINT w, UINT h, const std::vector<std::uint8_t>& rgba) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  // An existing file gets its own error code, so callers can tell it from other failures such as a
  // missing directory.
  if (fd < 0) return errno == EEXIST ? HRESULT_FROM_WIN32(ERROR_FILE_EXISTS) : E_FAIL;
  FILE* f = ::fdopen(fd, "wb");
  // Until fdopen succeeds the descriptor has to be closed by hand; afterwards fclose closes it.
  // Removing the path is right here because O_EXCL guarantees that this call created the file.
  if (!f) {
    ::close(fd);
    ::unlink(path.c_str());
    return E_FAIL;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    ::unlink(path.c_str());
    return E_FAIL;
  }
  // Built before setjmp, so an error jump out of libpng does not pass over the vector's
  // construction or destruction.
  std::vector<png_bytep> rows(h);
  for (UINT y = 0; y < h; ++y) rows[y] = const_cast<png_bytep>(rgba.data() + std::size_t(y) * w * 4);
  bool ok = false;
  // libpng reports errors by jumping back to this point with a non-zero value. The block is then
  // skipped and ok stays false.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // fclose comes first in the expression so that it runs even after a libpng error. Its result
  // counts because buffered data may reach the disk only now, and a full disk would show up here.
  ok = std::fclose(f) == 0 && ok;
  // No half-written picture is left behind.
  if (!ok) ::unlink(path.c_str());
  return ok ? S_OK : E_FAIL;
}

// What is shown on screen has no transparency, whatever the back buffer's
// alpha channel holds after blending.
bool is_back_buffer(IDirect3DSurface9* surface) {
  IDirect3DDevice9* device = nullptr;
  if (FAILED(surface->GetDevice(&device)) || !device) return false;
  IDirect3DSurface9* back = nullptr;
  // Compares with the first back buffer of the first swap chain. GetDevice and GetBackBuffer each
  // add a reference, which is released below.
  const bool same = SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back == surface;
  if (back) back->Release();
  device->Release();
  return same;
}

}  // namespace

HRESULT D3DXSaveSurfaceToFileW(LPCWSTR file, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect) {
  if (!file || !surface || palette || format != D3DXIFF_PNG) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  HRESULT hr = surface->GetDesc(&desc);
  if (FAILED(hr)) return hr;
  RECT r = rect ? *rect : RECT{0, 0, LONG(desc.Width), LONG(desc.Height)};
  // A rectangle that sticks out of the surface is refused, not clipped. Empty ones are refused
  // too, so w and h are at least 1 from here on.
  if (r.left < 0 || r.top < 0 || r.right > LONG(desc.Width) || r.bottom > LONG(desc.Height) || r.left >= r.right ||
      r.top >= r.bottom)
    return D3DERR_INVALIDCALL;
  unsigned bpp = port::d3dx::packed_size(desc.Format);
  // Unpacks a dummy pixel to learn whether the format can be read before anything is locked. A
  // size alone is not enough: A8 has one, yet unpack_pixel refuses it.
  std::uint8_t probe[4] = {0, 0, 0, 0}, tmp[4];
  if (!bpp || !port::d3dx::unpack_pixel(desc.Format, probe, tmp)) return D3DERR_INVALIDCALL;
  D3DLOCKED_RECT lr{};
  hr = surface->LockRect(&lr, nullptr, D3DLOCK_READONLY);
  if (FAILED(hr)) return hr;
  UINT w = UINT(r.right - r.left), h = UINT(r.bottom - r.top);
  std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
  const auto* base = static_cast<const std::uint8_t*>(lr.pBits);
  // Source rows are Pitch bytes apart, whatever the width. With a rectangle starting at (10, 20)
  // and 4 bytes per pixel, the first pixel is read at 20 * Pitch + 40.
  for (UINT y = 0; y < h; ++y)
    for (UINT x = 0; x < w; ++x)
      port::d3dx::unpack_pixel(desc.Format,
                               base + std::size_t(y + UINT(r.top)) * lr.Pitch + std::size_t(x + UINT(r.left)) * bpp,
                               &rgba[(std::size_t(y) * w + x) * 4]);
  // The pixels are now in rgba, so the surface is not kept locked while the file is written.
  surface->UnlockRect();
  if (is_back_buffer(surface))
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  // Callers may pass Windows separators, but open() expects forward slashes.
  std::wstring name(file);
  for (auto& c : name)
    if (c == L'\\') c = L'/';
  return write_png(port::utf16_to_utf8(name), w, h, rgba);
}
