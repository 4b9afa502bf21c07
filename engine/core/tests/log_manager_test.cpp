// The log manager: thresholds, rules, the cache, ordering, threads and exit.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log/log.h"
#include "engine/core/log/log_manager.h"

namespace {

using krel::log_category;
using krel::log_manager;

struct collected {
  std::vector<std::string> lines;
};

// An appender that records "name|message".
krel::log_appender collect_into(collected& out) {
  return [&out](const std::string& name, const std::string& message) { out.lines.push_back(name + "|" + message); };
}

// The stream is null when the channel is off, so it must be tested before writing. The record is
// ended in both cases.
void log_line(log_category& c, const std::string& text) {
  krel::log_record r = krel::log_record_begin(c, 1000);
  if (r.stream) *r.stream << text << '\n';
  krel::log_record_end(r);
}

TEST(log_manager, thresholds_follow_the_last_matching_rule) {
  log_manager m;
  m.flush_cache();
  log_category game(m, "game"), gfx(m, "gfx");
  EXPECT_TRUE(krel::log_enabled(game));
  // As an unsigned number -1 is 0xFFFFFFFF, the highest threshold. A level passes when it is at
  // least the threshold, so 0xFFFFFFFE is still blocked and only 0xFFFFFFFF gets through.
  m.set_level("*", static_cast<std::uint32_t>(-1));
  EXPECT_FALSE(krel::log_enabled(game));
  EXPECT_FALSE(krel::log_enabled(game, 0xFFFFFFFEu));
  EXPECT_TRUE(krel::log_enabled(game, 0xFFFFFFFFu));
  m.set_level("*", 1000);
  EXPECT_TRUE(krel::log_enabled(game));
  // This rule comes after the "*" rule and wins for "game"; "gfx" matches only the earlier ones
  // and keeps 1000.
  m.set_level("game", static_cast<std::uint32_t>(-1));
  EXPECT_FALSE(krel::log_enabled(game));
  EXPECT_TRUE(krel::log_enabled(gfx));
  // A logger made after the rules gets them too.
  log_category game2(m, "game");
  EXPECT_FALSE(krel::log_enabled(game2));
}

// The null stream lets a caller skip formatting altogether. disable() wins over the threshold: the
// rule still says 1000, yet the channel gives no stream.
TEST(log_manager, disabled_channel_builds_no_stream) {
  log_manager m;
  log_category c(m, "x");
  m.set_level("*", static_cast<std::uint32_t>(-1));
  EXPECT_FALSE(krel::log_record_begin(c, 1000).stream);
  m.set_level("*", 1000);
  EXPECT_TRUE(krel::log_record_begin(c, 1000).stream);
  c.disable();
  EXPECT_FALSE(krel::log_record_begin(c, 1000).stream);
}

// A rule is applied to the loggers that exist and kept for those made later, so the order of
// set-up does not decide which channels are heard.
TEST(log_manager, appender_for_star_reaches_loggers_made_before_and_after) {
  log_manager m;
  m.flush_cache();
  collected out;
  log_category before(m, "before");
  m.add_appender("*", collect_into(out), 100);
  log_category after(m, "after");
  log_line(before, "a");
  log_line(after, "b");
  EXPECT_EQ(out.lines, (std::vector<std::string>{"before|a\n", "after|b\n"}));
}

// All modifiers finish before the first appender sees the text. Each modifier here writes in
// front, so the one that runs last ends up leftmost: "t" becomes "100:t", then "101:100:t". The
// appenders at 100 run newest first, before the one at 200.
TEST(log_manager, modifiers_and_appenders_run_in_ascending_order_last_added_first_among_equals) {
  log_manager m;
  m.flush_cache();
  std::vector<std::string> calls;
  m.add_modifier("*", [](const std::string&, std::string& s) { s = "101:" + s; }, 101);
  m.add_modifier("*", [](const std::string&, std::string& s) { s = "100:" + s; }, 100);
  m.add_appender("*", [&](const std::string&, const std::string& s) { calls.push_back("first " + s); }, 100);
  m.add_appender("*", [&](const std::string&, const std::string& s) { calls.push_back("second " + s); }, 100);
  m.add_appender("*", [&](const std::string&, const std::string& s) { calls.push_back("late " + s); }, 200);
  log_category c(m, "c");
  log_line(c, "t");
  // 100 ran first, then 101 put its text in front.
  EXPECT_EQ(calls, (std::vector<std::string>{"second 101:100:t\n", "first 101:100:t\n", "late 101:100:t\n"}));
}

TEST(log_manager, appender_rules_match_by_pattern) {
  log_manager m;
  m.flush_cache();
  collected out;
  m.add_appender("g*", collect_into(out), 100);
  log_category game(m, "game"), gfx(m, "gfx"), sound(m, "sound");
  log_line(game, "1");
  log_line(gfx, "2");
  log_line(sound, "3");
  EXPECT_EQ(out.lines, (std::vector<std::string>{"game|1\n", "gfx|2\n"}));
}

// While caching, lines are held even when an appender already exists. The flush goes through the
// channels by name, so alpha precedes zed although z1 was logged first; within a channel the
// logged order stays.
TEST(log_manager, cached_lines_come_out_by_channel_name_then_in_order) {
  log_manager m;
  collected out;
  log_category zed(m, "zed"), alpha(m, "alpha");
  log_line(zed, "z1");
  log_line(alpha, "a1");
  log_line(zed, "z2");
  // The threshold is tested when a line is logged, not when the cache is flushed. Lowering it
  // again afterwards does not bring the dropped line back.
  m.set_level("alpha", static_cast<std::uint32_t>(-1));
  log_line(alpha, "dropped: channel off when logged");
  m.set_level("alpha", 1000);
  m.add_appender("*", collect_into(out), 100);
  EXPECT_TRUE(out.lines.empty());
  m.flush_cache();
  EXPECT_EQ(out.lines, (std::vector<std::string>{"alpha|a1\n", "zed|z1\n", "zed|z2\n"}));
  EXPECT_FALSE(m.caching());
  log_line(alpha, "a2");
  EXPECT_EQ(out.lines.back(), "alpha|a2\n");
}

TEST(log_manager, cache_overflow_ends_caching_early) {
  log_manager m;
  collected out;
  log_category c(m, "c");
  m.add_appender("*", collect_into(out), 100);
  // The cache holds 256 lines, 0 to 255, without any output. The next one ends caching and sends
  // out everything, itself included, which makes 257 lines.
  for (int i = 0; i < 256; ++i) log_line(c, std::to_string(i));
  EXPECT_TRUE(out.lines.empty());
  EXPECT_TRUE(m.caching());
  log_line(c, "256");
  EXPECT_FALSE(m.caching());
  ASSERT_EQ(out.lines.size(), 257u);
  EXPECT_EQ(out.lines.front(), "c|0\n");
  EXPECT_EQ(out.lines.back(), "c|256\n");
  log_line(c, "next");
  EXPECT_EQ(out.lines.back(), "c|next\n");
}

// An exception from a sink does not reach the code that logs. The text goes to standard output
// instead, without the channel name, as no modifier has added one.
TEST(log_manager, a_throwing_sink_sends_the_line_to_standard_output) {
  log_manager m;
  m.flush_cache();
  m.add_appender("*", [](const std::string&, const std::string&) { throw std::runtime_error("sink"); }, 100);
  log_category c(m, "c");
  testing::internal::CaptureStdout();
  log_line(c, "rescued");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "rescued\n");
}

// Channels may outlive the shut-down, and new ones may still be made on the manager; lines sent to
// either are dropped, so the count stays at 1.
TEST(log_manager, after_shut_down_every_call_does_nothing) {
  log_manager m;
  collected out;
  log_category c(m, "c");
  m.add_appender("*", collect_into(out), 100);
  log_line(c, "cached");
  m.shut_down();
  // The cache was flushed on the way down.
  EXPECT_EQ(out.lines, (std::vector<std::string>{"c|cached\n"}));
  log_line(c, "late");
  m.flush_cache();
  m.set_level("*", 1000);
  log_category again(m, "c");
  log_line(again, "later");
  EXPECT_EQ(out.lines.size(), 1u);
}

// The mouse reader and sound threads log while the main thread does: with
// the dispatch lock every line arrives whole and none is lost, even into a
// sink that is not thread-safe itself.
TEST(log_manager, lines_from_many_threads_arrive_whole) {
  log_manager m;
  m.flush_cache();
  collected out;
  m.add_modifier("*", [](const std::string& n, std::string& s) { s = "[" + n + "] " + s; }, 100);
  m.add_appender("*", collect_into(out), 100);
  // Eight threads share three names through t % 3, so threads 0, 3 and 6 each have their own
  // category object called "t0". The rule for "nothing" matches none of them, so no line may be
  // lost: 8 * 2000 = 16000 are expected.
  constexpr int threads = 8, lines = 2000;
  std::vector<std::thread> pool;
  // The workers wait on this flag until all of them have been created, so that their loops overlap
  // instead of running one after another.
  std::atomic<bool> go{false};
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      log_category c(m, "t" + std::to_string(t % 3));
      while (!go) std::this_thread::yield();
      for (int i = 0; i < lines; ++i) log_line(c, "line " + std::to_string(i));
      // Rules change while others log.
      if (t == 0) m.set_level("nothing", 5);
    });
  }
  go = true;
  for (auto& th : pool) th.join();
  // The vector has no lock of its own, so it is read only after every thread has been joined.
  ASSERT_EQ(out.lines.size(), static_cast<std::size_t>(threads * lines));
  for (const auto& l : out.lines) {
    ASSERT_EQ(l.substr(0, 1), "t");
    ASSERT_EQ(l.back(), '\n');
    ASSERT_NE(l.find("] line "), std::string::npos) << l;
  }
}

TEST(log_manager, process_channels_have_their_names) {
  EXPECT_EQ(krel::log_resource().get_logger()->name(), "resource");
  EXPECT_EQ(krel::log_warning().get_logger()->name(), "warning");
  EXPECT_EQ(krel::log_error().get_logger()->name(), "error");
  EXPECT_EQ(krel::log_debug().get_logger()->name(), "debug");
  EXPECT_EQ(krel::log_gfx().get_logger()->name(), "gfx");
  EXPECT_EQ(krel::log_sound().get_logger()->name(), "sound");
  EXPECT_EQ(krel::log_game().get_logger()->name(), "game");
  // Repeated calls return the same object, so a change made to a channel in one place holds for
  // its other users.
  EXPECT_EQ(&krel::log_game(), &krel::log_game());
}

}  // namespace
