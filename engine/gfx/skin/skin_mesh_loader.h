#pragma once
// Skinned meshes from .x files (folder + name + ".x") for the skinned-mesh
// cache: the file's frame hierarchy becomes a skel_anim and a skin_mesh in
// one counted entry. A file that cannot be used gives the loader's
// placeholder entry (one spinning block, one bone), shared by every failed
// name, so missing content never ends the game.
#include <memory>
#include <string>

#include "engine/core/resources/resource_loader.h"
#include "engine/gfx/loaders/skin_mesh_entry.h"

namespace krel {

class dx9_device;
struct mesh_hierarchy;

// Load flags: bit 1 allows software skinning.
constexpr int skin_load_allow_software = 2;

// count 1; the animation, then the mesh. Null when the animation does not
// fit the file's keys; the mesh's conversion errors are thrown.
skin_mesh_entry* make_skin_mesh_entry(const mesh_hierarchy& hierarchy, dx9_device* device, int palette_size,
                                      int build_flags);
// What the cache does with an entry: drop one count, delete it at zero.
void release_skin_mesh_entry(skin_mesh_entry* entry);

// The placeholder's file, built into the program.
extern const char err_skin_mesh_source[];

class skin_mesh_loader final : public resource_loader<skin_mesh_entry> {
 public:
  // options: the palette of indexed blending (0: never indexed).
  skin_mesh_loader(dx9_device* device, std::wstring folder, int options);
  ~skin_mesh_loader() override;
  skin_mesh_entry* load(const std::wstring& name, int flags) override;

 private:
  skin_mesh_entry* error_entry();

  dx9_device* device_;
  std::wstring folder_;
  int options_;
  skin_mesh_entry* err_entry_ = nullptr;
};

}  // namespace krel
