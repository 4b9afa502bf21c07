// The mesh object: creation, buffers, locks, drawing, cloning, adjacency.
#include "d3dx9/mesh/mesh_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <unordered_map>

// Implements the D3DX mesh object over Direct3D 9 buffers, or in plain memory when there is no
// device. create checks sizes and declaration, allocates zeroed data and, given a device, makes
// the buffers and uploads to them. For vertices, upload moves vb_data_ into the device buffer and
// empties it; vertex_bytes brings the copy back for editing, after which upload must run again.
// Indices and attributes keep their CPU copies, which drawing, cloning and the adjacency code
// read. Cloning and Optimize build a new object through create and leave the source alone.
const IID IID_ID3DXBaseMesh = {0x7ed943dd, 0x52e8, 0x40b5, {0xa8, 0xd8, 0x76, 0x68, 0x5c, 0x40, 0x63, 0x30}};
const IID IID_ID3DXMesh = {0x4020e5c2, 0x1403, 0x4929, {0x88, 0x3f, 0xe2, 0xe8, 0x49, 0xfa, 0xc1, 0x95}};

namespace port::d3dx {

namespace {
// Marks an edge without a neighbour in adjacency arrays, as D3DX does.
constexpr DWORD no_face = 0xFFFFFFFFu;

// System memory wins when both pool flags are set; with neither, the buffer goes to the default
// pool.
D3DPOOL vb_pool(DWORD o) {
  return (o & D3DXMESH_VB_SYSTEMMEM) ? D3DPOOL_SYSTEMMEM : (o & D3DXMESH_VB_MANAGED) ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
}
D3DPOOL ib_pool(DWORD o) {
  return (o & D3DXMESH_IB_SYSTEMMEM) ? D3DPOOL_SYSTEMMEM : (o & D3DXMESH_IB_MANAGED) ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
}
DWORD vb_usage(DWORD o) {
  return ((o & D3DXMESH_VB_WRITEONLY) ? D3DUSAGE_WRITEONLY : 0) | ((o & D3DXMESH_VB_DYNAMIC) ? D3DUSAGE_DYNAMIC : 0) |
         ((o & D3DXMESH_VB_SOFTWAREPROCESSING) ? D3DUSAGE_SOFTWAREPROCESSING : 0);
}
DWORD ib_usage(DWORD o) {
  return ((o & D3DXMESH_IB_WRITEONLY) ? D3DUSAGE_WRITEONLY : 0) | ((o & D3DXMESH_IB_DYNAMIC) ? D3DUSAGE_DYNAMIC : 0) |
         ((o & D3DXMESH_IB_SOFTWAREPROCESSING) ? D3DUSAGE_SOFTWAREPROCESSING : 0);
}
}  // namespace

bool mesh_impl::accepts(REFIID riid) const { return riid == IID_ID3DXMesh || riid == IID_ID3DXBaseMesh; }

// Also cleans up after a create that failed halfway, so each pointer may still be null.
mesh_impl::~mesh_impl() {
  if (vb_) vb_->Release();
  if (ib_) ib_->Release();
  if (vdecl_) vdecl_->Release();
  if (device_) device_->Release();
}

HRESULT mesh_impl::create(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* decl,
                          IDirect3DDevice9* device, mesh_impl** out) {
  if (!out || !decl || faces == 0 || vertices == 0) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // 16-bit indices are limited to 0xFFFF vertices, which makes 0xFFFE the highest index in use.
  if (!(options & D3DXMESH_32BIT) && vertices > 0xFFFF) return D3DERR_INVALIDCALL;
  // Keeps face * 3 + edge within 32 bits: 0x3FFFFFFF * 3 is 0xBFFFFFFD. The adjacency code packs
  // edges that way into a DWORD.
  if (faces > 0x3FFFFFFF || vertices > 0x3FFFFFFF) return D3DERR_INVALIDCALL;
  UINT len = D3DXGetDeclLength(decl);
  // A length this large means that no end marker was found.
  if (len >= MAX_FVF_DECL_SIZE) return D3DERR_INVALIDCALL;
  UINT stride = D3DXGetDeclVertexSize(decl, 0);
  if (stride == 0) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < len; ++i)
    if (decl[i].Stream != 0) return D3DERR_INVALIDCALL;  // one stream per mesh
  auto* m = new (std::nothrow) mesh_impl();
  if (!m) return E_OUTOFMEMORY;
  m->faces_ = faces;
  m->vertices_ = vertices;
  m->options_ = options;
  m->stride_ = stride;
  // The end marker is stored too, because CreateVertexDeclaration and GetDeclaration need it.
  // Loops over decl_ therefore stop one short of its size.
  m->decl_.assign(decl, decl + len + 1);
  DWORD fvf = 0;
  // Zero means that no FVF describes the layout, and DrawSubset then uses the vertex declaration.
  m->fvf_ = SUCCEEDED(D3DXFVFFromDeclarator(decl, &fvf)) ? fvf : 0;
  // Only an untransformed float position counts. POSITIONT is not matched, so such a mesh gets no
  // offset here.
  for (UINT i = 0; i < len; ++i)
    if (decl[i].Usage == D3DDECLUSAGE_POSITION && decl[i].UsageIndex == 0 &&
        (decl[i].Type == D3DDECLTYPE_FLOAT3 || decl[i].Type == D3DDECLTYPE_FLOAT4)) {
      m->position_offset_ = decl[i].Offset;
      break;
    }
  try {
    m->vb_data_.assign(std::size_t(vertices) * stride, 0);
    m->ib_data_.assign(std::size_t(faces) * 3 * ((options & D3DXMESH_32BIT) ? 4 : 2), 0);
    m->attributes_.assign(faces, 0);
  } catch (const std::bad_alloc&) {
    m->Release();
    return E_OUTOFMEMORY;
  }
  if (device) {
    m->device_ = device;
    device->AddRef();
    HRESULT hr = m->make_buffers();
    if (FAILED(hr)) {
      m->Release();
      return hr;
    }
  }
  *out = m;
  return S_OK;
}

// Needs ib_data_ already sized, since the index buffer takes its length from there. On failure the
// caller releases the mesh, and the destructor frees what was made.
HRESULT mesh_impl::make_buffers() {
  HRESULT hr = device_->CreateVertexBuffer(UINT(std::size_t(vertices_) * stride_), vb_usage(options_), fvf_,
                                           vb_pool(options_), &vb_, nullptr);
  if (FAILED(hr)) return hr;
  hr = device_->CreateIndexBuffer(UINT(ib_data_.size()), ib_usage(options_),
                                  (options_ & D3DXMESH_32BIT) ? D3DFMT_INDEX32 : D3DFMT_INDEX16, ib_pool(options_), &ib_, nullptr);
  if (FAILED(hr)) return hr;
  hr = device_->CreateVertexDeclaration(decl_.data(), &vdecl_);
  if (FAILED(hr)) return hr;
  return upload();
}

// The new buffer does not take over the old contents. The vertices must be in vb_data_ before this
// call, and upload must follow it.
HRESULT mesh_impl::resize_vertex_buffer() {
  if (!device_) return S_OK;
  if (vb_) vb_->Release();
  vb_ = nullptr;
  return device_->CreateVertexBuffer(UINT(std::size_t(vertices_) * stride_), vb_usage(options_), fvf_,
                                     vb_pool(options_), &vb_, nullptr);
}

std::vector<std::uint8_t>& mesh_impl::vertex_bytes() {
  if (device_ && vb_data_.empty()) {
    // Must come before the assign: once vb_data_ is filled, vertex_read returns that copy, here
    // still zeros, and not the device bytes.
    const std::uint8_t* now = vertex_read();
    vb_data_.assign(std::size_t(vertices_) * stride_, 0);
    if (now) std::memcpy(vb_data_.data(), now, vb_data_.size());
  }
  return vb_data_;
}

const std::uint8_t* mesh_impl::vertex_read() const {
  // A CPU copy that is not empty takes precedence, because it may hold edits not yet uploaded.
  if (!device_ || !vb_data_.empty()) return vb_data_.data();
  if (!vb_) return nullptr;
  // The port's buffers hold their bytes for their whole life, so the
  // pointer stays good after the unlock.
  void* p = nullptr;
  if (FAILED(vb_->Lock(0, 0, &p, D3DLOCK_READONLY))) return nullptr;
  vb_->Unlock();
  return static_cast<const std::uint8_t*>(p);
}

HRESULT mesh_impl::upload() {
  if (!device_) return S_OK;
  void* p = nullptr;
  HRESULT hr = S_OK;
  if (!vb_data_.empty()) {
    hr = vb_->Lock(0, 0, &p, 0);
    if (FAILED(hr)) return hr;
    // The copy is capped at the device buffer's size for the current vertex count, in case
    // vb_data_ is longer.
    std::memcpy(p, vb_data_.data(), std::min<std::size_t>(vb_data_.size(), std::size_t(vertices_) * stride_));
    vb_->Unlock();
    // The device buffer holds them now; a second copy could only drift.
    std::vector<std::uint8_t>().swap(vb_data_);
  }
  hr = ib_->Lock(0, 0, &p, 0);
  if (FAILED(hr)) return hr;
  // Indices are sent on every upload and ib_data_ is kept, because index reads only from there.
  std::memcpy(p, ib_data_.data(), ib_data_.size());
  ib_->Unlock();
  return S_OK;
}

std::uint32_t mesh_impl::index(std::size_t i) const {
  if (options_ & D3DXMESH_32BIT) {
    std::uint32_t v;
    std::memcpy(&v, &ib_data_[i * 4], 4);
    return v;
  }
  std::uint16_t v;
  std::memcpy(&v, &ib_data_[i * 2], 2);
  return v;
}

// With 16-bit indices the upper half of v is dropped, so v must fit; the vertex limit in create
// ensures that for indices within the mesh.
void mesh_impl::set_index(std::size_t i, std::uint32_t v) {
  if (options_ & D3DXMESH_32BIT) {
    std::memcpy(&ib_data_[i * 4], &v, 4);
  } else {
    std::uint16_t s = std::uint16_t(v);
    std::memcpy(&ib_data_[i * 2], &s, 2);
  }
}

// Null when there is no float position, v is out of range or the vertices cannot be read. The
// pointer leads into the vertex bytes, so it does not survive a resize of vb_data_.
const float* mesh_impl::position(std::uint32_t v) const {
  if (position_offset_ < 0 || v >= vertices_) return nullptr;
  const std::uint8_t* bytes = vertex_read();
  if (!bytes) return nullptr;
  return reinterpret_cast<const float*>(bytes + std::size_t(v) * stride_ + std::size_t(position_offset_));
}

HRESULT mesh_impl::GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) {
  if (!declaration) return D3DERR_INVALIDCALL;
  std::copy(decl_.begin(), decl_.end(), declaration);
  return S_OK;
}

// The caller receives its own reference and has to release it. A mesh without a device fails here.
HRESULT mesh_impl::GetDevice(IDirect3DDevice9** device) {
  if (!device || !device_) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return S_OK;
}

HRESULT mesh_impl::GetVertexBuffer(IDirect3DVertexBuffer9** buffer) {
  if (!buffer || !vb_) return D3DERR_INVALIDCALL;
  vb_->AddRef();
  *buffer = vb_;
  return S_OK;
}

HRESULT mesh_impl::GetIndexBuffer(IDirect3DIndexBuffer9** buffer) {
  if (!buffer || !ib_) return D3DERR_INVALIDCALL;
  ib_->AddRef();
  *buffer = ib_;
  return S_OK;
}

HRESULT mesh_impl::LockVertexBuffer(DWORD flags, LPVOID* data) {
  if (!data) return D3DERR_INVALIDCALL;
  if (device_) {
    // Pending edits go to the device first, so the caller sees them, and a later upload cannot
    // overwrite what is written under this lock.
    if (!vb_data_.empty()) {
      HRESULT hr = upload();
      if (FAILED(hr)) return hr;
    }
    // Discard is masked out because it would give up the existing vertices, while callers may
    // change only some of them.
    HRESULT hr = vb_->Lock(0, 0, data, flags & ~DWORD(D3DLOCK_DISCARD));
    if (FAILED(hr)) return hr;
    ++vb_locks_;
    return S_OK;
  }
  ++vb_locks_;
  *data = vb_data_.data();
  return S_OK;
}

HRESULT mesh_impl::UnlockVertexBuffer() {
  if (vb_locks_ == 0) return D3DERR_INVALIDCALL;
  --vb_locks_;
  return device_ ? vb_->Unlock() : S_OK;
}

// Hands out the CPU copy whatever the flags; the device buffer is brought up to date by the last
// unlock.
HRESULT mesh_impl::LockIndexBuffer(DWORD, LPVOID* data) {
  if (!data) return D3DERR_INVALIDCALL;
  ++ib_locks_;
  *data = ib_data_.data();
  return S_OK;
}

HRESULT mesh_impl::UnlockIndexBuffer() {
  if (ib_locks_ == 0) return D3DERR_INVALIDCALL;
  // Locks may nest, and only the outermost unlock copies the indices to the device.
  if (--ib_locks_ == 0 && device_) {
    void* p = nullptr;
    HRESULT hr = ib_->Lock(0, 0, &p, 0);
    if (FAILED(hr)) return hr;
    std::memcpy(p, ib_data_.data(), ib_data_.size());
    return ib_->Unlock();
  }
  return S_OK;
}

HRESULT mesh_impl::LockAttributeBuffer(DWORD, DWORD** data) {
  if (!data) return D3DERR_INVALIDCALL;
  ++attr_locks_;
  *data = attributes_.data();
  return S_OK;
}

HRESULT mesh_impl::UnlockAttributeBuffer() {
  if (attr_locks_ == 0) return D3DERR_INVALIDCALL;
  // Writing attributes makes an attribute table stale; D3DX drops it too.
  if (--attr_locks_ == 0) table_.clear();
  return S_OK;
}

// Without a table this is a size query. Otherwise *size is the capacity on entry and the number
// copied on return: 5 ranges with room for 3 copy 3 and set it to 3.
HRESULT mesh_impl::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) {
  if (!size) return D3DERR_INVALIDCALL;
  if (!table) {
    *size = DWORD(table_.size());
    return S_OK;
  }
  std::copy(table_.begin(), table_.begin() + std::min<std::size_t>(*size, table_.size()), table);
  *size = DWORD(std::min<std::size_t>(*size, table_.size()));
  return S_OK;
}

HRESULT mesh_impl::SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) {
  if (size && !table) return D3DERR_INVALIDCALL;
  for (DWORD i = 0; i < size; ++i)
    if (std::uint64_t(table[i].FaceStart) + table[i].FaceCount > faces_ ||
        std::uint64_t(table[i].VertexStart) + table[i].VertexCount > vertices_)
      return D3DERR_INVALIDCALL;
  // A size of 0 clears the table, which sends DrawSubset back to scanning the attributes.
  table_.assign(table, table + size);
  return S_OK;
}

// Draws the faces with one attribute, from the table when there is one and otherwise by scanning.
// An id that no face uses draws nothing and still succeeds.
HRESULT mesh_impl::DrawSubset(DWORD attribute_id) {
  if (!device_) return D3DERR_INVALIDCALL;
  HRESULT hr = device_->SetStreamSource(0, vb_, 0, stride_);
  if (FAILED(hr)) return hr;
  hr = device_->SetIndices(ib_);
  if (FAILED(hr)) return hr;
  hr = fvf_ ? device_->SetFVF(fvf_) : device_->SetVertexDeclaration(vdecl_);
  if (FAILED(hr)) return hr;
  if (!table_.empty()) {
    for (const auto& r : table_)
      if (r.AttribId == attribute_id && r.FaceCount) {
        hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, r.VertexStart, r.VertexCount, r.FaceStart * 3,
                                           r.FaceCount);
        if (FAILED(hr)) return hr;
      }
    return S_OK;
  }
  // No table: draw each run of faces with the attribute.
  for (DWORD f = 0; f < faces_;) {
    if (attributes_[f] != attribute_id) {
      ++f;
      continue;
    }
    DWORD start = f;
    std::uint32_t lo = 0xFFFFFFFFu, hi = 0;
    while (f < faces_ && attributes_[f] == attribute_id) {
      for (int k = 0; k < 3; ++k) {
        std::uint32_t v = index(std::size_t(f) * 3 + k);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      ++f;
    }
    // The call wants the lowest vertex and a count, so a run using vertices 4 to 9 passes 4 and 9
    // - 4 + 1 = 6. Faces become index positions by a factor of 3.
    hr = device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, lo, hi - lo + 1, start * 3, f - start);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT mesh_impl::UpdateSemantics(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) {
  // The stride must stay the same because the vertex bytes are only relabelled, not moved or
  // converted.
  if (!declaration || D3DXGetDeclVertexSize(declaration, 0) != stride_) return D3DERR_INVALIDCALL;
  UINT len = D3DXGetDeclLength(declaration);
  decl_.assign(declaration, declaration + len + 1);
  DWORD fvf = 0;
  fvf_ = SUCCEEDED(D3DXFVFFromDeclarator(declaration, &fvf)) ? fvf : 0;
  if (vdecl_) {
    vdecl_->Release();
    vdecl_ = nullptr;
    return device_->CreateVertexDeclaration(decl_.data(), &vdecl_);
  }
  return S_OK;
}

// Vertex -> lowest-numbered vertex at the same position (within epsilon).
void mesh_impl::point_reps(float epsilon, std::vector<DWORD>& reps) const {
  reps.resize(vertices_);
  std::iota(reps.begin(), reps.end(), 0);
  if (position_offset_ < 0) return;
  std::vector<DWORD> order(vertices_);
  std::iota(order.begin(), order.end(), 0);
  // Sorting by x lets the sweep below compare only vertices close in x. Equal x falls back to the
  // index, which makes the order definite.
  std::sort(order.begin(), order.end(), [&](DWORD a, DWORD b) {
    float xa = position(a)[0], xb = position(b)[0];
    return xa < xb || (xa == xb && a < b);
  });
  for (std::size_t i = 0; i < order.size(); ++i) {
    const float* p = position(order[i]);
    for (std::size_t j = i + 1; j < order.size(); ++j) {
      const float* q = position(order[j]);
      // Every later vertex has an x at least as large, so none of them can match p either.
      if (q[0] - p[0] > epsilon) break;
      if (std::fabs(q[1] - p[1]) <= epsilon && std::fabs(q[2] - p[2]) <= epsilon) {
        // Representatives only ever move to lower numbers. With epsilon 0.15 and vertices 5, 3 and
        // 1 at x 0, 0.1 and 0.2, 5 first gets 3, then 3 gets 1, leaving the chain 5 to 3 to 1.
        DWORD a = reps[order[i]], b = reps[order[j]];
        DWORD r = std::min(a, b);
        reps[order[i]] = reps[order[j]] = r;
      }
    }
  }
  // Chains collapse to their root.
  for (DWORD v = 0; v < vertices_; ++v) {
    // The walk ends because a link never points to a higher number. In the example above, vertex 5
    // ends at 1.
    DWORD r = reps[v];
    while (reps[r] != r) r = reps[r];
    reps[v] = r;
  }
}

// Finds neighbours by hashing edges between representatives. Null reps_in makes each vertex its
// own representative, so only faces sharing vertex indices become neighbours.
HRESULT mesh_impl::ConvertPointRepsToAdjacency(const DWORD* reps_in, DWORD* adjacency) {
  if (!adjacency) return D3DERR_INVALIDCALL;
  std::vector<DWORD> reps;
  if (reps_in) {
    reps.assign(reps_in, reps_in + vertices_);
    for (auto r : reps)
      if (r >= vertices_) return D3DERR_INVALIDCALL;
  } else {
    reps.resize(vertices_);
    std::iota(reps.begin(), reps.end(), 0);
  }
  // The smaller number goes in the upper half, so edges 2-7 and 7-2 get the same key whichever way
  // a face runs them.
  auto key = [](DWORD a, DWORD b) { return (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b); };
  std::unordered_multimap<std::uint64_t, DWORD> edges;  // edge -> face*3+edge
  edges.reserve(std::size_t(faces_) * 3);
  for (DWORD f = 0; f < faces_; ++f)
    for (int e = 0; e < 3; ++e) {
      DWORD a = reps[index(std::size_t(f) * 3 + e)], b = reps[index(std::size_t(f) * 3 + (e + 1) % 3)];
      // An edge whose ends share a representative has no length. It is left out, and its adjacency
      // stays no_face.
      if (a != b) edges.emplace(key(a, b), f * 3 + DWORD(e));
    }
  std::fill(adjacency, adjacency + std::size_t(faces_) * 3, no_face);
  for (DWORD f = 0; f < faces_; ++f)
    for (int e = 0; e < 3; ++e) {
      DWORD a = reps[index(std::size_t(f) * 3 + e)], b = reps[index(std::size_t(f) * 3 + (e + 1) % 3)];
      if (a == b) continue;
      auto range = edges.equal_range(key(a, b));
      DWORD best = no_face;
      for (auto it = range.first; it != range.second; ++it) {
        DWORD g = it->second / 3;
        if (g == f) continue;
        // Prefer the face that runs the edge the other way (a consistent neighbour).
        DWORD ge = it->second % 3;
        DWORD ga = reps[index(std::size_t(g) * 3 + ge)];
        // The other face's edge starts at b, so it runs b to a and both faces wind the same way;
        // the search can stop. Otherwise the first other face found is kept.
        if (ga == b) { best = g; break; }
        if (best == no_face) best = g;
      }
      adjacency[f * 3 + DWORD(e)] = best;
    }
  return S_OK;
}

HRESULT mesh_impl::GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) {
  if (!adjacency || epsilon < 0) return D3DERR_INVALIDCALL;
  std::vector<DWORD> reps;
  point_reps(epsilon, reps);
  return ConvertPointRepsToAdjacency(reps.data(), adjacency);
}

// Joins vertices across shared edges with union-find. Null adjacency joins nothing, and each
// vertex represents itself.
HRESULT mesh_impl::ConvertAdjacencyToPointReps(const DWORD* adjacency, DWORD* out) {
  if (!out) return D3DERR_INVALIDCALL;
  std::vector<DWORD> parent(vertices_);
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](DWORD v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  auto unite = [&](DWORD a, DWORD b) {
    a = find(a);
    b = find(b);
    // The larger root is hung under the smaller, so the root of a group is its lowest vertex
    // number.
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  };
  if (adjacency) {
    for (DWORD f = 0; f < faces_; ++f)
      for (int e = 0; e < 3; ++e) {
        DWORD g = adjacency[f * 3 + DWORD(e)];
        if (g == no_face) continue;
        if (g >= faces_) return D3DERR_INVALIDCALL;
        DWORD a = index(std::size_t(f) * 3 + e), b = index(std::size_t(f) * 3 + (e + 1) % 3);
        for (int k = 0; k < 3; ++k)
          if (adjacency[g * 3 + DWORD(k)] == f) {
            DWORD ga = index(std::size_t(g) * 3 + k), gb = index(std::size_t(g) * 3 + (k + 1) % 3);
            // Neighbours with the same winding run a shared edge in opposite directions, so the
            // start of one matches the end of the other.
            unite(a, gb);
            unite(b, ga);
            break;
          }
      }
  }
  for (DWORD v = 0; v < vertices_; ++v) out[v] = find(v);
  return S_OK;
}

HRESULT mesh_impl::clone_into(DWORD options, const D3DVERTEXELEMENT9* decl, IDirect3DDevice9* device,
                              mesh_impl** out) {
  mesh_impl* m = nullptr;
  HRESULT hr = create(faces_, vertices_, options, decl, device, &m);
  if (FAILED(hr)) return hr;
  // Elements are copied by usage and usage index; same types copy bytes,
  // float types of other widths copy the common components.
  auto float_count = [](BYTE t) { return t <= D3DDECLTYPE_FLOAT4 ? int(t) + 1 : 0; };
  const std::uint8_t* source = vertex_read();
  if (!source) {
    m->Release();
    return D3DERR_INVALIDCALL;
  }
  std::vector<std::uint8_t>& target = m->vertex_bytes();
  // Both loops leave out the end marker. A target element with no source element of the same usage
  // and index keeps the zeros from create.
  for (std::size_t i = 0; i + 1 < m->decl_.size(); ++i) {
    const auto& to = m->decl_[i];
    for (std::size_t j = 0; j + 1 < decl_.size(); ++j) {
      const auto& from = decl_[j];
      if (from.Usage != to.Usage || from.UsageIndex != to.UsageIndex) continue;
      int fc = float_count(from.Type), tc = float_count(to.Type);
      for (DWORD v = 0; v < vertices_; ++v) {
        const std::uint8_t* s = source + std::size_t(v) * stride_ + from.Offset;
        std::uint8_t* d = target.data() + std::size_t(v) * m->stride_ + to.Offset;
        if (from.Type == to.Type) {
          // A one-element declaration at offset 0 has a vertex size equal to the size of the type,
          // which is the number of bytes to copy.
          D3DVERTEXELEMENT9 one[2] = {to, D3DDECL_END()};
          one[0].Offset = 0;
          std::memcpy(d, s, D3DXGetDeclVertexSize(one, 0));
        } else if (fc && tc) {
          // Missing components come from these defaults: a FLOAT2 (x, y) widened to FLOAT4 becomes
          // (x, y, 0, 1). Narrowing drops the trailing components.
          float tmp[4] = {0, 0, 0, 1};
          std::memcpy(tmp, s, std::size_t(std::min(fc, 4)) * 4);
          if (to.Usage == D3DDECLUSAGE_POSITION && tc == 4 && fc < 4) tmp[3] = 1;
          std::memcpy(d, tmp, std::size_t(tc) * 4);
        }
      }
      break;
    }
  }
  // Going through index and set_index converts between 16 and 32 bits when the clone's options
  // differ from the source's.
  for (std::size_t i = 0; i < std::size_t(faces_) * 3; ++i) m->set_index(i, index(i));
  m->attributes_ = attributes_;
  // The table still fits because the clone has the same faces and vertices in the same order.
  m->table_ = table_;
  hr = m->upload();
  if (FAILED(hr)) {
    m->Release();
    return hr;
  }
  *out = m;
  return S_OK;
}

HRESULT mesh_impl::CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                             ID3DXMesh** clone) {
  if (!clone || !declaration) return D3DERR_INVALIDCALL;
  mesh_impl* m = nullptr;
  // A null device means the source's own. On failure m is still null, so *clone does not keep an
  // old pointer.
  HRESULT hr = clone_into(options, declaration, device ? device : device_, &m);
  *clone = m;
  return hr;
}

HRESULT mesh_impl::CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) {
  if (!clone) return D3DERR_INVALIDCALL;
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  HRESULT hr = D3DXDeclaratorFromFVF(fvf, decl);
  if (FAILED(hr)) return hr;
  return CloneMesh(options, decl, device, clone);
}

HRESULT mesh_impl::Optimize(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                            ID3DXBuffer** vertex_remap, ID3DXMesh** optimized) {
  if (!optimized) return D3DERR_INVALIDCALL;
  mesh_impl* m = nullptr;
  DWORD options = flags & 0x0003FFFF;  // the mesh options part of the flags
  // Without option bits in flags the clone keeps this mesh's options. The reordering then runs on
  // the clone, so the source stays unchanged.
  HRESULT hr = clone_into(options ? options : options_, decl_.data(), device_, &m);
  if (FAILED(hr)) return hr;
  hr = m->OptimizeInplace(flags & ~0x0003FFFFu, adjacency_in, adjacency_out, face_remap, vertex_remap);
  if (FAILED(hr)) {
    m->Release();
    return hr;
  }
  *optimized = m;
  return S_OK;
}

}  // namespace port::d3dx

HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh) {
  // A device is required here, while mesh_impl::create also accepts null for a mesh kept in plain
  // memory.
  if (!device || !mesh) return D3DERR_INVALIDCALL;
  port::d3dx::mesh_impl* m = nullptr;
  HRESULT hr = port::d3dx::mesh_impl::create(faces, vertices, options, declaration, device, &m);
  *mesh = m;
  return hr;
}

// An FVF that cannot be expanded returns before *mesh is written.
HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh) {
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  HRESULT hr = D3DXDeclaratorFromFVF(fvf, decl);
  if (FAILED(hr)) return hr;
  return D3DXCreateMesh(faces, vertices, options, decl, device, mesh);
}
