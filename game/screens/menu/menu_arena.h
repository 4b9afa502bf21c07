#pragma once
// A level shown behind the menu: its scenery drawn through an arena, seen
// from a camera flying a looped key path, with an optional model (the
// game-finished characters) and an optional looping sound that fades with
// the scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/fader.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/level/setup/camera_path.h"
#include "game/play/common/sound_slots.h"
#include "game/play/draw/draw_with_effect.h"

namespace krel {

class dx9_device;
class mmgr;
class particle_manager;
struct material;

namespace play {
class arena;
}

struct menu_arena_context {
  dx9_device* device = nullptr;
  resource_set* resources = nullptr;
  particle_manager* particles = nullptr;
  mmgr* materials = nullptr;
  play::sound_slots* slots = nullptr;  // the screen's, for the scenery's sounds
};

// "Bad menu_camera" (camera_path_error) for a missing file, section or path
// and for a path that cannot be timed.
camera_path load_menu_camera(const std::wstring& camera_file, const std::wstring& camera_name);

class menu_arena {
 public:
  // Throws "Failed to read arena" when the level file cannot be read, and
  // "Bad menu_camera" as load_menu_camera does.
  menu_arena(const menu_arena_context& context, const std::wstring& level_file, const std::wstring& camera_file,
             const std::wstring& camera_name, sound_handle sound);
  ~menu_arena();
  menu_arena(const menu_arena&) = delete;
  menu_arena& operator=(const menu_arena&) = delete;

  void restart(time_stamp elapsed);
  void update_camera(time_stamp now, camera_matrices& out);
  void draw(const camera_matrices& camera);

  // Drawn after the scenery at this world matrix, posed at the seconds
  // since the last restart.
  void set_model(skin_mesh_handle mesh, texture_handle texture, const material* m, const D3DXMATRIX& world);

  const camera_path& camera() const { return path_; }
  const fader& scene_fader() const { return fader_; }
  sound* scene_sound() const { return sound_.get(); }

 private:
  menu_arena_context context_;
  fader fader_{0.5f, 0.5f};
  camera_path path_;
  camera_matrices camera_{};
  play::render_context render_{&camera_, nullptr};
  std::unique_ptr<play::arena> arena_;
  time_stamp start_ = 0;
  sound_handle sound_;

  skin_mesh_handle model_;
  texture_handle model_texture_;
  const material* model_material_ = nullptr;
  D3DXMATRIX model_world_;
  std::vector<D3DXMATRIX> pose_;
};

}  // namespace krel
