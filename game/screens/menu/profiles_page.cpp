/*
 * Lets the player choose, add and delete profiles. Each pass runs the rows, the name field in add
 * mode, the four buttons and last the delete popup, with the page state deciding which of them
 * respond. Changes are made to the profile list in memory; Select and Back write it to the file,
 * so a new or deleted profile is not stored by this page before then.
 */
#include "game/screens/menu/profiles_page.h"

#include <algorithm>
#include <string>

#include "engine/core/string_table.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_widgets.h"
#include "game/session/session_settings.h"
#include "game/state/saved_state.h"
#include "game/state/state_file.h"

namespace krel {
namespace {

// Row i uses row_id + i, and the name field's id follows 0x100 later, which leaves room for 256
// rows.
constexpr int row_id = 0x8300;
constexpr int name_field_id = 0x8400;
constexpr int select_id = 0x8700;
constexpr int add_id = 0x8900;
constexpr int delete_id = 0x8B00;
constexpr int back_id = 0x8C00;
constexpr int yes_id = 0x9100;
constexpr int no_id = 0x9200;

int profile_count(const menu_page_context& c) { return static_cast<int>(c.saved.profiles.size()); }

// The inner max keeps the upper bound from falling below 0 on an empty list, which std::clamp does
// not allow. A row of -1 becomes 0.
int clamp_row(int row, int count) { return std::clamp(row, 0, std::max(count - 1, 0)); }

// A new profile holds nothing but its name; neither chosen nor saved yet.
int append_profile(menu_page_context& c) {
  // Callers make sure the name is not empty. It is copied before the field is cleared, and the
  // result is the new profile's row.
  profile p;
  p.name = c.state.new_profile_name;
  c.saved.profiles.push_back(p);
  c.state.add_mode = false;
  c.state.new_profile_name.clear();
  return profile_count(c) - 1;
}

void save(menu_page_context& c) { save_state_file(c.saved, c.session.config_path); }

void rows(menu_page_context& c) {
  const int n = profile_count(c);
  // Room for ten rows: the tenth starts at 128 + 9 * 54 = 614, and the next would start at 668.
  for (int i = 0, y = 128; i < n && y < 668; ++i, y += 54) {
    const std::wstring& name = c.saved.profiles[static_cast<std::size_t>(i)].name;
    const pixel_rect r = menu_scale(c, {109, y + 12, 577, 44});
    // In add mode names are plain text, not buttons, so no row can be chosen meanwhile.
    if (c.state.add_mode) {
      if (c.gui.drawing)
        gui_text_shadow(menu_shadow_offset, {240 / 255.0f, 240 / 255.0f, 240 / 255.0f, 1.0f}, c.gui, r, name.c_str(),
                        name.size(), c.title_font);
      continue;
    }
    const bool selected = i == c.state.selected_profile;
    if (gui_text_button(c.gui, row_id + i, r, name.c_str(), name.size(), c.title_font,
                        selected ? 0xFF40FF40u : 0xFFFFF0C0u, selected ? 0xFF50FF50u : 0xFFFFF8D0u, 0xFFFFE0E0u))
      c.state.selected_profile = i;
  }
}

void name_field(menu_page_context& c) {
  const int n = profile_count(c);
  // The field takes the slot below the last row: with three profiles its top is 128 + 162 = 290.
  menu_image(c, c.images.enter_field, {94, 128 + 54 * n, 508, 72});
  // Confirming here only appends: the returned row is ignored, so the player still has to pick the
  // profile. An empty name adds nothing.
  if (gui_text_edit(c.gui, name_field_id, menu_scale(c, {109, 140 + 54 * n, 478, 44}), c.state.new_profile_name,
                    c.title_font) &&
      !c.state.new_profile_name.empty())
    append_profile(c);
}

void delete_popup(menu_page_context& c) {
  const menu_images& im = c.images;
  // The page has switched its controls off; the popup's own buttons need them on again.
  menu_set_disabled(c, false);
  menu_image(c, im.welcome_popup, {202, 198, 574, 372});
  if (c.gui.drawing) {
    gui_text_centered_shadow_scaled(c.gui, c.layout, scale_point(c.layout, {512, 236}),
                                    string_table_get(L"are_you_sure"), c.title_font, menu_title_colour, 0.9f,
                                    menu_shadow_offset);
    const std::wstring& desc = string_table_get(L"are_you_sure_desc");
    gui_text_shadow(menu_shadow_offset, menu_white, c.gui, menu_scale(c, {245, 303, 510, 190}), desc.c_str(),
                    desc.size(), c.body_font);
  }
  if (menu_button(c, yes_id, {266, 438, 196, 90}, im.yes, im.yes_pressed, gui_white)) {
    const int row = c.state.selected_profile;
    // Delete is offered only with a row chosen and more than one profile;
    // keep to that even if the state says otherwise.
    if (row >= 0 && row < profile_count(c) && profile_count(c) > 1) {
      c.saved.profiles.erase(c.saved.profiles.begin() + row);
      // The row stays selected and the next profile moves into it; if the last was erased, the one
      // before is taken. With three profiles, erasing row 2 selects row 1. The active index
      // follows, since the erase shifts the rows behind it.
      c.state.selected_profile = clamp_row(row, profile_count(c));
      c.saved.active_profile_index = c.state.selected_profile;
    }
    c.state.delete_confirm = false;
  }
  if (menu_button(c, no_id, {516, 438, 196, 90}, im.no, im.no_pressed, gui_white)) c.state.delete_confirm = false;
}

}  // namespace

void profiles_page(menu_page_context& c) {
  const menu_images& im = c.images;
  menu_page_state& s = c.state;
  menu_background(c, im.prof_background);
  // Must come before the rows and buttons, so that clicks do not reach them beneath the popup.
  if (s.delete_confirm) menu_set_disabled(c, true);
  rows(c);
  if (s.add_mode) name_field(c);

  // Select needs a chosen row, or in add mode a name with at least one character.
  const bool can_select = (s.selected_profile != -1 && !s.add_mode) || (s.add_mode && !s.new_profile_name.empty());
  if (!can_select) {
    menu_image(c, im.prof_select, {767, 101, 196, 89}, menu_dimmed_colour);
  } else if (menu_button(c, select_id, {767, 101, 196, 89}, im.prof_select, im.prof_select_pressed)) {
    // A typed name is added and chosen in one click, unlike confirming it in the field.
    if (!s.new_profile_name.empty()) s.selected_profile = append_profile(c);
    s.add_mode = false;
    if (s.selected_profile >= 0 && s.selected_profile < profile_count(c)) {
      c.saved.active_profile_index = s.selected_profile;
      save(c);
      c.host.go_to_screen(menu_page::main);
    }
  }

  if (s.add_mode || profile_count(c) >= menu_max_profiles) {
    menu_image(c, im.prof_add, {767, 220, 196, 89}, menu_dimmed_colour);
  } else if (menu_button(c, add_id, {767, 220, 196, 89}, im.prof_add, im.prof_add_pressed)) {
    // With no row selected, Delete and Select stay grey after the name is confirmed, until a row
    // is picked.
    s.selected_profile = -1;
    s.add_mode = true;
    // The name field takes the keyboard at once.
    c.gui.caret_restart = true;
    c.gui.focus_id = name_field_id;
  }

  // The last profile cannot be deleted, so the list never becomes empty through this page.
  if (s.delete_confirm || profile_count(c) <= 1 || s.selected_profile == -1 || s.add_mode) {
    menu_image(c, im.prof_delete, {767, 339, 196, 89}, menu_dimmed_colour);
  } else if (menu_button(c, delete_id, {767, 339, 196, 89}, im.prof_delete, im.prof_delete_pressed)) {
    s.delete_confirm = true;
  }

  // One button with two roles: in add mode it discards the typed name and stays on the page,
  // otherwise it goes back.
  const bool cancel = s.add_mode;
  if (menu_button(c, back_id, {767, 458, 196, 89}, cancel ? im.prof_cancel : im.back,
                  cancel ? im.prof_cancel_pressed : im.back_pressed)) {
    if (cancel) {
      s.add_mode = false;
      s.new_profile_name.clear();
      s.selected_profile = -1;
    } else {
      // Back saves but does not make the selected row the active profile; only Select and a
      // deletion change that.
      s.selected_profile = clamp_row(s.selected_profile, profile_count(c));
      save(c);
      c.host.go_to_screen(menu_page::main);
    }
  }

  // Runs last, to lie on top and because it switches the controls on again.
  if (s.delete_confirm) delete_popup(c);
}

}  // namespace krel
