/*
 * Checks how many loading dots, from 0 to 10, a position in a list earns; a count of 0 must give 0
 * dots, not a division by zero.
 */
#include <gtest/gtest.h>

#include "game/app/loading_dots.h"

namespace krel {
namespace {

TEST(loading_dots, count_to_the_nearest_tenth) {
  const struct {
    int index, count, dots;
  } rows[] = {
      {1, 25, 0}, {2, 25, 1}, {3, 25, 1}, {25, 25, 10}, {0, 25, 0}, {12, 25, 5},
      {1, 1, 10}, {0, 3, 0},  {1, 3, 3},  {2, 3, 6},    {0, 0, 0},  {50, 100, 5}, {55, 100, 6},
  };
  for (const auto& r : rows) EXPECT_EQ(loading_dot_count(r.index, r.count), r.dots) << r.index << "/" << r.count;
}

}  // namespace
}  // namespace krel
