/*
 * Builds the 2-D state the screens draw with and loads what it needs in two stages. The
 * constructor makes the camera, fonts and images from the texture cache alone; load_tables comes
 * later, because the achievement table also needs models and materials. The level sequence is
 * filled by that second stage, so map_level_index looks levels up in an empty one until then.
 * draw_cursor puts its quad into the same batch that the GUI state was given at construction.
 */
#include "game/gui/ingame_gui.h"

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/props/props_loader.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "game/session/level_sequence.h"
#include "game/startup/globals.h"

namespace krel {
namespace {

// A font over its own atlas, which only serves while the font is made.
std::unique_ptr<font> font_over_atlas(const std::wstring& name, resource_cache<IDirect3DTexture9>& textures) {
  const std::wstring atlas_path = L"data/atlas/" + name + L".tai";
  atlas glyphs;
  if (!load_atlas(atlas_path, glyphs)) throw_runtime_error(L"failed to load: " + atlas_path);
  return font_load(config_folder + L"font/" + name + L".sp", textures, &glyphs);
}

}  // namespace
}  // namespace krel

namespace krel {

// gui is handed the address of the batch beside it. Members are constructed in the order the class
// declares them, so batch has to stay declared before gui.
ingame_gui::ingame_gui(dx9_device* device, resource_cache<IDirect3DTexture9>& textures, const effect_handle& igui)
    : batch(device, igui), gui(&batch) {
  camera.eye = {0, 8, -20};
  camera.target = {0, 0, 0};
  camera.fov = D3DX_PI / 2;
  camera.aspect = 4.0f / 3.0f;
  camera.near_plane = 0.2f;
  camera.far_plane = 200.0f;
  // The matrices follow from the fields set above. Changing the camera afterwards leaves
  // camera_matrices_for_models as it is until matrices is called again.
  camera.matrices(camera_matrices_for_models);
  geekabyte2 = font_over_atlas(L"geekabyte2", textures);
  centurygothic = font_over_atlas(L"centurygothic", textures);
  armorpiercing2 = font_over_atlas(L"armorpiercing2", textures);
  texture_region::from_texture(textures, cursor_image, L"cgui/col_cursor");
  texture_region::from_texture(textures, white_image, L"white");
  const std::wstring game_atlas = L"data/atlas/cgui_ingame.tai";
  // Has to come before the ingame font, black_image and loading_dot, which all look their parts up
  // in images.
  if (!load_atlas(game_atlas, images)) KREL_LOG(log_error(), "Failed to parse atlas file: " << log_wide(game_atlas));
  ingame = font_load(config_folder + L"font/ingame_font_desc.sp", textures, &images);
  texture_region::from_atlas(textures, black_image, L"cgui/black", images);
  // The achievement table and the level sequence need the skinned-mesh
  // cache and the materials: load_tables reads them.
  texture_region::from_texture(textures, loading_image, L"logo/loadingScreen");
  texture_region::from_atlas(textures, loading_dot, L"loadingDot", images);
}

// The mouse position goes in as it is, in screen units, while the size of 32 is in layout units
// and is scaled on each axis separately. On a screen twice as wide and twice as high as the layout
// the cursor covers 64 x 64.
void ingame_gui::draw_cursor(const layout_scale& sizes) {
  if (!cursor.wanted || cursor.suppressed) return;
  batch.add_rect({gui.mouse_x, gui.mouse_y, 32 * sizes.screen_width / sizes.layout_width,
                  32 * sizes.screen_height / sizes.layout_height},
                 cursor_image.texture, {cursor_image.left, cursor_image.top, cursor_image.right, cursor_image.bottom},
                 gui_white);
}

}  // namespace krel

namespace krel {

// The config_folder parameter hides the global of that name which the constructor uses. The
// achievements load first, so when they throw, the level sequence is still untouched; clearing it
// before the file is opened means a missing file leaves it empty, not stale.
void ingame_gui::load_tables(resource_cache<IDirect3DTexture9>* textures, resource_cache<skin_mesh_entry>* models,
                             const mmgr* materials,
                             const std::wstring& config_folder) {
  load_achievement_table(config_folder, models, textures, materials, achievements);
  level_sequence.clear();
  if (props::props_holder file = props::load_stream(config_folder + L"level_sequence.sp"))
    read_level_sequence(*file, level_sequence);
}

int map_level_index(const ingame_gui& gui, int n) { return map_level_index(gui.level_sequence, n); }

}  // namespace krel
