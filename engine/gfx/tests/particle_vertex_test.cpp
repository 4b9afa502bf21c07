// What the vertex writer puts into the buffer: frame cells, corners and the
// world matrix's scale.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gfx/particles/particle_buffers.h"
#include "engine/gfx/particles/particle_emitter.h"

namespace {

// One particle at rest at (1, 0, 0), half extent 0.5, showing frame 5 of a
// 4 x 2 sheet of 8 frames.
krel::particle_layer_def one_particle() {
  krel::particle_layer_def def;
  def.appearance = std::make_shared<krel::particle_appearance>();
  def.appearance->scale[0] = def.appearance->scale[1] = 0.5f;
  def.appearance->texture[0] = def.appearance->texture[1] = 13;  // 13 modulo 8 is cell 5
  def.emission = std::make_shared<krel::particle_emission>();
  def.emission->emit_position = 2;
  def.emission->p0[0] = 1;
  def.emission->initial_scale[0] = def.emission->initial_scale[1] = 0;
  def.timing = std::make_shared<krel::particle_timing>(krel::particle_timing{10.0f, 1.0f, 0.0f, 1, 0.0f});
  def.rendering = std::make_shared<krel::particle_rendering>();
  return def;
}

TEST(particle_vertices, a_frame_cell_and_the_world_scale_reach_the_corners) {
  const auto def = one_particle();
  krel::particle_rendering r;
  r.frame_cells[0] = 4, r.frame_cells[1] = 2;
  r.frames = 8;
  auto info = std::make_shared<krel::particle_render_info>(krel::make_particle_render_info(r, {}));
  krel::particle_emitter e(def, info, {});
  e.update_seconds(0.5);
  ASSERT_EQ(e.live_count(), 1);

  std::vector<krel::particle_vertex> v(4);
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  ASSERT_EQ(e.write_vertices(v.data(), 1, world), 1);
  // Corners 0..3: (-w, +h), (+w, +h), (+w, -h), (-w, -h); cell 5 is column 1, row 1.
  const float expected[4][4] = {{-0.5f, 0.5f, 0.25f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f},
                                {0.5f, -0.5f, 0.5f, 1.0f},  {-0.5f, -0.5f, 0.25f, 1.0f}};
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(v[c].position[0], 1.0f);
    EXPECT_FLOAT_EQ(v[c].corner[0], expected[c][0]) << c;
    EXPECT_FLOAT_EQ(v[c].corner[1], expected[c][1]) << c;
    EXPECT_FLOAT_EQ(v[c].uv[0], expected[c][2]) << c;
    EXPECT_FLOAT_EQ(v[c].uv[1], expected[c][3]) << c;
    EXPECT_FLOAT_EQ(v[c].corner[3], 1.0f);  // cos of no rotation
    EXPECT_EQ(v[c].color, 0xFFFFFFFFu);
  }

  // Scaled by 2: twice as far out and twice the size.
  D3DXMatrixScaling(&world, 2, 2, 2);
  e.write_vertices(v.data(), 1, world);
  EXPECT_FLOAT_EQ(v[0].position[0], 2.0f);
  EXPECT_FLOAT_EQ(v[1].corner[0], 1.0f);
  EXPECT_FLOAT_EQ(v[1].corner[1], 1.0f);
  EXPECT_EQ(e.write_vertices(v.data(), 0, world), 0);  // never more than there is room for
}

TEST(particle_vertices, orientation_types_spread_the_corners_over_their_planes) {
  krel::camera_matrices camera{};
  D3DXMatrixRotationY(&camera.inverse_view, 0.5f);
  camera.inverse_view._41 = 7;
  const D3DXMATRIX facing = krel::particle_orientation(0, camera);
  EXPECT_FLOAT_EQ(facing._41, 0.0f);  // the camera's frame without its place
  EXPECT_FLOAT_EQ(facing._11, camera.inverse_view._11);
  EXPECT_FLOAT_EQ(krel::particle_orientation(9, camera)._13, camera.inverse_view._13);
  const D3DXMATRIX x_y = krel::particle_orientation(3, camera);
  EXPECT_TRUE(x_y == krel::particle_orientation(4, camera));
  EXPECT_FLOAT_EQ(x_y._11, 1.0f);
  EXPECT_FLOAT_EQ(krel::particle_orientation(2, camera)._23, 1.0f);  // corner y runs along z
  EXPECT_FLOAT_EQ(krel::particle_orientation(1, camera)._13, 1.0f);  // corner x runs along z
  EXPECT_EQ(krel::particle_blend_code(1), 1);
  EXPECT_EQ(krel::particle_blend_code(10), 2);
  EXPECT_EQ(krel::particle_blend_code(11), 3);
  EXPECT_EQ(krel::particle_blend_code(2), 0);
}

}  // namespace
