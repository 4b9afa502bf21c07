// A skinned mesh inside the GUI: its material reaches the effect before the
// mesh is drawn, and its camera is moved onto its screen position.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/gfx/gui/gui_mesh_item.h"
#include "engine/gfx/materials/material.h"
#include "engine/gfx/skin/mesh_hierarchy.h"
#include "engine/gfx/skin/skin_mesh_loader.h"
#include "gui_device_fixture.h"

namespace {

using namespace krel;

class gui_mesh_item_test : public gui_device_test {};

TEST_P(gui_mesh_item_test, material_is_applied_before_the_mesh_draws) {
  // Binary mode keeps the bytes as stored, with no line-ending translation before they reach the
  // loader.
  std::ifstream in(KREL_TEST_DATA_DIR "/skin_mesh/two_bone.x", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string x = text.str();
  auto* b = reinterpret_cast<const std::uint8_t*>(x.data());
  auto hierarchy = load_mesh_hierarchy({b, b + x.size()}, device);
  ASSERT_TRUE(hierarchy);
  skin_mesh_entry* entry = make_skin_mesh_entry(*hierarchy, dx.get(), 0, 0);
  ASSERT_NE(entry, nullptr);
  resource_entry<skin_mesh_entry> slot{resource_key{0, L"two_bone"}, entry};

  effect_loader probes(dx.get(), to_wide(KREL_TEST_DATA_DIR "/shader/"), L".fx");
  effect_cache probe_cache(dx.get(), &probes);
  material m;
  m.effect = probe_cache.get(L"material_probe");
  ASSERT_NE(m.effect.get(), nullptr);
  // 0.75 is exact in binary floating point, so the value read back from the effect can be compared
  // with plain equality.
  m.floats = {{"scale", 0.75f}};

  camera_matrices camera;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  camera_matrices::set(camera, identity, identity, identity);
  gui_begin_frame(*gui, 0);
  // This only queues the item; drawing waits for gui_end_frame, so the material, the slot and the
  // entry must all stay alive until then.
  gui_queue_mesh_item({width / 2, height / 2}, *gui, camera, 2.0f, &m, {}, skin_mesh_handle(&slot), 0.0f, false, 1.0f);
  ASSERT_EQ(gui->quad_queue.size(), 1u);
  device->BeginScene();
  gui_end_frame(*gui, true);
  device->EndScene();
  float scale = 0;
  // Reading the parameter back from the effect itself shows that the material's value got there
  // during the frame.
  m.effect->GetFloat("scale", &scale);
  EXPECT_EQ(scale, 0.75f);
  // The queued item refers to the entry through its handle, so it has to go before the entry is
  // released on the next line.
  gui_begin_frame(*gui, 0);  // destroys the item
  release_skin_mesh_entry(entry);
}

TEST_P(gui_mesh_item_test, screen_matrix_puts_the_camera_origin_on_the_pixel) {
  camera_matrices source, moved;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  camera_matrices::set(source, identity, identity, identity);
  // A quarter of the way across and down is pixel (256, 192) at 1024 x 768. In clip space x = 2 *
  // 0.25 - 1 = -0.5, and y = 1 - 2 * 0.25 = 0.5 because clip y points up.
  screen_matrix(moved, source, static_cast<float>(width) / 4, static_cast<float>(height) / 4, width, height);
  D3DXVECTOR3 origin(0, 0, 0);
  D3DXVECTOR4 clip;
  // This transform does not divide by w, so the checks below compare raw clip coordinates.
  D3DXVec3Transform(&clip, &origin, &moved.view_projection);
  EXPECT_FLOAT_EQ(clip.x, -0.5f);
  EXPECT_FLOAT_EQ(clip.y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(sizes, gui_mesh_item_test, ::testing::Values(screen_size{1024, 768}),
                         [](const ::testing::TestParamInfo<screen_size>& info) {
                           // Names each instance after its size, here 1024x768; sizes added to the
                           // list must differ, since test names have to be unique.
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
