/*
 * Checks the order of levels and the achievements from config to screen: the table read from
 * props, the dialog's timeline, the end-of-level checks and the queue that feeds the dialog. Time
 * is passed in by hand, so the timeline tests step the dialog to chosen moments without waiting.
 * Most limits are pinned by sampling just before and just after them. Some tests parse text
 * written here, while those on game_config load the level_config files.
 */
#include <gtest/gtest.h>

#include "engine/core/string_table.h"
#include "game/achievements/achievement_checks.h"
#include "game/achievements/achievement_def.h"
#include "game/achievements/achievement_dialog.h"
#include "game/play/common/sound_slots.h"
#include "game/session/level_sequence.h"
#include "level_test_support.h"

namespace krel {
namespace {

using level_testing::parse;
using level_testing::seconds;

// In the first row level 1 plays file 3, and level 4, past the end, plays file 4. Fractions are
// cut, so 1.9 reads as 1. A main that is not a list, or no main at all, leaves the sequence empty
// and each number maps to itself.
TEST(level_sequence, maps_numbers_through_main_and_past_its_end) {
  struct row {
    const char* file;
    std::vector<std::pair<int, int>> maps;
  };
  const row rows[] = {
      {"main (3, 1, 2)\n", {{1, 3}, {2, 1}, {3, 2}, {4, 4}, {80, 80}}},
      {"main (1.9, 2)\n", {{1, 1}, {2, 2}}},
      {"main 7\n", {{1, 1}}},
      {"other (5, 6)\n", {{1, 1}, {2, 2}}},
  };
  for (const row& r : rows) {
    std::vector<int> sequence;
    read_level_sequence(parse(r.file), sequence);
    for (auto [n, file] : r.maps) EXPECT_EQ(map_level_index(sequence, n), file) << r.file << " level " << n;
  }
}

class game_config : public level_testing::arena_fixture {};

TEST_F(game_config, the_level_sequence_names_80_levels) {
  std::vector<int> sequence;
  props::props_holder file = props::load_stream(L"level_config/level_sequence.sp");
  ASSERT_TRUE(file);
  read_level_sequence(*file, sequence);
  ASSERT_EQ(sequence.size(), 80u);
  // Levels 1 to 80 must come from the sequence itself, while 81 is the first to fall through to
  // its own number.
  for (int n = 1; n <= 80; ++n) EXPECT_EQ(map_level_index(sequence, n), sequence[n - 1]);
  EXPECT_EQ(map_level_index(sequence, 81), 81);
}

TEST(achievement_table, entries_fill_their_slots_by_id) {
  // The string table is shared by the whole process, so it is cleared before and after to keep
  // this test's entry apart from others.
  string_table_clear();
  string_table_add(L"ach_first", L"First Blood");
  const props::props_composite root = parse(
      "a { id 5 text1 \"ach_first\" mesh_position (300.7, 650.2) mesh_scale 0.8 }\n"
      "b { id 5 text1 \"ach_first\" mesh_position (400, 650) }\n"
      "c { mesh_position (10, 20) }\n"
      "d { id 14 }\n"
      "e { id -1 }\n"
      "f 3\n");
  // Entry b replaces a completely: the scale ends at the default 1.0, not at the 0.8 that a gave.
  // Ids 14 and -1 fall outside the table, and f is a plain number, so none of the three fills a
  // slot. An unfilled slot keeps the id -1.
  achievement_table table;
  fill_achievement_table(root, nullptr, nullptr, nullptr, table);
  // The later entry in key order fills slot 5; no id means slot 0.
  EXPECT_EQ(table[5].id, 5);
  EXPECT_EQ(table[5].mask, 1 << 5);
  EXPECT_EQ(table[5].x, 400);
  EXPECT_EQ(table[5].scale, 1.0f);
  EXPECT_EQ(table[5].name, L"First Blood");
  EXPECT_EQ(table[0].id, 0);
  EXPECT_EQ(table[0].mask, 1);
  EXPECT_EQ(table[0].y, 20);
  for (int i : {1, 2, 3, 4, 6, 13}) EXPECT_EQ(table[i].id, -1) << i;
  string_table_clear();
}

TEST_F(game_config, the_achievements_name_14_trophies_on_the_shelf) {
  achievement_table table;
  load_achievement_table(L"level_config/", nullptr, nullptr, nullptr, table);
  for (int i = 0; i < achievement_count; ++i) {
    // Each slot must hold its own id, which also proves that no id is missing from the file. The
    // positions must lie inside a 1024 by 768 area.
    EXPECT_EQ(table[i].id, i);
    EXPECT_GT(table[i].x, 0);
    EXPECT_LT(table[i].x, 1024);
    EXPECT_GT(table[i].y, 0);
    EXPECT_LT(table[i].y, 768);
  }
  EXPECT_THROW(load_achievement_table(L"nowhere/", nullptr, nullptr, nullptr, table), std::runtime_error);
}

// Runs the dialog against real sound slots but with sound entries that hold only a name, so a test
// can tell which cue was asked for without loading audio.
class achievement_timeline : public ::testing::Test {
 protected:
  achievement_timeline() : dialog(cues(), nullptr, &slots) { dialog.reset(0); }

  achievement_cues cues() {
    return {sound_handle(&earned), sound_handle(&fly), sound_handle(&placed)};
  }
  // The cue the frame at s requested, or "".
  std::wstring cue_at(double s) {
    // Emptying the slot first means a cue left from an earlier frame is not mistaken for a new
    // one. The call also moves the dialog on, so a test must ask for times in rising order.
    slots.queue(10, {});
    dialog.update(seconds(s));
    const sound_handle h = slots.pending(10);
    return h.valid() ? h.key().name : L"";
  }

  // The dialog's constructor receives handles to these entries and a pointer to slots. Members are
  // built in the order declared, so dialog has to stay last.
  resource_entry<sound> earned{{0, L"sound/achievement"}, nullptr};
  resource_entry<sound> fly{{0, L"sound/trophy_fly"}, nullptr};
  resource_entry<sound> placed{{0, L"sound/trophy_placed"}, nullptr};
  play::sound_slots slots;
  achievement_dialog dialog;
};

// Counted from the call to present, the first cue falls between 0.29 and 0.31 s, the flight has
// begun by 5.21 s, the trophy is placed by 5.91 s, and the end lies between 6.19 and 6.21 s. The
// shelf is about half faded a quarter of a second later. The update at 1 s shows that a dialog
// with nothing to present stays finished.
TEST_F(achievement_timeline, one_presentation_plays_each_cue_once_and_ends_at_6_2_s) {
  dialog.update(seconds(1));
  EXPECT_TRUE(dialog.finished);
  dialog.present(seconds(10), 4);
  EXPECT_FALSE(dialog.finished);
  EXPECT_EQ(cue_at(10.29), L"");
  EXPECT_EQ(cue_at(10.31), L"sound/achievement");
  EXPECT_EQ(cue_at(10.5), L"");
  EXPECT_TRUE(dialog.open);
  EXPECT_EQ(cue_at(15.21), L"sound/trophy_fly");
  EXPECT_FALSE(dialog.open);
  EXPECT_EQ(cue_at(15.91), L"sound/trophy_placed");
  EXPECT_NEAR(dialog.flight, 1.0f, 1e-3f);
  EXPECT_EQ(cue_at(16.19), L"");
  EXPECT_FALSE(dialog.finished);
  dialog.update(seconds(16.21));
  EXPECT_TRUE(dialog.finished);
  dialog.update(seconds(16.45));
  EXPECT_NEAR(dialog.shelf_alpha, 0.5f, 0.05f);
}

// The slide starts with the call at 1.0 s and is over by 1.95 s, when the waiting id becomes
// current. Its own timeline counts from there, so the first cue is due by 2.3 s and the end falls
// between 6.1 and 6.25 s after the switch.
TEST_F(achievement_timeline, a_second_present_slides_the_first_away_then_runs_in_full) {
  dialog.present(seconds(0), 3);
  dialog.update(seconds(0.5));
  dialog.present(seconds(1.0), 5);
  dialog.present(seconds(1.1), 6);  // replaces 5 as the one waiting
  dialog.update(seconds(1.5));
  EXPECT_TRUE(dialog.sliding);
  EXPECT_EQ(dialog.current, 3);
  EXPECT_EQ(cue_at(1.5), L"");  // no cues while sliding
  dialog.update(seconds(1.95));
  EXPECT_FALSE(dialog.sliding);
  EXPECT_EQ(dialog.current, 6);
  EXPECT_EQ(dialog.queued, -1);
  EXPECT_EQ(cue_at(2.3), L"sound/achievement");
  dialog.update(seconds(1.95 + 6.1));
  EXPECT_FALSE(dialog.finished);
  dialog.update(seconds(1.95 + 6.25));
  EXPECT_TRUE(dialog.finished);
}

TEST_F(achievement_timeline, hovering_another_trophy_fades_the_old_name_out_first) {
  dialog.update(seconds(2));
  dialog.select_item(3);
  EXPECT_EQ(dialog.selected, 3);
  dialog.update(seconds(2.25));
  EXPECT_NEAR(dialog.item_alpha, 0.5f, 1e-3f);
  dialog.update(seconds(2.6));
  EXPECT_EQ(dialog.item_state, 2);
  dialog.select_item(5);
  dialog.update(seconds(2.7));
  EXPECT_EQ(dialog.item_state, 3);
  EXPECT_NEAR(dialog.item_alpha, 0.5f, 1e-3f);
  EXPECT_EQ(dialog.selected, 3);
  dialog.update(seconds(2.81));
  EXPECT_EQ(dialog.selected, 5);
  EXPECT_EQ(dialog.item_state, 1);
  dialog.update(seconds(3.06));
  EXPECT_NEAR(dialog.item_alpha, 0.5f, 1e-2f);
  // Selecting nothing fades out to no selection.
  dialog.select_item(-1);
  dialog.update(seconds(3.3));
  EXPECT_EQ(dialog.item_state, 0);
  EXPECT_EQ(dialog.selected, -1);
}

}  // namespace
}  // namespace krel

namespace krel {
namespace {

// Scores, clean levels and blobs have tiers, and only the highest tier reached is queued: 200 000
// points give 4 but not 2 or 0. When that tier is already earned the next one down is taken, so
// the same score with bit 4 set gives 2. With no blobs dropped there is no share to judge, and
// nothing is queued.
TEST(achievement_checks, each_check_queues_its_id_once_and_not_when_earned) {
  struct row {
    const char* what;
    level_end_facts facts;
    int mask;
    std::vector<int> queued;
  };
  // A baseline that earns nothing: the level is 7 with a life lost on 6, a gap of one. The clean
  // rows widen that gap to three and five by moving the lost life back to 4 and 2.
  level_end_facts plain;
  plain.others_caught = 1;  // one bonus missed: no 10
  plain.current_level = 7;
  plain.last_lost_life_level = 6;
  // Works on a copy of plain, so a change made for one row cannot leak into the next.
  auto with = [&](auto change) {
    level_end_facts f = plain;
    change(f);
    return f;
  };
  const row rows[] = {
      {"nothing", plain, 0, {}},
      {"ten lives", with([](auto& f) { f.lives_reached_ten = true; }), 0, {13}},
      {"level 20", with([](auto& f) { f.current_level = 20; }), 0, {1}},
      {"level 40", with([](auto& f) { f.current_level = 40; }), 0, {3}},
      {"level 60", with([](auto& f) { f.current_level = 60; }), 0, {5}},
      {"level 80", with([](auto& f) { f.current_level = 80; }), 0, {6}},
      {"every bonus", with([](auto& f) { f.others_caught = f.others_dropped = 0; }), 0, {10}},
      {"50 000", with([](auto& f) { f.score = 50000; }), 0, {0}},
      {"49 999", with([](auto& f) { f.score = 49999; }), 0, {}},
      {"125 000", with([](auto& f) { f.score = 125000; }), 0, {2}},
      {"200 000", with([](auto& f) { f.score = 200000; }), 0, {4}},
      {"200 000 with 4 earned", with([](auto& f) { f.score = 200000; }), 1 << 4, {2}},
      {"three clean", with([](auto& f) { f.last_lost_life_level = 4; }), 0, {11}},
      {"five clean", with([](auto& f) { f.last_lost_life_level = 2; }), 0, {12}},
      {"80% blobs", with([](auto& f) { f.blobs_dropped = 10, f.blobs_caught = 8; }), 0, {7}},
      {"90% blobs", with([](auto& f) { f.blobs_dropped = 10, f.blobs_caught = 9; }), 0, {8}},
      {"all blobs", with([](auto& f) { f.blobs_dropped = 10, f.blobs_caught = 10; }), 0, {9}},
      {"all blobs with 9 earned", with([](auto& f) { f.blobs_dropped = 10, f.blobs_caught = 10; }), 1 << 9, {8}},
      {"no blobs", with([](auto& f) { f.blobs_dropped = 0; }), 0, {}},
      {"level 20 earned", with([](auto& f) { f.current_level = 20; }), 1 << 1, {}},
  };
  for (const row& r : rows) {
    achievement_queue q;
    q.queue_level_end(r.facts, r.mask);
    EXPECT_EQ(q.ids(), r.queued) << r.what;
  }
}

// The queue is emptied from the back, so the ids come out in the reverse of the order they were
// queued. The mask starts at 0 and must end with the bits of all three, which shows that
// presenting an achievement is what marks it earned.
TEST(achievement_checks, earned_ones_are_presented_one_after_another_last_first) {
  level_end_facts f;
  f.current_level = 20;
  f.score = 60000;  // 1, then 10, then 0
  achievement_queue q;
  int mask = 0;
  q.queue_level_end(f, mask);
  ASSERT_EQ(q.ids(), (std::vector<int>{1, 10, 0}));
  achievement_dialog dialog({}, nullptr, nullptr);
  dialog.reset(0);
  std::vector<int> shown;
  // Three presentations of about 6.2 s need some 18.6 s, so 30 s leaves room for all of them to
  // end.
  for (double t = 0.0; t < 30.0; t += 0.05) {
    dialog.update(level_testing::seconds(t));
    // Asked on every step; an id other than -1 means a presentation began on this one, so each is
    // recorded once.
    if (const int id = q.show_next(dialog, mask, level_testing::seconds(t)); id != -1) shown.push_back(id);
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 10, 1}));
  EXPECT_EQ(mask, (1 << 0) | (1 << 1) | (1 << 10));
  EXPECT_TRUE(dialog.finished);
}

}  // namespace
}  // namespace krel
