#pragma once
// Macros, include handlers and handles shared by the effect compiler.
#include "port/d3dx9core.h"

using D3DXHANDLE = LPCSTR;

struct D3DXMACRO {
  LPCSTR Name;
  LPCSTR Definition;
};
using LPD3DXMACRO = D3DXMACRO*;

enum D3DXINCLUDE_TYPE : DWORD { D3DXINC_LOCAL = 0, D3DXINC_SYSTEM = 1 };

// Supplies the bytes of #include files. parent is the data pointer of the
// including file as this handler returned it, or null for the main file.
struct ID3DXInclude {
  virtual HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR file_name, LPCVOID parent, LPCVOID* data, UINT* bytes) = 0;
  virtual HRESULT Close(LPCVOID data) = 0;

 protected:
  ~ID3DXInclude() = default;
};
using LPD3DXINCLUDE = ID3DXInclude*;

enum D3DXPARAMETER_CLASS : DWORD {
  D3DXPC_SCALAR = 0,
  D3DXPC_VECTOR = 1,
  D3DXPC_MATRIX_ROWS = 2,
  D3DXPC_MATRIX_COLUMNS = 3,
  D3DXPC_OBJECT = 4,
  D3DXPC_STRUCT = 5
};

enum D3DXPARAMETER_TYPE : DWORD {
  D3DXPT_VOID = 0,
  D3DXPT_BOOL = 1,
  D3DXPT_INT = 2,
  D3DXPT_FLOAT = 3,
  D3DXPT_STRING = 4,
  D3DXPT_TEXTURE = 5,
  D3DXPT_TEXTURE1D = 6,
  D3DXPT_TEXTURE2D = 7,
  D3DXPT_TEXTURE3D = 8,
  D3DXPT_TEXTURECUBE = 9,
  D3DXPT_SAMPLER = 10,
  D3DXPT_SAMPLER1D = 11,
  D3DXPT_SAMPLER2D = 12,
  D3DXPT_SAMPLER3D = 13,
  D3DXPT_SAMPLERCUBE = 14,
  D3DXPT_PIXELSHADER = 15,
  D3DXPT_VERTEXSHADER = 16
};

constexpr DWORD D3DXSHADER_DEBUG = 0x1;
constexpr DWORD D3DXSHADER_SKIPVALIDATION = 0x2;
constexpr DWORD D3DXSHADER_SKIPOPTIMIZATION = 0x4;
constexpr DWORD D3DXSHADER_PACKMATRIX_ROWMAJOR = 0x8;
constexpr DWORD D3DXSHADER_PACKMATRIX_COLUMNMAJOR = 0x10;
