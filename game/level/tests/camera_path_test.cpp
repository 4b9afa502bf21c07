/*
 * Checks that camera paths are read from props text and sampled by time. Malformed sections must
 * throw camera_path_error, while a sound one must give poses that hit its keys and wrap round
 * after the last. The made-up cases go through parse; the last test reads the real configuration
 * from the mounted folder, so a bad edit there fails here too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/level/setup/camera_path.h"
#include "game/level/setup/game_camera.h"
#include "level_test_support.h"

namespace krel {
namespace {

using level_testing::parse;

TEST(camera_path, paths_that_cannot_be_timed_or_read_are_refused) {
  const char* bad[] = {
      "other { path ((0, 0,0,0, 0,0,1, 0), (1, 0,0,0, 0,0,1, 0)) }\n",           // no such section
      "menu_camera { fov 30 }\n",                                                // no path
      "menu_camera { path ((0, 0,0,0, 0,0,1)) }\n",                              // seven numbers
      "menu_camera { path ((0, 0,0,0, 0,0,1, \"x\"), (1, 0,0,0, 0,0,1, 0)) }\n",  // not a number
      "menu_camera { path ((0, 0,0,0, 0,0,1, 0)) }\n",                           // one key
      "menu_camera { path ((0.5, 0,0,0, 0,0,1, 0), (2, 0,0,0, 0,0,1, 0)) }\n",   // first key after 0
      "menu_camera { path ((0, 0,0,0, 0,0,1, 0), (0, 1,0,0, 0,0,1, 0)) }\n",     // two keys at one time
      "menu_camera { path ((0, 0,0,0, 0,0,1, 0), (2, 1,0,0, 0,0,1, 0), (1, 0,0,0, 0,0,1, 0)) }\n",
  };
  for (const char* text : bad) {
    try {
      read_camera_path(parse(text), L"menu_camera");
      // Reached only when the read returned instead of throwing; the text names the case that got
      // through.
      ADD_FAILURE() << text;
    } catch (const camera_path_error& e) {
      EXPECT_STREQ(e.what(), "Bad menu_camera");
    }
  }
  // An untimed path still poses a camera, never NaN.
  const camera_path empty;
  const camera_path_pose p = camera_path_at(empty, 3.0f);
  EXPECT_TRUE(std::isfinite(p.eye.x) && std::isfinite(p.target.z) && std::isfinite(p.roll));
  // Eye and target must differ, or the pose would have no direction to look in.
  EXPECT_NE(p.eye, p.target);
}

TEST(camera_path, the_pose_passes_through_every_key_and_loops) {
  const camera_path path = read_camera_path(
      parse("menu_camera { fov 40 znear 2 path ((0, 0,10,0, 0,0,5, 0), (2, 4,10,0, 0,0,5, 90),"
            " (4, 4,10,4, 0,0,5, 0), (6, 0,10,0, 0,0,5, 0)) }\n"),
      L"menu_camera");
  // The factor is pi / 180, so 40 degrees become about 0.698 radians.
  EXPECT_NEAR(path.fov, 40.0f * 0.017453292f, 1e-6f);
  EXPECT_EQ(path.znear, 2.0f);
  // The text gives no zfar, so this is the default.
  EXPECT_EQ(path.zfar, 200.0f);
  ASSERT_EQ(path.keys.size(), 4u);
  struct row {
    float seconds;
    D3DXVECTOR3 eye;
  };
  // The last key is at 6 s, so 8 s wraps to 8 - 6 = 2 and must give the eye of the second key
  // again.
  for (const row& r : {row{0.0f, {0, 10, 0}}, row{2.0f, {4, 10, 0}}, row{4.0f, {4, 10, 4}}, row{8.0f, {4, 10, 0}}}) {
    const camera_path_pose p = camera_path_at(path, r.seconds);
    EXPECT_NEAR(p.eye.x, r.eye.x, 1e-4f) << r.seconds;
    EXPECT_NEAR(p.eye.z, r.eye.z, 1e-4f) << r.seconds;
  }
  EXPECT_NEAR(camera_path_at(path, 2.0f).roll, 90.0f * 0.017453292f, 1e-5f);
}

class shipped_cameras : public level_testing::arena_fixture {};

TEST_F(shipped_cameras, every_camera_of_the_game_reads) {
  props::props_holder file = props::load_stream(L"level_config/camera_config.sp");
  ASSERT_TRUE(file);
  for (const wchar_t* name : {L"menu_camera", L"game_complete_camera"}) {
    const camera_path path = read_camera_path(*file, name);
    EXPECT_GE(path.keys.size(), 2u);
  }
  const game_camera play = load_camera(1.25f, false, L"level_config/");
  EXPECT_NE(play.c0, play.c1);
  const game_camera fixed = load_camera(1.25f, true, L"level_config/");
  // Equal ends mean the eye stays put whatever the bat does.
  EXPECT_EQ(fixed.c0, fixed.c1);
}

}  // namespace
}  // namespace krel
