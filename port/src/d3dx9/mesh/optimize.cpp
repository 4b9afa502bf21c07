// In-place optimisation: faces sorted by attribute and walked along their
// neighbours for vertex-cache locality, vertices renumbered in first-use
// order (unused ones dropped with COMPACT), the attribute table rebuilt.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "d3dx9/core/buffer.h"
#include "d3dx9/mesh/mesh_impl.h"

namespace port::d3dx {

namespace {
// Reorders a mesh's faces and vertices in place. Flags choose the stages: a stable sort by
// attribute, a walk along the adjacency inside each attribute run, then new vertex numbers handed
// out in the resulting face order. The helpers only read the mesh and work from an array that
// lists old face numbers in their new order. OptimizeInplace finishes these results and their
// checks before it replaces the mesh's own arrays, then sends them to the device if there is one.
constexpr DWORD no_face = 0xFFFFFFFFu;

bool near(const float* a, const float* b, float eps) {
  return std::fabs(a[0] - b[0]) <= eps && std::fabs(a[1] - b[1]) <= eps && std::fabs(a[2] - b[2]) <= eps;
}

// Every neighbour named across an edge has to share that edge's two corner
// positions (within a tolerance scaled to the mesh); without positions only
// the face numbers are checked.
bool adjacency_matches(const mesh_impl& m, const DWORD* adjacency, DWORD faces, DWORD vertices, bool has_positions) {
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (DWORD v = 0; v < vertices && has_positions; ++v)
    for (int k = 0; k < 3; ++k) {
      // The first vertex seeds both bounds, so a mesh far from the origin does not get an extent
      // that reaches back to zero.
      lo[k] = v ? std::min(lo[k], m.position(v)[k]) : m.position(v)[k];
      hi[k] = v ? std::max(hi[k], m.position(v)[k]) : m.position(v)[k];
    }
  // The floor of 1.0 keeps the tolerance at 1e-4 or more for small meshes; a longest side of 50
  // gives 0.005.
  float eps = 1e-4f * std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], 1.0f});
  for (DWORD f = 0; f < faces; ++f)
    for (int e = 0; e < 3; ++e) {
      DWORD g = adjacency[f * 3 + DWORD(e)];
      if (g == no_face) continue;
      // cache_walk and the adjacency remapping later index by these numbers without testing them
      // again, so the range has to be settled here.
      if (g >= faces || g == f) return false;
      if (!has_positions) continue;
      const float* a = m.position(m.index(std::size_t(f) * 3 + e));
      const float* b = m.position(m.index(std::size_t(f) * 3 + (e + 1) % 3));
      bool shares = false;
      for (int k = 0; k < 3 && !shares; ++k) {
        const float* c = m.position(m.index(std::size_t(g) * 3 + k));
        const float* d = m.position(m.index(std::size_t(g) * 3 + (k + 1) % 3));
        // Both directions count, since two faces wound the same way run along their common edge in
        // opposite directions. Positions are compared, not indices, because vertices split for
        // their normals can have different numbers at one point.
        shares = (near(a, c, eps) && near(b, d, eps)) || (near(a, d, eps) && near(b, c, eps));
      }
      if (!shares) return false;
    }
  return true;
}

// Within each attribute run, follow unvisited neighbours of the faces just
// emitted before jumping to the next face in order.
std::vector<DWORD> cache_walk(const std::vector<DWORD>& order, const std::vector<DWORD>& attributes,
                              const DWORD* adjacency) {
  std::vector<char> done(attributes.size(), 0);
  std::vector<DWORD> walked;
  walked.reserve(attributes.size());
  // order has to be grouped by attribute already: a run ends at the first face whose attribute
  // differs.
  for (std::size_t start = 0; start < order.size();) {
    std::size_t end = start;
    while (end < order.size() && attributes[order[end]] == attributes[order[start]]) ++end;
    std::size_t next = start;
    std::vector<DWORD> stack;
    for (;;) {
      DWORD f = no_face;
      // A face can be stacked several times before it is emitted, so done is tested again on
      // popping. Neighbours with another attribute are dropped here and picked up by the scan of
      // their own run.
      while (!stack.empty() && f == no_face) {
        DWORD c = stack.back();
        stack.pop_back();
        if (!done[c] && attributes[c] == attributes[order[start]]) f = c;
      }
      // With the stack empty, the scan resumes at the next face not yet emitted, so pieces with no
      // shared edges are reached too.
      while (f == no_face && next < end) {
        if (!done[order[next]]) f = order[next];
        ++next;
      }
      if (f == no_face) break;
      done[f] = 1;
      walked.push_back(f);
      // Pushed from edge 2 down to 0 so that edge 0's neighbour is popped first. If face 0 has
      // neighbours 1, 2 and 3 on edges 0, 1 and 2, face 1 follows it.
      for (int e = 2; e >= 0; --e) {
        DWORD g = adjacency[f * 3 + DWORD(e)];
        if (g != no_face && !done[g]) stack.push_back(g);
      }
    }
    start = end;
  }
  return walked;
}

// new_to_old[n] is the old vertex to copy into new place n; after a split it can name one old
// vertex several times. indices holds three new vertex numbers per face, in the new face order.
// table stays empty unless faces are sorted by attribute.
struct renumbering {
  std::vector<DWORD> new_to_old;
  std::vector<std::uint32_t> indices;
  std::vector<D3DXATTRIBUTERANGE> table;
};

// Vertices in first use by the faces in their new order, per attribute run
// when splitting (a vertex shared by two runs is duplicated); the attribute
// table's face ranges on the way. False for an index past the vertices.
bool renumber_vertices(const mesh_impl& m, const std::vector<DWORD>& order, const std::vector<DWORD>& attributes,
                       DWORD vertices, bool attr_sort, bool compact, bool split, renumbering& out) {
  out.indices.resize(order.size() * 3);
  std::vector<DWORD> map(vertices, no_face);
  // The run in which map's entry was given, counted from 1. Comparing it with the current run
  // makes older entries stale without clearing the array.
  std::vector<DWORD> map_run(vertices, no_face);
  DWORD run = no_face;
  std::size_t run_index = 0;
  for (DWORD i = 0; i < order.size(); ++i) {
    DWORD f = order[i];
    if (attr_sort && (out.table.empty() || attributes[f] != run)) {
      run = attributes[f];
      ++run_index;
      // The vertex start and count are placeholders that fill_vertex_ranges overwrites.
      out.table.push_back({run, i, 0, DWORD(out.new_to_old.size()), 0});
    }
    if (attr_sort) out.table.back().FaceCount++;
    for (int k = 0; k < 3; ++k) {
      std::uint32_t old = m.index(std::size_t(f) * 3 + k);
      if (old >= vertices) return false;
      DWORD nv;
      if (!compact) {
        // new_to_old stays empty on this path; the caller fills in the identity.
        nv = old;
      } else if (split) {
        // Old vertex 5 used by runs 1 and 2 gets a new number in each, so the vertex ranges of the
        // two runs do not overlap.
        if (map_run[old] != run_index) {
          map_run[old] = DWORD(run_index);
          map[old] = DWORD(out.new_to_old.size());
          out.new_to_old.push_back(old);
        }
        nv = map[old];
      } else {
        if (map[old] == no_face) {
          map[old] = DWORD(out.new_to_old.size());
          out.new_to_old.push_back(old);
        }
        nv = map[old];
      }
      out.indices[std::size_t(i) * 3 + k] = nv;
    }
  }
  return true;
}

// Each run's vertex range from the indices its faces use.
void fill_vertex_ranges(std::vector<D3DXATTRIBUTERANGE>& table, const std::vector<std::uint32_t>& indices) {
  // A run is opened only for a face, so lo and hi are both set. Indices 4, 6 and 9 give start 4
  // and count 6, including vertices in between that the run does not use.
  for (auto& r : table) {
    DWORD lo = no_face, hi = 0;
    for (DWORD i = r.FaceStart; i < r.FaceStart + r.FaceCount; ++i)
      for (int k = 0; k < 3; ++k) {
        lo = std::min<DWORD>(lo, indices[std::size_t(i) * 3 + k]);
        hi = std::max<DWORD>(hi, indices[std::size_t(i) * 3 + k]);
      }
    r.VertexStart = lo;
    r.VertexCount = hi - lo + 1;
  }
}

}  // namespace

HRESULT mesh_impl::OptimizeInplace(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                                   ID3DXBuffer** vertex_remap) {
  if (vb_locks_ || ib_locks_ || attr_locks_) return D3DERR_INVALIDCALL;
  // Both cache flags imply the attribute sort, since the walk needs grouped faces, and the sort in
  // turn implies renumbering.
  const bool attr_sort = (flags & (D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER)) != 0;
  const bool cache = (flags & (D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER)) != 0;
  const bool compact = (flags & D3DXMESHOPT_COMPACT) != 0 || attr_sort;
  const bool split = attr_sort && !(flags & D3DXMESHOPT_DONOTSPLIT) && !(flags & D3DXMESHOPT_IGNOREVERTS);
  if (cache && !adjacency_in) return D3DERR_INVALIDCALL;
  if (adjacency_in && !adjacency_matches(*this, adjacency_in, faces_, vertices_, position_offset_ >= 0))
    return D3DERR_INVALIDCALL;

  std::vector<DWORD> order(faces_);
  std::iota(order.begin(), order.end(), 0);
  // Stable, so faces of one attribute keep their relative order: attributes 1, 0, 1, 0 give the
  // order 1, 3, 0, 2.
  if (attr_sort)
    std::stable_sort(order.begin(), order.end(), [&](DWORD a, DWORD b) { return attributes_[a] < attributes_[b]; });
  if (cache) order = cache_walk(order, attributes_, adjacency_in);

  renumbering numbers;
  if (!renumber_vertices(*this, order, attributes_, vertices_, attr_sort, compact, split, numbers))
    return D3DERR_INVALIDCALL;
  std::vector<DWORD>& new_to_old = numbers.new_to_old;
  const std::vector<std::uint32_t>& new_indices = numbers.indices;
  if (!compact) {
    new_to_old.resize(vertices_);
    std::iota(new_to_old.begin(), new_to_old.end(), 0);
  } else if (!(flags & D3DXMESHOPT_COMPACT)) {
    // Without COMPACT unused vertices stay, after the used ones.
    std::vector<char> used(vertices_, 0);
    for (DWORD o : new_to_old) used[o] = 1;
    for (DWORD v = 0; v < vertices_; ++v)
      if (!used[v]) new_to_old.push_back(v);
  }
  // Splitting can add vertices, so the count is tested after renumbering and not on entry.
  if (!(options_ & D3DXMESH_32BIT) && new_to_old.size() > 0xFFFF) return D3DXERR_CANNOTATTRSORT;
  // Reached with COMPACT when the mesh has no faces, as no vertex is then in use.
  if (new_to_old.empty()) return D3DXERR_INVALIDMESH;
  fill_vertex_ranges(numbers.table, new_indices);

  ID3DXBuffer* remap_buffer = nullptr;
  if (vertex_remap) {
    // Made before the commit, so that running out of memory leaves the mesh as it was.
    remap_buffer = make_buffer(new_to_old.data(), new_to_old.size() * sizeof(DWORD));
    if (!remap_buffer) return E_OUTOFMEMORY;
  }

  // Commit: vertices, indices, attributes, adjacency, buffers.
  const std::uint8_t* old_vertices = vertex_read();
  if (!old_vertices) {
    if (remap_buffer) remap_buffer->Release();
    return D3DERR_INVALIDCALL;
  }
  // Filled apart from the old bytes, which may be vb_data_ itself and from which one vertex can be
  // copied more than once.
  std::vector<std::uint8_t> nvb(new_to_old.size() * stride_);
  for (std::size_t v = 0; v < new_to_old.size(); ++v)
    std::memcpy(&nvb[v * stride_], old_vertices + std::size_t(new_to_old[v]) * stride_, stride_);
  std::vector<DWORD> old_to_new_face(faces_);
  // The inverse of order: 1, 3, 0, 2 becomes 2, 0, 3, 1.
  for (DWORD i = 0; i < faces_; ++i) old_to_new_face[order[i]] = i;
  std::vector<DWORD> adj_out;
  // Built aside, so adjacency_out may be the same array as adjacency_in. Rows move to the new face
  // order and the neighbour numbers inside them are translated as well.
  if (adjacency_in && adjacency_out) {
    adj_out.resize(std::size_t(faces_) * 3);
    for (DWORD i = 0; i < faces_; ++i)
      for (int e = 0; e < 3; ++e) {
        DWORD g = adjacency_in[order[i] * 3 + DWORD(e)];
        adj_out[std::size_t(i) * 3 + e] = g == no_face ? no_face : old_to_new_face[g];
      }
  }
  std::vector<DWORD> nattr(faces_);
  for (DWORD i = 0; i < faces_; ++i) nattr[i] = attributes_[order[i]];
  // Has to be compared before vertices_ takes the new count.
  const bool size_changed = new_to_old.size() != vertices_;
  vb_data_ = std::move(nvb);
  vertices_ = DWORD(new_to_old.size());
  for (std::size_t i = 0; i < new_indices.size(); ++i) set_index(i, new_indices[i]);
  attributes_ = std::move(nattr);
  if (attr_sort) table_ = std::move(numbers.table);
  if (adjacency_out) {
    if (adjacency_in)
      std::copy(adj_out.begin(), adj_out.end(), adjacency_out);
    else
      GenerateAdjacency(0.0f, adjacency_out);
  }
  if (face_remap) std::copy(order.begin(), order.end(), face_remap);
  if (vertex_remap) *vertex_remap = remap_buffer;
  if (device_) {
    // The device buffer still has room for the old count, so it is resized before upload moves the
    // staged vertices there.
    if (size_changed) {
      HRESULT hr = resize_vertex_buffer();
      if (FAILED(hr)) return hr;
    }
    return upload();
  }
  return S_OK;
}

}  // namespace port::d3dx
