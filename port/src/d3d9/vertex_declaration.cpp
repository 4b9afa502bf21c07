/*
 * Expands FVF codes into vertex element lists and wraps such lists in reference-counted
 * declaration objects. elements_from_fvf appends components in memory order and moves a running
 * offset by decl_type_size; fvf_stride repeats that expansion and measures where it ends. A
 * declaration stores its elements without the end marker, and GetDeclaration adds the marker on
 * the way out.
 */
#include "vertex_declaration.h"

#include <atomic>

namespace port::d3d9 {

namespace {
// Atomic, so declarations created on different threads get different numbers. Counting starts at
// 1.
std::atomic<unsigned> next_serial{1};
}

// Types not listed give 0 and so add nothing to an offset or stride.
UINT decl_type_size(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return 4;
    case D3DDECLTYPE_FLOAT2: return 8;
    case D3DDECLTYPE_FLOAT3: return 12;
    case D3DDECLTYPE_FLOAT4: return 16;
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2: return 4;
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4: return 8;
    default: return 0;
  }
}

// A false result can leave some elements in out, so callers must not use the list then.
bool elements_from_fvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& out) {
  out.clear();
  WORD offset = 0;
  // Each call places its element at the current offset, so the order of calls is the vertex
  // layout. XYZ, NORMAL and one 2D texture coordinate land at 0, 12 and 24, for a stride of 32.
  auto add = [&](BYTE type, BYTE usage, BYTE index) {
    out.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
    offset = static_cast<WORD>(offset + decl_type_size(type));
  };
  const DWORD position = fvf & D3DFVF_POSITION_MASK;
  int betas = 0;
  switch (position) {
    case 0: break;
    case D3DFVF_XYZ: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0); break;
    case D3DFVF_XYZRHW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0); break;
    case D3DFVF_XYZW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0); break;
    case D3DFVF_XYZB1: betas = 1; break;
    case D3DFVF_XYZB2: betas = 2; break;
    case D3DFVF_XYZB3: betas = 3; break;
    case D3DFVF_XYZB4: betas = 4; break;
    case D3DFVF_XYZB5: betas = 5; break;
    default: return false;
  }
  if (betas > 0) {
    add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    // With a LASTBETA flag the final beta holds four packed indices instead of a weight. XYZB4
    // with UBYTE4 gives the position at 0, three weights at 12 and the indices at 24; XYZB1 gives
    // indices and no weight.
    const bool last_indices = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
    const int weights = last_indices ? betas - 1 : betas;
    if (weights > 0) {
      static constexpr BYTE types[] = {D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4};
      // No element type holds five floats, so XYZB5 is accepted only with a LASTBETA flag.
      if (weights > 4) return false;
      add(types[weights - 1], D3DDECLUSAGE_BLENDWEIGHT, 0);
    }
    if (last_indices)
      add((fvf & D3DFVF_LASTBETA_D3DCOLOR) ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UBYTE4, D3DDECLUSAGE_BLENDINDICES, 0);
  }
  if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
  if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
  if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
  if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
  const DWORD texcount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  // The count field is four bits wide and could say up to 15.
  if (texcount > 8) return false;
  for (DWORD i = 0; i < texcount; ++i) {
    // Each coordinate set has two bits, starting at bit 16, so set 3 uses bits 22 and 23. The code
    // for two floats is 0, which makes FLOAT2 the result when no size is given.
    const DWORD size_code = (fvf >> (16 + i * 2)) & 3;
    BYTE type = D3DDECLTYPE_FLOAT2;
    switch (size_code) {
      case D3DFVF_TEXTUREFORMAT1: type = D3DDECLTYPE_FLOAT1; break;
      case D3DFVF_TEXTUREFORMAT2: type = D3DDECLTYPE_FLOAT2; break;
      case D3DFVF_TEXTUREFORMAT3: type = D3DDECLTYPE_FLOAT3; break;
      case D3DFVF_TEXTUREFORMAT4: type = D3DDECLTYPE_FLOAT4; break;
    }
    add(type, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i));
  }
  return true;
}

// Takes the furthest element end as the stride. A valid code that names no components also gives
// 0.
UINT fvf_stride(DWORD fvf) {
  std::vector<D3DVERTEXELEMENT9> e;
  if (!elements_from_fvf(fvf, e)) return 0;
  UINT size = 0;
  for (const auto& x : e) size = std::max<UINT>(size, x.Offset + decl_type_size(x.Type));
  return size;
}

vertex_declaration_impl::vertex_declaration_impl(device_impl* device, std::vector<D3DVERTEXELEMENT9> elements,
                                                 DWORD fvf)
    : resource_object(device, D3DPOOL_MANAGED, "vertex declaration"), elements_(std::move(elements)), fvf_(fvf),
      serial_(next_serial++) {
  // Looks at the elements, not the FVF, so explicit declarations are recognised too.
  for (const auto& e : elements_)
    if (e.Usage == D3DDECLUSAGE_POSITIONT) pretransformed_ = true;
}

HRESULT vertex_declaration_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DVertexDeclaration9) {
    *out = static_cast<IDirect3DVertexDeclaration9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// The count includes the end marker: three elements report 4. Callers can pass null elements to
// learn the size first; the incoming count is not read, so the array must have room for all of
// them.
HRESULT vertex_declaration_impl::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) {
  if (!count) return D3DERR_INVALIDCALL;
  const UINT n = static_cast<UINT>(elements_.size()) + 1;
  if (elements) {
    for (UINT i = 0; i + 1 < n; ++i) elements[i] = elements_[i];
    elements[n - 1] = D3DDECL_END();
  }
  *count = n;
  return D3D_OK;
}

}  // namespace port::d3d9
