/*
 * Checks that the menu's camera loader returns usable paths and throws camera_path_error for the
 * rest, first on test files and then on the configuration in the run folder.
 */
#include <gtest/gtest.h>

#include "engine/core/testing/vfs_fixture.h"
#include "game/screens/menu/menu_arena.h"

namespace krel {
namespace {

class menu_camera : public testing::vfs_fixture {};

TEST_F(menu_camera, a_path_that_cannot_be_timed_or_found_stops_the_menu_at_load) {
  for (const wchar_t* name : {L"last_at_zero", L"no_such_camera"}) {
    try {
      load_menu_camera(L"/t/cameras.sp", name);
      ADD_FAILURE() << "loaded";
    } catch (const camera_path_error& e) {
      // Both names give the same message, so the text does not tell a bad path from an absent one.
      EXPECT_STREQ(e.what(), "Bad menu_camera");
    }
  }
  EXPECT_THROW(load_menu_camera(L"/t/missing.sp", L"good"), camera_path_error);
  const camera_path good = load_menu_camera(L"/t/cameras.sp", L"good");
  EXPECT_EQ(good.keys.size(), 2u);
  // The angle comes back in radians: 30 degrees is about 0.5236.
  EXPECT_NEAR(good.fov, 30.0f * 0.017453292f, 1e-6f);
}

class shipped_menu_camera : public testing::vfs_fixture {
 protected:
  // Mounts the run folder at the root, so the game's own config is read.
  shipped_menu_camera() : vfs_fixture(KREL_RUN_DIR, "/") {}
};

TEST_F(shipped_menu_camera, both_menu_scenes_have_a_timed_path) {
  for (const wchar_t* name : {L"menu_camera", L"game_complete_camera"})
    EXPECT_GE(load_menu_camera(L"config/camera_config.sp", name).keys.size(), 2u) << name;
}

}  // namespace
}  // namespace krel
