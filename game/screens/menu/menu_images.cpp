/*
 * Turns picture names into the texture regions the menu pages draw with. Level thumbnails are
 * looked up in a loop under names built from their level file numbers, and the fixed pictures come
 * from a table that pairs each region with its name. The results go straight into the caller's
 * struct, and nothing is kept here between calls.
 */
#include "game/screens/menu/menu_images.h"

#include <cstdio>
#include <utility>

#include "game/session/level_sequence.h"

namespace krel {

// The number is padded to two digits: 7 gives levSelection_lev07, or levSelection_lev07_pressed
// for the hover look. Even the longest int fits the buffer: 16 + 11 + 8 characters and the
// terminator take 36 of the 48.
std::wstring level_image_name(int level_file_number, bool pressed) {
  wchar_t name[48];
  // swprintf takes the room in wide characters, not bytes, hence the division.
  std::swprintf(name, sizeof name / sizeof name[0], pressed ? L"levSelection_lev%02d_pressed" : L"levSelection_lev%02d",
                level_file_number);
  return name;
}

void load_menu_images(resource_cache<IDirect3DTexture9>& textures, const atlas& menu_atlas,
                      const atlas& ingame_atlas, const std::vector<int>& level_sequence, menu_images& out) {
  texture_region::from_texture(textures, out.cursor, L"cgui/col_cursor");
  // The black picture is an entry of the in-game atlas.
  texture_region::from_atlas(textures, out.black, L"cgui/black", ingame_atlas);
  for (int i = 0; i < menu_level_count; ++i) {
    // The grid counts from 0 but map_level_index() from 1. If the sequence puts file 12 first,
    // cell 0 shows lev12, the level it will really play.
    const int file = map_level_index(level_sequence, i + 1);
    texture_region::from_atlas(textures, out.level[i], level_image_name(file, false), menu_atlas);
    texture_region::from_atlas(textures, out.level_pressed[i], level_image_name(file, true), menu_atlas);
  }
  menu_images& m = out;
  // The table holds pointers into out, so the loop below fills the caller's struct in place. A new
  // picture needs both a member and a row here; without the row its region is never looked up.
  const std::pair<texture_region*, const wchar_t*> named[] = {
      {&m.lev_selection_background, L"levSelectionBackground"},
      {&m.mm_background, L"mmBackground"},
      {&m.mm_start, L"mmStart"},
      {&m.mm_start_pressed, L"mmStartPressed"},
      {&m.mm_scores, L"mmScores"},
      {&m.mm_scores_pressed, L"mmScoresPressed"},
      {&m.mm_quit, L"mmQuit"},
      {&m.mm_quit_pressed, L"mmQuitPressed"},
      {&m.mm_options, L"mmOptions"},
      {&m.mm_options_pressed, L"mmOptionsPressed"},
      {&m.mm_credits, L"mmCredits"},
      {&m.mm_credits_pressed, L"mmCreditsPressed"},
      {&m.mm_awards, L"mmAwards"},
      {&m.mm_awards_pressed, L"mmAwardsPressed"},
      {&m.prof_background, L"profBackground"},
      {&m.prof_select, L"profSelect"},
      {&m.prof_select_pressed, L"profSelectPressed"},
      {&m.prof_add, L"profAdd"},
      {&m.prof_add_pressed, L"profAddPressed"},
      {&m.prof_delete, L"profDelete"},
      {&m.prof_delete_pressed, L"profDeletePressed"},
      {&m.prof_cancel, L"profCancel"},
      {&m.prof_cancel_pressed, L"profCancelPressed"},
      {&m.scores_background, L"scores_background"},
      {&m.options_popup, L"optionspopup"},
      {&m.welcome_popup, L"welcomePopup"},
      {&m.enter_field, L"enterField"},
      {&m.credits_background, L"mmCreditsBackground"},
      {&m.minus_arrow, L"minusArrow"},
      {&m.minus_arrow_pressed, L"minusArrowPressed"},
      {&m.plus_arrow, L"plusArrow"},
      {&m.plus_arrow_pressed, L"plusArrowPressed"},
      {&m.tick, L"tick"},
      {&m.slider, L"slider"},
      {&m.back, L"back"},
      {&m.back_pressed, L"backPressed"},
      {&m.next, L"next"},
      {&m.next_pressed, L"nextPressed"},
      {&m.ok, L"ok"},
      {&m.ok_pressed, L"okPressed"},
      {&m.yes, L"yes"},
      {&m.yes_pressed, L"yesPressed"},
      {&m.no, L"no"},
      {&m.no_pressed, L"noPressed"},
      {&m.difficulty_normal, L"difficultyNormal"},
      {&m.difficulty_normal_pressed, L"difficultyNormalPressed"},
      {&m.difficulty_hard, L"difficultyHard"},
      {&m.difficulty_hard_pressed, L"difficultyHardPressed"},
      {&m.difficulty_insane, L"difficultyInsane"},
      {&m.difficulty_insane_pressed, L"difficultyInsanePressed"},
  };
  for (const auto& [region, name] : named) texture_region::from_atlas(textures, *region, name, menu_atlas);
  // The achievement backdrop is the game screen's picture.
  texture_region::from_atlas(textures, m.ach_background, L"achBackground", ingame_atlas);
}

}  // namespace krel
