/*
 * Checks what makes a level ready to play: the bat's rail found between the walls, the camera that
 * follows the bat, the new ball, and the names and play order of the level files. Most tests feed
 * one function with hand-made walls or props text; the last joins the steps through set_up_level
 * on a real arena. find_bat_rail changes the walls it is given, so what is left in the list is
 * part of the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <limits>

#include "game/level/scene/level_scene.h"
#include "game/level/setup/bat_rail.h"
#include "game/level/setup/game_camera.h"
#include "game/level/setup/level_setup.h"
#include "game/play/ball/ball.h"
#include "game/play/ball/ball_type.h"
#include "game/play/bonus/effect_bases.h"
#include "game/play/effects/bonus_effect.h"
#include "level_test_support.h"

namespace krel {
namespace {

using level_testing::parse;
using play::oriented_box;

// A clockwise outline 16 wide and 30 deep, so its four walls stand outside the field.
std::vector<oriented_box> rectangle_walls() {
  std::vector<oriented_box> walls;
  build_outline_walls({0, 0}, {{-8, 0}, {-8, 30}, {8, 30}, {8, 0}}, walls);
  return walls;
}

TEST(bat_rail, a_closed_rectangle_runs_between_the_inner_faces_and_opens_the_near_side) {
  std::vector<oriented_box> walls = rectangle_walls();
  const bat_rail rail = find_bat_rail(walls);
  // The near wall reaches down to z = -1; the rail is 1.5 in front of that.
  EXPECT_NEAR(rail.left_end.z, 0.5f, 1e-4f);
  EXPECT_NEAR(rail.right_end.z, 0.5f, 1e-4f);
  // The side wall's inner face is at x = -8 and the rail stops 0.05 short of it, at -7.95.
  EXPECT_NEAR(rail.left_end.x, -8.0f + 0.05f, 1e-3f);
  EXPECT_NEAR(rail.right_end.x, 8.0f - 0.05f, 1e-3f);
  EXPECT_EQ(rail.left_end.y, 0.0f);
  // The near wall, centred at -0.5, is taken out so that the field is open behind the bat. The
  // side walls are centred at 15 and the far one at 30.5.
  ASSERT_EQ(walls.size(), 3u);
  for (const auto& w : walls) EXPECT_GT(w.centre.y, 0.5f);
}

TEST(bat_rail, the_nearest_wall_on_each_side_wins_whatever_the_order) {
  // Outer walls first, then walls nearer the middle: a later touch that is
  // farther must not replace a nearer one, nor the other way round.
  std::vector<oriented_box> walls = rectangle_walls();
  // Centred at -5.5 with half width 0.5, its inner face is at -5, nearer than the rectangle's -8.
  walls.push_back(oriented_box::axis_aligned({-5.5f, 10.0f}, 0.5f, 12.0f));
  // Put in front of the list, this wall is met before the rectangle's farther one, while the left
  // one is met after it; both orders must give the nearer face.
  walls.insert(walls.begin(), oriented_box::axis_aligned({6.5f, 10.0f}, 0.5f, 12.0f));
  // Its inner face at -11.5 lies beyond the others and comes last, so taking the latest touch
  // would fail here.
  walls.push_back(oriented_box::axis_aligned({-12.0f, 10.0f}, 0.5f, 12.0f));
  const bat_rail rail = find_bat_rail(walls);
  EXPECT_NEAR(rail.left_end.x, -5.0f + 0.05f, 1e-3f);
  EXPECT_NEAR(rail.right_end.x, 6.0f - 0.05f, 1e-3f);
}

TEST(bat_rail, a_side_without_a_wall_is_refused) {
  std::vector<oriented_box> left_only{oriented_box::axis_aligned({-8.5f, 10.0f}, 0.5f, 12.0f)};
  const std::size_t before = left_only.size();
  EXPECT_THROW(find_bat_rail(left_only), bat_rail_error);
  // A refusal must leave the walls as they were, so nothing may be removed before both ends are
  // found.
  EXPECT_EQ(left_only.size(), before);
  std::vector<oriented_box> none;
  EXPECT_THROW(find_bat_rail(none), bat_rail_error);
}

// With row vectors the inverse view is the camera's own placement: its fourth row is the eye and
// its third the direction of sight.
D3DXVECTOR3 eye_of(const camera_matrices& m) { return {m.inverse_view._41, m.inverse_view._42, m.inverse_view._43}; }
D3DXVECTOR3 forward_of(const camera_matrices& m) {
  return {m.inverse_view._31, m.inverse_view._32, m.inverse_view._33};
}

TEST(game_camera, follows_the_bat_between_its_two_ends) {
  const props::props_composite root = parse(
      "game_camera { fov 60 zdist (1, 300) c0 (-4, 20, -10) c1 (4, 20, -10)\n"
      " t0 (-2, 0, 10) t1 (2, 0, 10) yaw (5, 5) }\n"
      "fixed_camera { c0 (0, 30, -5) c1 (0, 30, -5) t0 (0, 0, 12) t1 (0, 0, 12) }\n");
  game_camera cam = read_game_camera(root, 1.25f, false);
  EXPECT_NEAR(cam.fov, 60.0f * 0.017453292f, 1e-6f);
  EXPECT_EQ(cam.znear, 1.0f);
  EXPECT_EQ(cam.zfar, 300.0f);
  struct row {
    float t;
    D3DXVECTOR3 eye, target;
  };
  // At t = 0.25 the eye is at -4 + 0.25 * 8 = -2 and the target at -2 + 0.25 * 4 = -1.
  const row rows[] = {{0.0f, {-4, 20, -10}, {-2, 0, 10}}, {0.25f, {-2, 20, -10}, {-1, 0, 10}},
                      {1.0f, {4, 20, -10}, {2, 0, 10}}};
  for (const row& r : rows) {
    cam.t = r.t;
    camera_matrices m;
    game_camera_matrices(cam, m);
    const D3DXVECTOR3 eye = eye_of(m);
    EXPECT_NEAR(eye.x, r.eye.x, 1e-4f);
    EXPECT_NEAR(eye.y, r.eye.y, 1e-4f);
    EXPECT_NEAR(eye.z, r.eye.z, 1e-4f);
    D3DXVECTOR3 expected = r.target - r.eye;
    D3DXVec3Normalize(&expected, &expected);
    const D3DXVECTOR3 f = forward_of(m);
    // Both vectors have unit length, so a dot product of 1 means they point the same way.
    EXPECT_NEAR(D3DXVec3Dot(&f, &expected), 1.0f, 1e-5f);
    // The view takes the target onto the view axis in front of the eye.
    D3DXVECTOR3 in_view;
    D3DXVec3TransformCoord(&in_view, &r.target, &m.view);
    EXPECT_NEAR(in_view.x, 0.0f, 1e-3f);
    EXPECT_NEAR(in_view.y, 0.0f, 1e-3f);
    EXPECT_GT(in_view.z, 0.0f);
    D3DXMATRIX p;
    D3DXMatrixPerspectiveFovLH(&p, cam.fov, 1.25f, 1.0f, 300.0f);
    EXPECT_FLOAT_EQ(m.projection._11, p._11);
    EXPECT_FLOAT_EQ(m.projection._33, p._33);
  }
  // The fixed camera stands still wherever the bat is.
  game_camera fixed = read_game_camera(root, 1.25f, true);
  // fixed_camera names no fov and gets the default 70, not the 60 of game_camera.
  EXPECT_NEAR(fixed.fov, 70.0f * 0.017453292f, 1e-6f);
  camera_matrices a, b;
  fixed.t = 0.0f;
  game_camera_matrices(fixed, a);
  fixed.t = 1.0f;
  game_camera_matrices(fixed, b);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((&a.view._11)[i], (&b.view._11)[i]);
}

TEST(game_camera, missing_sections_give_the_defaults_and_never_nan) {
  const game_camera cam = read_game_camera(parse("other { fov 10 }\n"), 2.0f, false);
  EXPECT_EQ(cam.aspect, 2.0f);
  EXPECT_NEAR(cam.fov, 70.0f * 0.017453292f, 1e-6f);
  EXPECT_EQ(cam.c0, D3DXVECTOR3(0, 10, -10));
  EXPECT_EQ(cam.t1, D3DXVECTOR3(0, 0, 0));
  EXPECT_EQ(cam.znear, 0.5f);
  EXPECT_EQ(cam.zfar, 500.0f);
  // An eye on its target and an eye straight above it.
  for (const D3DXVECTOR3 target : {D3DXVECTOR3(0, 10, -10), D3DXVECTOR3(0, 0, -10)}) {
    game_camera odd = cam;
    odd.t0 = odd.t1 = target;
    camera_matrices m;
    game_camera_matrices(odd, m);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite((&m.view_projection._11)[i]));
  }
}

TEST(new_balls, start_near_the_bat_heading_away_within_an_eighth_turn) {
  auto type = std::make_shared<play::ball_type>();
  // Direction and speed vary from ball to ball, so many are drawn to try the limits.
  for (int i = 0; i < 200; ++i) {
    auto b = spawn_ball(nullptr, 0, 10.0f, 2.0f, type);
    EXPECT_EQ(b->position, play::vec2(2.0f, 2.0f));
    EXPECT_NEAR(std::hypot(b->direction.x, b->direction.y), 1.0f, 1e-5f);
    // The angle is taken from the negative y axis. The limit is pi / 8, or 22.5 degrees to either
    // side, which makes an eighth of a turn in all.
    EXPECT_LE(std::abs(std::atan2(b->direction.x, -b->direction.y)), 0.3926991f + 1e-5f);
    EXPECT_GE(b->speed, 10.0f);
    EXPECT_LE(b->speed, 12.0f);
  }
}

TEST(level_files, are_named_by_their_number_with_two_digits_at_least) {
  EXPECT_EQ(level_file_name(1), L"level/Level01.lev");
  EXPECT_EQ(level_file_name(80), L"level/Level80.lev");
  EXPECT_EQ(level_file_name(123), L"level/Level123.lev");
}

TEST(level_files, are_placed_in_the_order_of_play_by_their_name) {
  const std::vector<int> identity = {1, 2, 3, 4};
  // Places count from 1. File 3 is played at places 1 and 3 and gives 1, file 5 gives 4, and files
  // 2 and 4 are not played, which gives 0.
  const std::vector<int> shuffled = {3, 1, 3, 5};
  struct row {
    const std::vector<int>& sequence;
    const wchar_t* name;
    int place;
  } rows[] = {
      {identity, L"level/Level02.lev", 2},
      {identity, L"level/Level30.lev", 30},  // past the sequence a number is its file's
      {shuffled, L"level/Level03.lev", 1},   // the first place that plays it
      {shuffled, L"level/Level05.lev", 4},
      {shuffled, L"level/Level02.lev", 0},   // skipped by the sequence
      {shuffled, L"level/Level04.lev", 0},
      {identity, L"level/Level2.lev", 0},    // not a name the game makes
      {identity, L"level/Level02.lev.bak", 0},
      {identity, L"level/menuBackground.lev", 0},
      {identity, L"Level02.lev", 0},
      {identity, L"level/Level+2.lev", 0},
      {identity, L"", 0},
  };
  // Narrowing character by character is enough for the message, as the names in the table are
  // plain ASCII.
  for (const row& r : rows) EXPECT_EQ(level_place(r.sequence, r.name), r.place) << std::string(r.name, r.name + std::wcslen(r.name));
}

class level_set_up : public level_testing::arena_fixture {};

TEST_F(level_set_up, a_level_gets_its_bat_on_the_rail_and_a_new_ball) {
  level_data level;
  level.outlines.push_back({{{-8, 0}, {-8, 30}, {8, 30}, {8, 0}}});
  level_build_context scene;
  scene.level = &level;
  auto a = set_up_level(context(), scene, {}, play::bat_model{}, 0);
  ASSERT_TRUE(a->player_bat);
  EXPECT_NEAR(a->player_bat->left_end.x, -7.95f, 1e-3f);
  EXPECT_NEAR(a->player_bat->right_end.x, 7.95f, 1e-3f);
  EXPECT_EQ(a->walls.size(), 3u);
  // Set by hand so that the check below shows new_ball clearing it.
  a->player_bat->flags |= play::bat_frozen_bit;
  auto b = new_ball(*a, std::make_shared<play::ball_type>(), level_testing::seconds(1));
  ASSERT_EQ(a->balls.size(), 1u);
  EXPECT_EQ(a->balls.front(), b);
  EXPECT_EQ(a->player_bat->flags & play::bat_frozen_bit, 0);
  EXPECT_EQ(a->player_bat->clip, 0);
  // It waits on the bat for a click.
  ASSERT_EQ(a->effects.size(), 1u);
  EXPECT_EQ(a->effects.front()->group(), play::group_ball_on_bat);
  EXPECT_FALSE(a->effects.front()->is_finished());

  // The scene still points at this level, so the change is seen. Three points close with a slanted
  // edge from (8, 30) to (-8, 0), no wall stands at x = 8, and set_up_level lets the rail's error
  // through.
  level.outlines[0].points = {{-8, 0}, {-8, 30}, {8, 30}};
  EXPECT_THROW(set_up_level(context(), scene, {}, play::bat_model{}, 0), bat_rail_error);
}

}  // namespace
}  // namespace krel
