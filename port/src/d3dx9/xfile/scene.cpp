// Reads frames, meshes, materials, skin data and animations out of the tree.
#include <cmath>
#include <map>

#include "d3dx9/xfile/xfile.h"

namespace port::d3dx::xfile {

matrix identity_matrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

namespace {

// Largest number of corners a face may have; read_faces refuses more.
constexpr std::uint32_t max_polygon = 64;

// A cursor over the flat value list of one node. Each getter checks the next value, stores it and
// moves on, or writes a message to error and returns false, which callers pass straight up. The
// node and the error string are borrowed and must outlive the reader.
struct reader {
  const node& n;
  std::size_t pos = 0;
  std::string& error;

  bool fail(const std::string& what) {
    error = "line " + std::to_string(n.line) + ": " + n.type + (n.name.empty() ? "" : " '" + n.name + "'") + ": " + what;
    return false;
  }
  std::size_t left() const { return n.values.size() - pos; }
  bool number(double& v) {
    if (pos >= n.values.size() || n.values[pos].is_string) return fail("missing or wrong value");
    v = n.values[pos++].number;
    return true;
  }
  bool f(float& v) {
    double d = 0;
    if (!number(d)) return false;
    v = float(d);
    // Tested after narrowing, because a value like 1e39 is finite as a double but not as a float.
    if (!std::isfinite(v)) return fail("value out of range");
    return true;
  }
  bool u(std::uint32_t& v) {
    double d = 0;
    if (!number(d)) return false;
    // These tests must come before the cast, since converting an out-of-range double to an integer
    // is undefined. NaN fails the last one, as it is not equal to itself.
    if (d < 0 || d > 4294967295.0 || d != std::floor(d)) return fail("expected a whole number");
    v = std::uint32_t(d);
    return true;
  }
  // A count whose items need at least `per_item` values each.
  bool count(std::uint32_t& c, std::size_t per_item) {
    if (!u(c)) return false;
    // Stops a false count before the caller allocates for it: 1000 items of 3 values with 30
    // values left fails, as 1000 > 30 / 3. Dividing avoids the overflow that multiplying could
    // bring.
    if (per_item && std::size_t(c) > left() / per_item) return fail("count larger than the data");
    return true;
  }
  bool s(std::string& v) {
    if (pos >= n.values.size() || !n.values[pos].is_string) return fail("missing string");
    v = n.values[pos++].text;
    return true;
  }
  template <std::size_t N>
  bool fs(std::array<float, N>& a) {
    for (auto& x : a)
      if (!f(x)) return false;
    return true;
  }
};

// The map points into the node list held by load_scene, so that list must not change while a
// context is in use.
struct context {
  std::map<std::string, const node*> named;  // top-level objects by name
  std::string& error;
};

// The values are read in file order: diffuse, power, specular, emissive. The texture name sits in
// a child node; if there are several, the last one wins.
bool read_material(const node& n, material& m, std::string& error) {
  reader r{n, 0, error};
  m.name = n.name;
  if (!r.fs(m.diffuse) || !r.f(m.power) || !r.fs(m.specular) || !r.fs(m.emissive)) return false;
  for (const auto& c : n.children)
    if (c.type == "TextureFilename" || c.type == "TextureFileName") {
      reader t{c, 0, error};
      if (!t.s(m.texture)) return false;
    }
  return true;
}

// Reads a face count, then a corner count and the indices for each face. It serves both position
// and normal faces; vertex_count is the size of the array the indices point into.
bool read_faces(reader& r, std::uint32_t vertex_count, std::vector<std::vector<std::uint32_t>>& faces) {
  std::uint32_t count;
  // A face takes at least four values: its corner count and three indices.
  if (!r.count(count, 4)) return false;
  faces.resize(count);
  for (auto& face : faces) {
    std::uint32_t k;
    if (!r.count(k, 1)) return false;
    if (k < 3 || k > max_polygon) return r.fail("polygon with " + std::to_string(k) + " corners");
    face.resize(k);
    for (auto& i : face) {
      if (!r.u(i)) return false;
      if (i >= vertex_count) return r.fail("index " + std::to_string(i) + " out of range");
    }
  }
  return true;
}

// Positions and faces come from the node's own values and are read before the children, whose
// counts and indices are checked against them. Children of other types are skipped.
bool read_mesh(const node& n, context& ctx, mesh& m) {
  reader r{n, 0, ctx.error};
  m.name = n.name;
  std::uint32_t nv;
  if (!r.count(nv, 3)) return false;
  m.positions.resize(nv);
  for (auto& p : m.positions)
    if (!r.fs(p)) return false;
  if (!read_faces(r, nv, m.faces)) return false;
  for (const auto& c : n.children) {
    reader cr{c, 0, ctx.error};
    if (c.type == "MeshNormals") {
      std::uint32_t nn;
      if (!cr.count(nn, 3)) return false;
      m.normals.resize(nn);
      for (auto& v : m.normals)
        if (!cr.fs(v)) return false;
      if (!read_faces(cr, nn, m.normal_faces)) return false;
      // Normals have their own indices, so both face lists must have the same shape: corner j of
      // face i takes its position from one list and its normal from the other.
      if (m.normal_faces.size() != m.faces.size()) return cr.fail("normal faces do not match the faces");
      for (std::size_t i = 0; i < m.faces.size(); ++i)
        if (m.normal_faces[i].size() != m.faces[i].size()) return cr.fail("normal face size differs");
    } else if (c.type == "MeshTextureCoords") {
      std::uint32_t nt;
      if (!cr.count(nt, 2)) return false;
      if (nt != nv) return cr.fail("texture coordinate count differs from the vertex count");
      m.texcoords.resize(nt);
      for (auto& t : m.texcoords)
        if (!cr.fs(t)) return false;
    } else if (c.type == "MeshVertexColors") {
      std::uint32_t nc;
      if (!cr.count(nc, 5)) return false;
      // Vertices that the list does not mention stay opaque white. If one is listed twice, the
      // later colour holds.
      m.colours.assign(nv, 0xFFFFFFFFu);
      for (std::uint32_t i = 0; i < nc; ++i) {
        std::uint32_t idx;
        float4 col;
        if (!cr.u(idx) || !cr.fs(col)) return false;
        if (idx >= nv) return cr.fail("vertex colour index out of range");
        // Clamps to 0..1 and rounds: 0.5 gives 128.
        auto byte = [](float v) { return std::uint32_t(v >= 1 ? 255 : v <= 0 ? 0 : std::uint32_t(v * 255 + 0.5f)); };
        // The file has R, G, B, A and the result is packed as ARGB: (1, 0.5, 0, 1) becomes
        // 0xFFFF8000.
        m.colours[idx] = byte(col[3]) << 24 | byte(col[0]) << 16 | byte(col[1]) << 8 | byte(col[2]);
      }
    } else if (c.type == "MeshMaterialList") {
      std::uint32_t nm, nf;
      // nm is read without the size check because the materials are child nodes, not values of
      // this one. It is compared with the materials found further down.
      if (!cr.u(nm) || !cr.count(nf, 1)) return false;
      if (nf > m.faces.size()) return cr.fail("more material indices than faces");
      m.face_materials.resize(m.faces.size());
      for (std::uint32_t i = 0; i < nf; ++i) {
        if (!cr.u(m.face_materials[i])) return false;
        if (m.face_materials[i] >= nm) return cr.fail("material index out of range");
      }
      // Fewer indices than faces: the last one holds for the rest.
      for (std::size_t i = nf; i < m.faces.size(); ++i) m.face_materials[i] = nf ? m.face_materials[nf - 1] : 0;
      for (const auto& mc : c.children) {
        // A material is either written in place or named as a reference to a top-level object.
        // Child order matters, since face_materials holds positions in this list.
        const node* src = &mc;
        if (mc.reference) {
          auto it = ctx.named.find(mc.name);
          if (it == ctx.named.end() || it->second->type != "Material")
            return cr.fail("unknown material '" + mc.name + "'");
          src = it->second;
        } else if (mc.type != "Material") {
          continue;
        }
        material mat;
        if (!read_material(*src, mat, ctx.error)) return false;
        m.materials.push_back(std::move(mat));
      }
      // Too few materials is an error, while extra ones are cut off: 3 found with 2 declared keeps
      // the first 2. Each face index was checked against nm, so it stays valid.
      if (m.materials.size() < nm) return cr.fail("fewer materials than declared");
      m.materials.resize(nm);
    } else if (c.type == "XSkinMeshHeader") {
      std::uint32_t a, b, d;
      if (!cr.u(a) || !cr.u(b) || !cr.u(d)) return false;
      m.has_skin_header = true;
      m.max_weights_per_vertex = a;
      m.max_weights_per_face = b;
      m.bone_count = d;
    } else if (c.type == "SkinWeights") {
      skin_weights sw;
      std::uint32_t nw;
      // The layout is the frame name, a count, then the vertex indices together, the weights
      // together and the offset matrix. Hence two values per item, read in two separate loops.
      if (!cr.s(sw.frame) || !cr.count(nw, 2)) return false;
      sw.vertices.resize(nw);
      sw.weights.resize(nw);
      for (auto& v : sw.vertices) {
        if (!cr.u(v)) return false;
        if (v >= nv) return cr.fail("skin weight vertex out of range");
      }
      for (auto& w : sw.weights)
        if (!cr.f(w)) return false;
      if (!cr.fs(sw.offset)) return false;
      m.skin.push_back(std::move(sw));
    }
  }
  return true;
}

// Child frames are read by recursion, so the result mirrors the nesting in the file.
bool read_frame(const node& n, context& ctx, frame& f, int depth) {
  f.name = n.name;
  for (const auto& c : n.children) {
    if (c.type == "FrameTransformMatrix") {
      reader r{c, 0, ctx.error};
      if (!r.fs(f.transform)) return false;
    } else if (c.type == "Mesh") {
      mesh m;
      if (!read_mesh(c, ctx, m)) return false;
      f.meshes.push_back(std::move(m));
    } else if (c.type == "Frame") {
      frame child;
      if (!read_frame(c, ctx, child, depth + 1)) return false;
      f.children.push_back(std::move(child));
    } else if (c.reference) {
      // A referenced mesh is read again for each reference, so frames get their own copies. A name
      // that is unknown or not a mesh is passed over without an error, unlike an unknown material.
      auto it = ctx.named.find(c.name);
      if (it != ctx.named.end() && it->second->type == "Mesh") {
        mesh m;
        if (!read_mesh(*it->second, ctx, m)) return false;
        f.meshes.push_back(std::move(m));
      }
    }
  }
  return true;
}

bool read_animation(const node& n, context& ctx, animation& a) {
  a.name = n.name;
  for (const auto& c : n.children) {
    reader r{c, 0, ctx.error};
    if (c.reference) {
      // The target frame is kept as a name and not looked up here. If there are several, the last
      // one holds.
      a.frame = c.name;
    } else if (c.type == "Frame") {
      a.frame = c.name;
    } else if (c.type == "AnimationOptions") {
      std::uint32_t oc, pq;
      // The second value is read only to require that it is there and a whole number.
      if (!r.u(oc) || !r.u(pq)) return false;
      a.open = oc != 0;
    } else if (c.type == "AnimationKey") {
      key_set k;
      std::uint32_t nk;
      if (!r.u(k.type) || !r.count(nk, 2)) return false;
      // Number of values per key: four for type 0, three for types 1 and 2, sixteen for types 3
      // and 4. Zero marks an unknown type. A type 1 key that announces 4 values is refused below.
      std::uint32_t want = k.type == 0 ? 4 : (k.type == 1 || k.type == 2) ? 3 : (k.type == 3 || k.type == 4) ? 16 : 0;
      if (!want) return r.fail("unknown key type " + std::to_string(k.type));
      k.times.resize(nk);
      k.values.resize(nk);
      for (std::uint32_t i = 0; i < nk; ++i) {
        std::uint32_t nvals;
        if (!r.u(k.times[i]) || !r.count(nvals, 1)) return false;
        if (nvals != want) return r.fail("key with " + std::to_string(nvals) + " values");
        k.values[i].resize(nvals);
        for (auto& v : k.values[i])
          if (!r.f(v)) return false;
        // Equal times in a row are accepted; only a step back is an error.
        if (i && k.times[i] < k.times[i - 1]) return r.fail("key times go backwards");
      }
      // Types 3 and 4 have the same layout, so later code has to handle only 4.
      if (k.type == 3) k.type = 4;
      a.keys.push_back(std::move(k));
    }
  }
  return true;
}

}  // namespace

// Clears the output, parses the text into nodes and then converts the top-level ones by type,
// skipping types it does not know. On failure error says why, and out may already hold the objects
// read before the fault.
bool load_scene(const char* data, std::size_t size, scene& out, std::string& error) {
  out = scene{};
  std::vector<node> top;
  if (!parse_tree(data, size, top, error)) return false;
  context ctx{{}, error};
  // Names are collected before anything is read, so a reference may point to an object further
  // down the file. With duplicate names emplace keeps the first.
  for (const auto& n : top)
    if (!n.name.empty()) ctx.named.emplace(n.name, &n);
  // Collects animations that stand outside a set. They are appended as one extra set after those
  // in the file, and only if there are some.
  animation_set loose;
  for (const auto& n : top) {
    if (n.type == "Frame") {
      frame f;
      if (!read_frame(n, ctx, f, 0)) return false;
      out.frames.push_back(std::move(f));
    } else if (n.type == "Mesh") {
      mesh m;
      if (!read_mesh(n, ctx, m)) return false;
      out.meshes.push_back(std::move(m));
    } else if (n.type == "AnimTicksPerSecond") {
      reader r{n, 0, error};
      if (!r.u(out.ticks_per_second)) return false;
      if (out.ticks_per_second == 0) return r.fail("zero ticks per second");
      // Lets callers tell a rate given in the file from the default.
      out.has_ticks = true;
    } else if (n.type == "AnimationSet") {
      animation_set s;
      s.name = n.name;
      for (const auto& c : n.children)
        if (c.type == "Animation") {
          animation a;
          if (!read_animation(c, ctx, a)) return false;
          s.animations.push_back(std::move(a));
        }
      out.animation_sets.push_back(std::move(s));
    } else if (n.type == "Animation") {
      animation a;
      if (!read_animation(n, ctx, a)) return false;
      loose.animations.push_back(std::move(a));
    }
  }
  if (!loose.animations.empty()) out.animation_sets.push_back(std::move(loose));
  return true;
}

}  // namespace port::d3dx::xfile
