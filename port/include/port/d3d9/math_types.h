#pragma once
// The plain math records of Direct3D 9: matrix, vector, colour value, rect
// and the packed D3DCOLOR with its macros.
#include "port/win32/types.h"

struct D3DVECTOR {
  float x, y, z;
};

struct D3DCOLORVALUE {
  float r, g, b, a;
};

struct D3DRECT {
  LONG x1, y1, x2, y2;
};

struct D3DMATRIX {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };
};

// 0xAARRGGBB.
using D3DCOLOR = DWORD;

#define D3DCOLOR_ARGB(a, r, g, b)                                                                  \
  (static_cast<D3DCOLOR>(((static_cast<DWORD>(a) & 0xffu) << 24) | ((static_cast<DWORD>(r) & 0xffu) << 16) | \
                         ((static_cast<DWORD>(g) & 0xffu) << 8) | (static_cast<DWORD>(b) & 0xffu)))
#define D3DCOLOR_RGBA(r, g, b, a) D3DCOLOR_ARGB(a, r, g, b)
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)
#define D3DCOLOR_XYUV(y, u, v) D3DCOLOR_ARGB(0xff, y, u, v)
#define D3DCOLOR_AYUV(a, y, u, v) D3DCOLOR_ARGB(a, y, u, v)
// Channels in 0..1; each is scaled by 255 and truncated.
#define D3DCOLOR_COLORVALUE(r, g, b, a)                                                          \
  D3DCOLOR_RGBA(static_cast<DWORD>((r) * 255.f), static_cast<DWORD>((g) * 255.f), static_cast<DWORD>((b) * 255.f), \
                static_cast<DWORD>((a) * 255.f))
