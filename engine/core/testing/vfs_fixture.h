#pragma once
// Mounts this folder's test data into the virtual file system for one test,
// with the default opener as the only one.
#include <gtest/gtest.h>
#include <physfs.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/vfs/file_openers.h"

namespace krel::testing {

class vfs_fixture : public ::testing::Test {
 protected:
  vfs_fixture() = default;
  vfs_fixture(std::string dir, std::string mount_point) : dir_(std::move(dir)), mount_point_(std::move(mount_point)) {}

  void SetUp() override {
    if (!PHYSFS_isInit()) {
      ASSERT_NE(PHYSFS_init(nullptr), 0);
    }
    ASSERT_NE(PHYSFS_mount(dir_.c_str(), mount_point_.c_str(), 1), 0) << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    saved_ = file_openers();
    file_openers().clear();
    register_default_opener();
  }
  void TearDown() override {
    file_openers() = saved_;
    PHYSFS_unmount(dir_.c_str());
  }

 private:
  const std::string dir_ = KREL_TEST_DATA_DIR;
  const std::string mount_point_ = "/t";
  std::vector<file_opener> saved_;
};

}  // namespace krel::testing
