/*
 * Turns a file name into a counted entry holding an animation and a mesh, by way of a temporary
 * mesh_hierarchy. When the file cannot be opened, parsed or animated, load hands out one shared
 * placeholder, built on first need. Every pointer load returns carries one count, which the holder
 * gives back through release_skin_mesh_entry.
 */
#include "engine/gfx/skin/skin_mesh_loader.h"

#include <cstring>

#include "engine/core/log/log.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/skin/mesh_hierarchy.h"
#include "engine/gfx/skin/skel_anim.h"
#include "engine/gfx/skin/skin_mesh.h"

namespace krel {

skin_mesh_entry* make_skin_mesh_entry(const mesh_hierarchy& hierarchy, dx9_device* device, int palette_size,
                                      int build_flags) {
  // The animation is made first because it can fail with null, before any mesh conversion is done.
  // If the mesh constructor then throws, the unique_ptr frees the animation.
  std::unique_ptr<skel_anim> anim = make_skel_anim(hierarchy);
  if (!anim) return nullptr;
  auto mesh = std::make_unique<skin_mesh>(device, hierarchy, palette_size, build_flags);
  auto* entry = new skin_mesh_entry;
  entry->count = 1;
  // Ownership moves to the entry only after its allocation has succeeded.
  entry->anim = anim.release();
  entry->mesh = mesh.release();
  return entry;
}

void release_skin_mesh_entry(skin_mesh_entry* entry) {
  if (!entry || --entry->count > 0) return;
  delete entry->anim;
  delete entry->mesh;
  delete entry;
}

skin_mesh_loader::skin_mesh_loader(dx9_device* device, std::wstring folder, int options)
    : device_(device), folder_(std::move(folder)), options_(options) {}

// Drops only the loader's own count; a placeholder still held elsewhere lives until its last
// holder releases it.
skin_mesh_loader::~skin_mesh_loader() { release_skin_mesh_entry(err_entry_); }

skin_mesh_entry* skin_mesh_loader::load(const std::wstring& name, int flags) {
  const std::wstring path = folder_ + name + L".x";
  KREL_LOG(log_resource(), "Loading skin mesh `" << log_wide(name) << "'"
                                                 << ((flags & skin_load_allow_software) ? " : allow-sw-skinning=true"
                                                                                         : ""));
  data_blob_ptr blob = open_data_file(path);
  if (blob && blob->is_valid()) {
    std::unique_ptr<mesh_hierarchy> hierarchy = load_mesh_hierarchy(blob->range(), device_->device());
    if (hierarchy) {
      int build = 0;
      // Indexed blending needs a nonzero palette size and a device without mixed vertex
      // processing; otherwise the plain blended conversion is used.
      if (options_ != 0 && !device_->mixed_vertex_processing()) build |= skin_build_indexed;
      if (flags & skin_load_allow_software) build |= skin_build_allow_software;
      if (skin_mesh_entry* entry = make_skin_mesh_entry(*hierarchy, device_, options_, build)) return entry;
    }
  }
  KREL_LOG(log_resource(), " Load failed `" << log_wide(name) << "'");
  skin_mesh_entry* err = error_entry();
  if (!err) return nullptr;
  KREL_LOG(log_resource(), " Returning the error skin mesh");
  // The loader keeps the first count for itself: the first failed name raises it to 2, the second
  // to 3, so releases by the holders cannot delete the placeholder under the loader.
  ++err->count;
  return err;
}

// A failed build leaves the pointer null, so the next failed load tries again.
skin_mesh_entry* skin_mesh_loader::error_entry() {
  if (!err_entry_) {
    byte_range source{reinterpret_cast<const std::uint8_t*>(err_skin_mesh_source),
                      reinterpret_cast<const std::uint8_t*>(err_skin_mesh_source) + std::strlen(err_skin_mesh_source)};
    std::unique_ptr<mesh_hierarchy> hierarchy = load_mesh_hierarchy(source, device_->device());
    // Build flags of 0 choose the conversion that does not read the palette size, so 0 is a valid
    // value there.
    if (hierarchy) err_entry_ = make_skin_mesh_entry(*hierarchy, device_, 0, 0);
    if (!err_entry_) KREL_LOG(log_error(), "Failed to make the error skin mesh");
  }
  return err_entry_;
}

}  // namespace krel
