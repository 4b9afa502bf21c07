/*
 * Builds the ten texts of the statistics page anew from the elapsed time, keeping nothing between
 * calls. A value sits at its label's index plus five, so both share a row and a moment of
 * appearing. stat_count_up() scales the numbers and percent() feeds it the shares. Visibility is
 * only a flag: the texts are filled in for hidden rows too.
 */
#include "game/screens/game/stats_page.h"

#include <algorithm>

#include "engine/core/string_table.h"

namespace krel::game {

// The clamp holds both ends: a value of 60 that starts at 1 is 0 up to t = 1, 30 at t = 1.6 and 60
// from t = 2.2 on.
double stat_count_up(double value, double t, double s) { return value * std::clamp(t - s, 0.0, 1.2) / 1.2; }

int stat_count_up(int value, double t, double s) {
  return static_cast<int>(static_cast<double>(value) * std::clamp(t - s, 0.0, 1.2) / 1.2);
}

namespace {

// Nothing dropped is 0 %, not a quotient that is no number (which the count
// up would also turn into an int).
double percent(int a, int b) {
  if (b <= 0) return 0.0;
  return static_cast<float>(a) / static_cast<float>(b) * 100.0f;
}

}  // namespace

std::array<stat_item, 10> stat_items(const level_stats& st, double t) {
  std::array<stat_item, 10> items;
  for (int i = 0; i < 5; ++i) {
    const int y = 104 + 32 * i;
    items[i] = {60, y, false, t >= i, string_table_get(L"stat_item" + std::to_wstring(i + 1))};
    items[5 + i] = {538, y, true, t >= i, {}};
  }
  // The dropped count is the total the caught ones are measured against: 9 caught of 10 dropped
  // end at 90 %.
  items[5].text = string_table_format(L"stat_fmt1", stat_count_up(st.blobs_caught, t, 0), st.blobs_dropped,
                                      stat_count_up(percent(st.blobs_caught, st.blobs_dropped), t, 0));
  items[6].text = string_table_format(L"stat_fmt2", stat_count_up(st.others_caught, t, 1), st.others_dropped,
                                      stat_count_up(percent(st.others_caught, st.others_dropped), t, 1));
  items[7].text = string_table_format(L"stat_fmt3", stat_count_up(st.bricks_by_balls, t, 2), stat_count_up(st.bricks, t, 2),
                                      stat_count_up(percent(st.bricks_by_balls, st.bricks), t, 2));
  // Whole minutes and seconds: the format prints integers.
  const double time = stat_count_up(std::clamp(st.level_seconds, 0.0, 999999.0), t, 3);
  // 125 s give 2 and 5.
  items[8].text = string_table_format(L"stat_fmt4", static_cast<int>(time / 60.0), static_cast<int>(time) % 60);
  items[9].text = string_table_format(L"stat_fmt5", std::max(stat_count_up(st.score_gained, t, 3), 0),
                                      std::max(stat_count_up(st.score, t, 3), 0));
  return items;
}

}  // namespace krel::game
