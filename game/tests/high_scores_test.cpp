// Insertion rule of the high-score table.
#include <gtest/gtest.h>

#include "game/state/high_scores.h"

using krel::high_score_entry;
using krel::saved_state;

TEST(high_scores, insertion_into_default_table) {
  struct row {
    std::int32_t score;
    std::size_t index;
    std::int32_t last;  // score of row 9 afterwards
  };
  for (row r : {row{5500, 5, 2000}, row{1000, 10, 1000}, row{10000, 1, 2000}, row{20000, 0, 2000},
                row{1001, 9, 1001}, row{0, 10, 1000}}) {
    saved_state s;
    std::size_t at = krel::add_high_score(s, L"Me", r.score);
    EXPECT_EQ(at, r.index) << r.score;
    ASSERT_EQ(s.high_scores.size(), 10u);
    EXPECT_EQ(s.high_scores[9].score, r.last) << r.score;
    if (at < 10) {
      EXPECT_EQ(s.high_scores[at], (high_score_entry{L"Me", r.score}));
    }
  }
}

TEST(high_scores, equal_score_goes_after_existing) {
  saved_state s;
  krel::add_high_score(s, L"Me", 10000);
  EXPECT_EQ(s.high_scores[0].name, L"Ostravelle");
  EXPECT_EQ(s.high_scores[1].name, L"Me");
}

// A table stored short takes scores into its free rows, and the returned
// index matches the ten-row table the caller compares with.
TEST(high_scores, short_table_is_padded_before_inserting) {
  saved_state s;
  s.high_scores = {{L"a", 300}, {L"b", 200}, {L"c", 100}};
  std::size_t at = krel::add_high_score(s, L"Me", 50);
  EXPECT_EQ(at, 3u);
  ASSERT_EQ(s.high_scores.size(), 10u);
  EXPECT_EQ(s.high_scores[3], (high_score_entry{L"Me", 50}));
  EXPECT_EQ(s.high_scores[4], (high_score_entry{L"", 0}));

  saved_state empty;
  empty.high_scores.clear();
  EXPECT_EQ(krel::add_high_score(empty, L"Me", 7), 0u);
  ASSERT_EQ(empty.high_scores.size(), 10u);
  EXPECT_EQ(empty.high_scores[0].score, 7);

  saved_state zero;
  zero.high_scores = {{L"a", 5}};
  EXPECT_EQ(krel::add_high_score(zero, L"Me", 0), 10u);  // ties with the padding rows
}

TEST(high_scores, unsorted_and_long_tables) {
  saved_state s;
  s.high_scores.clear();
  for (int i = 0; i < 15; ++i) s.high_scores.push_back({L"x", 100 + i});  // ascending, 15 rows
  EXPECT_EQ(krel::add_high_score(s, L"Me", 105), 10u);  // lands past row 10
  ASSERT_EQ(s.high_scores.size(), 10u);
  EXPECT_EQ(s.high_scores[0].score, 114);
  EXPECT_EQ(s.high_scores[9].score, 105);
  EXPECT_EQ(s.high_scores[9].name, L"x");
}
