#pragma once
// The rows of the statistics page after a level: labels and values that
// appear one a second, each value counting up over 1.2 s.
#include <array>
#include <string>

namespace krel::game {

struct level_stats {
  int blobs_caught = 0, blobs_dropped = 0;
  int others_caught = 0, others_dropped = 0;
  int bricks_by_balls = 0, bricks = 0;
  double level_seconds = 0;  // clamped to 0..999999
  int score_gained = 0, score = 0;
};

struct stat_item {
  int x = 0, y = 0;  // relative to the page's corner (202, 198)
  bool right_aligned = false;
  bool visible = false;
  std::wstring text;
};

// The share of the counted-up value reached t seconds into the page for a
// value that starts counting at s.
double stat_count_up(double value, double t, double s);
int stat_count_up(int value, double t, double s);

// Five labels, then five values, for t seconds into the page.
std::array<stat_item, 10> stat_items(const level_stats& stats, double t);

}  // namespace krel::game
