// The profiles page driven as the player uses it: adding with Enter or
// with Select, choosing, deleting behind "are you sure", and the limits of
// one and ten profiles.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/screens/menu/profiles_page.h"
#include "game/state/state_file.h"
#include "menu_page_fixture.h"

namespace krel {
namespace {

using menu_testing::menu_page_fixture;

constexpr gui_point select_button{865, 145}, add_button{865, 264}, delete_button{865, 383}, back_button{865, 502};
constexpr gui_point yes_button{364, 483}, no_button{614, 483};
constexpr gui_point row(int i) { return {300, 150 + 54 * i}; }

class profiles_page : public menu_page_fixture {
 protected:
  void SetUp() override {
    state.page = menu_page::profiles;
    frame();
  }
  void click(gui_point p) { menu_page_fixture::click(p.x, p.y); }
  void make_profiles(std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names) add_profile(n);
  }
  std::vector<std::wstring> names() const {
    std::vector<std::wstring> out;
    for (const profile& p : saved.profiles) out.push_back(p.name);
    return out;
  }
  saved_state read_back() {
    saved_state s;
    load_state_file(config_path_, s);
    return s;
  }
  bool saved_to_disk() const { return std::filesystem::exists(config_path_); }
};

TEST_F(profiles_page, enter_adds_a_profile_without_choosing_or_saving_it) {
  make_profiles({L"Ada"});
  click(add_button);
  EXPECT_TRUE(state.add_mode);
  EXPECT_EQ(gui.focus_id, 0x8400);  // typing goes to the name field at once
  // An empty name is not taken.
  frame({gui_event::key(13)});
  EXPECT_EQ(saved.profiles.size(), 1u);
  // Add is not offered again while a name is being typed.
  click(add_button);
  type(L"Bo");
  frame({gui_event::key(13)});
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"Ada", L"Bo"}));
  EXPECT_FALSE(state.add_mode);
  EXPECT_TRUE(state.new_profile_name.empty());
  EXPECT_EQ(state.selected_profile, -1);
  EXPECT_EQ(saved.active_profile_index, 0);
  EXPECT_FALSE(saved_to_disk());
  EXPECT_EQ(saved.profiles[1].lives, 0);  // a profile of defaults but its name
}

TEST_F(profiles_page, select_with_a_typed_name_adds_chooses_and_saves_in_one_click) {
  make_profiles({L"Ada", L"Bo"});
  click(add_button);
  type(L"Cy");
  click(select_button);
  EXPECT_EQ(names(), (std::vector<std::wstring>{L"Ada", L"Bo", L"Cy"}));
  EXPECT_EQ(saved.active_profile_index, 2);
  EXPECT_FALSE(state.add_mode);
  EXPECT_EQ(host.faded_to, std::vector<menu_page>{menu_page::main});
  const saved_state s = read_back();
  ASSERT_EQ(s.profiles.size(), 3u);
  EXPECT_EQ(s.profiles[2].name, L"Cy");
  EXPECT_EQ(s.active_profile_index, 2);
}

TEST_F(profiles_page, select_needs_a_chosen_row_and_makes_it_active) {
  make_profiles({L"Ada", L"Bo", L"Cy"});
  saved.active_profile_index = 0;
  click(select_button);  // nothing chosen: dimmed
  EXPECT_TRUE(host.faded_to.empty());
  click(row(1));
  EXPECT_EQ(state.selected_profile, 1);
  click(select_button);
  EXPECT_EQ(saved.active_profile_index, 1);
  EXPECT_EQ(read_back().active_profile_index, 1);
  EXPECT_EQ(host.faded_to, std::vector<menu_page>{menu_page::main});
}

TEST_F(profiles_page, delete_asks_first_and_no_keeps_everything) {
  make_profiles({L"Ada", L"Bo", L"Cy"});
  click(delete_button);  // nothing chosen: dimmed
  EXPECT_FALSE(state.delete_confirm);
  click(row(1));
  click(delete_button);
  EXPECT_TRUE(state.delete_confirm);
  // The page behind the question is deaf.
  click(back_button);
  click(row(2));
  EXPECT_TRUE(host.faded_to.empty());
  EXPECT_EQ(state.selected_profile, 1);
  click(no_button);
  EXPECT_FALSE(state.delete_confirm);
  EXPECT_EQ(saved.profiles.size(), 3u);
}

TEST_F(profiles_page, yes_deletes_the_row_and_activates_the_one_now_in_its_place) {
  struct delete_case {
    int row;
    std::vector<std::wstring> left;
    int active;
  } cases[] = {
      {0, {L"Bo", L"Cy"}, 0},   // the next profile moves up into row 0
      {1, {L"Ada", L"Cy"}, 1},
      {2, {L"Ada", L"Bo"}, 1},  // the last row: the new last row
  };
  for (const delete_case& c : cases) {
    SCOPED_TRACE(c.row);
    saved.profiles.clear();
    make_profiles({L"Ada", L"Bo", L"Cy"});
    state = menu_page_state{};
    state.page = menu_page::profiles;
    click(row(c.row));
    click(delete_button);
    click(yes_button);
    EXPECT_FALSE(state.delete_confirm);
    EXPECT_EQ(names(), c.left);
    EXPECT_EQ(saved.active_profile_index, c.active);
    EXPECT_EQ(state.selected_profile, c.active);
    // Saved only when the page is left.
    EXPECT_FALSE(saved_to_disk());
  }
}

TEST_F(profiles_page, one_profile_cannot_be_deleted_and_ten_take_no_more) {
  make_profiles({L"Ada"});
  click(row(0));
  click(delete_button);
  EXPECT_FALSE(state.delete_confirm);
  for (int i = 1; i < menu_max_profiles; ++i) add_profile(L"P" + std::to_wstring(i));
  click(add_button);
  EXPECT_FALSE(state.add_mode);
  EXPECT_EQ(saved.profiles.size(), 10u);
}

TEST_F(profiles_page, back_cancels_a_name_and_otherwise_saves_and_leaves_with_the_active_profile_kept) {
  make_profiles({L"Ada", L"Bo"});
  saved.active_profile_index = 0;
  click(add_button);
  type(L"Zed");
  click(back_button);  // Cancel while adding
  EXPECT_FALSE(state.add_mode);
  EXPECT_TRUE(state.new_profile_name.empty());
  EXPECT_EQ(saved.profiles.size(), 2u);
  EXPECT_TRUE(host.faded_to.empty());
  click(row(1));
  click(back_button);
  EXPECT_EQ(saved.active_profile_index, 0);
  EXPECT_EQ(host.faded_to, std::vector<menu_page>{menu_page::main});
  EXPECT_EQ(read_back().profiles.size(), 2u);
}

}  // namespace
}  // namespace krel
