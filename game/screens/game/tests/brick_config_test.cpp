// The game screen's brick classes are required.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/testing/vfs_fixture.h"
#include "game/screens/game/game_screen.h"

namespace krel {
namespace {

TEST(required_brick_classes, load_from_the_run_folder_and_a_missing_file_is_fatal) {
  testing::default_openers openers;
  testing::vfs_mount mount;
  ASSERT_TRUE(mount.mount(KREL_RUN_DIR, nullptr)) << testing::vfs_mount::error();
  EXPECT_FALSE(load_required_brick_classes().empty());
  try {
    // This call has to throw; if it returns, the next line records the failure. An exception of
    // another type is not caught here and fails the test as well.
    load_required_brick_classes(L"no_such_folder/");
    ADD_FAILURE() << "a missing brick_config.sp was accepted";
  } catch (const std::runtime_error& e) {
    // what() returns a character pointer, so the text is compared and not the address.
    EXPECT_STREQ(e.what(), "Loading of brick_config failed");
  }
}

}  // namespace
}  // namespace krel
