// Game time against screen time through pauses.
#include "game/screens/game/pausable_clock.h"

#include <gtest/gtest.h>

namespace krel::game {
namespace {

constexpr time_stamp s = one_second;

TEST(pausable_clock, game_time_leaves_out_every_pause_and_repeated_calls_change_nothing) {
  pausable_clock c;
  EXPECT_EQ(c.time(3 * s), 3 * s);
  c.pause(3 * s);
  c.pause(4 * s);  // already paused: the first start stands
  EXPECT_EQ(c.time(5 * s), 3 * s);
  c.resume(6 * s);
  c.resume(7 * s);  // already running
  EXPECT_EQ(c.time(8 * s), 5 * s);
  c.skip(s);
  EXPECT_EQ(c.time(8 * s), 4 * s);
  c.reset();
  EXPECT_EQ(c.time(8 * s), 8 * s);
}

TEST(game_pause, the_clock_runs_exactly_when_no_reason_to_pause_is_set) {
  // Every order of setting and clearing the three flags ends with the clock
  // paused exactly when one of them is still set.
  for (int set = 0; set < 8; ++set) {
    for (int clear = 0; clear < 8; ++clear) {
      SCOPED_TRACE(testing::Message() << "set " << set << " clear " << clear);
      game_pause p;
      time_stamp t = 0;
      if (set & 1) p.set_plain(true, t += s);
      if (set & 2) p.set_popup_pause(true, t += s);
      if (set & 4) p.set_popup_open(true, t += s);
      if (clear & 1) p.set_plain(false, t += s);
      if (clear & 2) p.set_popup_pause(false, t += s);
      if (clear & 4) p.set_popup_open(false, t += s);
      const bool expect = p.plain() || p.popup_pause() || p.popup_open();
      EXPECT_EQ(p.paused(), expect);
      EXPECT_EQ(p.plain(), (set & 1) && !(clear & 1));
    }
  }
}

}  // namespace
}  // namespace krel::game
