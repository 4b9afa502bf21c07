/*
 * Loads .x meshes and converts them to the engine's handedness. The file is read through
 * open_data_file, parsed by D3DX from memory, mirrored in z by flip_mesh_handedness and then
 * optimised in place with the adjacency that the flip has kept in step. A file that cannot be
 * opened or parsed yields one shared placeholder, built on first need. The caller gets a reference
 * of its own either way.
 */
#include "engine/gfx/loaders/static_mesh_loader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/log/log.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/loaders/error_resources.h"

namespace krel {

HRESULT flip_mesh_handedness(ID3DXMesh* mesh, DWORD* adjacency) {
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  HRESULT hr = mesh->GetDeclaration(decl);
  if (FAILED(hr)) return hr;
  // Byte offsets within a vertex; -1 means that the mesh has no such element, and the vertex loop
  // skips it.
  int position = -1, normal = -1;
  // Stream 0xFF marks the closing D3DDECL_END entry.
  for (DWORD i = 0; i < MAX_FVF_DECL_SIZE && decl[i].Stream != 0xFF; ++i) {
    const auto& e = decl[i];
    if (e.Type != D3DDECLTYPE_FLOAT3 || e.Stream != 0 || e.Method != D3DDECLMETHOD_DEFAULT || e.UsageIndex != 0) continue;
    if (e.Usage == D3DDECLUSAGE_POSITION && position < 0) position = e.Offset;
    if (e.Usage == D3DDECLUSAGE_NORMAL && normal < 0) normal = e.Offset;
  }
  const DWORD stride = mesh->GetNumBytesPerVertex(), vertices = mesh->GetNumVertices();
  std::uint8_t* vb = nullptr;
  hr = mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&vb));
  if (FAILED(hr)) return hr;
  for (DWORD v = 0; v < vertices; ++v)
    for (int offset : {position, normal})
      if (offset >= 0) {
        float z;
        // The third float of the element: with a normal at offset 12, z is in bytes 20 to 23 of
        // the vertex.
        std::memcpy(&z, vb + std::size_t(v) * stride + std::size_t(offset) + 8, 4);
        z = -z;
        std::memcpy(vb + std::size_t(v) * stride + std::size_t(offset) + 8, &z, 4);
      }
  mesh->UnlockVertexBuffer();
  void* ib = nullptr;
  hr = mesh->LockIndexBuffer(0, &ib);
  if (FAILED(hr)) return hr;
  const DWORD faces = mesh->GetNumFaces();
  // The index width depends on how the mesh was created, so both sizes are handled.
  if (mesh->GetOptions() & D3DXMESH_32BIT) {
    auto* idx = static_cast<std::uint32_t*>(ib);
    for (DWORD f = 0; f < faces; ++f) std::swap(idx[f * 3 + 1], idx[f * 3 + 2]);
  } else {
    auto* idx = static_cast<std::uint16_t*>(ib);
    for (DWORD f = 0; f < faces; ++f) std::swap(idx[f * 3 + 1], idx[f * 3 + 2]);
  }
  mesh->UnlockIndexBuffer();
  // Edge 0 (i0, i1) is now (i0, i2), the old edge 2; edge 2 is the old edge 0.
  if (adjacency)
    for (DWORD f = 0; f < faces; ++f) std::swap(adjacency[f * 3], adjacency[f * 3 + 2]);
  return S_OK;
}

static_mesh_loader::static_mesh_loader(dx9_device* device, std::wstring folder)
    : device_(device), folder_(std::move(folder)) {}

static_mesh_loader::~static_mesh_loader() {
  if (err_mesh_) err_mesh_->Release();
}

ID3DXMesh* static_mesh_loader::load(const std::wstring& name, int flags) {
  const std::wstring path = folder_ + name + L".x";
  KREL_LOG(log_resource(), "Loading static mesh `" << log_wide(path) << "'");
  data_blob_ptr blob = open_data_file(path);
  if (blob && blob->is_valid()) {
    byte_range r = blob->range();
    ID3DXMesh* mesh = nullptr;
    ID3DXBuffer *adjacency = nullptr, *materials = nullptr, *effects = nullptr;
    DWORD count = 0;
    HRESULT hr = D3DXLoadMeshFromXInMemory(r.first, DWORD(r.second - r.first),
                                           (flags & 1) ? D3DXMESH_SYSTEMMEM : D3DXMESH_MANAGED, device_->device(),
                                           &adjacency, &materials, &effects, &count, &mesh);
    if (SUCCEEDED(hr) && mesh) {
      // Points into the adjacency buffer, which must therefore stay alive until OptimizeInplace
      // has returned.
      DWORD* adj = adjacency ? static_cast<DWORD*>(adjacency->GetBufferPointer()) : nullptr;
      // Must come before the optimisation, which reads the adjacency together with the new
      // winding.
      flip_mesh_handedness(mesh, adj);
      // A failure here is only logged: the mesh is still returned.
      if (FAILED(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, adj,
                                       nullptr, nullptr, nullptr)))
        KREL_LOG(log_resource(), "Failed to optimize mesh");
      if (adjacency) adjacency->Release();
      if (materials) materials->Release();
      if (effects) effects->Release();
      return mesh;
    }
    // D3DX may have filled some outputs without giving a mesh; they are released before falling
    // through to the placeholder.
    if (adjacency) adjacency->Release();
    if (materials) materials->Release();
    if (effects) effects->Release();
  }
  KREL_LOG(log_resource(), "Failed to load `" << log_wide(path) << "', creating error-mesh");
  if (!err_mesh_) err_mesh_ = make_error_mesh(device_->device());
  // The loader keeps the first reference until its destructor, and every caller gets one more.
  // Without this, a caller's Release could destroy the mesh while err_mesh_ still points to it.
  err_mesh_->AddRef();
  return err_mesh_;
}

}  // namespace krel
