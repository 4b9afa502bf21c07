#include "game/gui/ingame_gui.h"

#include "engine/gfx/gui/gui_widgets.h"

namespace krel {

ingame_gui::ingame_gui(dx9_device* device, resource_cache<IDirect3DTexture9>& textures, const effect_handle& igui)
    : batch(device, igui), gui(&batch) {
  camera.eye = {0, 8, -20};
  camera.target = {0, 0, 0};
  camera.fov = D3DX_PI / 2;
  camera.aspect = 4.0f / 3.0f;
  camera.near_plane = 0.2f;
  camera.far_plane = 200.0f;
  camera.matrices(camera_matrices_for_models);
  // The four fonts over their atlases ("atlas/geekabyte2.tai",
  // "atlas/centurygothic.tai", "atlas/armorpiercing2.tai" and the game's
  // "atlas/cgui_ingame.tai") are loaded here once their content exists.
  texture_region::from_texture(textures, cursor_image, L"cgui/col_cursor");
  texture_region::from_texture(textures, white_image, L"white");
  // The achievement table (achievement_config.sp) and the level sequence
  // (level_sequence.sp) are read here once their Parts are built.
  texture_region::from_texture(textures, loading_image, L"logo/loadingScreen");
  // "loadingDot" comes from the game's atlas; until that atlas is loaded
  // it is the whole texture of that name.
  texture_region::from_texture(textures, loading_dot, L"loadingDot");
}

void ingame_gui::draw_cursor(const layout_scale& sizes) {
  if (!cursor.wanted || cursor.suppressed) return;
  batch.add_rect({gui.mouse_x, gui.mouse_y, 32 * sizes.screen_width / sizes.layout_width,
                  32 * sizes.screen_height / sizes.layout_height},
                 cursor_image.texture, {cursor_image.left, cursor_image.top, cursor_image.right, cursor_image.bottom},
                 gui_white);
}

}  // namespace krel
