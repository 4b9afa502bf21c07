#pragma once
// The pictures of the menu's pages, looked up once when the menu screen is
// made: from the menu atlas, the in-game atlas for the achievement backdrop
// and the black fade layer, and a whole texture for the pointer. A name an
// atlas lacks becomes the whole texture of that name.
#include <array>
#include <vector>

#include "engine/core/resources/resource_cache.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/atlas/texture_region.h"

namespace krel {

constexpr int menu_level_count = 80;

struct menu_images {
  texture_region cursor, black;
  // Thumbnails by grid position: the level that position plays.
  std::array<texture_region, menu_level_count> level, level_pressed;

  texture_region lev_selection_background, mm_background;
  texture_region mm_start, mm_start_pressed, mm_scores, mm_scores_pressed, mm_quit, mm_quit_pressed;
  texture_region mm_options, mm_options_pressed, mm_credits, mm_credits_pressed, mm_awards, mm_awards_pressed;
  texture_region prof_background, prof_select, prof_select_pressed, prof_add, prof_add_pressed;
  texture_region prof_delete, prof_delete_pressed, prof_cancel, prof_cancel_pressed;
  texture_region scores_background, options_popup, welcome_popup, enter_field, credits_background;
  texture_region ach_background;
  texture_region minus_arrow, minus_arrow_pressed, plus_arrow, plus_arrow_pressed, tick, slider;
  texture_region back, back_pressed, next, next_pressed, ok, ok_pressed;
  texture_region yes, yes_pressed, no, no_pressed;
  texture_region difficulty_normal, difficulty_normal_pressed, difficulty_hard, difficulty_hard_pressed;
  texture_region difficulty_insane, difficulty_insane_pressed;
};

// The atlas name of a grid position's thumbnail: "levSelection_lev%02d"
// with the level file number, "_pressed" appended for the hover look.
std::wstring level_image_name(int level_file_number, bool pressed);

// level_sequence maps grid position + 1 to the level file number (as
// map_level_index does; empty: the identity).
void load_menu_images(resource_cache<IDirect3DTexture9>& textures, const atlas& menu_atlas,
                      const atlas& ingame_atlas, const std::vector<int>& level_sequence, menu_images& out);

}  // namespace krel
