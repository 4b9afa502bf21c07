#pragma once
// A skinned mesh: the blended mesh of one file with its bone groups and
// bone list. Several holders share one through the skinned-mesh cache and
// pose it differently: each computes its own palette for its own time and
// hands it to draw.
#include <memory>
#include <vector>

#include "engine/gfx/resources/resource_set.h"
#include "engine/gfx/skin/bone.h"
#include "engine/gfx/skin/skel_anim.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;
struct camera_matrices;
struct mesh_hierarchy;

// Skin build flags.
constexpr int skin_build_indexed = 1;
constexpr int skin_build_allow_software = 2;

class skin_mesh {
 public:
  // palette_size: the palette of the indexed conversion. Throws the
  // Direct3D error when the conversion or the software clone fails.
  skin_mesh(dx9_device* device, const mesh_hierarchy& hierarchy, int palette_size, int build_flags);
  ~skin_mesh();
  skin_mesh(const skin_mesh&) = delete;
  skin_mesh& operator=(const skin_mesh&) = delete;

  // One combined matrix per bone at the time, wrapped by the period (a
  // period of 0 poses at 0).
  static void compute_palette(const skin_mesh_handle& mesh, float time, std::vector<D3DXMATRIX>& out);
  // Through every pass of the effect's current technique. The effect gets
  // "matrix_projection", "matrix_view", "matrix_tex1" (the inverse view
  // without translation), "tex_0" and, per group, "weight_count" (its bones
  // - 1); the group's bones go to D3DTS_WORLDMATRIX(0..) as offset x
  // palette x world.
  static void draw(const camera_matrices& camera, dx9_device* device, const D3DXMATRIX& world,
                   const effect_handle& effect, const std::vector<D3DXMATRIX>& palette,
                   const skin_mesh_handle& mesh, const texture_handle& texture);

  // The first bone of that exact name, -1 when none.
  int find_bone(const char* name) const;

  const std::vector<bone>& bones() const { return bones_; }
  const std::vector<bone_group>& groups() const { return groups_; }
  ID3DXMesh* mesh() const { return mesh_; }
  ID3DXMesh* software_clone() const { return sw_clone_; }
  int max_influences() const { return max_influences_; }
  std::size_t software_split() const { return sw_split_; }
  bool indexed() const { return indexed_ != 0; }

 private:
  void draw_groups(dx9_device* device, const D3DXMATRIX& world, ID3DXEffect* effect, const effect_handle& handle,
                   const std::vector<D3DXMATRIX>& palette, ID3DXMesh* mesh, std::size_t first, std::size_t end,
                   const wchar_t* failure) const;

  std::vector<bone> bones_;
  std::vector<bone_group> groups_;
  ID3DXMesh* mesh_ = nullptr;
  ID3DXMesh* sw_clone_ = nullptr;
  int max_influences_ = 0;
  std::size_t sw_split_ = 0;
  unsigned char indexed_ = 0;
};

}  // namespace krel
