// Level files through the virtual file system, with the logging around a
// failed load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/vfs/file_openers.h"
#include "game/level/level_file.h"
#include "game/level/level_writer.h"

namespace fs = std::filesystem;

namespace {

// The folder and its mount are made once for the suite and shared by its tests, while log_ is an
// ordinary member, so each test captures its own log lines. The process id in the folder name
// keeps runs at the same time apart.
class level_vfs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("zentavik_level_vfs_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "level");
    data_ = new krel::testing::vfs_mount;
    ASSERT_TRUE(data_->mount(root_.string(), "/data")) << krel::testing::vfs_mount::error();
    // Registers an opener just when the list is empty, so one added earlier in the same process is
    // not doubled.
    if (krel::file_openers().empty()) krel::register_default_opener();
  }
  static void TearDownTestSuite() {
    // The mount goes before the folder it refers to is removed.
    delete data_;
    data_ = nullptr;
    fs::remove_all(root_);
  }
  // The name is relative to root_, and its subfolder must exist already; SetUpTestSuite makes
  // "level". The stream closes on return, so the file is complete before a test reads it.
  static void put(const std::string& name, const std::vector<std::uint8_t>& b) {
    std::ofstream out(root_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }

  static fs::path root_;
  static krel::testing::vfs_mount* data_;
  log_capture log_;
};

fs::path level_vfs::root_;
krel::testing::vfs_mount* level_vfs::data_ = nullptr;

krel::level_data small_level() {
  krel::level_data l;
  krel::level_brick b;
  b.class_name = L"glass";
  b.placement.rotation.w = 1;
  b.placement.scale = {1, 1, 1};
  b.mesh = L"brick/glass";
  l.bricks.push_back(b);
  l.outlines.push_back({{{-5, 0}, {5, 0}, {5, 20}, {-5, 20}}});
  return l;
}

}  // namespace

TEST_F(level_vfs, reads_a_level_from_the_data_folder) {
  // Written below root_, which is mounted at /data, so the loader finds it as
  // data/level/Level01.lev.
  put("level/Level01.lev", krel::encode_level(small_level()));
  krel::level_data l;
  EXPECT_TRUE(krel::read_level_archive(l, L"data/level/Level01.lev"));
  EXPECT_EQ(l, small_level());
  EXPECT_TRUE(log_.has("debug", "reading archive 'data/level/Level01.lev'"));
  EXPECT_FALSE(log_.has("error", ""));

  krel::level_data quiet;
  krel::load_level_file(quiet, L"data/level/Level01.lev");
  EXPECT_EQ(quiet, small_level());
}

TEST_F(level_vfs, failures_are_logged_and_reported) {
  std::vector<std::uint8_t> newer = krel::encode_level(small_level());
  // Byte 28 follows the header and is the low byte of the root version; 4 is one above the highest
  // the reader takes.
  newer[28] = 4;  // root version 4
  put("level/Newer.lev", newer);
  krel::level_data l;
  EXPECT_FALSE(krel::read_level_archive(l, L"data/level/Newer.lev"));
  EXPECT_TRUE(log_.has("error", "failed to read archive 'data/level/Newer.lev': version_error: unsupported version"));

  EXPECT_FALSE(krel::read_level_archive(l, L"data/level/Missing.lev"));
  EXPECT_TRUE(log_.has("error", "failed to read archive 'data/level/Missing.lev': cannot open block input"));
  // The same missing file that makes read_level_archive log and return false makes load_level_file
  // throw.
  EXPECT_THROW(krel::load_level_file(l, L"data/level/Missing.lev"), std::exception);
}
