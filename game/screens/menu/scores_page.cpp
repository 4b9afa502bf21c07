/*
 * Draws up to ten names and scores on either side of a middle gap and handles the Back button.
 * Text is measured and drawn on drawing passes only, while the button runs on every pass. The
 * session's high_score_row picks the pulsing row, and leaving by Back clears it, so the pulse
 * lasts for one visit.
 */
#include "game/screens/menu/scores_page.h"

#include <cmath>
#include <string>

#include "engine/core/clock.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_widgets.h"
#include "game/session/session_settings.h"
#include "game/state/high_scores.h"
#include "game/state/saved_state.h"

namespace krel {
namespace {

constexpr int back_id = 0x7C00;

}  // namespace

gui_colour high_score_pulse(double s) {
  // The label colour lowered a little, each channel waving at its own pace.
  const double t = s * 16.0;
  // Each centre lies 0.1 below its peak, so no channel passes 1.0: red swings 0.8 to 1.0, green
  // about 0.74 to 0.94.
  return {static_cast<float>(0.9 + 0.1 * std::sin(t)),
          static_cast<float>((240.0 / 255.0 - 0.1) + 0.1 * std::sin(1.5 * t + 2.0)),
          static_cast<float>((192.0 / 255.0 - 0.1) + 0.1 * std::sin(0.7 * t + 4.0)), 1.0f};
}

void scores_page(menu_page_context& c) {
  menu_background(c, c.images.scores_background);
  if (c.gui.drawing) {
    const auto& table = c.saved.high_scores;
    // Ten rows at most; a table loaded short shows what it has.
    for (std::size_t k = 0; k < k_high_score_rows && k < table.size(); ++k) {
      // Rows run from y 74 to 560; boxes 72 high at a pitch of 54 overlap by 18.
      const int y = 74 + 54 * static_cast<int>(k);
      const std::wstring score = std::to_wstring(table[k].score).substr(0, 64);
      const std::wstring& name = table[k].name;
      const int wn = c.title_font.text_width(name.c_str(), name.size());
      const int ws = c.title_font.text_width(score.c_str(), score.size());
      // A high_score_row of -1 matches no row.
      const gui_colour colour = static_cast<int>(k) == c.session.high_score_row
                                    ? high_score_pulse(time_to_seconds(c.elapsed))
                                    : menu_label_colour;
      // Names end at x 568 and scores start at 632: a name 200 wide starts at 368.
      gui_text_shadow(menu_shadow_offset, colour, c.gui, menu_scale(c, {568 - wn, y, wn, 72}), name.c_str(),
                      name.size(), c.title_font);
      gui_text_shadow(menu_shadow_offset, colour, c.gui, menu_scale(c, {632, y, ws, 72}), score.c_str(),
                      score.size(), c.title_font);
    }
  }
  if (menu_button(c, back_id, {23, 666, 192, 87}, c.images.back, c.images.back_pressed)) {
    c.host.go_to_screen(menu_page::main);
    c.session.high_score_row = -1;
  }
}

}  // namespace krel
