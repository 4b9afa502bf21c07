/*
 * Checks stat_items, which turns level_stats and a time in seconds into display items, with labels
 * at indices 0 to 4 and their values at 5 to 9. The fixture loads label and format strings into
 * the shared string table before each test and clears them after. Expected texts therefore depend
 * on both those formats and the numbers set in SetUp, which a test may change before the call.
 */
#include <gtest/gtest.h>

#include "engine/core/string_table.h"
#include "game/screens/game/stats_page.h"

namespace krel::game {
namespace {

class stats_page : public ::testing::Test {
 protected:
  void SetUp() override {
    string_table_clear();
    for (int i = 1; i <= 5; ++i) string_table_add(L"stat_item" + std::to_wstring(i), L"label" + std::to_wstring(i));
    string_table_add(L"stat_fmt1", L"%d/%d %.0f");
    string_table_add(L"stat_fmt2", L"%d/%d %.0f");
    string_table_add(L"stat_fmt3", L"%d/%d %.0f");
    string_table_add(L"stat_fmt4", L"%d:%02d");
    string_table_add(L"stat_fmt5", L"%d %d");
    stats.blobs_caught = 6;
    stats.blobs_dropped = 8;
    stats.others_caught = 2;
    stats.others_dropped = 4;
    stats.bricks_by_balls = 30;
    stats.bricks = 40;
    stats.level_seconds = 125.0;
    stats.score_gained = 1200;
    stats.score = 5000;
  }
  void TearDown() override { string_table_clear(); }
  level_stats stats;
};

TEST_F(stats_page, rows_appear_one_a_second_labels_left_values_right) {
  for (double t : {0.0, 0.9, 1.0, 2.5, 4.0}) {
    const auto items = stat_items(stats, t);
    for (int i = 0; i < 5; ++i) {
      // The boundary counts as visible: row 1 is hidden at 0.9 and shown at 1.0.
      EXPECT_EQ(items[i].visible, t >= i) << t << " row " << i;
      EXPECT_EQ(items[5 + i].visible, t >= i) << t << " row " << i;
      EXPECT_FALSE(items[i].right_aligned);
      EXPECT_TRUE(items[5 + i].right_aligned);
      EXPECT_EQ(items[i].y, 104 + 32 * i);
      EXPECT_EQ(items[5 + i].x, 538);
    }
  }
  EXPECT_EQ(stat_items(stats, 0).at(2).text, L"label3");
}

TEST_F(stats_page, values_count_up_over_1_2_seconds_from_their_row) {
  struct row {
    double t;
    const wchar_t* blobs;
    const wchar_t* time;
    const wchar_t* score;
  };
  // At 0.6 the first row is halfway (0.6 / 1.2), so 6 caught reads 3 while the total stays 8, and
  // 3/8 is 37.5 percent, printed as 38. At 3.6 the time row is at (3.6 - 3) / 1.2, half of 125
  // seconds, so 62.5 shows as 1:02; the score figures are at half there too.
  for (const row& r : {row{0.0, L"0/8 0", L"0:00", L"0 0"}, row{0.6, L"3/8 38", L"0:00", L"0 0"},
                       row{1.2, L"6/8 75", L"0:00", L"0 0"}, row{3.6, L"6/8 75", L"1:02", L"600 2500"},
                       row{9.0, L"6/8 75", L"2:05", L"1200 5000"}}) {
    const auto items = stat_items(stats, r.t);
    EXPECT_EQ(items[5].text, r.blobs) << r.t;
    EXPECT_EQ(items[8].text, r.time) << r.t;
    EXPECT_EQ(items[9].text, r.score) << r.t;
  }
  EXPECT_EQ(stat_items(stats, 9.0)[7].text, L"30/40 75");
}

TEST_F(stats_page, a_negative_score_gain_shows_zero_and_the_time_is_clamped) {
  stats.score_gained = -300;
  stats.level_seconds = 5e7;
  const auto items = stat_items(stats, 9.0);
  // Only the gain is floored at zero; the total score still shows in full.
  EXPECT_EQ(items[9].text, L"0 5000");
  // The cap is 999999 seconds, which is 16666 * 60 + 39.
  EXPECT_EQ(items[8].text, L"16666:39");
}

TEST_F(stats_page, nothing_dropped_or_destroyed_reads_zero_percent) {
  stats.blobs_caught = stats.blobs_dropped = 0;
  stats.others_caught = stats.others_dropped = 0;
  // Zero totals leave the percentage without a divisor; the expected text is a plain 0, not a NaN.
  stats.bricks_by_balls = stats.bricks = 0;
  const auto items = stat_items(stats, 9.0);
  EXPECT_EQ(items[5].text, L"0/0 0");
  EXPECT_EQ(items[6].text, L"0/0 0");
  EXPECT_EQ(items[7].text, L"0/0 0");
}

}  // namespace
}  // namespace krel::game
