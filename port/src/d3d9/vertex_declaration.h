#pragma once
// Vertex declarations, and the declaration an FVF code stands for.
#include <vector>

#include "resource_object.h"

namespace port::d3d9 {

class vertex_declaration_impl final : public IDirect3DVertexDeclaration9, public resource_object {
 public:
  vertex_declaration_impl(device_impl* device, std::vector<D3DVERTEXELEMENT9> elements, DWORD fvf);
  HRESULT QueryInterface(REFIID riid, void** out) override;
  KREL_D3D9_REFCOUNT_METHODS
  HRESULT GetDevice(IDirect3DDevice9** out) override { return resource_object::get_device(out); }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) override;

  // The elements without the end marker.
  const std::vector<D3DVERTEXELEMENT9>& elements() const { return elements_; }
  // The FVF this declaration was made from, 0 for explicit declarations.
  DWORD fvf() const { return fvf_; }
  // Pre-transformed positions (D3DFVF_XYZRHW / D3DDECLUSAGE_POSITIONT).
  bool pretransformed() const { return pretransformed_; }
  // A serial number, unique for the process, for caches keyed by layout.
  unsigned serial() const { return serial_; }

 private:
  std::vector<D3DVERTEXELEMENT9> elements_;
  DWORD fvf_;
  bool pretransformed_ = false;
  unsigned serial_;
};

// Elements (without end marker) for an FVF code; false for invalid codes.
bool elements_from_fvf(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& out);
// Bytes of one vertex of an FVF code (0 for invalid codes).
UINT fvf_stride(DWORD fvf);
// Bytes of one element of a declaration type.
UINT decl_type_size(BYTE type);

}  // namespace port::d3d9
