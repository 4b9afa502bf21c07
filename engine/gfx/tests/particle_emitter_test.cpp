// Births and deaths of one layer over time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/gfx/particles/particle_emitter.h"

namespace {

krel::particle_layer_def layer(float length, float cycles, float offset, int count, float period) {
  krel::particle_layer_def def;
  def.appearance = std::make_shared<krel::particle_appearance>();
  def.emission = std::make_shared<krel::particle_emission>();
  def.timing = std::make_shared<krel::particle_timing>(krel::particle_timing{length, cycles, offset, count, period});
  def.rendering = std::make_shared<krel::particle_rendering>();
  return def;
}

krel::particle_emitter make(const krel::particle_layer_def& def) {
  return krel::particle_emitter(def, std::make_shared<krel::particle_render_info>(), {});
}

std::vector<float> births(const krel::particle_emitter& e) {
  std::vector<float> b;
  for (const auto& p : e.particles()) b.push_back(p.birth);
  std::sort(b.begin(), b.end());
  return b;
}

TEST(particle_emitter, births_are_spaced_over_the_emission_window_of_every_cycle) {
  // Window 1 s of a 2 s cycle, 10 particles: 0.1 s apart in the first second.
  auto e = make(layer(2.0f, 0.0f, 0.0f, 10, 0.5f));
  for (double t = 0.0; t <= 0.95; t += 0.05) e.update_seconds(t);
  auto b = births(e);
  ASSERT_EQ(b.size(), 10u);
  for (std::size_t i = 1; i < b.size(); ++i) EXPECT_NEAR(b[i] - b[i - 1], 0.1f, 1e-4f);
  EXPECT_LT(b.back(), 1.0f);
  e.update_seconds(1.9);
  EXPECT_EQ(e.live_count(), 10);  // nothing in the second half of the cycle
  // In the next cycle births refill the slots the first ones free.
  for (double t = 1.95; t <= 2.35; t += 0.05) e.update_seconds(t);
  b = births(e);
  EXPECT_EQ(b.size(), 10u);
  EXPECT_GT(b.front(), 0.35f);
}

TEST(particle_emitter, the_first_update_after_the_offset_fills_a_whole_window_at_once) {
  {
    auto e = make(layer(1.0f, 1.0f, 0.5f, 8, 1.0f));
    e.update_seconds(1.0);
    EXPECT_EQ(e.live_count(), 8);
    const auto b = births(e);  // spread over the second before
    EXPECT_NEAR(b.front(), -0.5f, 1e-4f);
    EXPECT_NEAR(b.back(), 0.375f, 1e-4f);
  }
  {  // the layer's clock starts one length (less 0.01 s) before its offset
    auto e = make(layer(1.0f, 1.0f, 2.0f, 8, 1.0f));
    e.update_seconds(0.9);
    EXPECT_EQ(e.live_count(), 0);
    e.update_seconds(1.5);
    EXPECT_GT(e.live_count(), 0);
  }
}

TEST(particle_emitter, counts_periods_and_cycles_bound_what_is_born) {
  {  // emit_period 0: the whole count at once
    auto e = make(layer(1.0f, 1.0f, 0.0f, 5, 0.0f));
    e.update_seconds(0.02);
    EXPECT_EQ(e.live_count(), 5);
  }
  {  // count 0: never anything
    auto e = make(layer(1.0f, 0.0f, 0.0f, 0, 1.0f));
    for (double t = 0; t < 3; t += 0.1) e.update_seconds(t);
    EXPECT_EQ(e.live_count(), 0);
  }
  {  // one cycle: its particles die out and nothing follows
    auto e = make(layer(1.0f, 1.0f, 0.0f, 4, 0.5f));
    int most = 0;
    for (double t = 0; t < 3; t += 0.05) {
      e.update_seconds(t);
      most = std::max(most, e.live_count());
    }
    EXPECT_EQ(most, 4);
    EXPECT_EQ(e.live_count(), 0);
  }
  {  // endless: the live count stays at the cap
    auto e = make(layer(0.5f, 0.0f, 0.0f, 6, 1.0f));
    for (double t = 0; t < 5; t += 0.01) {
      e.update_seconds(t);
      ASSERT_LE(e.live_count(), 6);
    }
    EXPECT_GE(e.live_count(), 5);
  }
}

TEST(particle_emitter, a_time_earlier_than_the_last_changes_only_the_remembered_time) {
  auto e = make(layer(2.0f, 0.0f, 0.0f, 10, 0.5f));
  e.update_seconds(0.55);
  const auto before = births(e);
  e.update_seconds(0.3);
  EXPECT_EQ(births(e), before);
  EXPECT_DOUBLE_EQ(e.last_time(), 0.3);
}

}  // namespace
