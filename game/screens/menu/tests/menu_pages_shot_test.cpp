// The profiles, scores, awards and game-finished pages on a real device
// with the game's own fonts, texts and pictures: what the player sees, and
// the finished page keeping the menu music quiet under the scene's theme.
// With ZENTAVIK_MENU_SHOTS set the frames are saved as PNGs.
#include <gtest/gtest.h>

#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"
#include "game/screens/menu/menu_images.h"
#include "menu_device_fixture.h"

namespace krel {
namespace {

using krel::testing::menu_device_test;

class volume_sound final : public sound {
 public:
  std::vector<int> volumes;
  void play() override {}
  void stop() override {}
  void pause(bool) override {}
  bool is_idle() override { return true; }
  void restart() override {}
  void set_looping(bool) override {}
  int get_volume() override { return volumes.empty() ? 0 : volumes.back(); }
  void set_volume(int v) override { volumes.push_back(v); }
  void set_pan(int) override {}
  void set_frequency(int) override {}
  bool is_playing() override { return true; }
  int get_status() override { return 0; }
};

class menu_pages_shot : public menu_device_test {
 protected:
  void show(menu_page p) {
    state.page = p;
    page = menu_gui;
  }
  // Pixels that are not the clear colour, on a grid over a layout rectangle.
  int lit(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y += 4)
      for (int x = x0; x < x1; x += 4)
        if ((pixel(x, y) & 0xFFFFFFu) != 0) ++n;
    return n;
  }
  void profiles(std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* n : names) {
      profile p;
      p.name = n;
      saved.profiles.push_back(p);
    }
    saved.active_profile_index = 0;
  }
};

TEST_F(menu_pages_shot, profiles_in_each_of_their_modes) {
  profiles({L"Ilse", L"Marek", L"Tove"});
  show(menu_page::profiles);
  frame(click(300, 150 + 54));  // choose Marek
  frame({move_to(865, 383)});     // over Delete
  shot("profiles.png");
  EXPECT_EQ(state.selected_profile, 1);
  EXPECT_GT(lit(109, 170, 400, 220), 20);  // the names are drawn

  frame(click(865, 264));  // Add
  frame({gui_event::character('N'), gui_event::character('o'), gui_event::character('r')});
  shot("profiles_adding.png");
  EXPECT_TRUE(state.add_mode);
  EXPECT_EQ(state.new_profile_name, L"Nor");

  frame(click(865, 502));  // Cancel
  frame(click(300, 150));
  frame(click(865, 383));  // Delete
  frame({move_to(364, 483)});
  shot("profiles_delete_question.png");
  EXPECT_TRUE(state.delete_confirm);
  EXPECT_GT(lit(300, 220, 720, 420), 40);  // the question and its words
}

TEST_F(menu_pages_shot, high_scores_with_the_new_row_pulsing) {
  saved.high_scores = default_high_scores();
  saved.high_scores[2] = {L"Ilse", 48210};
  settings->high_score_row = 2;
  show(menu_page::scores);
  elapsed = one_second * 3;
  frame();
  shot("scores.png");
  // Ten rows: names end at 568, scores start at 632.
  for (int k = 0; k < 10; ++k) {
    const int y = 74 + 54 * k;
    EXPECT_GT(lit(400, y, 568, y + 40), 3) << "name of row " << k;
    EXPECT_GT(lit(632, y, 760, y + 40), 3) << "score of row " << k;
  }
}

TEST_F(menu_pages_shot, the_awards_shelf_of_the_active_profile) {
  profiles({L"Ilse"});
  saved.profiles[0].achievement_mask = 0x2A5;
  show(menu_page::awards);
  for (int i = 0; i < 3; ++i) {
    elapsed += one_second;
    dialog->update(elapsed);
    frame();
  }
  shot("awards.png");
  EXPECT_FALSE(logs.has("resource", "Returning the error skin mesh"));
  frame(click(119, 709));
  EXPECT_EQ(host.faded_to, std::vector<menu_page>{menu_page::main});
}

TEST_F(menu_pages_shot, game_finished_silences_the_music_and_back_leads_to_the_scores_of_a_new_entry) {
  volume_sound music;
  host.music_sound = &music;
  settings->game_finished = true;
  settings->show_scores = true;
  show(menu_page::finished);
  frame();
  shot("finished.png");
  EXPECT_GT(lit(300, 40, 724, 110), 40);   // the congratulations
  EXPECT_GT(lit(200, 150, 824, 260), 40);  // the text below
  frame();
  ASSERT_FALSE(music.volumes.empty());
  for (int v : music.volumes) EXPECT_EQ(v, volume_to_attenuation(0.0f));
  frame(click(119, 709));
  EXPECT_FALSE(settings->game_finished);
  EXPECT_EQ(host.faded_to, std::vector<menu_page>{menu_page::scores});
  settings->show_scores = false;
  frame(click(119, 709));
  EXPECT_EQ(host.faded_to.back(), menu_page::main);
}

}  // namespace
}  // namespace krel
