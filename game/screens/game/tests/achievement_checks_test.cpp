// What a level's end earns.
#include "game/screens/game/achievement_checks.h"

#include <gtest/gtest.h>

namespace krel::game {
namespace {

// Bits 0 to 13, one for each achievement id.
constexpr int all_earned = (1 << 14) - 1;
// Clears the named bits only, so a row leaves just those achievements open to be earned.
constexpr int earned_but(std::initializer_list<int> ids) {
  int m = all_earned;
  for (int id : ids) m &= ~(1 << id);
  return m;
}

TEST(level_end_achievements, queue_by_rule_and_skip_what_is_earned) {
  struct row {
    const char* name;
    level_end_facts facts;
    std::vector<int> expect;
  };
  const auto facts = [](int mask, int level, int lost, int score, carrier_counts c, bool ten = false) {
    level_end_facts f;
    f.achievement_mask = mask;
    f.current_level = level;
    f.last_lost_life_level = lost;
    f.score = score;
    f.counts = c;
    f.lives_reached_ten = ten;
    return f;
  };
  const carrier_counts none{};
  // One other carrier fell and none was caught. This rules out achievement 10, so the rows that
  // pass it can test another rule alone.
  const carrier_counts missed_other{0, 1, 0, 0};
  // Clean levels are the current level less the last one that cost a life: 9 - 4 is five and earns
  // 12, 9 - 6 is three and earns 11. Falling back to a lesser award differs by rule: with 4
  // earned, a score of 200000 still gives 2, but with 12 earned, five clean levels do not give 11.
  const row rows[] = {
      {"nothing new", facts(all_earned, 7, 6, 0, none), {}},
      {"first level, nothing carried", facts(0, 1, 0, 0, none), {10}},
      {"a missed carrier", facts(0, 1, 0, 0, missed_other), {}},
      {"level milestones", facts(earned_but({1, 3, 5, 6}), 60, 59, 0, none), {5}},
      {"level 80", facts(earned_but({6}), 80, 79, 0, none), {6}},
      {"ten lives first", facts(0, 2, 1, 0, missed_other, true), {13}},
      {"score 200000", facts(0, 2, 1, 200000, missed_other), {4}},
      {"score 200000, 4 earned", facts(earned_but({0, 2}), 2, 1, 200000, missed_other), {2}},
      {"score 50000", facts(0, 2, 1, 50000, missed_other), {0}},
      {"score 49999", facts(0, 2, 1, 49999, missed_other), {}},
      {"five clean levels", facts(0, 9, 4, 0, missed_other), {12}},
      {"five clean, 12 earned", facts(earned_but({11}), 9, 4, 0, missed_other), {}},
      {"three clean levels", facts(0, 9, 6, 0, missed_other), {11}},
      {"9 of 10 blobs", facts(0, 2, 1, 0, {0, 1, 9, 10}), {8}},
      {"all blobs, 9 earned", facts(earned_but({7, 8}), 2, 1, 0, {0, 1, 4, 4}), {8}},
      {"8 of 10 blobs", facts(0, 2, 1, 0, {0, 1, 8, 10}), {7}},
      {"no blob dropped", facts(earned_but({7, 8, 9}), 2, 1, 0, {0, 1, 0, 0}), {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // Whole vectors are compared, so an extra achievement fails a row just as a missing one does.
    EXPECT_EQ(level_end_achievements(r.facts), r.expect);
  }
}

}  // namespace
}  // namespace krel::game
