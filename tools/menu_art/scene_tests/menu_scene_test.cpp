// The menu's two scenes as the menu shows them: the built level files with
// their scenery, under their flying cameras from camera_config.sp, fill the
// view at every stage of the loop with nothing falling back to an error
// resource. With ZENTAVIK_MENU_SHOTS set to a folder the frames are saved
// there as PNGs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/props/props_loader.h"
#include "engine/core/paths.h"
#include "engine/gfx/cameras/look_at_camera.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/resources/resource_list.h"
#include "engine/gfx/loaders/skin_mesh_entry.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "engine/gfx/testing/run_folder_device.h"
#include "game/level/level_file.h"
#include "game/level/scene/level_scene.h"
#include "game/level/setup/camera_path.h"
#include "game/play/arena/arena.h"
#include "port/d3dx9.h"

namespace krel {
namespace {

constexpr int k_width = 640, k_height = 480;
// filled() compares only the low 24 bits with this, so the alpha byte plays no part.
constexpr D3DCOLOR k_clear = 0x000000u;

// A time_stamp counts 2^32 units to the second: seconds(0.5) is 2147483648.
time_stamp seconds(double s) { return static_cast<time_stamp>(s * 4294967296.0); }

class menu_scenes : public krel::testing::run_folder_device_test {
 protected:
  void SetUp() override {
    open_run_folder(k_width, k_height);
    // A skip or fatal failure inside open_run_folder returns only from that call, so it has to be
    // checked before the device and resources are used.
    if (IsSkipped() || HasFatalFailure()) return;
    particles = std::make_unique<particle_manager>(dx.get(), resources->effects.get(), resources->textures.get(),
                                                   materials.get());
    resource_list list;
    read_resource_list(L"config/preload.txt", list);
    // Only entries of kind 'p' are particle files; they are registered under the bare stem of
    // their name.
    for (const auto& e : list)
      if (e.kind == 'p') particles->load_file(path_stem(e.name), L"config/particle/" + e.name);
    particles->load_files(L"config/effect/*.sp");
  }
  void TearDown() override {
    // The arena holds a pointer to the particle manager, and both were given the device and
    // resources, so they go in this order and before the run folder closes. Left to the fixture's
    // destructor, they would outlive it.
    scene.reset();
    particles.reset();
    close_run_folder();
  }

  // The level as the menu builds it: an arena holding the level's scene.
  void build(const wchar_t* file) {
    level_data level;
    // A failed ASSERT leaves only build, which is why the tests check HasFatalFailure straight
    // after calling it.
    ASSERT_TRUE(read_level_archive(level, std::wstring(L"data/level/") + file + L".lev"));
    play::arena_context c;
    c.device = dx.get();
    c.materials = materials.get();
    c.resources = resources.get();
    c.particles = particles.get();
    scene = std::make_unique<play::arena>(c);
    level_build_context b;
    b.level = &level;
    b.static_meshes = resources->static_meshes.get();
    b.skin_meshes = resources->skin_meshes.get();
    b.textures = resources->textures.get();
    b.materials = materials.get();
    b.particles = particles.get();
    build_level_scene(b, {}, *scene);
    scene->start(0);
    // Without a minimum count the loop below would pass on an empty scene.
    ASSERT_GT(scene->scene_items.size(), 20u);
    // Items are compared by pointer with the __default material, so one that ended up with it is
    // reported.
    const material* fallback = materials->get(L"__default");
    for (const auto& item : scene->scene_items) {
      EXPECT_NE(item->mesh.get(), nullptr);
      EXPECT_NE(item->item_material, fallback);
    }
  }

  camera_path path(const wchar_t* name) {
    props::props_holder cameras = props::load_stream(L"config/camera_config.sp");
    EXPECT_TRUE(cameras);
    return read_camera_path(*cameras, name);
  }

  // Clip planes and field of view come from the path itself; only the aspect ratio, 640 / 480,
  // belongs to the test.
  void camera_at(const camera_path& p, float at, camera_matrices& out) {
    const camera_path_pose pose = camera_path_at(p, at);
    look_at_camera cam;
    cam.init(p.znear, p.zfar, float(k_width) / float(k_height), p.fov);
    cam.eye = pose.eye;
    cam.target = pose.target;
    cam.roll = pose.roll;
    cam.matrices(out);
  }

  // Runs the particles up to the moment, then draws the frame the menu draws.
  void draw(const camera_matrices& cam, float until, const std::function<void()>& model = {}) {
    // Particle time starts again from 0 on each call and advances in steps of a tenth of a second,
    // so each frame shows the particles after the same run-up, whatever the camera's time.
    for (float t = 0; t <= until; t += 0.1f) particles->update(seconds(t));
    IDirect3DDevice9* d = gpu.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, k_clear, 1.0f, 0);
    d->BeginScene();
    // Scenery first, then the optional model, and the particles last, over what has already been
    // drawn.
    scene->draw_scene_items(cam);
    if (model) model();
    particles->render(cam, -1);
    d->EndScene();
  }

  void save(const std::string& name) {
    krel::testing::save_back_buffer_to(gpu.device, "ZENTAVIK_MENU_SHOTS", name.c_str());
  }

  // Share of sampled pixels that are not the clear colour.
  float filled() {
    // Every eighth pixel each way makes 80 x 60 = 4800 samples. The total is counted in the loop
    // header, so clear pixels are included in it.
    int n = 0, all = 0;
    for (int y = 0; y < k_height; y += 8)
      for (int x = 0; x < k_width; x += 8, ++all)
        if ((gpu.pixel(x, y) & 0xFFFFFFu) != k_clear) ++n;
    return float(n) / float(all);
  }

  std::unique_ptr<particle_manager> particles;
  std::unique_ptr<play::arena> scene;
};

// The last key's time is taken as the length of the loop and split in six: a 60 second loop would
// be looked at after 0, 10, 20, 30, 40 and 50 seconds.
TEST_F(menu_scenes, the_background_fills_the_view_all_round_the_menu_cameras_loop) {
  build(L"menuBackground");
  if (HasFatalFailure()) return;
  const camera_path p = path(L"menu_camera");
  const float loop = p.keys.back().time;
  for (int k = 0; k < 6; ++k) {
    camera_matrices cam;
    const float t = loop * float(k) / 6.0f;
    camera_at(p, t, cam);
    draw(cam, 2.0f);
    save("menu_background_" + std::to_string(k) + ".png");
    EXPECT_GT(filled(), 0.5f) << "at " << t << " s";
  }
  // Checked after the frames, so fallbacks logged while drawing are caught as well as those from
  // building the scene.
  EXPECT_TRUE(logs.find("resource", "creating error-mesh").empty());
  EXPECT_FALSE(logs.has("resource", "Returning err_texture"));
}

// The characters are not part of the level scene: the test loads their skinned mesh itself and
// draws it through draw's callback, between scenery and particles.
TEST_F(menu_scenes, the_finished_scene_shows_the_winners_under_the_circling_camera) {
  build(L"menuGameFinished");
  if (HasFatalFailure()) return;
  skin_mesh_handle model = resources->skin_meshes->get(L"bat/game_completion_chars", 0);
  ASSERT_NE(model.get(), nullptr);
  EXPECT_FALSE(logs.has("resource", "Returning the error skin mesh"));
  const material* skin = materials->get(L"skin.skin_tex0");
  texture_handle texture = resources->textures->get(L"bat");
  D3DXMATRIX world;
  // Half a turn about the vertical axis.
  D3DXMatrixRotationY(&world, D3DX_PI);
  const camera_path p = path(L"game_complete_camera");
  const float loop = p.keys.back().time;
  std::vector<D3DXMATRIX> palette;
  for (int k = 0; k < 4; ++k) {
    camera_matrices cam;
    // Quarter steps of the loop, shifted by 0.7 s so that no sample falls on the very start.
    const float t = loop * float(k) / 4.0f + 0.7f;
    camera_at(p, t, cam);
    // The bones are posed for the same moment as the camera, and before draw, whose callback reads
    // the palette by reference.
    skin_mesh::compute_palette(model, t, palette);
    draw(cam, 2.0f, [&] { skin_mesh::draw(cam, dx.get(), world, skin->effect, palette, model, texture); });
    save("menu_finished_" + std::to_string(k) + ".png");
    EXPECT_GT(filled(), 0.5f) << "at " << t << " s";
    // The winners stand in the middle of the picture.
    int middle = 0;
    // The middle third each way, every fourth pixel: 54 x 40 = 2160 samples, of which the test
    // wants more than 300, about 14%.
    for (int y = k_height / 3; y < k_height * 2 / 3; y += 4)
      for (int x = k_width / 3; x < k_width * 2 / 3; x += 4) middle += (gpu.pixel(x, y) & 0xFFFFFFu) != k_clear;
    EXPECT_GT(middle, 300);
  }
  EXPECT_FALSE(logs.has("resource", "Returning err_texture"));
}

}  // namespace
}  // namespace krel
