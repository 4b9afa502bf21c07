/*
 * Rounds index / count to tenths in integers: 35 of 100 gives 4.
 */
#include "game/app/loading_dots.h"

namespace krel {

int loading_dot_count(int index, int count) {
  if (count <= 0) return 0;
  return (10 * (index + (count / 10) / 2)) / count;
}

}  // namespace krel
