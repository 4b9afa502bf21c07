// The built content on a real device: a real level from the game camera with
// its bat and first ball, and the trophy shelf with all 14 trophies. With
// ZENTAVIK_LEVEL_SHOTS set to a folder the frames are saved there as PNGs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/props/props_loader.h"
#include "engine/core/string_table.h"
#include "engine/gfx/gui/member_delegate.h"
#include "engine/gfx/loaders/skin_mesh_entry.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "engine/gfx/testing/run_folder_device.h"
#include "game/achievements/achievement_dialog.h"
#include "game/gui/ingame_gui.h"
#include "game/level/level_file.h"
#include "game/level/setup/game_camera.h"
#include "game/level/setup/level_setup.h"
#include "game/play/ball/ball.h"
#include "game/play/ball/ball_type.h"
#include "game/play/draw/draw_with_effect.h"
#include "level_test_support.h"
#include "port/d3dx9.h"

namespace krel {
namespace {

using level_testing::seconds;

// A 4:3 picture, the same shape as the 1024 by 768 space the trophy places are given in.
constexpr int k_width = 640, k_height = 480;
constexpr D3DCOLOR k_clear = 0x0A081Cu;

class level_shots : public krel::testing::run_folder_device_test {
 protected:
  void SetUp() override { open_run_folder(k_width, k_height); }
  // The field and the gui are built on the device's resources, so they go before the run folder is
  // closed. The string table is global and is cleared to keep one test's strings out of the next.
  void TearDown() override {
    field.reset();
    gui.reset();
    close_run_folder();
    string_table_clear();
  }

  void save(const char* name) { krel::testing::save_back_buffer_to(gpu.device, "ZENTAVIK_LEVEL_SHOTS", name); }

  // Draws the items of one layer in their scene_items order; the order between layers is left to
  // the caller.
  void draw_items(const camera_matrices& cam, int layer) {
    for (const auto& item : field->scene_items)
      if (item->layer == layer)
        play::draw_with_effect(cam, item->world, item->item_material, item->mesh.get(), item->texture.get());
  }

  // Called back by gui_run_frame through the delegate, so dialog and mask must be set before
  // gui_frame runs.
  void on_gui(gui_context&) { dialog->draw(*gui, mask); }

  // Runs one whole gui frame. The dialog draws itself into the gui between begin and run, and
  // gui_end_frame then emits the result, which is why that call sits inside both the scene and the
  // batch.
  void gui_frame() {
    gui->gui.viewport_width = k_width;
    gui->gui.viewport_height = k_height;
    gui_begin_frame(gui->gui, 0);
    gui_run_frame(gui->gui, {}, member_delegate::bind<&level_shots::on_gui>(this));
    IDirect3DDevice9* d = gpu.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, k_clear, 1.0f, 0);
    d->BeginScene();
    gui->batch.begin();
    gui_end_frame(gui->gui, false);
    gui->batch.end();
    d->EndScene();
  }

  // Counts grid samples that differ from the clear colour, with x1 and y1 excluded. The mask drops
  // alpha, so only the colour is compared. From 100 to 540 and 100 to 460 in steps of 20 there are
  // 22 * 18 = 396 samples.
  int coloured(int x0, int y0, int x1, int y1, int step) {
    int n = 0;
    for (int y = y0; y < y1; y += step)
      for (int x = x0; x < x1; x += step)
        if ((gpu.pixel(x, y) & 0xFFFFFFu) != k_clear) ++n;
    return n;
  }

  std::unique_ptr<play::arena> field;
  std::unique_ptr<ingame_gui> gui;
  std::unique_ptr<achievement_dialog> dialog;
  // One bit per trophy: 1 << 3 stands for trophy 3 alone.
  int mask = 0;
};

TEST_F(level_shots, a_real_level_from_the_game_camera) {
  level_data level;
  load_level_file(level, L"data/" + level_file_name(1));
  props::props_holder class_file = props::load_stream(L"config/brick_config.sp");
  ASSERT_TRUE(class_file);
  play::brick_class_map classes;
  play::load_brick_classes(*class_file, classes, nullptr);

  play::arena_context c;
  c.device = dx.get();
  c.materials = materials.get();
  c.resources = resources.get();
  c.config_folder = L"config/";
  level_build_context scene;
  // The build context holds plain pointers, so the level and the resources must outlive the
  // set_up_level call.
  scene.level = &level;
  scene.static_meshes = resources->static_meshes.get();
  scene.skin_meshes = resources->skin_meshes.get();
  scene.textures = resources->textures.get();
  scene.materials = materials.get();
  field = set_up_level(c, scene, classes, load_bat_model(*resources, *materials), seconds(0.5));
  // A brick whose class is unknown is left out of the arena, so equal counts prove that each class
  // name was found.
  ASSERT_EQ(field->bricks.size(), level.bricks.size());
  ASSERT_FALSE(field->bricks.empty());

  props::props_holder ball_file = props::load_stream(L"config/ball_config.sp");
  ASSERT_TRUE(ball_file);
  play::ball_config names;
  play::read_ball_config(*ball_file, names);
  // Reading the config gives only names; this step turns them into loaded resources before a ball
  // can use them.
  auto type = std::make_shared<play::ball_type>(play::resolve_ball_type(names, *resources, *materials));
  new_ball(*field, type, seconds(0.5));
  field->player_bat->position = 0.4f;

  game_camera camera = load_camera(float(k_width) / float(k_height), false);
  // The camera slides with the bat, so it takes the same 0.4 along its path.
  camera.t = field->player_bat->position;
  camera_matrices cam;
  game_camera_matrices(camera, cam);
  // Only 0.001 s after the start at 0.5, so the bat and the ball have hardly moved when the
  // picture is taken.
  field->update(cam, seconds(0.501));

  IDirect3DDevice9* d = gpu.device;
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, k_clear, 1.0f, 0);
  d->BeginScene();
  play::render_context context{&cam, dx.get()};
  // Drawing order matters here: the plain ground comes first, then the shadows that fall on it,
  // then the solid things, and the gloss and the shadow layer last, over what is already there.
  draw_items(cam, surrounding_layer_plain);
  draw_items(cam, surrounding_layer_kind7);
  for (const auto& b : field->balls) b->draw_shadow(cam);
  field->player_bat->draw_shadow(cam);
  for (const auto& b : field->balls) b->draw(cam);
  for (const auto& b : field->bricks) b->draw(context);
  const play::bat& bt = *field->player_bat;
  ASSERT_NE(bt.model.skin.get(), nullptr);
  skin_mesh::draw(cam, dx.get(), bt.world_matrix(), bt.model.skin_material->effect, bt.palette, bt.model.skin,
                  bt.model.texture);
  for (const auto& b : field->balls) b->draw_gloss(cam);
  draw_items(cam, surrounding_layer_shadow);
  d->EndScene();
  save("level_from_game_camera.png");

  // Everything the level names loaded (the arena's own pictures are play's).
  const material* fallback = materials->get(L"__default");
  for (const auto& item : field->scene_items) {
    EXPECT_NE(item->mesh.get(), nullptr);
    EXPECT_NE(item->texture.get(), nullptr);
    EXPECT_NE(item->item_material, fallback);
  }
  for (const auto& b : field->bricks) {
    EXPECT_NE(b->static_mesh.get(), nullptr);
    EXPECT_NE(b->texture.get(), nullptr);
    EXPECT_NE(b->brick_material, fallback);
  }
  // The pointer checks above would pass if a failed load handed back an error mesh, so the log is
  // searched as well.
  EXPECT_TRUE(logs.find("resource", "creating error-mesh").empty());
  // The floor fills the middle of the picture; the bricks stand in its upper
  // half and the bat near the bottom.
  EXPECT_GT(coloured(100, 100, 540, 460, 20), 200);
  // The bat's strip gives 24 * 9 = 216 samples, of which more than 30 must be drawn on.
  EXPECT_GT(coloured(200, 380, 440, 470, 10), 30);
}

TEST_F(level_shots, the_trophy_shelf_with_every_trophy) {
  gui = std::make_unique<ingame_gui>(dx.get(), *resources->textures, resources->effects->get(L"igui"));
  props::props_holder lang = props::load_stream(L"config/lang.sp");
  ASSERT_TRUE(lang);
  // The strings go in before the tables so that the trophy names can resolve; one left at
  // "missing" fails below.
  string_table_load(*lang);
  gui->load_tables(resources->textures.get(), resources->skin_meshes.get(), materials.get());
  for (const achievement_def& a : gui->achievements) {
    EXPECT_NE(a.model.get(), nullptr) << a.id;
    EXPECT_NE(a.name, L"missing") << a.id;
  }
  dialog = std::make_unique<achievement_dialog>(achievement_cues{}, gui.get(), nullptr);
  dialog->reset(0);
  dialog->update(seconds(1));
  // Sets the lowest achievement_count bits; for 14 trophies that is 0x3FFF.
  mask = (1 << achievement_count) - 1;
  gui_frame();
  save("trophy_shelf.png");
  EXPECT_FALSE(logs.has("resource", "Load failed"));
  // Each trophy stands at its shelf place.
  for (const achievement_def& a : gui->achievements) {
    // Places are given in a 1024 by 768 space, so (512, 384) lands on pixel (320, 240).
    const int x = a.x * k_width / 1024, y = a.y * k_height / 768;
    // The sampled box reaches 40 pixels above the place and only 4 below it, since a trophy stands
    // up from its place. It holds 10 * 11 = 110 samples.
    EXPECT_GT(coloured(x - 20, y - 40, x + 20, y + 4, 4), 5) << "trophy " << a.id;
  }

  // A presentation half way: the title, the name and the trophy large in
  // the middle over the darkened shelf.
  mask = 1 << 3;
  dialog->reset(0);
  dialog->present(seconds(0.5), 3);
  // The presentation began at 0.5 s, so 3.5 s is three seconds into it.
  dialog->update(seconds(3.5));
  gui_frame();
  save("achievement_presented.png");
  EXPECT_GT(coloured(280, 220, 360, 320, 4), 40);
}

}  // namespace
}  // namespace krel
