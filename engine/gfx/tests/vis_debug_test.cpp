// The debug overlay on a real device: its resources across a device reset,
// its unit circle, and queues that go nowhere while no overlay is installed.
#include <gtest/gtest.h>

#include "engine/gfx/debug/vis_debug.h"
#include "engine/gfx/gui/layout.h"
#include "gui_device_fixture.h"

namespace {

using vis_debug_test = gui_device_test;

TEST_P(vis_debug_test, box_and_sphere_follow_the_device_and_the_circle_closes) {
  const krel::effect_handle effect = effects->get(L"vis_debug", 1);
  ASSERT_NE(effect.get(), nullptr);
  EXPECT_NE(effect->GetTechniqueByName("shapes"), nullptr);  // our file, not the error effect
  krel::vis_debug overlay(dx.get(), effect, textures->get(L"000000"), textures->get(L"ffffff"));
  ASSERT_NE(overlay.box(), nullptr);
  ASSERT_NE(overlay.sphere(), nullptr);
  EXPECT_NE(overlay.font(), nullptr);
  EXPECT_EQ(overlay.box()->GetNumFaces(), 12u);
  // Seven stacks of seven slices: two caps of seven and five bands of fourteen.
  EXPECT_EQ(overlay.sphere()->GetNumFaces(), 84u);

  dx->notify_lost();
  EXPECT_EQ(overlay.box(), nullptr);
  EXPECT_EQ(overlay.sphere(), nullptr);
  ASSERT_TRUE(dx->reset_device());
  EXPECT_NE(overlay.box(), nullptr);
  EXPECT_NE(overlay.sphere(), nullptr);

  const auto& c = overlay.unit_circle();
  EXPECT_FLOAT_EQ(c.front().x, c.back().x);
  EXPECT_FLOAT_EQ(c.front().y, c.back().y);
  EXPECT_NEAR(c[12].x, 1.0f, 1e-5f);  // a quarter turn
  EXPECT_NEAR(c[12].y, 0.0f, 1e-5f);
  EXPECT_NEAR(c[24].y, -1.0f, 1e-5f);
}

TEST_P(vis_debug_test, queued_items_reach_only_an_installed_overlay) {
  const float red[4] = {1, 0, 0, 1};
  ASSERT_EQ(krel::vis_debug_slot(), nullptr);
  krel::vis_debug_queue_text(L"OUT OF ARENA!", red);
  krel::vis_debug_queue_circle(1, 2, 0.5f, red);

  krel::vis_debug_slot() = std::make_unique<krel::vis_debug>(dx.get(), effects->get(L"vis_debug", 1),
                                                             textures->get(L"000000"), textures->get(L"ffffff"));
  krel::vis_debug_queue_text(L"OUT OF ARENA!", red);
  krel::vis_debug_queue_circle(1, 2, 0.5f, red);
  const krel::vis_debug& overlay = *krel::vis_debug_slot();
  ASSERT_EQ(overlay.texts().size(), 1u);
  EXPECT_EQ(overlay.texts().front().text, L"OUT OF ARENA!");
  ASSERT_EQ(overlay.circles().size(), 1u);
  EXPECT_FLOAT_EQ(overlay.circles().front().z, 2.0f);
  EXPECT_FLOAT_EQ(overlay.circles().front().radius, 0.5f);
  krel::vis_debug_slot().reset();
}

INSTANTIATE_TEST_SUITE_P(sizes, vis_debug_test, ::testing::Values(screen_size{64, 64}));

}  // namespace
