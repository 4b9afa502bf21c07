#pragma once
// The virtual file system in tests: folders mounted for as long as a test
// needs them, the default opener as the only one, and the fixture that
// mounts a test folder's data with both.
#include <gtest/gtest.h>
#include <physfs.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/vfs/file_openers.h"

namespace krel::testing {

// The file system up, with nothing mounted when it was not up before.
inline bool start_vfs() { return PHYSFS_isInit() != 0 || PHYSFS_init(nullptr) != 0; }

// One folder in the search path, taken out again when this ends; the file
// system is started first when it is not up yet.
class vfs_mount {
 public:
  vfs_mount() = default;
  ~vfs_mount() { unmount(); }
  vfs_mount(const vfs_mount&) = delete;
  vfs_mount& operator=(const vfs_mount&) = delete;

  // A null mount point is the root. False with the reason in error().
  bool mount(std::string dir, const char* mount_point) {
    unmount();
    if (!start_vfs()) return false;
    if (PHYSFS_mount(dir.c_str(), mount_point, 1) == 0) return false;
    dir_ = std::move(dir);
    return true;
  }
  void unmount() {
    if (!dir_.empty() && PHYSFS_isInit()) PHYSFS_unmount(dir_.c_str());
    dir_.clear();
  }
  static const char* error() { return PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode()); }

 private:
  std::string dir_;
};

// The openers list holds only the default opener while this lives.
class default_openers {
 public:
  default_openers() : saved_(file_openers()) {
    file_openers().clear();
    register_default_opener();
  }
  ~default_openers() { file_openers() = saved_; }
  default_openers(const default_openers&) = delete;
  default_openers& operator=(const default_openers&) = delete;

 private:
  std::vector<file_opener> saved_;
};

// This folder's test data at /t (or the folder and mount point given), read
// through the default opener, for one test.
class vfs_fixture : public ::testing::Test {
 protected:
  vfs_fixture() = default;
  vfs_fixture(std::string dir, std::string mount_point) : dir_(std::move(dir)), mount_point_(std::move(mount_point)) {}

  void SetUp() override { ASSERT_TRUE(mount_.mount(dir_, mount_point_.c_str())) << vfs_mount::error(); }
  void TearDown() override { mount_.unmount(); }

 private:
  const std::string dir_ = KREL_TEST_DATA_DIR;
  const std::string mount_point_ = "/t";
  default_openers openers_;
  vfs_mount mount_;
};

}  // namespace krel::testing
