#pragma once
// The game's 2-D context, shared by both screens for the application's
// lifetime: the GUI state with its quad batch, the images every screen
// needs, the camera for models drawn inside the GUI, and the software
// cursor with its two flags.
#include <memory>

#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/atlas/texture_region.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/cameras/look_at_camera.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/layout.h"
#include "engine/gfx/quads/quad_batch.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/achievements/achievement_def.h"

namespace krel {

class dx9_device;

struct cursor_flags {
  // The current screen wants a pointer (set every frame by the screens).
  bool wanted = true;
  // The system cursor is shown instead (set by the application).
  bool suppressed = false;
};

class ingame_gui {
 public:
  // igui: the effect the quad batch draws with. Throws "failed to load: "
  // and the path when a font's atlas cannot be read, and when a font file
  // is missing; a game atlas that does not parse is logged and left empty.
  ingame_gui(dx9_device* device, resource_cache<IDirect3DTexture9>& textures, const effect_handle& igui);
  ingame_gui(const ingame_gui&) = delete;
  ingame_gui& operator=(const ingame_gui&) = delete;

  // The cursor image at the GUI's mouse position, 32 x 32 in the layout,
  // through the batch the caller has begun; nothing unless a cursor is
  // wanted and the system cursor is not shown instead.
  void draw_cursor(const layout_scale& sizes);

  // The achievement table (throws "Unable to load achievement_config
  // config" without achievement_config.sp) and the level sequence (empty
  // without level_sequence.sp), read once from the configuration folder.
  void load_tables(resource_cache<IDirect3DTexture9>* textures, resource_cache<skin_mesh_entry>* models,
                   const mmgr* materials,
                   const std::wstring& config_folder = L"config/");

  atlas images;  // the game's own atlas, "atlas/cgui_ingame.tai"
  look_at_camera camera;
  camera_matrices camera_matrices_for_models;
  quad_batch batch;
  gui_context gui;
  std::unique_ptr<font> geekabyte2;      // titles and banners
  std::unique_ptr<font> ingame;          // HUD numbers
  std::unique_ptr<font> centurygothic;   // body text
  std::unique_ptr<font> armorpiercing2;  // the arena's HUD
  texture_region cursor_image;
  texture_region white_image;
  texture_region black_image;
  texture_region loading_image;
  texture_region loading_dot;
  std::vector<int> level_sequence;
  achievement_table achievements;
  cursor_flags cursor;
};

// The level file number of level n (from 1).
int map_level_index(const ingame_gui& gui, int n);

}  // namespace krel
