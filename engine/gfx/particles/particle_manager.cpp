/*
 * Keeps effect templates and particle files by name, builds running systems from them and steps
 * and draws those systems. Templates are looked up in create and particle files while the new
 * system is constructed, so both have to be loaded before the effect is created. The list holds
 * one handle per system, which lets update tell from the count alone that the creator has let go.
 */
#include "engine/gfx/particles/particle_manager.h"

#include "engine/core/log/log.h"
#include "engine/core/paths.h"
#include "engine/core/vfs/vfs_queries.h"
#include "engine/core/props/props_loader.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/vfs_queries.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/particles/particle_system.h"

namespace krel {

particle_manager::particle_manager(dx9_device* device, effect_cache* effects,
                                   texture_cache<IDirect3DTexture9>* textures, mmgr* materials)
    : library_(std::make_unique<particle_library>(device, effects, textures, materials)) {}

particle_manager::~particle_manager() {
  // Components refer to the library by reference, so the list lets go of its systems before the
  // library is destroyed.
  active_.clear();
  library_.reset();
  effects_.clear();
}

void particle_manager::load_file(const std::wstring& name, const std::wstring& path) {
  props::props_holder file = props::load_stream(path);
  if (!file) return;
  // The file is already read at this point, so a repeated name costs a load but changes nothing.
  const std::wstring key = path_stem(name);
  if (library_->layers.count(key) != 0) return;
  library_->layers.emplace(key, std::make_shared<particle_layers>(read_particle_layers(*file, path)));
}

void particle_manager::load_files(const std::wstring& pattern) {
  std::wstring folder = path_folder(pattern);
  // The file system lists "a/b", not "a/b/".
  std::wstring listed = folder;
  while (!listed.empty() && (listed.back() == L'/' || listed.back() == L'\\')) listed.pop_back();
  vfs_file_list files(listed);
  for (const char* entry : files) {
    const std::wstring file_name = to_wide(entry);
    const std::size_t dot = file_name.rfind(L'.');
    // Compares everything after the last dot, case included: "a.b.sp" passes, "a.SP" and "a.spx"
    // do not.
    if (dot == std::wstring::npos || file_name.compare(dot + 1, std::wstring::npos, L"sp") != 0) continue;
    const std::wstring path = folder + file_name;
    props::props_holder file = props::load_stream(path);
    if (!file) {
      KREL_LOG(log_error(), "Failed to load config: " << log_wide(path));
      continue;
    }
    parse_file(*file);
  }
}

void particle_manager::parse_file(const props::props_composite& file) {
  for (const auto& [name, value] : file) {
    const props::props_composite* table = value.composite();
    if (table == nullptr) continue;
    KREL_LOG(log_debug(), "effect: " << log_wide(name));
    effects_.emplace(name, std::make_shared<effect_template>(read_effect_template(*table)));
  }
}

const std::shared_ptr<particle_layers>* particle_manager::layers(const std::wstring& name) const {
  auto found = library_->layers.find(name);
  return found == library_->layers.end() ? nullptr : &found->second;
}

void particle_manager::create(particle_handle& out, const std::wstring& name, time_stamp now) {
  auto found = effects_.find(name);
  if (name.empty() || found == effects_.end()) {
    if (!name.empty()) KREL_LOG(log_warning(), "No effect registered: " << log_wide(name));
    // Also reached for an empty name, which is not logged. Whatever system out held before is let
    // go.
    out.reset();
    return;
  }
  auto* system = new particle_system(*library_, *found->second);
  system->set_start(now);
  // The count is 1 here, 2 once the list has its copy, 3 after the assign, and 2 when this local
  // goes: the list and the caller.
  particle_handle handle(system);
  active_.push_back(handle);
  KREL_LOG(log_warning(), "Effect created: " << log_wide(name));
  out.assign(handle);
}

void particle_manager::update(time_stamp now) {
  for (auto it = active_.begin(); it != active_.end();) {
    particle_system* system = it->get();
    // A count of 1 is the list's own hold, so erasing the entry deletes the system. Until this
    // runs, render still draws a system its creator has dropped.
    if (system == nullptr || it->use_count() == 1) {
      it = active_.erase(it);
      continue;
    }
    system->update(now, -1);
    ++it;
  }
}

void particle_manager::render(const camera_matrices& camera, int layer) {
  dx9_device* device = library_->device;
  const bool mixed = device->mixed_vertex_processing();
  if (mixed) device->device()->SetSoftwareVertexProcessing(TRUE);
  for (const particle_handle& h : active_)
    if (particle_system* system = h.get()) system->render(camera, layer);
  if (mixed) device->device()->SetSoftwareVertexProcessing(FALSE);
}

}  // namespace krel
