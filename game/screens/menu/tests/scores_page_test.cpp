// The high-score page: ten rows from the table, safe with a shorter one,
// the new entry's row pulsing until the page is left.
#include <gtest/gtest.h>

#include <cmath>

#include "game/screens/menu/scores_page.h"
#include "game/state/high_scores.h"
#include "menu_page_fixture.h"

namespace krel {
namespace {

using menu_testing::menu_page_fixture;

class scores_page : public menu_page_fixture {
 protected:
  void SetUp() override { state.page = menu_page::scores; }
  // The colours of the quads the frame drew, in order.
  std::vector<D3DCOLOR> colours() const {
    std::vector<D3DCOLOR> out;
    for (const gui_quad& q : gui.quad_queue) out.push_back(q.colour);
    return out;
  }
  std::size_t quads() const { return gui.quad_queue.size(); }
};

TEST_F(scores_page, rows_follow_the_table_and_a_short_table_is_not_read_past) {
  saved.high_scores = default_high_scores();
  ASSERT_EQ(saved.high_scores.size(), k_high_score_rows);
  frame();
  const std::size_t full = quads();
  // One score: its name and its number, each with a shadow, and no more.
  saved.high_scores.resize(1);
  saved.high_scores[0] = {L"ab", 7};
  frame();
  const std::size_t background_and_back = 2;
  EXPECT_EQ(quads(), background_and_back + 2 * (2 + 1));
  EXPECT_GT(full, quads());
  saved.high_scores.clear();
  frame();
  EXPECT_EQ(quads(), background_and_back);
}

TEST_F(scores_page, the_new_entry_pulses_until_back_leaves) {
  saved.high_scores.assign(3, {L"a", 1});
  session.high_score_row = 1;
  frame();
  // Background; each row's name and score, each as shadow then text; Back.
  const std::vector<D3DCOLOR> first = colours();
  ASSERT_EQ(first.size(), 14u);
  const D3DCOLOR label = gui_argb({1.0f, 240 / 255.0f, 192 / 255.0f, 1.0f});
  EXPECT_EQ(first[2], label);
  EXPECT_EQ(first[4], label);
  EXPECT_NE(first[6], label);
  EXPECT_EQ(first[6], first[8]);
  EXPECT_EQ(first[10], label);
  // Still pulsing some time later, in another colour.
  for (int i = 0; i < 7; ++i) frame();
  EXPECT_NE(colours()[6], first[6]);
  EXPECT_NE(colours()[6], label);

  click(119, 709);
  EXPECT_EQ(session.high_score_row, -1);
  EXPECT_EQ(host.faded_to, std::vector<menu_page>{menu_page::main});
  frame();
  EXPECT_EQ(colours()[6], label);
}

TEST(high_score_pulse, waves_around_the_label_colour_lowered) {
  for (double s : {0.0, 0.3, 1.7, 12.0}) {
    const gui_colour c = high_score_pulse(s);
    EXPECT_NEAR(c.r, 0.9, 0.1001);
    EXPECT_NEAR(c.g, 240 / 255.0 - 0.1, 0.1001);
    EXPECT_NEAR(c.b, 192 / 255.0 - 0.1, 0.1001);
    EXPECT_EQ(c.a, 1.0f);
  }
  EXPECT_NEAR(high_score_pulse(0).r, 0.9, 1e-6);
  EXPECT_NEAR(high_score_pulse(std::acos(-1.0) / 32).r, 1.0, 1e-6);  // t = pi / 2
}

}  // namespace
}  // namespace krel
