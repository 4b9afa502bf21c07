#pragma once
// A test that lacks what it needs (a display, the built game) skips on a
// developer's machine; on CI (CI=true) the same lack fails, so that a run
// without a display cannot pass by skipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace port::testing {

inline bool on_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace port::testing

#define SKIP_OR_FAIL(reason)                                               \
  do {                                                                     \
    if (::port::testing::on_ci()) {                                        \
      FAIL() << (reason) << " (CI=true: a skip here would hide the test)"; \
    } else {                                                               \
      GTEST_SKIP() << (reason);                                            \
    }                                                                      \
  } while (0)
