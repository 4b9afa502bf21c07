// One mesh from every mesh of a text .x file, frame transforms applied.
#include "d3dx9/mesh/load_x.h"

#include <cmath>
#include <cstring>
#include <map>

#include "d3dx9/core/buffer.h"
#include "d3dx9/mesh/mesh_impl.h"
#include "d3dx9/xfile/xfile.h"

namespace port::d3dx {
namespace {

using xfile::matrix;

// Turns the meshes of a .x file held in memory into a single mesh object in world space.
// load_mesh_from_x parses the scene, collect walks the frame tree to pair each mesh with its
// accumulated transform, and merge appends them to shared vertex, triangle, attribute and material
// lists. Those lists fill a mesh_impl, from which the optional adjacency buffer is computed. The
// placed meshes point into the parsed scene, so the scene must outlive the merge. Failures inside
// the load pass through fail, which keeps the reason per thread for last_x_error.
thread_local std::string last_error;

// Row-major product. Points are row vectors here, so the result applies a first and then b.
matrix multiply(const matrix& a, const matrix& b) {
  matrix r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
      r[i * 4 + j] = s;
    }
  return r;
}

struct placed_mesh {
  const xfile::mesh* m;
  matrix world;
};

void collect(const xfile::frame& f, const matrix& parent, std::vector<placed_mesh>& out) {
  // The frame's own transform goes on the left so that it acts before its parent's; swapping the
  // two would misplace nested frames.
  matrix world = multiply(f.transform, parent);
  for (const auto& m : f.meshes) out.push_back({&m, world});
  for (const auto& c : f.children) collect(c, world, out);
}

// Normals go through the inverse transpose of the upper 3x3.
void normal_matrix(const matrix& m, float n[9]) {
  float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  // A nearly singular matrix would divide by zero. With det set to 1 the result is the bare
  // cofactor matrix, whose different scale does no harm because corner normalises each normal.
  if (std::fabs(det) < 1e-20f) det = 1;
  float inv = 1 / det;
  // inverse transpose = cofactor matrix / det
  n[0] = A * inv; n[1] = B * inv; n[2] = C * inv;
  n[3] = -(b * i - c * h) * inv; n[4] = (a * i - c * g) * inv; n[5] = -(a * h - b * g) * inv;
  n[6] = (b * f - c * e) * inv; n[7] = -(a * f - c * d) * inv; n[8] = (a * e - b * d) * inv;
}

// Returns hr so that a caller can record the reason and return in one statement. The reason is
// stored for the thread even when error is null.
HRESULT fail(std::string* error, const std::string& what, HRESULT hr = D3DXERR_INVALIDDATA) {
  last_error = what;
  if (error) *error = what;
  return hr;
}

// Vertices: each position once (with the first normal its corners use),
// plus a copy for every further normal.
struct vertex {
  float p[3], n[3];
  std::uint32_t colour;
  float uv[2];
};

// Every placed mesh in one vertex and index list, in world space.
struct merged_meshes {
  bool normals = false, texcoords = false, colours = false, any_materials = false;
  std::vector<vertex> verts;
  std::vector<std::uint32_t> tris;
  std::vector<DWORD> attrs;
  std::vector<xfile::material> mats;
};

// One mesh's vertices and faces (fans split into triangles) after those
// already merged.
void append_mesh(const placed_mesh& pm, merged_meshes& out) {
  const xfile::mesh& m = *pm.m;
  std::vector<vertex>& verts = out.verts;
  // This mesh's positions take base onwards, one vertex each, and the copies made for extra
  // normals follow them. The next mesh then starts after those copies.
  const std::size_t base = verts.size();
  float nm[9];
  normal_matrix(pm.world, nm);
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    vertex v{};
    const auto& p = m.positions[i];
    for (int k = 0; k < 3; ++k)
      v.p[k] = p[0] * pm.world[0 * 4 + k] + p[1] * pm.world[1 * 4 + k] + p[2] * pm.world[2 * 4 + k] + pm.world[12 + k];
    // White is the default, so a mesh without colours keeps a neutral one when another mesh brings
    // the colour field in. Colours and texture coordinates are indexed by position and need an
    // entry for each when present.
    v.colour = m.colours.empty() ? 0xFFFFFFFFu : m.colours[i];
    if (!m.texcoords.empty()) { v.uv[0] = m.texcoords[i][0]; v.uv[1] = m.texcoords[i][1]; }
    verts.push_back(v);
  }
  // Holds the normal index that each position's base vertex has taken; 0xFFFFFFFF means none yet.
  std::vector<std::uint32_t> normal_of(m.positions.size(), 0xFFFFFFFFu);
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> copies;
  // Gives the output vertex for one face corner. If position 5 is used with normals 2, 7 and 7 in
  // turn, the first use fills base + 5, the second appends a copy, and the third finds that copy
  // in the map.
  auto corner = [&](std::size_t face, std::size_t c) -> std::uint32_t {
    std::uint32_t p = m.faces[face][c];
    if (m.normals.empty()) return std::uint32_t(base + p);
    std::uint32_t q = m.normal_faces[face][c];
    auto set_normal = [&](vertex& v) {
      const auto& n = m.normals[q];
      float out[3];
      for (int k = 0; k < 3; ++k) out[k] = n[0] * nm[0 * 3 + k] + n[1] * nm[1 * 3 + k] + n[2] * nm[2 * 3 + k];
      float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
      // A zero-length normal stays zero instead of becoming NaN.
      for (int k = 0; k < 3; ++k) v.n[k] = len > 0 ? out[k] / len : 0;
    };
    if (normal_of[p] == 0xFFFFFFFFu) {
      normal_of[p] = q;
      set_normal(verts[base + p]);
      return std::uint32_t(base + p);
    }
    if (normal_of[p] == q) return std::uint32_t(base + p);
    auto it = copies.find({p, q});
    if (it != copies.end()) return it->second;
    vertex v = verts[base + p];
    set_normal(v);
    verts.push_back(v);
    std::uint32_t idx = std::uint32_t(verts.size() - 1);
    copies[{p, q}] = idx;
    return idx;
  };
  DWORD mat_base = DWORD(out.mats.size());
  // When other meshes have materials, a mesh without them gets a default entry, so that its faces
  // do not take on the next mesh's first material.
  if (m.materials.empty() && out.any_materials) out.mats.push_back(xfile::material{});
  for (const auto& mat : m.materials) out.mats.push_back(mat);
  for (std::size_t f = 0; f < m.faces.size(); ++f) {
    DWORD a = mat_base + (m.face_materials.empty() ? 0 : m.face_materials[f]);
    std::uint32_t c0 = corner(f, 0);
    // Splits the polygon into a fan around its first corner: corners 0 1 2 3 give 0 1 2 and 0 2 3.
    // A face with two corners adds nothing.
    for (std::size_t c = 1; c + 1 < m.faces[f].size(); ++c) {
      std::uint32_t c1 = corner(f, c), c2 = corner(f, c + 1);
      out.tris.insert(out.tris.end(), {c0, c1, c2});
      out.attrs.push_back(out.any_materials ? a : 0);
    }
  }
}

merged_meshes merge(const std::vector<placed_mesh>& meshes) {
  merged_meshes out;
  for (const auto& pm : meshes) {
    // The flags must be complete before the first append_mesh call, because it reads
    // any_materials: an early mesh may lack materials that a later one has.
    out.normals |= !pm.m->normals.empty();
    out.texcoords |= !pm.m->texcoords.empty();
    out.colours |= !pm.m->colours.empty();
    out.any_materials |= !pm.m->materials.empty();
  }
  for (const auto& pm : meshes) append_mesh(pm, out);
  return out;
}

// The vertices in the mesh's FVF layout: position, then what any mesh had.
void write_vertices(mesh_impl& mesh, const merged_meshes& merged) {
  // The field order below must match what D3DXDeclaratorFromFVF produces. With all the fields, the
  // normal is at 12, the colour at 24 and the texture coordinates at 28, for a stride of 36.
  const UINT stride = mesh.GetNumBytesPerVertex();
  auto& vb = mesh.vertex_bytes();
  for (std::size_t i = 0; i < merged.verts.size(); ++i) {
    const vertex& v = merged.verts[i];
    std::uint8_t* d = vb.data() + i * stride;
    std::memcpy(d, v.p, 12);
    d += 12;
    if (merged.normals) { std::memcpy(d, v.n, 12); d += 12; }
    if (merged.colours) { std::memcpy(d, &v.colour, 4); d += 4; }
    if (merged.texcoords) std::memcpy(d, v.uv, 8);
  }
}

// The material records, then their texture names in the same buffer; null
// when out of memory.
ID3DXBuffer* material_buffer(const std::vector<xfile::material>& mats) {
  std::size_t names = 0;
  // Each name needs its terminator as well, so "wood.bmp" takes 9 bytes; an empty name takes none
  // and its record keeps a null pointer.
  for (const auto& m : mats) names += m.texture.empty() ? 0 : m.texture.size() + 1;
  std::size_t head = mats.size() * sizeof(D3DXMATERIAL);
  // At least one byte is requested, so an empty material list still yields a buffer.
  ID3DXBuffer* b = make_buffer(nullptr, std::max<std::size_t>(head + names, 1));
  if (!b) return nullptr;
  auto* base = static_cast<std::uint8_t*>(b->GetBufferPointer());
  auto* recs = reinterpret_cast<D3DXMATERIAL*>(base);
  char* text = reinterpret_cast<char*>(base + head);
  for (std::size_t i = 0; i < mats.size(); ++i) {
    const auto& m = mats[i];
    D3DXMATERIAL r{};
    r.MatD3D.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
    r.MatD3D.Ambient = {0, 0, 0, 1};
    r.MatD3D.Specular = {m.specular[0], m.specular[1], m.specular[2], 1};
    r.MatD3D.Emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 1};
    r.MatD3D.Power = m.power;
    if (!m.texture.empty()) {
      std::memcpy(text, m.texture.c_str(), m.texture.size() + 1);
      // The pointer leads into this same buffer, so names and records are released together and a
      // name must not be used after that.
      r.pTextureFilename = text;
      text += m.texture.size() + 1;
    }
    recs[i] = r;
  }
  return b;
}

}  // namespace

const std::string& last_x_error() { return last_error; }

HRESULT load_mesh_from_x(LPCVOID data, DWORD bytes, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                         ID3DXBuffer** materials, ID3DXBuffer** effect_instances, DWORD* material_count,
                         ID3DXMesh** mesh_out, std::string* error) {
  if (!data || !bytes || !mesh_out) return fail(error, "no data or no mesh pointer", D3DERR_INVALIDCALL);
  *mesh_out = nullptr;
  // Optional outputs are cleared before any work, so a failed parse leaves null in them and not an
  // old pointer.
  if (adjacency) *adjacency = nullptr;
  if (materials) *materials = nullptr;
  if (effect_instances) *effect_instances = nullptr;
  xfile::scene scene;
  std::string err;
  if (!xfile::load_scene(static_cast<const char*>(data), bytes, scene, err)) return fail(error, err);
  std::vector<placed_mesh> meshes;
  // Meshes outside frames come first, then the frame tree depth first. This order also fixes the
  // material numbering and so the attribute ids.
  for (const auto& m : scene.meshes) meshes.push_back({&m, xfile::identity_matrix()});
  for (const auto& f : scene.frames) collect(f, xfile::identity_matrix(), meshes);
  if (meshes.empty()) return fail(error, "the file holds no mesh", D3DXERR_LOADEDMESHASNODATA);

  const merged_meshes merged = merge(meshes);
  const std::vector<std::uint32_t>& tris = merged.tris;
  const std::vector<xfile::material>& mats = merged.mats;
  const DWORD fvf = D3DFVF_XYZ | (merged.normals ? D3DFVF_NORMAL : 0) | (merged.colours ? D3DFVF_DIFFUSE : 0) |
                    (merged.texcoords ? D3DFVF_TEX1 : 0);
  if (tris.empty()) return fail(error, "the file's meshes have no faces", D3DXERR_LOADEDMESHASNODATA);
  // The same limit as in mesh_impl::create, which refuses more than 0xFFFF vertices with 16-bit
  // indices.
  if (merged.verts.size() > 0xFFFF) options |= D3DXMESH_32BIT;

  D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE];
  D3DXDeclaratorFromFVF(fvf, decl);
  mesh_impl* mesh = nullptr;
  HRESULT hr = mesh_impl::create(DWORD(tris.size() / 3), DWORD(merged.verts.size()), options, decl, device, &mesh);
  if (FAILED(hr)) return fail(error, "cannot create the mesh", hr);
  // With a device, create has already uploaded zeroed vertices and dropped the CPU copy.
  // vertex_bytes brings the copy back for this write, and the upload below sends it out again.
  write_vertices(*mesh, merged);
  for (std::size_t i = 0; i < tris.size(); ++i) mesh->set_index(i, tris[i]);
  mesh->attributes() = merged.attrs;
  hr = mesh->upload();
  if (FAILED(hr)) {
    mesh->Release();
    return fail(error, "cannot fill the mesh buffers", hr);
  }

  if (materials) {
    *materials = material_buffer(mats);
    if (!*materials) {
      mesh->Release();
      return fail(error, "out of memory", E_OUTOFMEMORY);
    }
  }
  if (effect_instances) {
    std::vector<D3DXEFFECTINSTANCE> fx(mats.size(), D3DXEFFECTINSTANCE{nullptr, 0, nullptr});
    *effect_instances = make_buffer(fx.data(), std::max<std::size_t>(fx.size() * sizeof(D3DXEFFECTINSTANCE), 1));
  }
  // Counts the default entries added during the merge too, so it matches the records in the
  // material buffer.
  if (material_count) *material_count = DWORD(mats.size());
  if (adjacency) {
    ID3DXBuffer* a = make_buffer(nullptr, tris.size() * sizeof(DWORD));
    // Epsilon 0 joins only equal positions. Vertices duplicated for a second normal still have the
    // same position, so faces on both sides of a hard edge remain neighbours.
    if (a) mesh->GenerateAdjacency(0.0f, static_cast<DWORD*>(a->GetBufferPointer()));
    *adjacency = a;
  }
  *mesh_out = mesh;
  return S_OK;
}

}  // namespace port::d3dx

// Unlike load_mesh_from_x, this needs a device. It passes no error string, so the reason for a
// failed load is read through last_x_error.
HRESULT D3DXLoadMeshFromXInMemory(LPCVOID data, DWORD bytes, DWORD options, IDirect3DDevice9* device,
                                  ID3DXBuffer** adjacency, ID3DXBuffer** materials, ID3DXBuffer** effect_instances,
                                  DWORD* material_count, ID3DXMesh** mesh) {
  if (!device) return D3DERR_INVALIDCALL;
  return port::d3dx::load_mesh_from_x(data, bytes, options, device, adjacency, materials, effect_instances,
                                      material_count, mesh, nullptr);
}
