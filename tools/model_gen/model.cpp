/*
 * Turns a line-based model description into the text of a skinned .x file and a painted texture.
 * Parsing fills one model value, which the two output functions read without changing it. The mesh
 * is built with every bone at its rest place, each part's vertices bound wholly to one bone, and
 * the animation tracks are then sampled from the keys. Bones are referred to by index, and the
 * output relies on what parsing enforces: a parent comes before its children, key times rise and
 * part sizes are positive.
 */
#include "model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "port/d3dx9math.h"

namespace model_gen {
namespace {

// Key times are written as whole ticks: 0.5 s becomes 2400.
constexpr int ticks_per_second = 4800;
// The game interpolates quaternions per component; keys closer than this
// keep that close to a true turn.
constexpr float max_step_degrees = 30;

// Stops at the first value that fails to read, so v may then be partly overwritten; the callers
// give up on the line in that case.
bool read_floats(std::istringstream& in, float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!(in >> v[i])) return false;
  return true;
}

// The angles are stored as yaw, pitch, roll, the same order the D3DX call takes them in.
D3DXQUATERNION turn(const float3& ypr) {
  D3DXQUATERNION q;
  D3DXQuaternionRotationYawPitchRoll(&q, D3DXToRadian(ypr[0]), D3DXToRadian(ypr[1]), D3DXToRadian(ypr[2]));
  return q;
}

// Gives 0 to 180 degrees. The absolute value is there because q and -q are the same turn, and the
// cap at 1 keeps rounding from pushing acos out of its domain into NaN.
float angle_between(const D3DXQUATERNION& a, const D3DXQUATERNION& b) {
  const float d = std::min(1.0f, std::fabs(D3DXQuaternionDot(&a, &b)));
  return D3DXToDegree(2 * std::acos(d));
}

// Six significant digits. Values that would be mere rounding noise become a plain 0, which also
// turns the -0 left by negating a zero component into "0".
std::string num(float v) {
  if (std::fabs(v) < 5e-7f) v = 0;
  char b[32];
  std::snprintf(b, sizeof b, "%.6g", double(v));
  return b;
}

struct vertex {
  float3 p, n;
  float u, v;
};

// Adds one triangle at most, swapping b and c when the given order faces away from outward.
// Callers can therefore pass corners in either order and need only a rough outward direction.
void add_triangle(std::vector<vertex>& verts, std::vector<std::array<std::uint32_t, 3>>& tris, std::uint32_t a,
                  std::uint32_t b, std::uint32_t c, const float3& outward) {
  const auto& pa = verts[a].p;
  const auto& pb = verts[b].p;
  const auto& pc = verts[c].p;
  const float3 e1{pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]}, e2{pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
  const float3 n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  const float d = n[0] * outward[0] + n[1] * outward[1] + n[2] * outward[2];
  // In the first row of an ellipsoid a and b lie on the same point, so e1 and the cross product
  // are zero and the triangle is dropped.
  if (std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]) < 1e-12f) return;  // degenerate at a pole
  // Clockwise seen from outside in a left-handed frame: (b - a) x (c - a)
  // points outwards.
  if (d >= 0)
    tris.push_back({a, b, c});
  else
    tris.push_back({a, c, b});
}

// Appends to verts and tris, so indices start from the current vertex count and several parts can
// share one mesh. The origin is the bone's place in the model at rest, not relative to its parent.
void build_part(const part& p, const float3& origin, std::vector<vertex>& verts,
                std::vector<std::array<std::uint32_t, 3>>& tris) {
  const float3 c{origin[0] + p.centre[0], origin[1] + p.centre[1], origin[2] + p.centre[2]};
  const auto [u0, v0, u1, v1] = p.uv;
  if (p.kind == part::box) {
    const float h[3] = {p.size[0] / 2, p.size[1] / 2, p.size[2] / 2};
    // Each face has four corners of its own, 24 vertices per box, because neighbouring faces need
    // different normals and the texture rectangle is repeated on each face.
    for (int axis = 0; axis < 3; ++axis)
      for (int sign : {-1, 1}) {
        // The two axes that span the face, taken in a cycle: for axis 1 they are 2 and 0.
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        float3 n{0, 0, 0};
        n[std::size_t(axis)] = float(sign);
        const auto base = std::uint32_t(verts.size());
        for (int k = 0; k < 4; ++k) {
          // Bit 0 of k picks the side along a1 and bit 1 the side along a2, so corners 0 and 3 are
          // opposite and the two triangles below share that diagonal.
          const float s1 = (k & 1) ? 1.f : -1.f, s2 = (k & 2) ? 1.f : -1.f;
          float3 q = c;
          q[std::size_t(axis)] += sign * h[axis];
          q[std::size_t(a1)] += s1 * h[a1];
          q[std::size_t(a2)] += s2 * h[a2];
          verts.push_back({q, n, (k & 1) ? u1 : u0, (k & 2) ? v0 : v1});
        }
        add_triangle(verts, tris, base, base + 1, base + 3, n);
        add_triangle(verts, tris, base, base + 3, base + 2, n);
      }
    return;
  }
  const auto base = std::uint32_t(verts.size());
  for (int j = 0; j <= p.stacks; ++j) {
    const float phi = D3DX_PI * float(j) / float(p.stacks);  // 0 at the top
    // Runs to slices inclusive: the last column lies on the first but carries u1 instead of u0, so
    // the texture does not run backwards across the seam. 16 slices and 8 stacks give 17 * 9 = 153
    // vertices.
    for (int i = 0; i <= p.slices; ++i) {
      const float theta = 2 * D3DX_PI * float(i) / float(p.slices);
      const float3 unit{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
      float3 q{c[0] + unit[0] * p.size[0], c[1] + unit[1] * p.size[1], c[2] + unit[2] * p.size[2]};
      // A normal of a stretched sphere is divided by the radii, not multiplied. With radii 2, 1, 1
      // the direction (0.707, 0.707, 0) gives (0.354, 0.707, 0), or (0.447, 0.894, 0) at unit
      // length. The radii must not be zero.
      float3 n{unit[0] / p.size[0], unit[1] / p.size[1], unit[2] / p.size[2]};
      const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (auto& x : n) x /= len;
      verts.push_back({q, n, u0 + (u1 - u0) * float(i) / float(p.slices), v0 + (v1 - v0) * float(j) / float(p.stacks)});
    }
  }
  const auto row = std::uint32_t(p.slices + 1);
  for (int j = 0; j < p.stacks; ++j)
    for (int i = 0; i < p.slices; ++i) {
      // Corners of one grid cell: b is next to a, d is one row below a, e is below b. With 16
      // slices, j = 1 and i = 2 give a = base + 19, b = base + 20, d = base + 36 and e = base +
      // 37.
      const std::uint32_t a = base + std::uint32_t(j) * row + std::uint32_t(i), b = a + 1, d = a + row, e = d + 1;
      const float3 out = verts[a].n;
      add_triangle(verts, tris, a, b, e, out);
      add_triangle(verts, tris, a, e, d, out);
    }
}

}  // namespace

// Reads in one pass, so a name must be declared before a line uses it. The output is reset first;
// after a failure it holds what was read up to the bad line.
bool parse_model(const std::string& text, model& out, std::string& error) {
  out = model{};
  std::map<std::string, int> bone_index;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Takes number by reference and so reports the line being read at the time of the call. It
  // returns false so that a caller can return its result directly.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  auto find_bone = [&](const std::string& name, int& index) {
    auto it = bone_index.find(name);
    if (it == bone_index.end()) return false;
    index = it->second;
    return true;
  };
  while (std::getline(lines, line)) {
    ++number;
    // A comment may follow values on the same line. Lines left empty are skipped but still
    // counted, which keeps the reported numbers true to the file.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::string word;
    if (!(in >> word)) continue;
    if (word == "texture") {
      if (!(in >> out.texture_width >> out.texture_height) || out.texture_width <= 0 || out.texture_height <= 0 ||
          out.texture_width > 4096 || out.texture_height > 4096)
        return fail("texture needs a width and a height");
    } else if (word == "fill") {
      // The rectangle is not checked against the texture size here, as texture_image clips it; a
      // texture line may thus come after its fills.
      fill f{};
      std::string top, bottom;
      if (!(in >> f.x0 >> f.y0 >> f.x1 >> f.y1 >> top >> bottom)) return fail("fill needs a rectangle and two colours");
      f.top = std::uint32_t(std::stoul(top, nullptr, 16));
      f.bottom = std::uint32_t(std::stoul(bottom, nullptr, 16));
      out.fills.push_back(f);
    } else if (word == "bone") {
      bone b;
      std::string parent;
      if (!(in >> b.name >> parent) || !read_floats(in, b.rest.data(), 3)) return fail("bone needs a name, a parent and a place");
      if (bone_index.count(b.name)) return fail("bone '" + b.name + "' twice");
      // Looked up before this bone's own name is registered, so a bone cannot be its own parent
      // and a parent's index is lower than its child's. A "-" leaves the index at -1, a root.
      if (parent != "-" && !find_bone(parent, b.parent)) return fail("unknown parent '" + parent + "'");
      bone_index[b.name] = int(out.bones.size());
      out.bones.push_back(b);
      // Keeps keys the same length as bones, so a bone index is valid in both.
      out.keys.emplace_back();
    } else if (word == "box" || word == "ellipsoid") {
      part p;
      p.kind = word == "box" ? part::box : part::ellipsoid;
      std::string b;
      if (!(in >> b) || !find_bone(b, p.bone)) return fail("unknown bone '" + b + "'");
      if (!read_floats(in, p.centre.data(), 3) || !read_floats(in, p.size.data(), 3)) return fail(word + " needs a centre and a size");
      if (p.kind == part::ellipsoid && (!(in >> p.slices >> p.stacks) || p.slices < 3 || p.stacks < 2 ||
                                        p.slices > 256 || p.stacks > 256))
        return fail("ellipsoid needs slices (3 or more) and stacks (2 or more)");
      if (!read_floats(in, p.uv.data(), 4)) return fail(word + " needs a texture rectangle");
      // Written as a negated test so that NaN is refused too. The ellipsoid normals divide by
      // these sizes.
      for (float s : p.size)
        if (!(s > 0)) return fail(word + " sizes must be positive");
      out.parts.push_back(p);
    } else if (word == "key") {
      std::string b;
      int bi = 0;
      key k;
      if (!(in >> b) || !find_bone(b, bi)) return fail("unknown bone '" + b + "'");
      if (!(in >> k.time) || k.time < 0) return fail("key needs a time of 0 or more");
      auto& list = out.keys[std::size_t(bi)];
      // What a key leaves out it keeps from the bone's previous key.
      if (!list.empty()) {
        // Equal times are refused as well, which leaves a positive time between any two
        // neighbouring keys.
        if (k.time <= list.back().time) return fail("keys of '" + b + "' must go forward in time");
        k.position = list.back().position;
        k.rotation = list.back().rotation;
        k.scale = list.back().scale;
      } else {
        // A first key without pos stays at the rest place. A pos given in the file replaces that
        // place rather than adding to it.
        k.position = out.bones[std::size_t(bi)].rest;
      }
      std::string what;
      // The values may come in any order, and a repeated one overwrites the earlier.
      while (in >> what) {
        float3* target = what == "pos" ? &k.position : what == "rot" ? &k.rotation : what == "scale" ? &k.scale : nullptr;
        if (!target) return fail("unknown key value '" + what + "'");
        if (!read_floats(in, target->data(), 3)) return fail(what + " needs three numbers");
      }
      list.push_back(k);
    } else {
      return fail("unknown word '" + word + "'");
    }
  }
  // Checked after the last line, so these two errors carry the number of the last line read.
  if (out.bones.empty()) return fail("no bone");
  if (out.parts.empty()) return fail("no part");
  return true;
}

// Expects a model that parse_model accepted. Vertices and bone matrices both come from the same
// rest places, so the mesh in its rest pose matches the parts as described.
std::string skinned_x_text(const model& m) {
  std::vector<float3> bind(m.bones.size());
  for (std::size_t i = 0; i < m.bones.size(); ++i) {
    const auto& b = m.bones[i];
    bind[i] = b.rest;
    // One forward pass is enough because the parent's sum is already finished. Rest places carry
    // no rotation, so they simply add up: (0, 1, 0) with a child at (0, 0.5, 0) puts the child at
    // (0, 1.5, 0).
    if (b.parent >= 0)
      for (int k = 0; k < 3; ++k) bind[i][std::size_t(k)] += bind[std::size_t(b.parent)][std::size_t(k)];
  }
  std::vector<vertex> verts;
  std::vector<std::array<std::uint32_t, 3>> tris;
  std::vector<std::vector<std::uint32_t>> owned(m.bones.size());
  for (const auto& p : m.parts) {
    const auto first = std::uint32_t(verts.size());
    build_part(p, bind[std::size_t(p.bone)], verts, tris);
    // The vertices from first onwards are those build_part has just added, and they all go to this
    // part's bone.
    for (auto v = first; v < verts.size(); ++v) owned[std::size_t(p.bone)].push_back(v);
  }

  std::ostringstream o;
  o << "xof 0303txt 0032\n\n";
  // The translation sits in the last row, as D3DX expects with row vectors.
  auto matrix = [&](const float3& t) {
    return "1,0,0,0, 0,1,0,0, 0,0,1,0, " + num(t[0]) + "," + num(t[1]) + "," + num(t[2]) + ",1;;";
  };
  // Bone frames, children inside their parents.
  auto frames = [&](auto&& self, int parent, const std::string& indent) -> void {
    // Picks the children of one parent in declaration order. The call from -1 starts with the
    // roots.
    for (std::size_t i = 0; i < m.bones.size(); ++i) {
      if (m.bones[i].parent != parent) continue;
      o << indent << "Frame " << m.bones[i].name << " {\n"
        << indent << " FrameTransformMatrix { " << matrix(m.bones[i].rest) << " }\n";
      self(self, int(i), indent + " ");
      o << indent << "}\n";
    }
  };
  frames(frames, -1, "");
  o << "Frame model {\n Mesh model_mesh {\n  " << verts.size() << ";\n";
  for (std::size_t i = 0; i < verts.size(); ++i)
    o << "  " << num(verts[i].p[0]) << ";" << num(verts[i].p[1]) << ";" << num(verts[i].p[2]) << ";"
      << (i + 1 < verts.size() ? "," : ";") << "\n";
  o << "  " << tris.size() << ";\n";
  for (std::size_t i = 0; i < tris.size(); ++i)
    o << "  3;" << tris[i][0] << "," << tris[i][1] << "," << tris[i][2] << ";" << (i + 1 < tris.size() ? "," : ";")
      << "\n";
  // There is one normal per vertex, so the face list is repeated with the same indices.
  o << "  MeshNormals {\n   " << verts.size() << ";\n";
  for (std::size_t i = 0; i < verts.size(); ++i)
    o << "   " << num(verts[i].n[0]) << ";" << num(verts[i].n[1]) << ";" << num(verts[i].n[2]) << ";"
      << (i + 1 < verts.size() ? "," : ";") << "\n";
  o << "   " << tris.size() << ";\n";
  for (std::size_t i = 0; i < tris.size(); ++i)
    o << "   3;" << tris[i][0] << "," << tris[i][1] << "," << tris[i][2] << ";" << (i + 1 < tris.size() ? "," : ";")
      << "\n";
  o << "  }\n  MeshTextureCoords {\n   " << verts.size() << ";\n";
  for (std::size_t i = 0; i < verts.size(); ++i)
    o << "   " << num(verts[i].u) << ";" << num(verts[i].v) << ";" << (i + 1 < verts.size() ? "," : ";") << "\n";
  // One weight per vertex and one bone per face are enough, since a triangle never joins two
  // parts.
  o << "  }\n  XSkinMeshHeader { 1; 1; " << m.bones.size() << "; }\n";
  // A bone without parts still gets its block, with a count of 0, so the number of blocks agrees
  // with the header.
  for (std::size_t b = 0; b < m.bones.size(); ++b) {
    o << "  SkinWeights {\n   \"" << m.bones[b].name << "\";\n   " << owned[b].size() << ";\n   ";
    for (std::size_t i = 0; i < owned[b].size(); ++i) o << owned[b][i] << (i + 1 < owned[b].size() ? "," : "");
    o << ";\n   ";
    for (std::size_t i = 0; i < owned[b].size(); ++i) o << "1" << (i + 1 < owned[b].size() ? "," : "");
    // Takes a vertex from model space into the bone's space. The rest pose is a pure translation,
    // so negating it is the full inverse.
    const float3 back{-bind[b][0], -bind[b][1], -bind[b][2]};
    o << ";\n   " << matrix(back) << "\n  }\n";
  }
  o << " }\n}\n\nAnimTicksPerSecond { " << ticks_per_second << "; }\n\nAnimationSet anim {\n";
  for (std::size_t b = 0; b < m.bones.size(); ++b) {
    std::vector<key> keys = m.keys[b];
    // Every track starts at time 0. A bone whose first key is at 1 s holds that key's values from
    // 0 to 1; a bone without keys gets a single key at rest.
    if (keys.empty() || keys.front().time > 0) {
      key rest;
      rest.position = keys.empty() ? m.bones[b].rest : keys.front().position;
      rest.rotation = keys.empty() ? float3{0, 0, 0} : keys.front().rotation;
      rest.scale = keys.empty() ? float3{1, 1, 1} : keys.front().scale;
      keys.insert(keys.begin(), rest);
    }
    // Long turns get keys in between, interpolated as a true turn.
    struct sample {
      float time;
      D3DXVECTOR3 p, s;
      D3DXQUATERNION q;
    };
    std::vector<sample> out;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const D3DXVECTOR3 p(keys[i].position.data()), s(keys[i].scale.data());
      const D3DXQUATERNION q = turn(keys[i].rotation);
      if (i > 0) {
        const sample prev = out.back();  // a copy: the pushes below move the vector
        // Angles given per key can pass 180 degrees between keys: split by
        // the Euler difference, so a full roll stays a full roll.
        float span = 0;
        for (int k = 0; k < 3; ++k)
          span = std::max(span, std::fabs(keys[i].rotation[std::size_t(k)] - keys[i - 1].rotation[std::size_t(k)]));
        // Turns about several axes can add up to more than the largest single difference: 90
        // degrees of yaw with 90 of pitch make a turn of 120.
        span = std::max(span, angle_between(prev.q, q));
        const int steps = std::max(1, int(std::ceil(span / max_step_degrees)));
        // Only the keys in between; the end key is pushed after the loop. A roll from 0 to 360 has
        // equal end poses but a span of 360, so it gets 12 steps and 11 keys in between, one per
        // 30 degrees.
        for (int k = 1; k < steps; ++k) {
          const float f = float(k) / float(steps);
          float3 ypr;
          for (int c = 0; c < 3; ++c)
            ypr[std::size_t(c)] = keys[i - 1].rotation[std::size_t(c)] +
                                  (keys[i].rotation[std::size_t(c)] - keys[i - 1].rotation[std::size_t(c)]) * f;
          D3DXVECTOR3 pk, sk;
          D3DXVec3Lerp(&pk, &prev.p, &p, f);
          D3DXVec3Lerp(&sk, &prev.s, &s, f);
          out.push_back({keys[i - 1].time + (keys[i].time - keys[i - 1].time) * f, pk, sk, turn(ypr)});
        }
        out.push_back({keys[i].time, p, s, q});
        // Keep neighbours in one hemisphere so the per-component blend of
        // two keys never takes the long way.
      } else {
        out.push_back({keys[i].time, p, s, q});
      }
    }
    // Must run from front to back, as each key is compared with a neighbour that may itself have
    // just been flipped. Negating a quaternion does not change its turn.
    for (std::size_t i = 1; i < out.size(); ++i)
      if (D3DXQuaternionDot(&out[i].q, &out[i - 1].q) < 0) out[i].q = -out[i].q;
    auto tick = [](float t) { return long(std::lround(double(t) * ticks_per_second)); };
    // Three tracks per bone share the same times: type 0 is rotation with w first, 1 is scale and
    // 2 is position.
    o << " Animation {\n  {" << m.bones[b].name << "}\n  AnimationKey { 0; " << out.size() << ";\n";
    // The file holds the conjugate of the turn the game applies.
    for (std::size_t i = 0; i < out.size(); ++i)
      o << "   " << tick(out[i].time) << ";4;" << num(out[i].q.w) << "," << num(-out[i].q.x) << "," << num(-out[i].q.y)
        << "," << num(-out[i].q.z) << ";;" << (i + 1 < out.size() ? "," : ";") << "\n";
    o << "  }\n  AnimationKey { 1; " << out.size() << ";\n";
    for (std::size_t i = 0; i < out.size(); ++i)
      o << "   " << tick(out[i].time) << ";3;" << num(out[i].s.x) << "," << num(out[i].s.y) << "," << num(out[i].s.z)
        << ";;" << (i + 1 < out.size() ? "," : ";") << "\n";
    o << "  }\n  AnimationKey { 2; " << out.size() << ";\n";
    for (std::size_t i = 0; i < out.size(); ++i)
      o << "   " << tick(out[i].time) << ";3;" << num(out[i].p.x) << "," << num(out[i].p.y) << "," << num(out[i].p.z)
        << ";;" << (i + 1 < out.size() ? "," : ";") << "\n";
    o << "  }\n }\n";
  }
  o << "}\n";
  return o.str();
}

// Starts from opaque white and paints the fills in file order, so a later one covers an earlier
// one. Without a texture line the result is a single pixel.
content_gen::image texture_image(const model& m) {
  content_gen::image img;
  img.width = std::max(1, m.texture_width);
  img.height = std::max(1, m.texture_height);
  img.rgba.assign(std::size_t(img.width) * std::size_t(img.height) * 4, 255);
  for (const auto& f : m.fills) {
    // The right and bottom edges are exclusive. Clipping keeps the writes inside the image, and a
    // reversed rectangle paints nothing.
    const int x0 = std::clamp(f.x0, 0, img.width), x1 = std::clamp(f.x1, 0, img.width);
    const int y0 = std::clamp(f.y0, 0, img.height), y1 = std::clamp(f.y1, 0, img.height);
    for (int y = y0; y < y1; ++y) {
      // Runs from 0 on the first visible row to 1 on the last: five rows give 0, 0.25, 0.5, 0.75,
      // 1. A single row takes the top colour, which also avoids a division by zero.
      const float t = y1 - y0 > 1 ? float(y - y0) / float(y1 - y0 - 1) : 0;
      for (int x = x0; x < x1; ++x) {
        std::uint8_t* px = img.at(x, y);
        for (int c = 0; c < 3; ++c) {
          // Shifts of 16, 8 and 0 pick red, green and blue. From 0x000000 to 0xFF0000, halfway
          // down, red is 127.5 and rounds to 128.
          const float a = float((f.top >> (16 - 8 * c)) & 0xFF), b = float((f.bottom >> (16 - 8 * c)) & 0xFF);
          px[c] = std::uint8_t(std::lround(a + (b - a) * t));
        }
        px[3] = 255;
      }
    }
  }
  return img;
}

}  // namespace model_gen
