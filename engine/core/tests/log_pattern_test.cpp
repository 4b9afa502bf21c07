/*
 * Checks match_log_pattern against a table of patterns and channel names, where a star matches any
 * run of characters, even none, the whole name must fit, and an empty pattern matches like a star.
 */
#include <gtest/gtest.h>

#include "engine/core/log/log.h"

namespace {

struct pattern_case {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(match_log_pattern, table) {
  // Pieces around a star cannot share characters: "ab*ab" needs at least four, so "ab" fails and
  // "abab" passes.
  const pattern_case cases[] = {
      {"*", "gfx", true},
      {"", "gfx", true},
      {"**", "gfx", true},
      {"gfx", "gfx", true},
      {"gfx", "gfx2", false},
      {"gfx", "xgfx", false},
      {"gfx", "gfxgfx", false},
      {"g*x", "gfx", true},
      {"*x", "gfx", true},
      {"*x", "xax", true},  // the last piece is a suffix, not its first find
      {"*x", "xay", false},
      {"a*b", "ab", true},
      {"a*b", "abab", true},
      {"ab*ab", "ab", false},
      {"ab*ab", "abab", true},
      {"g*", "game", true},
      {"g*", "sound", false},
      {"*o*", "sound", true},
      {"*o*", "gfx", false},
      {"s*n*d", "sound", true},
      {"s*n*d", "sodn", false},
      {"*a*x", "xaxax", true},
      {"game", "", false},
      {"*a", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(krel::match_log_pattern(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
}

}  // namespace
