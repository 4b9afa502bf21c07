// The long run's figures of a process, read from /proc, here of the test's
// own process and of one that has ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

// After gtest: Xlib's None macro would break gtest's own None.
#include "game/e2e/process_watch.h"

namespace {

TEST(process_figures, memory_and_cpu_time_of_a_live_process) {
  const auto before = krel::e2e::read_process_figures(::getpid());
  ASSERT_TRUE(before);
  EXPECT_GT(before->rss_mib, 1.0);
  EXPECT_GE(before->peak_rss_mib, before->rss_mib);
  // A quarter of a second of work shows in user time.
  volatile double sink = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
  while (std::chrono::steady_clock::now() < end) sink = sink + 1.0;
  const auto after = krel::e2e::read_process_figures(::getpid());
  ASSERT_TRUE(after);
  EXPECT_GE(after->cpu_seconds - before->cpu_seconds, 0.15);
  EXPECT_LT(after->cpu_seconds - before->cpu_seconds, 5.0);
}

TEST(process_figures, none_for_a_process_that_has_ended) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  EXPECT_FALSE(krel::e2e::read_process_figures(child));
}

}  // namespace
