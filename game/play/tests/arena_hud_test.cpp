// The arena's HUD as the GUI queues it: indicator slots and the blob counter
// at the 1024 x 768 layout and scaled, the floating pick-up names, and the
// language file's formats kept to one number.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/gui_zwrite_item.h"
#include "game/play/bonus/bat_power_effects.h"
#include "game/play/bonus/other_effects.h"
#include "game/play/bonus/timed_effects.h"
#include "game/play/draw/arena_hud.h"
#include "play_fixture.h"

namespace krel::play {
namespace {

using testing::seconds;

// Draws the HUD of the fixture's arena into a GUI context without a device and inspects what was
// queued, so layout can be checked without rendering.
class arena_hud : public testing::play_fixture {
 protected:
  // The eye is at height 20 and z -12, looking up the field at z 12. Points with z well below -12
  // are therefore behind it, which the pick-up name test relies on.
  camera_matrices field_camera() const {
    D3DXMATRIX proj, view, inv;
    const D3DXVECTOR3 eye{0.0f, 20.0f, -12.0f}, at{0.0f, 0.0f, 12.0f}, up{0.0f, 1.0f, 0.0f};
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&proj, 0.8f, 4.0f / 3.0f, 1.0f, 200.0f);
    D3DXMatrixInverse(&inv, nullptr, &view);
    camera_matrices c;
    camera_matrices::set(c, proj, view, inv);
    return c;
  }

  // Both cameras are the same here and the z-write effect is an empty handle, because only the
  // rectangles matter. They come back in queue order: the indicators first, then the counter.
  std::vector<pixel_rect> depth_rects_at(int width, int height) {
    gui_context gui(nullptr);
    gui.viewport_width = width;
    gui.viewport_height = height;
    field->draw_hud(gui, layout_scale{1024, 768, width, height}, text_font, field_camera(), field_camera(), {});
    std::vector<pixel_rect> out;
    // The queue mixes texts and other items, so the cast picks out the z-write rectangles.
    for (const gui_quad& q : gui.quad_queue)
      if (const auto* z = dynamic_cast<const gui_zwrite_item*>(q.item)) out.push_back(z->rect());
    return out;
  }

  font text_font;
};

TEST_F(arena_hud, indicators_take_slots_down_the_right_edge_and_scale_with_the_back_buffer) {
  // One look serves all three effects; its float format suits indicators that show seconds.
  auto look = std::make_shared<bonus_carrier_visual>();
  look->hud_format = L"%.0f s";
  add_bat();
  field->add_guard_band(1);
  for (const std::shared_ptr<bonus_effect>& e :
       std::vector<std::shared_ptr<bonus_effect>>{std::make_shared<guard_band>(*field, look),
                                                  std::make_shared<crazy_balls>(*field, look),
                                                  std::make_shared<magnet>(*field, field->player_bat.get(), look)}) {
    e->start(field->now);
    field->effects.push_back(e);
  }
  struct row {
    int width, height;
    std::vector<pixel_rect> expected;  // three indicators, then the counter
  };
  // The scaled numbers are truncated one by one. At 800 x 600, x is 884 * 800 / 1024 = 690.6,
  // giving 690, and the second slot's y is 180 * 600 / 768 = 140.6, giving 140. Slots are
  // therefore not an exact multiple of the height 93 apart.
  const row rows[] = {
      {1024, 768, {{884, 60, 115, 120}, {884, 180, 115, 120}, {884, 300, 115, 120}, {48, 88, 36, 36}}},
      {2048, 1536, {{1768, 120, 230, 240}, {1768, 360, 230, 240}, {1768, 600, 230, 240}, {96, 176, 72, 72}}},
      {800, 600, {{690, 46, 89, 93}, {690, 140, 89, 93}, {690, 234, 89, 93}, {37, 68, 28, 28}}},
  };
  for (const row& r : rows) {
    const std::vector<pixel_rect> got = depth_rects_at(r.width, r.height);
    ASSERT_EQ(got.size(), r.expected.size()) << r.width;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, r.expected[i].x) << r.width << " #" << i;
      EXPECT_EQ(got[i].y, r.expected[i].y) << r.width << " #" << i;
      EXPECT_EQ(got[i].width, r.expected[i].width) << r.width << " #" << i;
      EXPECT_EQ(got[i].height, r.expected[i].height) << r.width << " #" << i;
    }
  }
}

// The local effect leaves draw_hud at the base version, which does nothing, so no slot is taken
// and the counter's rectangle is the one left.
TEST_F(arena_hud, effects_without_an_indicator_leave_only_the_counter) {
  struct plain : timed_effect {
    plain() : timed_effect(5.0f) {}
    void activate(time_stamp, bool, bonus_effect*) override {}
    int group() override { return 0; }
    int displaced() override { return 0; }
  };
  field->effects.push_back(std::make_shared<plain>());
  EXPECT_EQ(depth_rects_at(1024, 768).size(), 1u);
}

TEST_F(arena_hud, pick_up_names_rise_fade_and_hide_behind_the_camera) {
  const camera_matrices cam = field_camera();
  // The two names differ in is_blob and text but share time and place. Their sway is then equal,
  // and a difference in height comes from the rise alone.
  pickup_text blob{L"Gem", seconds(2.0), 0.0f, 10.0f, true};
  pickup_text other{L"Magnet", seconds(2.0), 0.0f, 10.0f, false};

  const pickup_text_place blob_start = place_pickup_text(blob, seconds(2.0), cam.view_projection);
  const pickup_text_place blob_later = place_pickup_text(blob, seconds(2.8), cam.view_projection);
  const pickup_text_place other_later = place_pickup_text(other, seconds(2.8), cam.view_projection);
  ASSERT_TRUE(blob_start.visible && blob_later.visible && other_later.visible);
  // Smaller y is higher on the screen. At an age of 0.8 s the blob's name has risen by 0.64 and
  // the other by 0.32.
  EXPECT_LT(blob_later.layout_y, other_later.layout_y) << "a blob's name rises faster";
  EXPECT_LT(other_later.layout_y, blob_start.layout_y);
  EXPECT_FLOAT_EQ(blob_later.colour.g, 1.0f);
  EXPECT_FLOAT_EQ(other_later.colour.r, 0.8f);
  EXPECT_FLOAT_EQ(blob_start.colour.a, 0.8f);
  // At 3.1 s the name is 1.1 s old, 0.1 s from its end, inside the fading part.
  EXPECT_NEAR(place_pickup_text(blob, seconds(3.1), cam.view_projection).colour.a, 0.1f * 10.0f / 3.0f, 1e-4f);
  // Its life is over at 1.2 s: it stays put and transparent until removed.
  EXPECT_FLOAT_EQ(place_pickup_text(blob, seconds(9.0), cam.view_projection).colour.a, 0.0f);

  // This point lies 18 units behind the eye along z, so its depth falls outside 0 to 1.
  pickup_text behind{L"Magnet", seconds(2.0), 0.0f, -30.0f, false};
  EXPECT_FALSE(place_pickup_text(behind, seconds(2.2), cam.view_projection).visible);
}

TEST(hud_format, keeps_to_one_number_of_the_expected_kind) {
  struct row {
    const wchar_t* format;
    const wchar_t* as_int;
    const wchar_t* as_float;
  };
  // Each format is given to both functions, so a row also shows that the wrong kind of number
  // leaves the text alone. In the third row the doubled percent sign shrinks to one when the int
  // is formatted and stays doubled when the float version refuses it.
  const row rows[] = {
      {L"Laser %d", L"Laser 7", L"Laser %d"},
      {L"Magnet %.0f s", L"Magnet %.0f s", L"Magnet 7 s"},
      {L"100%% %03i", L"100% 007", L"100%% %03i"},
      {L"%s", L"%s", L"%s"},
      {L"%d %d", L"%d %d", L"%d %d"},
      {L"%n", L"%n", L"%n"},
      {L"trailing %", L"trailing %", L"trailing %"},
      {L"plain", L"plain", L"plain"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(format_hud_int(r.format, 7, 80), r.as_int) << r.format;
    EXPECT_EQ(format_hud_float(r.format, 7.2, 80), r.as_float) << r.format;
  }
  // The full text would have 14 characters; the limit of 12 keeps the first digit of 123.
  EXPECT_EQ(format_hud_int(L"Guard band %d", 123, 12), L"Guard band 1");
}

}  // namespace
}  // namespace krel::play
