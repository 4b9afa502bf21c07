// The main page, the welcome popup that makes the first profile, and the
// options popup drawn over the main page.
#include <algorithm>
#include <string>

#include "engine/core/string_table.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_pages.h"
#include "game/screens/menu/menu_widgets.h"
#include "game/session/session_settings.h"
#include "game/state/saved_state.h"
#include "game/state/state_file.h"

namespace krel {
namespace {

constexpr int profile_link_id = 0x5500;
constexpr int start_id = 0x5600;
constexpr int options_id = 0x5700;
constexpr int scores_id = 0x5800;
constexpr int quit_id = 0x5900;
constexpr int credits_id = 0x5A00;
constexpr int awards_id = 0x5B00;
constexpr int name_field_id = 0x6100;
constexpr int welcome_ok_id = 0x6400;
constexpr int fullscreen_id = 0x4A00;
constexpr int fixed_camera_id = 0x4B00;
constexpr int music_down_id = 0x4C00;
constexpr int music_up_id = 0x4D00;
constexpr int sound_down_id = 0x4F00;
constexpr int sound_up_id = 0x5000;
constexpr int options_ok_id = 0x5200;

// An empty profile list fails this test for any index. Ask it before calling active_profile()
// where a profile may be missing, as on the first start.
bool has_active_profile(const saved_state& s) {
  return s.active_profile_index >= 0 && s.active_profile_index < static_cast<int>(s.profiles.size());
}

// Only the first difficulty's max_level is looked at. An interrupted run is never fresh, so start
// cannot overwrite one.
bool fresh(const profile& p) {
  return !p.game_interrupted && p.current_level <= 1 && p.max_level[0] <= 1 && p.game_complete == 0;
}

// Needs an active profile, which main_page checks first. A fresh profile skips the level page and
// leaves the menu at once; any other goes to the level page, opened at the group of its current
// level.
void start(menu_page_context& c) {
  profile& p = c.saved.active_profile();
  c.state.continue_popup = p.game_interrupted;
  if (fresh(p)) {
    // Straight into level 1 at the first difficulty, as a new run.
    c.state.selected_level = 0;
    c.state.leaving = true;
    p.difficulty = 0;
    p.projectile_break_level = 0;
    // The same level as selected_level 0 above: the profile counts from 1, the selection from 0.
    p.current_level = 1;
    p.last_lost_life_level = 1;
    p.game_interrupted = false;
    p.lives = 3;
    p.score = 0;
    c.session.game_finished = false;
    return;
  }
  p.difficulty = p.level_page_difficulty;
  c.host.go_to_screen(menu_page::levels);
  c.state.level_group = level_group_of(p.current_level);
}

void greeting(menu_page_context& c) {
  // The conditional yields a temporary copy of the name, or an empty string without a profile.
  // Binding it to a const reference keeps it alive to the end of the function.
  const std::wstring& name = has_active_profile(c.saved) ? c.saved.active_profile().name : std::wstring();
  const std::wstring hello = string_table_format(L"main_welcome_1", name.c_str());
  const int w = c.title_font.text_width(hello.c_str(), hello.size());
  if (c.gui.drawing)
    gui_text_shadow(menu_shadow_offset, menu_greeting_colour, c.gui, menu_scale(c, {512 - w / 2, 214, w, 64}),
                    hello.c_str(), hello.size(), c.title_font);
  const std::wstring& link = string_table_get(L"main_welcome_3");
  // Half the width is taken off the centre: a link 300 wide starts at 512 - 150 = 362. Unlike the
  // greeting, the link is handled outside the drawing pass too, because it has to notice clicks.
  const int lw = c.body_font.text_width(link.c_str(), link.size());
  if (gui_text_button(c.gui, profile_link_id, menu_scale(c, {512 - lw / 2, 264, lw, 64}), link.c_str(), link.size(),
                      c.body_font, 0xFFF0E8A0u, 0xFFFFF8D0u, 0xFFFFF0C0u)) {
    // Clears a delete question left open earlier, so the profiles page does not start with it; the
    // selection then starts on the active profile.
    c.state.delete_confirm = false;
    c.host.go_to_screen(menu_page::profiles);
    c.state.selected_profile = c.saved.active_profile_index;
  }
}

// Expects a name that is not empty, which welcome_popup makes sure of, and an empty profile list,
// since index 0 is made active afterwards.
void accept_name(menu_page_context& c) {
  profile p;
  p.name = c.state.welcome_name;
  p.lives = 3;
  p.current_level = 1;
  // Opens the first level of the first difficulty; the other fields keep the defaults of profile.
  p.max_level[0] = 1;
  c.saved.profiles.push_back(p);
  save_state_file(c.saved, c.session.config_path);
  c.saved.active_profile_index = 0;
  c.state.welcome_name.clear();
  c.state.welcome_popup = false;
}

// Raise or lower by an eighth, within 0..1.
float stepped(float volume, int direction) { return std::clamp(volume + direction * 0.125f, 0.0f, 1.0f); }

}  // namespace

// Levels 1 to 20 give 0 and 21 gives 1. Level 45 gives 44 / 20 = 2, and anything from 61 up stays
// in group 3.
int level_group_of(int current_level) { return std::clamp((current_level - 1) / 20, 0, 3); }

// Draws the page first and the popups over it, using the shared disabled state to decide which
// layer takes clicks. While a popup is open the page's buttons are still drawn but do not react.
void main_page(menu_page_context& c) {
  const menu_images& im = c.images;
  if (c.state.welcome_popup || c.state.page == menu_page::options) menu_set_disabled(c, true);
  menu_background(c, im.mm_background);
  if (!c.state.welcome_popup) greeting(c);

  // The button stands first in the condition so that it is drawn and handled even without a
  // profile. The profile test then keeps start from using one that does not exist.
  if (menu_round_button(c, start_id, {374, 309, 276, 268}, {510, 442, 112}, im.mm_start, im.mm_start_pressed) &&
      has_active_profile(c.saved))
    start(c);
  // Options is a popup: it opens in this frame, without a fade.
  if (menu_round_button(c, options_id, {702, 277, 208, 206}, {803, 383, 92}, im.mm_options, im.mm_options_pressed))
    c.state.page = menu_page::options;
  if (menu_round_button(c, scores_id, {114, 277, 208, 206}, {216, 385, 92}, im.mm_scores, im.mm_scores_pressed))
    c.host.go_to_screen(menu_page::scores);
  if (menu_round_button(c, quit_id, {636, 519, 208, 206}, {737, 627, 92}, im.mm_quit, im.mm_quit_pressed)) {
    // Starting a level sets leaving as well, so this second flag is what tells quitting from
    // playing.
    c.state.quit_requested = true;
    c.state.leaving = true;
  }
  if (menu_round_button(c, credits_id, {180, 519, 208, 206}, {280, 626, 92}, im.mm_credits, im.mm_credits_pressed))
    c.host.go_to_screen(menu_page::help);
  if (menu_round_button(c, awards_id, {427, 584, 169, 168}, {512, 669, 70}, im.mm_awards, im.mm_awards_pressed))
    c.host.go_to_screen(menu_page::awards);

  // A click on Options above may have changed the page a moment ago, so the popup already appears
  // in that frame.
  if (c.state.page == menu_page::options) {
    // Only the popup's own widgets are switched on; the state is put back afterwards so that
    // nothing else of this page reacts under it.
    menu_set_disabled(c, false);
    options_popup(c);
    menu_set_disabled(c, true);
  }
  if (c.state.welcome_popup) welcome_popup(c);
  // The disabled state would otherwise carry over to whatever is drawn after this page.
  menu_set_disabled(c, false);
  if (c.gui.drawing)
    gui_text_centered_shadow_scaled(c.gui, c.layout, scale_point(c.layout, {48, 730}), L"v. 1.4", c.body_font,
                                    menu_label_colour, 0.84f, menu_shadow_offset);
}

// Switches the widgets on for itself and leaves them on; main_page resets the state after the
// call.
void welcome_popup(menu_page_context& c) {
  const menu_images& im = c.images;
  menu_set_disabled(c, false);
  menu_image(c, im.welcome_popup, {202, 198, 574, 372});
  if (c.gui.drawing) {
    gui_text_centered_shadow(c.title_font, c.gui, c.layout, scale_point(c.layout, {512, 236}),
                             string_table_get(L"enter_name1"), menu_title_colour);
    gui_text_centered_shadow(c.body_font, c.gui, c.layout, scale_point(c.layout, {509, 314}),
                             string_table_get(L"enter_name2"), menu_label_colour);
  }
  menu_image(c, im.enter_field, {247, 358, 508, 72});
  // The name field keeps the focus whatever else is clicked.
  if (c.gui.focus_id != name_field_id) {
    // Done only when the focus was lost. In an ordinary frame the caret stays where the user put
    // it; after a loss it returns to the end of the name.
    c.gui.caret_restart = true;
    c.gui.focus_id = name_field_id;
    c.gui.caret_pos = static_cast<int>(c.state.welcome_name.size());
  }
  const bool entered =
      gui_text_edit(c.gui, name_field_id, menu_scale(c, {262, 372, 508, 72}), c.state.welcome_name, c.title_font);
  // Enter on an empty field is ignored. While the name is empty OK is also just a dimmed picture,
  // so an empty name cannot be accepted either way.
  bool accept = entered && !c.state.welcome_name.empty();
  if (c.state.welcome_name.empty()) {
    menu_image(c, im.ok, {405, 438, 196, 90}, menu_dimmed_colour);
  } else if (menu_button(c, welcome_ok_id, {405, 438, 196, 90}, im.ok, im.ok_pressed)) {
    accept = true;
  }
  // Enter and OK meet in one flag, so both in the same frame still make a single profile.
  if (accept) accept_name(c);
}

void options_popup(menu_page_context& c) {
  const menu_images& im = c.images;
  saved_state& s = c.saved;
  menu_image(c, im.options_popup, {155, 108, 714, 552});
  if (c.gui.drawing) {
    gui_text_centered_shadow_scaled(c.gui, c.layout, scale_point(c.layout, {522, 130}),
                                    string_table_get(L"options_title"), c.title_font, menu_title_colour, 1.3f,
                                    menu_shadow_offset);
    const std::pair<const wchar_t*, int> labels[] = {
        {L"fullscreen", 215}, {L"fixed_camera", 289}, {L"music_volume", 365}, {L"sound_volume", 437}};
    for (const auto& [key, y] : labels) {
      const std::wstring& text = string_table_get(key);
      gui_text_shadow_scaled(menu_shadow_offset, menu_label_colour, c.gui, menu_scale(c, {231, y, 300, 64}),
                             text.c_str(), text.size(), c.title_font, 0.8f);
    }
  }
  // The device's mode is shown; the application switches it between frames.
  bool fullscreen = c.fullscreen;
  // The box works on a local copy, so a click leaves only a request in the session and
  // c.fullscreen keeps its value.
  if (gui_check_box(c.gui, fullscreen_id, menu_scale(c, {539, 200, 43, 50}), fullscreen, im.tick))
    c.session.fullscreen_toggle = true;
  // The box flips the option itself.
  gui_check_box(c.gui, fixed_camera_id, menu_scale(c, {539, 274, 43, 50}), s.fixed_camera, im.tick);

  // Kept to see whether a click really changed anything. Pressing plus at 1.0 is clamped back to
  // 1.0, and the sound device is then left alone.
  const float music = s.music_volume;
  if (menu_button(c, music_down_id, {534, 351, 49, 57}, im.minus_arrow, im.minus_arrow_pressed))
    s.music_volume = stepped(s.music_volume, -1);
  if (menu_button(c, music_up_id, {783, 351, 49, 57}, im.plus_arrow, im.plus_arrow_pressed))
    s.music_volume = stepped(s.music_volume, +1);
  // The knob travels 157 units: volume 0 puts it at 583, 0.5 at 661 and 1 at 740. It is drawn
  // after the arrows, so it shows the new value at once.
  menu_image(c, im.slider, {583 + static_cast<int>(157.0f * s.music_volume), 351, 43, 67});
  if (s.music_volume != music) {
    // The new level goes into the offset for streamed sounds. set_volume takes an attenuation, so
    // the 0 that follows means no cut of the music's own, not silence.
    if (c.sound) c.sound->streaming_offset = volume_to_attenuation(s.music_volume);
    if (sound* m = c.host.music()) m->set_volume(0);
  }

  const float effects = s.sound_volume;
  if (menu_button(c, sound_down_id, {534, 423, 49, 57}, im.minus_arrow, im.minus_arrow_pressed))
    s.sound_volume = stepped(s.sound_volume, -1);
  if (menu_button(c, sound_up_id, {783, 423, 49, 57}, im.plus_arrow, im.plus_arrow_pressed))
    s.sound_volume = stepped(s.sound_volume, +1);
  menu_image(c, im.slider, {583 + static_cast<int>(157.0f * s.sound_volume), 423, 43, 67});
  // Without a sound device the value is still stored in the saved state; only the device update is
  // skipped.
  if (s.sound_volume != effects && c.sound) c.sound->static_offset = volume_to_attenuation(s.sound_volume);

  // Saved with the next screen switch or at the end of the program.
  if (menu_button(c, options_ok_id, {433, 501, 192, 87}, im.back, im.back_pressed)) c.state.page = menu_page::main;
}

}  // namespace krel
