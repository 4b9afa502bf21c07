// The level grid by difficulty, twenty levels a page, and the popup that
// offers to continue an interrupted run.
#include <algorithm>
#include <string>

#include "engine/core/log/log.h"
#include "engine/core/string_table.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_pages.h"
#include "game/screens/menu/menu_widgets.h"
#include "game/session/session_settings.h"
#include "game/state/saved_state.h"

namespace krel {
namespace {

// Each cell uses this id plus its level index. The last group ends at index 79, so the ids reach
// 0x674F and stay below back_id; more groups must not run into it.
constexpr int first_level_id = 0x6700;
constexpr int back_id = 0x6B00;
constexpr int difficulty_id = 0x6C00;
constexpr int next_id = 0x6E00;
constexpr int continue_id = 0x7600;
constexpr int new_game_id = 0x7700;
constexpr D3DCOLOR half_white = 0x80FFFFFFu;

// Resets the run's lives and score only. The level to play travels in selected_level, and the
// profile's current_level is left as it is.
void new_run(menu_page_context& c, profile& p) {
  p.lives = 3;
  p.score = 0;
  // A new run over an interrupted one: the old run is over.
  p.game_interrupted = false;
  c.session.game_finished = false;
}

void level_grid(menu_page_context& c, profile& p) {
  // The clamp keeps the index into max_level within 0..2 whatever the profile holds; the profile
  // itself is not corrected here.
  const int d = std::clamp(p.difficulty, 0, 2);
  for (int r = 0; r < 4; ++r) {
    for (int col = 0; col < 5; ++col) {
      // Group 1, row 2, column 3 gives (4 + 2) * 5 + 3 = 33, which is level 34, drawn at x 605, y
      // 342.
      const int i = (4 * c.state.level_group + r) * 5 + col;
      if (i >= menu_level_count) continue;
      const menu_rect rect{68 + 179 * col, 62 + 140 * r, 170, 127};
      // max_level is a count and i starts at 0: a value of 1 opens just the first level, 0 opens
      // none.
      const bool unlocked = i < p.max_level[static_cast<std::size_t>(d)];
      // Once a level is picked, the remaining cells of this frame and all cells of later ones are
      // plain pictures, so a second click cannot change the choice while the page leaves.
      if (unlocked && !c.state.leaving) {
        if (menu_button(c, first_level_id + i, rect, c.images.level[i], c.images.level_pressed[i])) {
          c.state.selected_level = i;
          c.state.leaving = true;
          // Lives and score are kept only if the run was interrupted and new_game_mode is off.
          if (c.state.new_game_mode || !p.game_interrupted) new_run(c, p);
        }
      } else {
        menu_image(c, c.images.level[i], rect, menu_locked_colour);
      }
    }
  }
}

const texture_region& difficulty_image(const menu_images& im, int difficulty, bool hover) {
  switch (difficulty) {
    case 1:
      return hover ? im.difficulty_hard_pressed : im.difficulty_hard;
    case 2:
      return hover ? im.difficulty_insane_pressed : im.difficulty_insane;
    default:
      return hover ? im.difficulty_normal_pressed : im.difficulty_normal;
  }
}

// Must be called after the rest of the page: it lies on top, and it turns the widgets back on for
// its own two buttons.
void continue_popup(menu_page_context& c, profile& p) {
  const menu_images& im = c.images;
  menu_set_disabled(c, false);
  if (c.gui.drawing) gui_image(im.black, half_white, c.gui, {0, 0, c.layout.screen_width, c.layout.screen_height});
  menu_image(c, im.welcome_popup, {202, 198, 574, 372});
  if (c.gui.drawing) {
    gui_text_centered_shadow(c.title_font, c.gui, c.layout, scale_point(c.layout, {492, 233}),
                             string_table_get(L"continue_game1_1"), menu_title_colour);
    gui_text_centered_shadow(c.title_font, c.gui, c.layout, scale_point(c.layout, {492, 283}),
                             string_table_get(L"continue_game1_2"), menu_title_colour);
    gui_text_centered_shadow(c.body_font, c.gui, c.layout, scale_point(c.layout, {492, 376}),
                             string_table_format(L"continue_game2", p.current_level, p.score, p.lives), menu_white);
  }
  if (menu_button(c, continue_id, {266, 438, 196, 90}, im.yes, im.yes_pressed, gui_white)) {
    // The interrupted run goes on with its lives and score.
    c.state.continue_popup = false;
    // current_level counts from 1 and selected_level from 0, so level 34 is passed on as 33.
    c.state.selected_level = p.current_level - 1;
    c.state.leaving = true;
  }
  if (menu_button(c, new_game_id, {516, 438, 196, 90}, im.no, im.no_pressed, gui_white)) {
    // No starts nothing yet. It only closes the popup; the interrupted run is given up when a
    // level is then picked in the grid and new_run is called.
    c.state.new_game_mode = true;
    c.state.continue_popup = false;
  }
}

}  // namespace

void level_page(menu_page_context& c) {
  const menu_images& im = c.images;
  profile& p = c.saved.active_profile();
  menu_background(c, im.lev_selection_background);
  // The grid and the lower buttons are still drawn under the popup but take no clicks. The call at
  // the end of the function lifts this for whatever is drawn next.
  if (c.state.continue_popup) menu_set_disabled(c, true);
  level_grid(c, p);

  // Group 1 is labelled 21 to 40. The label is drawn before the buttons below change the group, so
  // it follows a click one frame later.
  const int g = c.state.level_group;
  if (c.gui.drawing)
    gui_text_centered_shadow(c.title_font, c.gui, c.layout, scale_point(c.layout, {400, 684}),
                             string_table_format(L"level_numbers", 20 * g + 1, 20 * g + 20), menu_label_colour);

  if (menu_button(c, back_id, {23, 666, 192, 87}, im.back, im.back_pressed)) {
    // Back goes through the groups one at a time and reaches the main page only from group 0.
    if (c.state.level_group > 0)
      --c.state.level_group;
    else
      c.host.go_to_screen(menu_page::main);
  }
  const int d = std::clamp(p.difficulty, 0, 2);
  if (menu_button(c, difficulty_id, {574, 666, 192, 87}, difficulty_image(im, d, false), difficulty_image(im, d, true)))
    p.difficulty = (d + 1) % 3;
  if (c.state.level_group >= 3) {
    menu_image(c, im.next, {809, 666, 192, 87}, menu_dimmed_colour);
  } else if (menu_button(c, next_id, {809, 666, 192, 87}, im.next, im.next_pressed)) {
    KREL_LOG(log_debug(), "Play game");
    ++c.state.level_group;
  }

  if (c.state.continue_popup) continue_popup(c, p);
  menu_set_disabled(c, false);
}

}  // namespace krel
