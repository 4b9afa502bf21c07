#pragma once
// The mesh object. With a device its vertices live in the device's vertex
// buffer alone (the port's buffers keep their bytes readable), so a write
// through GetVertexBuffer and one through LockVertexBuffer meet in one
// place; without a device they live in a CPU array. Index and attribute
// data live in CPU arrays, the index buffer refreshed from them on unlock.
#include <cstdint>
#include <vector>

#include "d3dx9/core/com_object.h"
#include "port/d3dx9mesh.h"

namespace port::d3dx {

class mesh_impl final : public com_object<ID3DXMesh> {
 public:
  // device may be null for a mesh that is only computed on (never drawn).
  static HRESULT create(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* decl,
                        IDirect3DDevice9* device, mesh_impl** out);

  HRESULT DrawSubset(DWORD attribute_id) override;
  DWORD GetNumFaces() override { return faces_; }
  DWORD GetNumVertices() override { return vertices_; }
  DWORD GetFVF() override { return fvf_; }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override;
  DWORD GetNumBytesPerVertex() override { return stride_; }
  DWORD GetOptions() override { return options_; }
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) override;
  HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                    ID3DXMesh** clone) override;
  HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override;
  HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override;
  HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) override;
  HRESULT UnlockVertexBuffer() override;
  HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) override;
  HRESULT UnlockIndexBuffer() override;
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override;
  HRESULT ConvertPointRepsToAdjacency(const DWORD* point_reps, DWORD* adjacency) override;
  HRESULT ConvertAdjacencyToPointReps(const DWORD* adjacency, DWORD* point_reps) override;
  HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) override;
  HRESULT UpdateSemantics(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override;
  HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) override;
  HRESULT UnlockAttributeBuffer() override;
  HRESULT Optimize(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                   ID3DXBuffer** vertex_remap, ID3DXMesh** optimized) override;
  HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                          ID3DXBuffer** vertex_remap) override;
  HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) override;

  // Direct access for the loaders in this folder. vertex_bytes() is a
  // staging copy of the vertices until upload() moves it to the device.
  std::vector<std::uint8_t>& vertex_bytes();
  std::uint32_t index(std::size_t i) const;
  void set_index(std::size_t i, std::uint32_t v);
  std::vector<DWORD>& attributes() { return attributes_; }
  HRESULT upload();  // pushes the CPU arrays to the device buffers
  // Position of vertex v (the first FLOAT3/FLOAT4 position element).
  const float* position(std::uint32_t v) const;

 protected:
  ~mesh_impl() override;
  bool accepts(REFIID riid) const override;

 private:
  mesh_impl() = default;
  HRESULT make_buffers();
  HRESULT resize_vertex_buffer();  // after the vertex count changed
  void point_reps(float epsilon, std::vector<DWORD>& reps) const;
  HRESULT clone_into(DWORD options, const D3DVERTEXELEMENT9* decl, IDirect3DDevice9* device, mesh_impl** out);
  // The vertices as they are now: the staging copy while there is one,
  // else the device buffer's bytes (null if it cannot be read).
  const std::uint8_t* vertex_read() const;

  IDirect3DDevice9* device_ = nullptr;
  IDirect3DVertexBuffer9* vb_ = nullptr;
  IDirect3DIndexBuffer9* ib_ = nullptr;
  IDirect3DVertexDeclaration9* vdecl_ = nullptr;
  DWORD faces_ = 0, vertices_ = 0, options_ = 0, fvf_ = 0, stride_ = 0;
  std::vector<D3DVERTEXELEMENT9> decl_;  // including the end marker
  int position_offset_ = -1;
  std::vector<std::uint8_t> vb_data_;  // without a device, or staged for upload()
  std::vector<std::uint8_t> ib_data_;
  std::vector<DWORD> attributes_;
  std::vector<D3DXATTRIBUTERANGE> table_;
  int vb_locks_ = 0, ib_locks_ = 0, attr_locks_ = 0;
};

}  // namespace port::d3dx
