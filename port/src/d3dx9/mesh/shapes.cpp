// Box and sphere meshes.
#include <cmath>
#include <cstring>
#include <vector>

#include "d3dx9/core/buffer.h"
#include "d3dx9/mesh/mesh_impl.h"

namespace port::d3dx {
namespace {

// Builds box and sphere meshes with a position and a normal per vertex. Each create function
// checks its arguments and fills plain vertex and index lists without regard to winding. build
// then orients the triangles, copies the lists into a new mesh, uploads them and computes
// adjacency on request. The vertex struct is copied as raw bytes, so its layout has to match the
// declaration that build makes.
struct pn {
  float p[3], n[3];
};

// Orders every triangle so that it is clockwise seen from the side its
// normals point to (the front face under the default cull mode).
void orient(const std::vector<pn>& v, std::vector<std::uint32_t>& idx) {
  for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
    const float* a = v[idx[t]].p; const float* b = v[idx[t + 1]].p; const float* c = v[idx[t + 2]].p;
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    // In Direct3D's left-handed space this cross product points to the side from which the
    // triangle looks clockwise. A negative dot product with the summed normals therefore means two
    // corners must be swapped; a triangle without area gives zero and is left alone.
    float cr[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    float n[3] = {v[idx[t]].n[0] + v[idx[t + 1]].n[0] + v[idx[t + 2]].n[0], v[idx[t]].n[1] + v[idx[t + 1]].n[1] + v[idx[t + 2]].n[1],
                  v[idx[t]].n[2] + v[idx[t + 1]].n[2] + v[idx[t + 2]].n[2]};
    if (cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2] < 0) std::swap(idx[t + 1], idx[t + 2]);
  }
}

// idx is taken by value because orient swaps corners in it.
HRESULT build(IDirect3DDevice9* device, const std::vector<pn>& v, std::vector<std::uint32_t> idx, ID3DXMesh** out,
              ID3DXBuffer** adjacency) {
  orient(v, idx);
  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  D3DXDeclaratorFromFVF(D3DFVF_XYZ | D3DFVF_NORMAL, decl);
  mesh_impl* m = nullptr;
  HRESULT hr = mesh_impl::create(DWORD(idx.size() / 3), DWORD(v.size()), D3DXMESH_MANAGED, decl, device, &m);
  if (FAILED(hr)) return hr;
  // A pn is six packed floats, 24 bytes, the size of one position and normal in decl, so the whole
  // array goes over in one copy.
  std::memcpy(m->vertex_bytes().data(), v.data(), v.size() * sizeof(pn));
  for (std::size_t i = 0; i < idx.size(); ++i) m->set_index(i, idx[i]);
  hr = m->upload();
  if (FAILED(hr)) {
    m->Release();
    return hr;
  }
  if (adjacency) {
    *adjacency = make_buffer(nullptr, idx.size() * sizeof(DWORD));
    if (*adjacency) m->GenerateAdjacency(0.0f, static_cast<DWORD*>((*adjacency)->GetBufferPointer()));
  }
  *out = m;
  return S_OK;
}

}  // namespace
}  // namespace port::d3dx

HRESULT D3DXCreateBox(IDirect3DDevice9* device, FLOAT width, FLOAT height, FLOAT depth, ID3DXMesh** mesh,
                      ID3DXBuffer** adjacency) {
  using port::d3dx::pn;
  // Written as !(x >= 0) so that NaN is refused too; zero passes and gives a flat box.
  if (!device || !mesh || !(width >= 0) || !(height >= 0) || !(depth >= 0)) return D3DERR_INVALIDCALL;
  const float h[3] = {width / 2, height / 2, depth / 2};
  std::vector<pn> v;
  std::vector<std::uint32_t> idx;
  for (int axis = 0; axis < 3; ++axis)
    for (int sign : {1, -1}) {
      int u = (axis + 1) % 3, w = (axis + 2) % 3;
      // Each side gets four vertices of its own, 24 in all, because a corner shared by three sides
      // would need three normals.
      std::uint32_t b = std::uint32_t(v.size());
      for (int k = 0; k < 4; ++k) {
        pn q{};
        q.p[axis] = sign * h[axis];
        q.p[u] = (k == 0 || k == 3 ? -1 : 1) * h[u];
        q.p[w] = (k < 2 ? -1 : 1) * h[w];
        q.n[axis] = float(sign);
        v.push_back(q);
      }
      // The four corners go round the side, so the two triangles meet on the diagonal from b to b
      // + 2. Opposite sides come out with opposite winding, which orient evens out.
      idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
  return port::d3dx::build(device, v, std::move(idx), mesh, adjacency);
}

HRESULT D3DXCreateSphere(IDirect3DDevice9* device, FLOAT radius, UINT slices, UINT stacks, ID3DXMesh** mesh,
                         ID3DXBuffer** adjacency) {
  using port::d3dx::pn;
  if (!device || !mesh || !(radius >= 0) || slices < 2 || stacks < 2 || slices > 4096 || stacks > 4096)
    return D3DERR_INVALIDCALL;
  const float pi = 3.14159265358979f;
  std::vector<pn> v;
  std::vector<std::uint32_t> idx;
  v.push_back({{0, 0, radius}, {0, 0, 1}});
  // Rings leave out the poles, which are single vertices. 8 slices and 4 stacks give 3 rings, 26
  // vertices and 48 triangles.
  for (UINT s = 1; s < stacks; ++s) {
    float theta = pi * float(s) / float(stacks);
    for (UINT k = 0; k < slices; ++k) {
      float phi = 2 * pi * float(k) / float(slices);
      float n[3] = {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
      v.push_back({{n[0] * radius, n[1] * radius, n[2] * radius}, {n[0], n[1], n[2]}});
    }
  }
  v.push_back({{0, 0, -radius}, {0, 0, -1}});
  const std::uint32_t bottom = std::uint32_t(v.size() - 1);
  // Vertex 0 is the top pole, hence the offset of 1. The modulo closes the ring: with 8 slices,
  // ring(2, 8) is 9, the same as ring(2, 0).
  auto ring = [&](UINT s, UINT k) { return std::uint32_t(1 + (s - 1) * slices + (k % slices)); };
  for (UINT k = 0; k < slices; ++k) idx.insert(idx.end(), {0, ring(1, k), ring(1, k + 1)});
  // With 2 stacks there is one ring and this loop does nothing; the two caps share that ring.
  for (UINT s = 1; s + 1 < stacks; ++s)
    for (UINT k = 0; k < slices; ++k)
      idx.insert(idx.end(), {ring(s, k), ring(s + 1, k), ring(s + 1, k + 1), ring(s, k), ring(s + 1, k + 1), ring(s, k + 1)});
  for (UINT k = 0; k < slices; ++k) idx.insert(idx.end(), {bottom, ring(stacks - 1, k + 1), ring(stacks - 1, k)});
  return port::d3dx::build(device, v, std::move(idx), mesh, adjacency);
}
