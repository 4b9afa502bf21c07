// The quad batch on the real device: one draw per texture run, appends
// without overwriting, discard on wrap, exact pixels.
#include <gtest/gtest.h>

#include "engine/gfx/quads/quad_batch.h"
#include "quad_test_support.h"

namespace {

using krel::pixel_rect;
using krel::quad_batch;
using krel::tex_rect;

// The full texture in both directions, so on a solid texture each quad shows one flat colour.
constexpr tex_rect whole{0, 0, 1, 1};
constexpr UINT full = quad_batch::buffer_bytes;

class quad_batch_test : public quad_device_test {};

TEST_F(quad_batch_test, runs_split_on_texture_changes_and_untextured_quads_keep_their_own_run) {
  quad_batch batch(rdx.get(), igui);
  const auto red = textures->get(L"ff0000");
  const auto blue = textures->get(L"0000ff");
  clear_black();
  recorder->indexed_draws = 0;
  device->BeginScene();
  batch.begin();
  // An untextured quad first: it must not be drawn with the next quad's texture.
  batch.add_rect({0, 0, 8, 8}, {}, whole, 0xFF00FF00u);
  batch.add_rect({8, 0, 8, 8}, red, whole, 0xFFFFFFFFu);
  // A second get of the same name must compare equal to the red handle, so this quad joins the run
  // of the one before it: four quads, three draws.
  batch.add_rect({16, 0, 8, 8}, textures->get(L"ff0000"), whole, 0xFFFFFFFFu);  // same entry, same run
  batch.add_rect({24, 0, 8, 8}, blue, whole, 0xFFFFFFFFu);
  batch.end();
  device->EndScene();
  EXPECT_EQ(recorder->indexed_draws, 3);
  // One colour per 8-pixel column, compared without alpha. The index x / 8 stays inside the array
  // only while size is at most 32.
  const D3DCOLOR expected[4] = {0x00FF00, 0xFF0000, 0xFF0000, 0x0000FF};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const D3DCOLOR want = y < 8 ? expected[x / 8] : 0;
      ASSERT_EQ(pixel(x, y), want) << "at " << x << ", " << y;
    }
  // Runs append to the buffer without overwriting what was drawn.
  const std::vector<recorded_lock> locks = {
      {0, full, D3DLOCK_DISCARD}, {80, full - 80, D3DLOCK_NOOVERWRITE}, {240, full - 240, D3DLOCK_NOOVERWRITE}};
  // A quad takes 80 bytes, 4 vertices of 20. The green run ends at 80 and the two red quads at 80
  // + 160 = 240; each lock asks for the rest of the buffer. The blue run is closed by end, which
  // takes no further lock.
  EXPECT_EQ(recorder->vertex_locks, locks);
}

TEST_F(quad_batch_test, a_full_buffer_draws_and_starts_again_after_a_discard) {
  quad_batch batch(rdx.get(), igui);
  const auto red = textures->get(L"ff0000");
  recorder->indexed_draws = 0;
  device->BeginScene();
  batch.begin();
  // One draw must happen inside this loop, when the buffer fills, and the quads left over are
  // drawn by end. The x position wraps at 32, which changes nothing about the run.
  for (int i = 0; i < 129; ++i) batch.add_rect({i % 32, 0, 1, 1}, red, whole, 0xFFFFFFFFu);
  EXPECT_EQ(recorder->indexed_draws, 1);
  batch.end();
  device->EndScene();
  EXPECT_EQ(recorder->indexed_draws, 2);
  const std::vector<recorded_lock> locks = {{0, full, D3DLOCK_DISCARD}, {0, full, D3DLOCK_DISCARD}};
  EXPECT_EQ(recorder->vertex_locks, locks);
}

TEST_F(quad_batch_test, alternating_textures_draw_one_quad_each_and_an_empty_end_draws_nothing) {
  quad_batch batch(rdx.get(), igui);
  const auto a = textures->get(L"ff0000");
  const auto b = textures->get(L"00ff00");
  device->BeginScene();
  batch.begin();
  batch.end();
  EXPECT_EQ(recorder->indexed_draws, 0);
  batch.begin();
  batch.add_rect({0, 0, 4, 4}, a, whole, 0xFFFFFFFFu);
  batch.add_rect({4, 0, 4, 4}, b, whole, 0xFFFFFFFFu);
  batch.add_rect({8, 0, 4, 4}, a, whole, 0xFFFFFFFFu);
  batch.end();
  device->EndScene();
  // The texture of the first quad returns in the third, yet it is not merged with it: quads keep
  // the order they were added in, so a, b, a costs three draws.
  EXPECT_EQ(recorder->indexed_draws, 3);
}

TEST_F(quad_batch_test, a_refused_lock_at_begin_drops_the_frame_and_the_next_frame_draws) {
  quad_batch batch(rdx.get(), igui);
  const auto red = textures->get(L"ff0000");
  clear_black();
  device->BeginScene();
  // Set before begin, because begin takes the first lock.
  recorder->fail_vertex_locks = true;
  batch.begin();
  // More quads than the 129 that wrap the buffer in the test above, so a dropped frame must stay
  // dropped past the point of a wrap.
  for (int i = 0; i < 200; ++i) batch.add_rect({0, 0, 8, 8}, red, whole, 0xFFFFFFFFu);
  batch.end();
  EXPECT_EQ(recorder->indexed_draws, 0);
  EXPECT_TRUE(logs.has("error", "quad_batch: cannot lock the vertex buffer"));
  EXPECT_EQ(pixel(1, 1), 0u);
  recorder->fail_vertex_locks = false;
  batch.begin();
  batch.add_rect({0, 0, 8, 8}, red, whole, 0xFFFFFFFFu);
  batch.end();
  device->EndScene();
  EXPECT_EQ(recorder->indexed_draws, 1);
  EXPECT_EQ(pixel(1, 1), 0xFF0000u);
}

TEST_F(quad_batch_test, the_vertex_buffer_follows_device_loss_and_reset) {
  quad_batch batch(rdx.get(), igui);
  // Called on the batch directly; the device itself is never lost here.
  batch.device_lost();
  batch.begin();  // no buffer: nothing locked, nothing drawn
  batch.add_rect({0, 0, 8, 8}, {}, whole, 0xFFFFFFFFu);
  batch.end();
  EXPECT_EQ(recorder->indexed_draws, 0);
  batch.device_reset();
  clear_black();
  device->BeginScene();
  batch.begin();
  batch.add_rect({0, 0, 8, 8}, {}, whole, 0xFF808080u);
  batch.end();
  device->EndScene();
  EXPECT_EQ(recorder->indexed_draws, 1);
  EXPECT_EQ(pixel(3, 3), 0x808080u);
}

}  // namespace
