#pragma once
// D3DX core: the buffer object and the D3DX result codes.
#include "port/d3d9.h"

#define MAKE_D3DXHRESULT(code) MAKE_HRESULT(1, 0x876, code)
constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = MAKE_D3DXHRESULT(2900);
constexpr HRESULT D3DXERR_INVALIDMESH = MAKE_D3DXHRESULT(2901);
constexpr HRESULT D3DXERR_CANNOTATTRSORT = MAKE_D3DXHRESULT(2902);
constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = MAKE_D3DXHRESULT(2903);
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = MAKE_D3DXHRESULT(2904);
constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_D3DXHRESULT(2905);
constexpr HRESULT D3DXERR_LOADEDMESHASNODATA = MAKE_D3DXHRESULT(2906);
constexpr HRESULT D3DXERR_DUPLICATENAMEDFRAGMENT = MAKE_D3DXHRESULT(2907);
constexpr HRESULT D3DXERR_CANNOTREMOVELASTITEM = MAKE_D3DXHRESULT(2908);

constexpr DWORD D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr DWORD D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr DWORD D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFCu);

extern const IID IID_ID3DXBuffer;

// A block of bytes handed out by D3DX calls (adjacency, materials, error text).
struct ID3DXBuffer : IUnknown {
  virtual LPVOID GetBufferPointer() = 0;
  virtual DWORD GetBufferSize() = 0;

 protected:
  ~ID3DXBuffer() = default;
};
using LPD3DXBUFFER = ID3DXBuffer*;

HRESULT D3DXCreateBuffer(DWORD bytes, ID3DXBuffer** buffer);

// Fonts: TrueType faces found by name through the system's font matching,
// glyphs rendered anti-aliased into textures and drawn as quads.
struct ID3DXSprite;
using LPD3DXSPRITE = ID3DXSprite*;

struct D3DXFONT_DESCW {
  INT Height;  // < 0: character height in pixels; > 0: cell height
  UINT Width;
  UINT Weight;
  UINT MipLevels;
  BOOL Italic;
  BYTE CharSet;
  BYTE OutputPrecision;
  BYTE Quality;
  BYTE PitchAndFamily;
  WCHAR FaceName[32];
};
using LPD3DXFONT_DESCW = D3DXFONT_DESCW*;

extern const IID IID_ID3DXFont;

struct ID3DXFont : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT GetDescW(D3DXFONT_DESCW* desc) = 0;
  // Renders the glyphs of the text into the cache ahead of drawing.
  virtual HRESULT PreloadTextW(const WCHAR* text, INT count) = 0;
  // Draws (or with DT_CALCRECT measures into *rect) count characters, or up
  // to the terminating zero when count is -1, in the colour as A8R8G8B8.
  // Returns the height of the text in pixels, 0 on failure. Only a null
  // sprite is supported. The device state is saved and restored around the
  // drawing.
  virtual INT DrawTextW(LPD3DXSPRITE sprite, const WCHAR* text, INT count, RECT* rect, DWORD format,
                        D3DCOLOR colour) = 0;
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  ~ID3DXFont() = default;
};
using LPD3DXFONT = ID3DXFont*;

HRESULT D3DXCreateFontIndirectW(IDirect3DDevice9* device, const D3DXFONT_DESCW* desc, ID3DXFont** font);
