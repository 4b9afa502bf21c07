// Vertex declarations from FVF codes and back, and their sizes.
#include <vector>

#include "port/d3dx9mesh.h"

namespace {

// Converts FVF codes to vertex element arrays and back, and measures both. An array ends at an
// element whose Stream is 0xFF, and the length and size functions stop there or after
// MAX_FVF_DECL_SIZE entries. D3DXDeclaratorFromFVF lays elements out in a fixed order with packed
// offsets. D3DXFVFFromDeclarator walks a declaration in that same order, builds a code and expands
// it again to verify it, so a change to the order or the types in one direction has to be made in
// the other too.
UINT type_size(BYTE t) {
  switch (t) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR: case D3DDECLTYPE_UBYTE4: case D3DDECLTYPE_SHORT2: case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2N: case D3DDECLTYPE_USHORT2N: case D3DDECLTYPE_UDEC3: case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    case D3DDECLTYPE_SHORT4: case D3DDECLTYPE_SHORT4N: case D3DDECLTYPE_USHORT4N: case D3DDECLTYPE_FLOAT16_4: return 8;
    default: return 0;
  }
}

bool is_end(const D3DVERTEXELEMENT9& e) { return e.Stream == 0xFF; }

}  // namespace

// The end marker is not counted. Without one the result is MAX_FVF_DECL_SIZE, which
// mesh_impl::create rejects as malformed.
UINT D3DXGetDeclLength(const D3DVERTEXELEMENT9* decl) {
  if (!decl) return 0;
  UINT n = 0;
  while (n < MAX_FVF_DECL_SIZE && !is_end(decl[n])) ++n;
  return n;
}

// Takes the furthest element end in the stream, not a sum, so element order does not matter and
// gaps count. A FLOAT3 at 0 and a D3DCOLOR at 16 give max(12, 20) = 20.
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* decl, DWORD stream) {
  if (!decl) return 0;
  UINT size = 0;
  for (UINT i = 0; i < MAX_FVF_DECL_SIZE && !is_end(decl[i]); ++i)
    if (decl[i].Stream == stream) size = std::max<UINT>(size, decl[i].Offset + type_size(decl[i].Type));
  return size;
}

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE]) {
  if (!decl) return D3DERR_INVALIDCALL;
  std::vector<D3DVERTEXELEMENT9> out;
  WORD offset = 0;
  // Each element starts where the one before it ended, so the order of the add calls below is the
  // vertex layout.
  auto add = [&](BYTE type, BYTE usage, BYTE index) {
    out.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
    offset = WORD(offset + type_size(type));
  };
  DWORD pos = fvf & D3DFVF_POSITION_MASK;
  if (fvf & ~(D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
              D3DFVF_TEXCOUNT_MASK | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR | 0xFFFF0000u))
    return D3DERR_INVALIDCALL;
  switch (pos) {
    case 0: break;
    case D3DFVF_XYZ: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0); break;
    case D3DFVF_XYZW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0); break;
    case D3DFVF_XYZRHW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0); break;
    case D3DFVF_XYZB1: case D3DFVF_XYZB2: case D3DFVF_XYZB3: case D3DFVF_XYZB4: case D3DFVF_XYZB5: {
      add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
      // Blend codes rise in steps of 2 from XYZRHW, which is 4. XYZB3 is 10, so (10 - 4) / 2 = 3
      // betas; with a LASTBETA flag the third one holds indices, leaving a FLOAT2 weight and a
      // four-byte index element.
      int betas = int((pos - D3DFVF_XYZRHW) / 2);
      bool last_index = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
      int weights = betas - (last_index ? 1 : 0);
      if (weights > 0) add(BYTE(D3DDECLTYPE_FLOAT1 + weights - 1), D3DDECLUSAGE_BLENDWEIGHT, 0);
      if (last_index)
        add((fvf & D3DFVF_LASTBETA_UBYTE4) ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_BLENDINDICES, 0);
      break;
    }
    default: return D3DERR_INVALIDCALL;
  }
  if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
  if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
  if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
  if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
  DWORD tex = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (tex > 8) return D3DERR_INVALIDCALL;
  for (DWORD i = 0; i < tex; ++i) {
    // Each texture set has two format bits, starting at bit 16 for set 0. Zero bits mean two
    // floats, which is the fallback type below.
    DWORD f = (fvf >> (16 + 2 * i)) & 3;
    BYTE type = f == D3DFVF_TEXTUREFORMAT1 ? D3DDECLTYPE_FLOAT1
                : f == D3DFVF_TEXTUREFORMAT3 ? D3DDECLTYPE_FLOAT3
                : f == D3DFVF_TEXTUREFORMAT4 ? D3DDECLTYPE_FLOAT4 : D3DDECLTYPE_FLOAT2;
    add(type, D3DDECLUSAGE_TEXCOORD, BYTE(i));
  }
  // The caller's array is written only after the checks have passed, so a rejected code leaves it
  // untouched.
  for (std::size_t i = 0; i < out.size(); ++i) decl[i] = out[i];
  decl[out.size()] = D3DDECL_END();
  return S_OK;
}

HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* decl, DWORD* fvf) {
  if (!decl || !fvf) return D3DERR_INVALIDCALL;
  // An FVF exists when the declaration is exactly what some FVF expands to.
  UINT n = D3DXGetDeclLength(decl);
  DWORD code = 0;
  UINT i = 0;
  // Tests the current element only. An optional element that is absent leaves i where it is, and
  // the next test looks at the same element.
  auto at = [&](BYTE usage, BYTE index) { return i < n && decl[i].Usage == usage && decl[i].UsageIndex == index; };
  if (at(D3DDECLUSAGE_POSITIONT, 0) && decl[i].Type == D3DDECLTYPE_FLOAT4) {
    code |= D3DFVF_XYZRHW;
    ++i;
  } else if (at(D3DDECLUSAGE_POSITION, 0)) {
    code |= decl[i].Type == D3DDECLTYPE_FLOAT4 ? D3DFVF_XYZW : D3DFVF_XYZ;
    ++i;
    int betas = 0;
    if (at(D3DDECLUSAGE_BLENDWEIGHT, 0)) { betas = decl[i].Type - D3DDECLTYPE_FLOAT1 + 1; ++i; }
    if (at(D3DDECLUSAGE_BLENDINDICES, 0)) {
      ++betas;
      code |= decl[i].Type == D3DDECLTYPE_UBYTE4 ? D3DFVF_LASTBETA_UBYTE4 : D3DFVF_LASTBETA_D3DCOLOR;
      ++i;
    }
    // The blend code replaces the plain position bits set above. FLOAT2 weights plus indices make
    // 3 betas, and 4 + 2 * 3 = 10 is XYZB3.
    if (betas) code = (code & ~D3DFVF_POSITION_MASK) | DWORD(D3DFVF_XYZRHW + 2 * betas);
  }
  if (at(D3DDECLUSAGE_NORMAL, 0)) { code |= D3DFVF_NORMAL; ++i; }
  if (at(D3DDECLUSAGE_PSIZE, 0)) { code |= D3DFVF_PSIZE; ++i; }
  if (at(D3DDECLUSAGE_COLOR, 0)) { code |= D3DFVF_DIFFUSE; ++i; }
  if (at(D3DDECLUSAGE_COLOR, 1)) { code |= D3DFVF_SPECULAR; ++i; }
  DWORD tex = 0;
  while (at(D3DDECLUSAGE_TEXCOORD, BYTE(tex))) {
    BYTE t = decl[i].Type;
    if (t == D3DDECLTYPE_FLOAT1) code |= D3DFVF_TEXCOORDSIZE1(tex);
    else if (t == D3DDECLTYPE_FLOAT3) code |= D3DFVF_TEXCOORDSIZE3(tex);
    else if (t == D3DDECLTYPE_FLOAT4) code |= D3DFVF_TEXCOORDSIZE4(tex);
    ++tex;
    ++i;
  }
  code |= tex << D3DFVF_TEXCOUNT_SHIFT;
  // Elements left over have a usage or an order that the walk does not accept, such as a normal
  // after a colour.
  if (i != n) {
    *fvf = 0;
    return D3DERR_INVALIDCALL;
  }
  // The offsets must be the packed ones the FVF implies.
  D3DVERTEXELEMENT9 check[MAX_FVF_DECL_SIZE];
  if (FAILED(D3DXDeclaratorFromFVF(code, check))) return D3DERR_INVALIDCALL;
  for (UINT k = 0; k < n; ++k)
    if (check[k].Offset != decl[k].Offset || check[k].Type != decl[k].Type || decl[k].Stream != 0) {
      *fvf = 0;
      return D3DERR_INVALIDCALL;
    }
  *fvf = code;
  return S_OK;
}

// A rejected code gives 0. XYZ, NORMAL and one two-float texture set give 12 + 12 + 8 = 32.
UINT D3DXGetFVFVertexSize(DWORD fvf) {
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  if (FAILED(D3DXDeclaratorFromFVF(fvf, decl))) return 0;
  return D3DXGetDeclVertexSize(decl, 0);
}
