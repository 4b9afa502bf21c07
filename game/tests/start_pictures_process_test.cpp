// The game run as a player starts it, on an X server of the test's own: the
// start pictures show and Escape skips each one; PrintScreen (sent through
// XTest) writes numbered screenshots of the back buffer, and the message
// they leave shows on screen but not in the picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "game/testing/game_process.h"
#include "game/testing/process_test.h"
#include "port/src/d3dx9/image/image.h"

namespace {

using namespace std::chrono_literals;
using krel::testing::picture;
using krel::testing::wait_until;

constexpr std::uint32_t clear_rgb = 0x306090;  // the frame's clear colour
constexpr std::uint32_t night_rgb = 0x080718;  // what the start pictures fade through

class game_pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GAME_PROCESS(game);
  }

  // With ZENTAVIK_PROCESS_SHOTS set to a folder, what the window shows is
  // saved there, to be looked at.
  void keep(const std::string& name) const { game.keep(game.pixels(), "pictures_" + name); }

  std::string shot(int n) const {
    char name[64];
    std::snprintf(name, sizeof name, "screenshots/zentavik_%05d.png", n);
    return game.app_folder() + name;
  }

  krel::testing::game_process game;
};

using krel::testing::brightness;

// Bright, cyan-white pixels in a band of the layout where the title letters
// ZEN stand and the studio's logo has nothing.
int title_letters(const std::function<std::uint32_t(int, int)>& pixel) {
  int n = 0;
  for (int ly = 240; ly < 380; ly += 4)
    for (int lx = 100; lx < 400; lx += 4)
      if (brightness(pixel(lx, ly)) > 500 && (pixel(lx, ly) & 255) > 200) ++n;
  return n;
}

TEST_F(game_pictures, start_pictures_show_escape_skips_and_print_screen_saves_numbered_frames) {
  ASSERT_TRUE(game.start({"-window"}));
  ASSERT_TRUE(game.find_window());

  // The studio's logo: the night colour and its light, never the clear colour.
  picture first;
  ASSERT_TRUE(wait_until(
      [&] {
        first = game.pixels();
        return !first.rgb.empty() && first.layout_at(20, 20) == night_rgb;
      },
      20s));
  EXPECT_NE(first.layout_at(512, 384), clear_rgb);
  std::this_thread::sleep_for(800ms);
  keep("1_studio");
  EXPECT_EQ(title_letters([&](int lx, int ly) { return first.layout_at(lx, ly); }), 0);

  // Escape: the logo fades out at once and the title follows well before
  // the logo's own 3.3 s would have ended.
  const auto skipped_at = std::chrono::steady_clock::now();
  game.key(XK_Escape);
  EXPECT_TRUE(wait_until(
      [&] {
        const picture p = game.pixels();
        return !p.rgb.empty() && title_letters([&](int lx, int ly) { return p.layout_at(lx, ly); }) > 100;
      },
      6s));
  EXPECT_LT(std::chrono::steady_clock::now() - skipped_at, 3s);
  keep("2_title");

  // Escape again: the title goes; the loading screen and then the menu
  // follow, with the welcome popup of a first start.
  game.key(XK_Escape);
  int looks = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        const picture p = game.pixels();
        // The loading screen: white around its picture.
        const bool loading = !p.rgb.empty() && p.layout_at(20, 20) == 0xFFFFFF;
        if (loading && looks < 3) keep("3_loading_" + std::to_string(looks++));
        return looks > 0 && !p.rgb.empty() && !loading;
      },
      60s));
  std::this_thread::sleep_for(1500ms);  // the menu's fade-in
  keep("4_after_loading");

  for (int n = 1; n <= 2; ++n) {
    game.key(XK_Print);
    const std::string file = shot(n);
    ASSERT_TRUE(wait_until([&] { return ::access(file.c_str(), F_OK) == 0; }, 30s)) << file;
    // The message is drawn in the frames after, which the menu's scene can
    // make slow on a busy machine.
    auto message_pixels = [](const picture& p) {
      int n = 0;
      for (int py = 0; py < 20 && py < p.height; ++py)
        for (int px = 0; px < 300 && px < p.width; ++px) n += brightness(p.at(px, py)) > 600;
      return n;
    };
    picture screen;
    wait_until(
        [&] {
          screen = game.pixels();
          return !screen.rgb.empty() && message_pixels(screen) > 20;
        },
        5s);
    game.keep(screen, "pictures_5_message_" + std::to_string(n));

    std::ifstream f(file, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    port::d3dx::decoded_image img;
    std::string err;
    ASSERT_TRUE(port::d3dx::decode_image(png.data(), png.size(), img, err)) << file << ": " << err;
    ASSERT_EQ(int(img.width), game.width());
    ASSERT_EQ(int(img.height), game.height());
    const auto& bgra = img.faces[0][0].data;
    auto saved = [&](int px, int py) {
      const std::uint8_t* p = &bgra[(std::size_t(py) * std::size_t(game.width()) + std::size_t(px)) * 4];
      return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(bgra[3], 255);
    // Away from the message the file is the frame as shown: within the
    // welcome popup above its name field. The menu's scene keeps flying
    // behind the popup's glass, so only a change beyond that drift counts.
    int differ = 0;
    for (int py = game.height() * 215 / 768; py < game.height() * 350 / 768; py += 5)
      for (int px = game.width() * 220 / 1024; px < game.width() * 760 / 1024; px += 5)
        differ += std::abs(brightness(saved(px, py)) - brightness(screen.at(px, py))) > 60;
    EXPECT_EQ(differ, 0) << file;
    // The message's text at the top left is on screen only.
    int text_on_screen = 0, text_in_file = 0;
    for (int py = 0; py < 20; ++py)
      for (int px = 0; px < 300 && px < game.width(); ++px) {
        text_on_screen += brightness(screen.at(px, py)) > 600;
        text_in_file += brightness(saved(px, py)) > 600;
      }
    EXPECT_GT(text_on_screen, 20) << file;
    EXPECT_EQ(text_in_file, 0) << file;
    if (n == 1) {
      // Wait for the message to fade before the next one is taken.
      std::this_thread::sleep_for(2500ms);
    }
  }
  EXPECT_NE(::access(shot(3).c_str(), F_OK), 0);
}

}  // namespace
