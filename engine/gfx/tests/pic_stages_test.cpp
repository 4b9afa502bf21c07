// Start pictures on a real device: which tables become stages and in what
// order, how long each stage lasts, what a frame shows, and Escape.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/props/props_loader.h"
#include "engine/gfx/gui/layout.h"
#include "engine/gfx/pictures/pic_stages.h"
#include "gui_device_fixture.h"

namespace {

using krel::one_second;
using krel::time_stamp;

time_stamp at(double seconds) { return static_cast<time_stamp>(seconds * static_cast<double>(one_second)); }

krel::props::props_composite parse(const std::string& text) {
  krel::props::props_composite file;
  std::wstring errors;
  EXPECT_TRUE(krel::props::append_from_range(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             reinterpret_cast<const std::uint8_t*>(text.data() + text.size()), file,
                                             errors, L"start_pics.sp"))
      << krel::to_narrow(errors);
  return file;
}

// Written out of order: the stages play in the order of the table names.
const char* const two_stages = R"(
b_title {
  background_color 0xFF102030
  fade_color (1.0, 1.0, 1.0, 1.0)
  fadein_len 2.0
  show_len 1.0
  fadeout_len 1.0
  position (512, 384)
  size (512, 384)
  texture "ff0000"
}
_template {
  show_len 9.0
}
a_instant {
  fadein_len 0.0
  show_len 0.0
  fadeout_len 0.0
  texture "00ff00"
}
)";

using pic_stages_test = gui_device_test;

TEST_P(pic_stages_test, stages_play_in_name_order_and_last_their_fades_and_show) {
  krel::pic_stages pics(dx.get(), effects->get(L"igui", 1));
  pics.parse(parse(two_stages), *textures);
  ASSERT_EQ(pics.stages().size(), 2u);
  EXPECT_EQ(pics.stages()[0].size[0], 1024);
  EXPECT_FLOAT_EQ(pics.stages()[1].fade_in, 2.0f);
  EXPECT_FLOAT_EQ(pics.stages()[1].background_colour[2], 0x30 / 255.0f);

  pics.start(at(10));
  // The instant stage turns to its fade-out on the first update and ends on
  // the next.
  pics.update(at(10));
  EXPECT_EQ(pics.current(), 0u);
  EXPECT_TRUE(pics.fade().fading_out());
  pics.update(at(10.01));
  ASSERT_EQ(pics.current(), 1u);
  // Fade-in 2 s outlasts the show length 1 s: the fade-out starts at 2 s.
  // Each update looks at the fader as the previous one left it, so a turn
  // comes one update after the moment.
  struct step {
    double seconds;
    std::size_t stage;
    bool fading_out;
  };
  const step steps[] = {{11.0, 1, false}, {11.9, 1, false}, {12.02, 1, false}, {12.05, 1, true},
                        {13.04, 1, true}, {13.06, 1, true}, {13.1, 2, true}};
  for (const step& s : steps) {
    pics.update(at(s.seconds));
    EXPECT_EQ(pics.current(), s.stage) << s.seconds;
    if (s.stage < 2) {
      EXPECT_EQ(pics.fade().fading_out(), s.fading_out) << s.seconds;
    }
  }
  EXPECT_TRUE(pics.finished());
}

TEST_P(pic_stages_test, an_empty_file_is_finished_at_once) {
  krel::pic_stages pics(dx.get(), effects->get(L"igui", 1));
  pics.parse(parse("_only_a_template { show_len 3.0 }\nnot_a_table 5\n"), *textures);
  pics.start(at(1));
  EXPECT_TRUE(pics.finished());
  pics.update(at(2));
  pics.draw();
}

TEST_P(pic_stages_test, frame_shows_the_picture_in_its_rectangle_under_the_fade) {
  krel::pic_stages pics(dx.get(), effects->get(L"igui", 1));
  pics.parse(parse(two_stages), *textures);
  pics.start(at(0));
  pics.update(at(0));
  pics.update(at(0.01));
  ASSERT_EQ(pics.current(), 1u);
  const auto frame = [&] {
    device->BeginScene();
    pics.draw();
    device->EndScene();
  };
  // Half-way into the fade-in the white fade colour covers half.
  pics.update(at(1.01));
  frame();
  const D3DCOLOR half = pixel(width * 3 / 4, height * 3 / 4);
  EXPECT_NEAR(static_cast<int>((half >> 16) & 0xFF), 255, 3);
  EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 128, 4);
  // Faded in: the picture in the lower right quarter, the background
  // elsewhere.
  pics.update(at(2.5));
  frame();
  EXPECT_EQ(pixel(width * 3 / 4, height * 3 / 4) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixel(width / 2 + 1, height / 2 + 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixel(width / 2 - 2, height / 2 - 2) & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(pixel(width / 4, height * 3 / 4) & 0xFFFFFF, 0x102030u);
}

TEST_P(pic_stages_test, drawing_leaves_the_pictures_reference_count_as_it_was) {
  krel::pic_stages pics(dx.get(), effects->get(L"igui", 1));
  pics.parse(parse(two_stages), *textures);
  IDirect3DTexture9* picture = textures->get(L"ff0000", 0).get();
  ASSERT_NE(picture, nullptr);
  picture->AddRef();
  const ULONG before = picture->Release();
  pics.start(at(0));
  for (int i = 0; i < 5; ++i) {
    pics.update(at(0.5 * i));
    device->BeginScene();
    pics.draw();
    device->EndScene();
  }
  picture->AddRef();
  EXPECT_EQ(picture->Release(), before);
}

TEST_P(pic_stages_test, escape_fades_the_picture_out_at_once_and_again_changes_nothing) {
  krel::pic_stages pics(dx.get(), effects->get(L"igui", 1));
  pics.parse(parse(two_stages), *textures);
  pics.start(at(0));
  pics.update(at(0));
  pics.update(at(0.01));
  // Half a second into the 2 s fade-in: the fader carries the time over,
  // so the 1 s fade-out starts half-way.
  pics.update(at(0.51));
  pics.skip(at(0.51));
  EXPECT_TRUE(pics.fade().fading_out());
  EXPECT_NEAR(pics.fade().value(), 0.5f, 0.01f);
  pics.update(at(0.61));
  const float value = pics.fade().value();
  pics.skip(at(0.61));
  EXPECT_FLOAT_EQ(pics.fade().value(), value);
  pics.update(at(0.9));
  EXPECT_FALSE(pics.finished());
  pics.update(at(1.05));
  pics.update(at(1.06));
  EXPECT_TRUE(pics.finished());
}

INSTANTIATE_TEST_SUITE_P(sizes, pic_stages_test, ::testing::Values(screen_size{128, 96}));

}  // namespace
