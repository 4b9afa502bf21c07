#pragma once
// Every visual effect of the game is a particle effect created by name.
// The manager owns the effect templates (effect/*.sp), the registered
// particle files, the running systems and the buffers they draw through.
// Creators get a counted handle; the manager updates each system every
// frame while somebody else holds it and draws it in the passes that ask
// for its layer.
#include <list>
#include <map>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/props/props_value.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/particles/particle_defs.h"
#include "engine/gfx/particles/particle_handle.h"
#include "engine/gfx/particles/particle_library.h"
#include "engine/gfx/resources/effect_cache.h"
#include "engine/gfx/resources/texture_cache.h"

namespace krel {

class dx9_device;
class mmgr;

class particle_manager {
 public:
  // The caches are not owned; they must outlive the manager.
  particle_manager(dx9_device* device, effect_cache* effects, texture_cache<IDirect3DTexture9>* textures,
                   mmgr* materials);
  ~particle_manager();
  particle_manager(const particle_manager&) = delete;
  particle_manager& operator=(const particle_manager&) = delete;

  // Registers the particle file at path under the stem of name (the name
  // without its extension), which is what effects refer to. An absent file
  // registers nothing and logs nothing; the first file under a name stays.
  void load_file(const std::wstring& name, const std::wstring& path);
  // Every "*.sp" file of the pattern's folder as effect files.
  void load_files(const std::wstring& pattern);
  // Every table of an effect file is one effect; the first definition of a
  // name stays.
  void parse_file(const props::props_composite& file);

  // The empty handle when no effect has the name.
  void create(particle_handle& out, const std::wstring& name, time_stamp now);
  particle_handle create(const std::wstring& name, time_stamp now) {
    particle_handle h;
    create(h, name, now);
    return h;
  }
  // Once per frame: drops systems nobody else holds, updates the others.
  void update(time_stamp now);
  // layer -1 draws every layer.
  void render(const camera_matrices& camera, int layer);

  bool has_effect(const std::wstring& name) const { return effects_.count(name) != 0; }
  const std::shared_ptr<particle_layers>* layers(const std::wstring& name) const;
  std::size_t active_count() const { return active_.size(); }
  particle_library& library() { return *library_; }

 private:
  std::unique_ptr<particle_library> library_;
  std::map<std::wstring, std::shared_ptr<effect_template>> effects_;
  std::list<particle_handle> active_;
};

}  // namespace krel
