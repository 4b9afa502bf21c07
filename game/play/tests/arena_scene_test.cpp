// An arena drawn on a real device: rows of bricks of every class look, balls
// (plain, explosive, acid) with their shadows and highlights, and the bat,
// seen from behind the bat as the game camera sees the field. With
// ZENTAVIK_PLAY_SHOTS set to a folder the frame is also saved there as a PNG
// to look at.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/loaders/skin_mesh_entry.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "engine/gfx/testing/run_folder_device.h"
#include "game/play/arena/arena.h"
#include "game/play/draw/draw_with_effect.h"
#include "play_fixture.h"
#include "port/d3dx9.h"

namespace krel::play {
namespace {

using testing::seconds;

constexpr int k_width = 640, k_height = 480;

// Builds an arena from the game's own resource files and draws it on the device of the base class.
// build() must run before draw() or any use of field, and its callers must test HasFatalFailure()
// after it, since a failed ASSERT there leaves build() but not the test.
class arena_scene : public krel::testing::run_folder_device_test {
 protected:
  void SetUp() override { open_run_folder(k_width, k_height); }
  void TearDown() override {
    // The arena holds handles to meshes and textures, so it is destroyed while the device is still
    // open.
    field.reset();
    close_run_folder();
  }

  std::shared_ptr<brick> brick_of(const std::wstring& mesh, const std::wstring& mat, const std::wstring& tex,
                                  float x, float z, float half_x, float half_z) {
    brick_placement p;
    p.box.half = {half_x, 0.4f, half_z};
    // The centre is raised by the half height 0.4, so the box stands on y 0 and reaches 0.8.
    p.box.centre = {0.0f, 0.4f, 0.0f};
    D3DXMatrixTranslation(&p.placement, x, 0.0f, z);
    p.static_mesh = resources->static_meshes->get(L"brick/" + mesh, 0);
    p.brick_material = materials->get(mat);
    p.texture = resources->textures->get(tex, 0);
    p.cls = std::make_shared<brick_class>();
    auto b = std::make_shared<static_brick>(p, nullptr, nullptr);
    // A constructor has no shared pointer to its own object yet, so the brick's reference to
    // itself is set after make_shared.
    b->self = b;
    return b;
  }

  void build() {
    // The context is left empty, so this arena starts without device, resources or materials.
    // Tests that let the arena draw or create bonuses have to set those members themselves.
    arena_context c;
    field = std::make_unique<arena>(c);
    struct look {
      const wchar_t* mesh;
      const wchar_t* material;
      const wchar_t* texture;
      float half_x;
    };
    const look looks[] = {
        {L"block", L"brick.stone", L"brick/stone", 1.0f},      {L"rounded", L"brick.metal", L"brick/metal", 1.0f},
        {L"hexagon", L"brick.crystal", L"brick/crystal", 0.6f}, {L"block", L"brick.glass", L"brick/glass", 1.0f},
        {L"cross", L"brick.spinner", L"brick/spinner", 0.8f},   {L"plate", L"brick.stone", L"brick/cracked_stone", 1.0f},
    };
    for (int row = 0; row < 6; ++row)
      for (int col = 0; col < 7; ++col) {
        // The looks run diagonally. A column has six rows, so it shows all six looks once, and the
        // 42 bricks hold seven of each. Their centres span x -7.2 to 7.2 and z 14 to 21.
        const look& l = looks[(row + col) % 6];
        field->bricks.push_back(brick_of(l.mesh, l.material, l.texture, -7.2f + 2.4f * col, 14.0f + 1.4f * row,
                                         l.half_x, 0.5f));
      }
    // An animated brick in front of the rows, posed by the step.
    {
      brick_placement p;
      p.box.half = {1.0f, 0.4f, 0.5f};
      p.box.centre = {0.0f, 0.4f, 0.0f};
      D3DXMatrixTranslation(&p.placement, 1.2f, 0.0f, 12.0f);
      // An animated brick takes its shape from a skinned mesh, and its material is one made for
      // skinning.
      p.skinned_mesh = resources->skin_meshes->get(L"brick/pulsar", 0);
      p.brick_material = materials->get(L"skin.pulsar");
      p.texture = resources->textures->get(L"brick/pulsar_skin", 0);
      p.cls = std::make_shared<brick_class>();
      auto b = std::make_shared<animated_brick>(p, nullptr, nullptr);
      b->self = b;
      field->bricks.push_back(b);
    }
    // A long block resting across two below it.
    field->bricks.push_back(brick_of(L"long", L"brick.metal", L"brick/metal", -6.0f, 14.0f, 1.5f, 0.5f));
    // Stacking needs the full set of bricks, so it follows the last push. The long block spans x
    // -7.5 to -4.5 and overlaps the first two bricks of the front row, whose centres are at -7.2
    // and -4.8.
    field->stack_bricks();
    // Half a second into the level, so the animated brick is mid-beat.
    field->start(seconds(0.5));

    // The game's own ball configuration, every name resolved.
    props::props_holder ball_file = props::load_stream(L"config/ball_config.sp");
    ASSERT_TRUE(ball_file);
    ball_config names;
    read_ball_config(*ball_file, names);
    auto type = std::make_shared<ball_type>(resolve_ball_type(names, *resources, *materials));
    // A ball material equal to "__default" would mean that the configured name was not found, and
    // the picture would still show balls.
    ASSERT_NE(type->ball_material, materials->get(L"__default"));
    const vec2 at[3] = {{-1.5f, 5.0f}, {2.5f, 8.0f}, {-4.0f, 10.0f}};
    for (int i = 0; i < 3; ++i) {
      auto b = std::make_shared<ball>(at[i], vec2{0.0f, 1.0f}, 10.0f, type, nullptr);
      // The first ball stays plain, the second is explosive and the third acid, so one frame
      // covers the three looks.
      b->explosive = i == 1;
      b->acid = i == 2;
      field->add_ball(b);
    }

    bat_model model;
    model.skin = resources->skin_meshes->get(L"bat/simple_bat", 2);
    model.skin_material = materials->get(L"skin.skin_tex0");
    model.texture = resources->textures->get(L"bat", 0);
    // The bat borrows the shadow mesh and material from the ball type, so the ball configuration
    // must be resolved before this point.
    model.shadow_mesh = type->shadow_mesh;
    model.shadow_material = type->shadow_material;
    model.clips[0] = {0.0f, 2.25f};
    field->player_bat = std::make_shared<bat>(D3DXVECTOR3{-10.0f, 0.0f, 1.5f}, D3DXVECTOR3{10.0f, 0.0f, 1.5f},
                                              model, 0);
    field->player_bat->position = 0.45f;
    // A shot of each weapon on its way up the field.
    props::props_holder shots = props::load_stream(L"config/projectile_config.sp");
    ASSERT_TRUE(shots);
    const wchar_t* weapons[3] = {L"minigun", L"rocket", L"laser"};
    for (int i = 0; i < 3; ++i) {
      projectile_config pc;
      read_projectile_section(*shots, weapons[i], pc);
      auto t = std::make_shared<projectile_type>();
      projectile_type::load(*t, pc, resources.get(), materials.get());
      // projectile_type::load skips what it cannot fetch, and projectile::draw then draws nothing
      // without complaint; the check turns a silent gap into a failure.
      ASSERT_TRUE(t->mesh.get() != nullptr) << to_narrow(weapons[i]);
      shot_types.push_back(t);
      // The shots have no particle manager and are not started or updated, so they stay where they
      // are placed, at x -3, 0 and 3. They belong to the fixture and not to the arena, which
      // therefore cannot move them or collide them with bricks.
      shots_in_flight.push_back(std::make_shared<projectile>(t, vec2{-3.0f + 3.0f * float(i), 7.0f}, nullptr));
    }
    // One short step poses the skinned meshes; the balls barely move.
    field->update(camera(), seconds(0.501));
    // The step lasts 1 ms, in which a ball of speed 10 covers 0.01, far too little to reach a
    // brick. A destroyed brick here would mean that the scene itself was set up wrong.
    ASSERT_EQ(field->bricks_destroyed, 0);
  }

  // Behind and above the bat, looking up the field.
  static camera_matrices camera() {
    // The field of view, the eye and the target decide where things land on the screen, so the
    // pixel ranges in the first test depend on these numbers.
    const D3DXVECTOR3 eye{0.0f, 10.0f, -6.0f}, target{0.0f, 0.0f, 11.5f}, up{0.0f, 1.0f, 0.0f};
    D3DXMATRIX view, inverse, projection;
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    D3DXMatrixInverse(&inverse, nullptr, &view);
    D3DXMatrixPerspectiveFovLH(&projection, 0.95f, float(k_width) / float(k_height), 0.5f, 500.0f);
    camera_matrices c;
    camera_matrices::set(c, projection, view, inverse);
    return c;
  }

  // Draws the objects one by one instead of calling the arena's own drawing. Shadows come first so
  // that balls and bat cover them, and the gloss comes last, over balls already drawn.
  void draw() {
    IDirect3DDevice9* d = gpu.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(10, 8, 28), 1.0f, 0);
    d->BeginScene();
    const camera_matrices cam = camera();
    render_context context{&cam, dx.get()};
    for (const auto& b : field->balls) b->draw_shadow(cam);
    field->player_bat->draw_shadow(cam);
    for (const auto& b : field->balls) b->draw(cam);
    for (const auto& b : field->bricks) b->draw(context);
    const bat& bt = *field->player_bat;
    // The palette was posed by the update at the end of build(); without that step the skin would
    // have no current pose to draw.
    if (bt.model.skin.get() != nullptr && bt.model.skin_material != nullptr)
      skin_mesh::draw(cam, dx.get(), bt.world_matrix(), bt.model.skin_material->effect, bt.palette, bt.model.skin,
                      bt.model.texture);
    for (const auto& p : shots_in_flight) p->draw(cam);
    for (const auto& b : field->balls) b->draw_gloss(cam);
    d->EndScene();
  }

  std::unique_ptr<arena> field;
  std::vector<std::shared_ptr<const projectile_type>> shot_types;
  std::vector<std::shared_ptr<projectile>> shots_in_flight;
};

// Checks coarse areas of the picture rather than exact pixels, so small differences in rasterising
// do not fail it.
TEST_F(arena_scene, bricks_balls_and_the_bat_draw_from_the_game_camera) {
  build();
  if (HasFatalFailure()) return;
  draw();
  // Everything the scene names loaded: no fallback resources.
  EXPECT_FALSE(logs.has("resource", "err_texture"));
  EXPECT_FALSE(logs.has("resource", "creating error-mesh"));
  EXPECT_FALSE(logs.has("resource", "Load failed"));

  // The rows of bricks fill the band above the middle, the bat stands at
  // the bottom middle, and the corners show the clear colour.
  const D3DCOLOR clear = 0x0A081Cu;
  // The grid has 13 rows of 34 points, 442 in all, so at least 222 must differ from the clear
  // colour. Gaps between bricks are allowed for.
  int covered = 0, total = 0;
  for (int y = 150; y < 215; y += 5)
    for (int x = 150; x < 490; x += 10, ++total)
      if (gpu.pixel(x, y) != clear) ++covered;
  EXPECT_GT(covered, total / 2);
  int bat_pixels = 0;
  // Twenty-eight points along one line near the lower edge, of which more than 20 must hit the
  // bat.
  for (int x = 220; x < 360; x += 5)
    if (gpu.pixel(x, 440) != clear) ++bat_pixels;
  EXPECT_GT(bat_pixels, 20);
  EXPECT_EQ(gpu.pixel(5, 5), clear);
  EXPECT_EQ(gpu.pixel(k_width - 5, k_height - 5), clear);

  // The EXPECT checks above do not end the test, so the picture is saved even when one of them
  // fails, which is when it is most useful.
  krel::testing::save_back_buffer_to(gpu.device, "ZENTAVIK_PLAY_SHOTS", "arena_scene.png");
}

}  // namespace
}  // namespace krel::play

namespace krel::play {
namespace {

// Reads parameters back from the effect after set_material_params, once with specular off and once
// with it on.
TEST_F(arena_scene, a_class_without_specular_leaves_the_effects_other_settings) {
  auto b = brick_of(L"block", L"brick.stone", L"brick/stone", 0, 0, 1, 0.5f);
  ID3DXEffect* e = b->brick_material->effect.get();
  ASSERT_NE(e, nullptr);
  auto cls = std::make_shared<brick_class>();
  b->cls = cls;

  // The value 7 marks the parameter: if it is still there after the call, the class's power of 48
  // was not written.
  e->SetFloat("spec_power", 7.0f);
  cls->specular_enable = 0;
  cls->specular_power = 48.0f;
  b->set_material_params();
  // Starting at -1 means that a failed read cannot pass for the expected 0.
  INT enabled = -1;
  FLOAT power = 0;
  e->GetInt("spec_enable", &enabled);
  e->GetFloat("spec_power", &power);
  EXPECT_EQ(enabled, 0);
  EXPECT_EQ(power, 7.0f);

  // With specular on, the same call must now carry over the power and the colour that it held back
  // before.
  cls->specular_enable = 1;
  cls->specular_material[0] = 0.25f;
  b->set_material_params();
  D3DXVECTOR4 colour;
  e->GetInt("spec_enable", &enabled);
  e->GetFloat("spec_power", &power);
  e->GetVector("spec_material", &colour);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(power, 48.0f);
  EXPECT_EQ(colour.x, 0.25f);
}

}  // namespace
}  // namespace krel::play

namespace krel::play {
namespace {

// Covers the path that draw() in the fixture goes round: the arena itself draws here, in two calls
// inside one scene. With all other objects removed, lit pixels near the projected centre can come
// from the animated brick.
TEST_F(arena_scene, the_arena_draws_its_animated_bricks) {
  build();
  if (HasFatalFailure()) return;
  // Only the animated brick stays; the arena's own drawing must show it.
  field->bricks.remove_if([](const std::shared_ptr<brick>& b) { return dynamic_cast<animated_brick*>(b.get()) == nullptr; });
  ASSERT_EQ(field->bricks.size(), 1u);
  field->balls.clear();
  field->player_bat.reset();
  // build() made the arena without a device, so it gets one before its drawing calls.
  field->device = dx.get();
  IDirect3DDevice9* d = gpu.device;
  d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(10, 8, 28), 1.0f, 0);
  d->BeginScene();
  const camera_matrices cam = camera();
  field->draw_scene_items(cam);
  field->draw(cam);
  d->EndScene();

  D3DXVECTOR3 centre{1.2f, 0.4f, 12.0f}, projected;
  // The transform includes the divide by w, so x and y arrive in -1 to 1. The lines below map them
  // to pixels, with y turned over because screen rows count downwards.
  D3DXVec3TransformCoord(&projected, &centre, &cam.view_projection);
  const int cx = static_cast<int>((projected.x + 1.0f) * 0.5f * k_width);
  const int cy = static_cast<int>((1.0f - projected.y) * 0.5f * k_height);
  const D3DCOLOR clear = 0x0A081Cu;
  int lit = 0;
  for (int y = cy - 6; y <= cy + 6; y += 2)
    for (int x = cx - 12; x <= cx + 12; x += 2)
      if (gpu.pixel(x, y) != clear) ++lit;
  // The window has 7 rows of 13 points, 91 in all, and more than 40 must be lit; the brick need
  // not fill it.
  EXPECT_GT(lit, 40) << "at " << cx << "," << cy;
}

}  // namespace
}  // namespace krel::play

#include "game/play/bonus/bonus_carrier.h"
#include "game/play/bonus/bonus_kinds.h"
#include "game/play/bonus/create_bonus.h"
#include "game/play/effects/bonus_effect.h"

namespace krel::play {
namespace {

// Uses the arena's own draw for whole frames and reads complete pictures back, so that two frames
// can be compared pixel by pixel.
class carrier_scene : public arena_scene {
 protected:
  void frame() {
    IDirect3DDevice9* d = gpu.device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(10, 8, 28), 1.0f, 0);
    d->BeginScene();
    field->draw(camera());
    d->EndScene();
  }

  void save(const std::string& name) {
    krel::testing::save_back_buffer_to(gpu.device, "ZENTAVIK_PLAY_SHOTS", (name + ".png").c_str());
  }

  // The whole back buffer in one read-back, 0x00RRGGBB row by row.
  std::vector<D3DCOLOR> pixels() {
    std::vector<D3DCOLOR> out(static_cast<std::size_t>(k_width) * k_height, 0);
    IDirect3DSurface9* bb = nullptr;
    // GetBackBuffer adds a reference to the surface, which the Release below gives back whether or
    // not the lock succeeded.
    gpu.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DLOCKED_RECT lr{};
    if (bb != nullptr && SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
      for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
          D3DCOLOR c;
          // Rows are found through Pitch, which may be larger than four bytes times the width,
          // while the output is packed tightly.
          std::memcpy(&c, static_cast<const char*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
          // The top byte is undefined in an X8 format, so it is cleared; otherwise comparisons
          // with the clear colour or another frame could fail on equal colours.
          out[static_cast<std::size_t>(y) * k_width + x] = c & 0x00FFFFFFu;
        }
      bb->UnlockRect();
    }
    if (bb != nullptr) bb->Release();
    return out;
  }
};

// Here the constructor receives the resources through its context, unlike in build(), and has to
// load the icon by itself. The log is checked as well because a fallback resource would also give
// non-null handles.
TEST_F(carrier_scene, the_score_blob_counter_icon_loads_from_the_power_up_folder) {
  arena_context c;
  c.device = dx.get();
  c.resources = resources.get();
  c.materials = materials.get();
  field = std::make_unique<arena>(c);
  EXPECT_NE(field->blob_icon_texture.get(), nullptr);
  EXPECT_NE(field->blob_icon_mesh.get(), nullptr);
  EXPECT_FALSE(logs.has("resource", "err_texture"));
  EXPECT_FALSE(logs.has("resource", "Load failed"));
}

// Two parts share one arena: first a picture with a carrier of every kind, then the bat alone as a
// reference and once with each of five power-ups. Bricks and balls are removed so that they
// neither hide the carriers nor add pixels of their own.
TEST_F(carrier_scene, one_carrier_of_each_kind_and_the_bat_with_each_power_up) {
  build();
  if (HasFatalFailure()) return;
  // These must be set before create_bonus, which gets at the resources through the arena.
  field->device = dx.get();
  field->resources = resources.get();
  field->materials = materials.get();
  field->bricks.clear();
  field->balls.clear();
  const time_stamp now = field->now;
  const camera_matrices cam = camera();
  const D3DCOLOR clear = 0x0A081Cu;
  std::vector<vec2> places;
  for (int kind = 0; kind < bonus::kind_count; ++kind) {
    // Nine carriers go in a row, 2 apart, and rows are 3.5 apart. Kind 10 has column 1 and row 1,
    // so it stands at x -6, z 7.5.
    const vec2 at{-8.0f + 2.0f * static_cast<float>(kind % 9), 4.0f + 3.5f * static_cast<float>(kind / 9)};
    auto c = create_bonus(*field, kind, now, at);
    ASSERT_TRUE(c);
    ASSERT_NE(c->visual->skin_mesh.get(), nullptr) << bonus::kind_name(kind);
    ASSERT_NE(c->visual->skin_texture.get(), nullptr) << bonus::kind_name(kind);
    // Grown in and at rest, a third into its turn.
    c->creation_time = now - seconds(1.33);
    // With the last update at now and no velocity, the update below poses the carrier without
    // moving it from its place.
    c->last_update_time = now;
    c->velocity = {0.0f, 0.0f};
    c->update(now, {});
    field->carriers.push_back(c);
    places.push_back(at);
  }
  frame();
  save("carriers");
  const std::vector<D3DCOLOR> shot = pixels();
  for (std::size_t i = 0; i < places.size(); ++i) {
    // The places were stored in the order of the kinds, so the index also names the kind in the
    // message. The point is taken at height 1, and more than 20 of the 169 pixels around it must
    // be lit.
    D3DXVECTOR3 p{places[i].x, 1.0f, places[i].y}, s;
    D3DXVec3TransformCoord(&s, &p, &cam.view_projection);
    const int cx = static_cast<int>((s.x + 1.0f) * 0.5f * k_width);
    const int cy = static_cast<int>((1.0f - s.y) * 0.5f * k_height);
    int lit = 0;
    for (int y = cy - 6; y <= cy + 6; ++y)
      for (int x = cx - 6; x <= cx + 6; ++x)
        if (shot[static_cast<std::size_t>(y) * k_width + x] != clear) ++lit;
    EXPECT_GT(lit, 20) << bonus::kind_name(static_cast<int>(i));
  }

  // The bat alone, then with each power-up model at its bone.
  field->carriers.clear();
  frame();
  // The reference is taken with the same camera and bat and with no update in between, so later
  // differences come from the effect.
  const std::vector<D3DCOLOR> plain = pixels();
  for (int kind : {bonus::k_magnet, bonus::k_laser, bonus::k_rocket, bonus::k_minigun, bonus::k_score_magnet}) {
    // The carrier is made just to obtain its effect and is not added to the arena, so it does not
    // appear in the picture.
    const std::shared_ptr<bonus_effect> e = create_bonus(*field, kind, now, {0.0f, 5.0f})->effect();
    // Starting 0.4 s in the past lets one update show the effect well after its beginning.
    e->start(now - seconds(0.4));
    e->update(cam, now);
    // Assigning the list drops the effect of the previous round, so a picture shows one power-up
    // at a time.
    field->effects = {e};
    frame();
    save(std::string("bat_") + (bonus::kind_name(kind) + 9));  // past "bonus::k_"
    const std::vector<D3DCOLOR> with = pixels();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < with.size(); ++i) changed += with[i] != plain[i] ? 1 : 0;
    EXPECT_GT(changed, 30u) << bonus::kind_name(kind);
  }
}

}  // namespace
}  // namespace krel::play
