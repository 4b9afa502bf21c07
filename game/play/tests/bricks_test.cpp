/*
 * Checks how brick classes are read from property text and how a single brick behaves over time.
 * The text goes through parse into a property tree, and load_brick_classes turns the tree's
 * sections into a map of classes, once from a small inline sample and once from the game's own
 * config. The brick tests then call hit, set_time and update with chosen times and read the size,
 * spin and height that result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/props/props_loader.h"
#include "game/play/bricks/brick.h"
#include "game/play/bricks/brick_class.h"
#include "game/play/common/sound_slots.h"
#include "play_fixture.h"

namespace krel::play {
namespace {

using testing::make_brick;
using testing::make_class;
using testing::seconds;

// A parse error is recorded as a failure but does not stop the test; whatever was read up to then
// is still returned. The text ends at its first zero byte.
props::props_composite parse(const char* text) {
  props::props_composite root;
  std::wstring errors;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text);
  EXPECT_TRUE(props::append_from_range(p, p + std::strlen(text), root, errors, L"test")) << std::string(errors.begin(), errors.end());
  return root;
}

TEST(brick_classes, sections_become_classes_with_defaults) {
  // Only two of the four entries may become classes: a section whose name begins with an
  // underscore is left out, and so is a plain value outside a section. The empty section shows the
  // defaults, the last one the values read.
  const props::props_composite root = parse(
      "_hidden { score 99 }\n"
      "loose 5\n"
      "bare { }\n"
      "tough { resistance 3 score 40 sorting 1 rotation_speed 0.5 specular_enable 1\n"
      "        specular_material (0.5, 0.25, 1, 1) expl_sound \"sound/x\" }\n");
  brick_class_map classes;
  std::wstring report = L"old";
  load_brick_classes(root, classes, &report);
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes.count(L"_hidden"), 0u);
  EXPECT_EQ(classes.count(L"loose"), 0u);

  const brick_class& bare = *classes.at(L"bare");
  EXPECT_EQ(bare.expl_effect, L"default");
  EXPECT_EQ(bare.expl_sound, L"default");
  EXPECT_EQ(bare.hit_sound, L"default");
  EXPECT_EQ(bare.fall_effect, L"");
  EXPECT_EQ(bare.resistance, 1);
  EXPECT_EQ(bare.score, 1);
  EXPECT_EQ(bare.specular_power, 1.0f);
  EXPECT_EQ(bare.specular_material[2], 1.0f);

  const brick_class& tough = *classes.at(L"tough");
  EXPECT_EQ(tough.resistance, 3);
  EXPECT_EQ(tough.score, 40);
  EXPECT_EQ(tough.sorting, 1);
  EXPECT_EQ(tough.rotation_speed, 0.5f);
  EXPECT_EQ(tough.specular_material[1], 0.25f);
  EXPECT_EQ(tough.expl_sound, L"sound/x");
  // The report tells for each class and property whether the value came from the text or from the
  // default.
  EXPECT_NE(report.find(L"USED:tough:resistance"), std::wstring::npos);
  EXPECT_NE(report.find(L"DEFAULT:bare:score"), std::wstring::npos);

  // A new brick takes its class's resistance as hits left.
  EXPECT_EQ(make_brick(0, 0, classes.at(L"tough"))->hits_left(), 3);
}

TEST(brick_classes, the_games_brick_config_holds_a_family_of_classes) {
  std::FILE* f = std::fopen(KREL_SOURCE_DIR "/content/config/brick_config.sp", "rb");
  ASSERT_NE(f, nullptr);
  std::string text;
  char buf[4096];
  // Reads blocks until fread returns 0, so the file's size need not be known beforehand.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  brick_class_map classes;
  load_brick_classes(parse(text.c_str()), classes, nullptr);
  EXPECT_EQ(classes.count(L"_common"), 0u);
  bool animated = false, several_hits = false, transparent = false;
  int low = 0, middle = 0, high = 0;
  // Looks for variety and not for exact numbers. Scores fall into three bands, up to 15, 16 to 30
  // and above 30, and each band needs at least one class.
  for (const auto& [name, c] : classes) {
    animated |= c->animated != 0;
    several_hits |= c->resistance > 1;
    transparent |= c->sorting != 0;
    (c->score <= 15 ? low : c->score <= 30 ? middle : high) += 1;
  }
  EXPECT_TRUE(animated);
  EXPECT_TRUE(several_hits);
  EXPECT_TRUE(transparent);
  EXPECT_GT(low, 0);
  EXPECT_GT(middle, 0);
  EXPECT_GT(high, 0);
}

TEST(brick, shrinks_out_after_a_hit_and_finishes_after_three_seconds) {
  sound_slots slots;
  resource_entry<sound> boom{{0, L"sound/brick_break"}, nullptr};
  auto b = make_brick(0, 0, make_class(), &slots);
  b->destruction_sound = sound_handle(&boom);
  // Two bricks of this cover are still standing; the hit has to lower that to one at once, not
  // when the brick finishes.
  cover_record cover{{}, 2, 2};
  b->covers.push_back(&cover);
  b->hit(seconds(1.0));
  EXPECT_TRUE(b->is_hit);
  EXPECT_EQ(testing::slot_name(slots, 0), L"sound/brick_break");
  EXPECT_EQ(cover.standing, 1);

  struct row {
    double after;
    float size;
    bool finished;
  };
  // The size falls by 5 per second, so 0.05 s leaves 1 - 0.25 = 0.75 and 0.2 s leaves nothing. The
  // brick then stays at size 0 and is finished only past 3 s: not yet at 3.0, but at 3.01.
  const row rows[] = {{0.0, 1.0f, false}, {0.05, 0.75f, false}, {0.1, 0.5f, false}, {0.2, 0.0f, false},
                      {3.0, 0.0f, false}, {3.01, 0.0f, true}};
  for (const row& r : rows) {
    b->update(seconds(1.0 + r.after));
    EXPECT_NEAR(b->spin._11, r.size, 1e-5f) << r.after;
    EXPECT_NEAR(b->spin._33, r.size, 1e-5f) << r.after;
    EXPECT_EQ(b->finished, r.finished) << r.after;
  }
}

TEST(brick, box_base_height_and_rotation) {
  auto cls = make_class();
  cls->rotation_speed = 1.5f;
  auto b = make_brick(3.0f, 7.0f, cls);
  EXPECT_FLOAT_EQ(b->box2().centre.x, 3.0f);
  EXPECT_FLOAT_EQ(b->box2().centre.y, 7.0f);
  EXPECT_FLOAT_EQ(b->box2().half_u, 1.0f);
  EXPECT_FLOAT_EQ(b->box2().half_v, 0.5f);
  EXPECT_FLOAT_EQ(b->base_height(), 0.0f);
  EXPECT_FLOAT_EQ(b->height(), 1.0f);

  // Raising the base lifts the whole brick: with a height of 1 its top comes to 2 + 1 = 3, and the
  // world matrix carries the same offset.
  b->set_base_height(2.0f);
  EXPECT_FLOAT_EQ(b->base_height(), 2.0f);
  EXPECT_FLOAT_EQ(b->top(), 3.0f);
  EXPECT_FLOAT_EQ(b->world()._42, 2.0f);

  // Sets the moment the rotation counts from, so the update at 11 s turns the brick by one
  // second's worth, 1.5 rad. The sign of _13 fixes the direction of the turn.
  b->set_time(seconds(10.0));
  b->update(seconds(11.0));
  EXPECT_NEAR(b->spin._11, std::cos(1.5f), 1e-5f);
  EXPECT_NEAR(b->spin._13, -std::sin(1.5f), 1e-5f);
  b->update(seconds(15.0));  // 1.5 + 6 = 7.5 rad, taken modulo 2 pi
  EXPECT_NEAR(b->spin._11, std::cos(7.5f - 6.2831855f), 1e-4f);
}

}  // namespace
}  // namespace krel::play
