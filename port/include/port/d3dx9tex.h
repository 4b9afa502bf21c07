#pragma once
// Textures and cube textures from image files in memory (PNG, TGA, DDS), and
// surfaces saved as PNG.
#include "port/d3dx9core.h"

struct PALETTEENTRY;  // palettes are not supported; always pass null

constexpr DWORD D3DX_FILTER_NONE = 1 << 0;
constexpr DWORD D3DX_FILTER_POINT = 2 << 0;
constexpr DWORD D3DX_FILTER_LINEAR = 3 << 0;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4 << 0;
constexpr DWORD D3DX_FILTER_BOX = 5 << 0;
constexpr DWORD D3DX_FILTER_MIRROR_U = 1 << 16;
constexpr DWORD D3DX_FILTER_MIRROR_V = 2 << 16;
constexpr DWORD D3DX_FILTER_MIRROR_W = 4 << 16;
constexpr DWORD D3DX_FILTER_MIRROR = 7 << 16;
constexpr DWORD D3DX_FILTER_DITHER = 1 << 19;
constexpr DWORD D3DX_FILTER_SRGB_IN = 1 << 21;
constexpr DWORD D3DX_FILTER_SRGB_OUT = 2 << 21;

enum D3DXIMAGE_FILEFORMAT : DWORD {
  D3DXIFF_BMP = 0,
  D3DXIFF_JPG = 1,
  D3DXIFF_TGA = 2,
  D3DXIFF_PNG = 3,
  D3DXIFF_DDS = 4,
  D3DXIFF_PPM = 5,
  D3DXIFF_DIB = 6,
  D3DXIFF_HDR = 7,
  D3DXIFF_PFM = 8
};

struct D3DXIMAGE_INFO {
  UINT Width;
  UINT Height;
  UINT Depth;
  UINT MipLevels;
  D3DFORMAT Format;
  D3DRESOURCETYPE ResourceType;
  D3DXIMAGE_FILEFORMAT ImageFileFormat;
};

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID data, UINT bytes, D3DXIMAGE_INFO* info);

// width/height 0 or D3DX_DEFAULT: the file's size rounded up to powers of
// two; D3DX_DEFAULT_NONPOW2 keeps it. levels 0 or D3DX_DEFAULT: a full chain.
// format D3DFMT_UNKNOWN: from the file. filter and mip_filter: D3DX_DEFAULT
// or any D3DX_FILTER_* (resampling is a tent filter, mips a box filter).
// color_key: 0 for none, else pixels of that A8R8G8B8 colour become
// transparent black. palette must be null.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID data, UINT bytes, UINT width,
                                            UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mip_filter, D3DCOLOR color_key,
                                            D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                            IDirect3DTexture9** texture);
HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* device, LPCVOID data, UINT bytes,
                                          IDirect3DTexture9** texture);
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, LPCVOID data, UINT bytes, UINT size,
                                                UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                                DWORD filter, DWORD mip_filter, D3DCOLOR color_key,
                                                D3DXIMAGE_INFO* info, PALETTEENTRY* palette,
                                                IDirect3DCubeTexture9** texture);

// Only D3DXIFF_PNG is written; palette must be null; rect null for the whole
// surface. The file is created exclusively: when it exists the result is
// HRESULT_FROM_WIN32(ERROR_FILE_EXISTS) and the file is left as it was. The
// back buffer is written opaque.
HRESULT D3DXSaveSurfaceToFileW(LPCWSTR file, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY* palette, const RECT* rect);
