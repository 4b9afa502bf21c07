// The long run's figures of a process, read from /proc, here of the test's
// own process and of one that has ended.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// After gtest: Xlib's None macro would break gtest's own None.
#include "game/e2e/process_watch.h"

namespace {

TEST(process_figures, memory_and_cpu_time_of_a_live_process) {
  const auto before = krel::e2e::read_process_figures(::getpid());
  ASSERT_TRUE(before);
  EXPECT_GT(before->rss_mib, 1.0);
  EXPECT_GE(before->peak_rss_mib, before->rss_mib);
  // A quarter of a second of work shows in user time. The work is counted
  // in the process's own CPU time, not the wall clock, so a loaded machine
  // that gives us less of each second still gets the full amount.
  const auto cpu_now = [] {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  volatile double sink = 0;
  const double end = cpu_now() + 0.25;
  while (cpu_now() < end) sink = sink + 1.0;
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
