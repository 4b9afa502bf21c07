// Particles drawn on a real device: blend types, placement, frame cells and
// the world matrix's scale.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/gfx/particles/particle_emitter.h"
#include "engine/gfx/particles/particle_system.h"
#include "particle_support.h"

namespace {

using krel::camera_matrices;

// Looking down +z from the origin, one unit of x and y fills half the
// 32-pixel back buffer.
camera_matrices ortho_camera() {
  camera_matrices c;
  D3DXMatrixIdentity(&c.view);
  D3DXMatrixIdentity(&c.inverse_view);
  D3DXMatrixOrthoLH(&c.projection, 4.0f, 4.0f, 0.1f, 100.0f);
  c.view_projection = c.projection;
  return c;
}

int channel(D3DCOLOR c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

void expect_near_colour(D3DCOLOR got, int r, int g, int b, const char* what) {
  EXPECT_NEAR(channel(got, 16), r, 3) << what;
  EXPECT_NEAR(channel(got, 8), g, 3) << what;
  EXPECT_NEAR(channel(got, 0), b, 3) << what;
}

// One particle at (x, y, 1), colour (1, 0.5, 0.25) at alpha 0.5, half
// extent 0.5 (a 8 x 8 pixel square), lasting long enough to stay put.
std::string one_particle(int material_id, float x, float y) {
  char text[512];
  std::snprintf(text, sizeof text,
                "layer { length 100.0 offset 0.0 particle_count 1 emit_period 0.0 emit_position 2 "
                "p0 (%g, %g, 1.0) scale (0.0, 0.0) initial_scale (0.5, 0.5) orient_type 3 material_id %d "
                "color ((1.0, 0.5, 0.25, 0.5), (1.0, 0.5, 0.25, 0.5), (1.0, 0.5, 0.25, 0.5)) }",
                x, y, material_id);
  return text;
}

TEST_F(particle_device_test, each_blend_type_mixes_one_particle_with_the_background_where_it_stands) {
  struct row {
    int material_id;
    int r, g, b;  // over a background of 128 grey
  };
  const row rows[] = {
      {0, 191, 128, 96},   // alpha: c a + d (1 - a)
      {1, 255, 191, 160},  // additive: c a + d
      {10, 191, 160, 143}, // screen: c a + d (1 - c a)
      {11, 64, 96, 112},   // darken: d (1 - c a)
  };
  for (const row& r : rows) {
    const std::wstring name = L"blend" + std::to_wstring(r.material_id);
    add_effect(name, one_particle(r.material_id, 1.0f, 1.0f));
    krel::particle_handle h = particles->create(name, 0);
    ASSERT_TRUE(h);
    particles->update(krel::one_second / 10);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080u, 1.0f, 0);
    device->BeginScene();
    particles->render(ortho_camera(), -1);
    device->EndScene();
    // (1, 1) is pixel (24, 8); the quad covers 20..28 and 4..12.
    expect_near_colour(pixel(24, 8), r.r, r.g, r.b, krel::to_narrow(name).c_str());
    expect_near_colour(pixel(21, 5), r.r, r.g, r.b, "inside the quad's corner");
    expect_near_colour(pixel(8, 24), 128, 128, 128, "away from the particle");
    expect_near_colour(pixel(24, 14), 128, 128, 128, "below the quad");
    h.reset();
    particles->update(krel::one_second / 5);
  }
  EXPECT_EQ(particles->active_count(), 0u);
}

}  // namespace
