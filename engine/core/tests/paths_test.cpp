/*
 * Checks the path helpers first as plain string and error-code functions, then against real files,
 * and last through the PhysFS-backed queries. The disk tests share a fixture that makes a fresh
 * temporary directory for each test, hands out wide paths below it and deletes it afterwards. The
 * archive test mounts part of that directory and leaves PhysFS up or down as it found it, because
 * the final test can check the queries only while PhysFS is not initialised.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <physfs.h>
#include <set>
#include <string>
#include <sys/stat.h>

#include "engine/core/paths.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/vfs_queries.h"
#include "port/text.h"

namespace {

TEST(paths, splitting) {
  struct row {
    std::wstring path, folder, stem, extension;
  };
  // The cut falls at the last dot of the whole string, even one in a folder name, so "dir.d/file"
  // gives stem "dir" and extension "d/file". With no dot, stem and extension are both the whole
  // path. The folder keeps its trailing separator, and either slash ends it.
  const row rows[] = {
      {L"a/b\\c.txt", L"a/b\\", L"a/b\\c", L"txt"},
      {L"c.txt", L"", L"c", L"txt"},
      {L"effect.sp.bak", L"", L"effect.sp", L"bak"},
      {L"noext", L"", L"noext", L"noext"},
      {L"dir.d/file", L"dir.d/", L"dir", L"d/file"},
      {L"", L"", L"", L""},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(krel::path_folder(r.path), r.folder) << krel::to_narrow(r.path);
    EXPECT_EQ(krel::path_stem(r.path), r.stem) << krel::to_narrow(r.path);
    EXPECT_EQ(krel::path_extension(r.path), r.extension) << krel::to_narrow(r.path);
  }
  EXPECT_EQ(krel::to_backslashes(L"Quorin/Zentavik/x"), L"Quorin\\Zentavik\\x");
}

TEST(paths, last_error_not_missing) {
  const DWORD missing[] = {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_NOT_READY,
                           ERROR_BAD_NETPATH,    ERROR_INVALID_PARAMETER, ERROR_INVALID_NAME};
  for (DWORD e : missing) {
    SetLastError(e);
    EXPECT_FALSE(krel::last_error_not_missing()) << e;
  }
  // ERROR_SUCCESS counts as "not missing" too, so the answer is meaningful only straight after a
  // call that failed.
  for (DWORD e : {ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_SHARING_VIOLATION}) {
    SetLastError(e);
    EXPECT_TRUE(krel::last_error_not_missing()) << e;
  }
}

TEST(paths, directory_bit_not_the_whole_value) {
  EXPECT_TRUE(krel::is_directory_attribute(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_TRUE(krel::is_directory_attribute(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_TRUE(krel::is_directory_attribute(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(krel::is_directory_attribute(FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(krel::is_directory_attribute(FILE_ATTRIBUTE_HIDDEN));
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so a bare mask test
  // would take a missing path for a directory.
  EXPECT_FALSE(krel::is_directory_attribute(INVALID_FILE_ATTRIBUTES));
}

class paths_on_disk : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/krel_paths_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }
  // The slash is added even for an empty rel, so wide("") is the root with a trailing separator
  // and more levels can be appended directly.
  std::wstring wide(const std::string& rel) const { return port::utf8_to_utf16(root_ + "/" + rel); }
  std::string root_;
};

TEST_F(paths_on_disk, create_directories) {
  // Two missing levels with a trailing separator, written Windows-style.
  const std::wstring nested = wide("") + L"Quorin\\Zentavik\\";
  EXPECT_FALSE(krel::path_present(nested));
  EXPECT_TRUE(krel::create_directories(nested));
  EXPECT_EQ(GetFileAttributesW(wide("Quorin/Zentavik").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  // Existing: true without creating anything.
  EXPECT_TRUE(krel::create_directories(nested));
  EXPECT_TRUE(krel::create_directories(wide("Quorin")));
  // A file in the way makes it fail.
  std::ofstream(root_ + "/file") << "x";
  // "file" is a regular file, so no directory can be made below it.
  EXPECT_FALSE(krel::create_directories(wide("file/sub")));
  EXPECT_FALSE(krel::create_directories(L""));
}

TEST_F(paths_on_disk, present_and_directory_test_of_a_hidden_folder) {
  // The leading dot makes the folder count as hidden, so its attributes hold more than the
  // directory bit and comparing for equality would miss it.
  ASSERT_TRUE(krel::create_directories(wide(".state")));
  const DWORD a = GetFileAttributesW(wide(".state").c_str());
  EXPECT_TRUE(krel::path_present(wide(".state")));
  EXPECT_NE(a, FILE_ATTRIBUTE_DIRECTORY);  // hidden as well
  EXPECT_TRUE(krel::is_directory_attribute(a));
  EXPECT_FALSE(krel::path_present(wide("missing/deeper")));
}

TEST_F(paths_on_disk, file_finder_walks_and_closes) {
  // Each temporary stream closes at once, leaving an empty file; "readme" is there to be filtered
  // out by the pattern.
  for (const char* n : {"zentavik_00001.png", "zentavik_00007.png", "readme"}) std::ofstream(root_ + "/" + n) << "";
  std::set<std::wstring> names;
  {
    krel::file_finder f(wide("zentavik_*.png"));
    // The constructor already fetches the first match, so the loop reads data() before calling
    // next(); advancing first would lose a file.
    for (bool ok = f.found(); ok; ok = f.next()) names.insert(f.data().cFileName);
    EXPECT_FALSE(f.found());
    EXPECT_FALSE(f.next());
  }
  EXPECT_EQ(names, (std::set<std::wstring>{L"zentavik_00001.png", L"zentavik_00007.png"}));
  krel::file_finder none(wide("*.jpg"));
  EXPECT_FALSE(none.found());
  EXPECT_FALSE(none.next());
}

TEST_F(paths_on_disk, program_folders) {
  const std::wstring exe = krel::module_file_name(GetModuleHandleW(nullptr));
  ASSERT_FALSE(exe.empty());
  // path_folder keeps the separator, so skipping its length leaves the bare executable name. The
  // test therefore passes only in a binary called krel_core_tests.
  EXPECT_EQ(exe.substr(krel::path_folder(exe).size()), L"krel_core_tests");
  EXPECT_FALSE(krel::current_directory().empty());
  EXPECT_FALSE(krel::user_name().empty());

  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied now because setenv may invalidate the pointer from getenv; later, old is used only to
  // tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", (root_ + "/share/").c_str(), 1);
  EXPECT_EQ(krel::appdata_folder(), wide("share"));  // created, no trailing separator
  EXPECT_TRUE(krel::is_directory_attribute(GetFileAttributesW(wide("share").c_str())));
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}

TEST_F(paths_on_disk, archive_file_system_tests) {
  ASSERT_TRUE(krel::create_directories(wide("mnt/level")));
  std::ofstream(root_ + "/mnt/level/Level01.lev") << "x";
  // Must be read before the mount, which may initialise PhysFS; the test shuts it down at the end
  // only if it was down here.
  const bool own_init = PHYSFS_isInit() == 0;
  krel::testing::vfs_mount mounted;
  ASSERT_TRUE(mounted.mount(root_ + "/mnt", "/paths_test")) << krel::testing::vfs_mount::error();

  EXPECT_TRUE(krel::vfs_exists(L"paths_test/level/Level01.lev"));
  EXPECT_TRUE(krel::vfs_not_directory(L"paths_test/level/Level01.lev"));
  // vfs_exists accepts folders as well as files, so only vfs_not_directory tells the two apart.
  EXPECT_TRUE(krel::vfs_exists(L"paths_test/level"));
  EXPECT_FALSE(krel::vfs_not_directory(L"paths_test/level"));
  EXPECT_FALSE(krel::vfs_exists(L"paths_test/level/Level02.lev"));
  {
    // The block destroys the list while the mount is still in place. Its entries are bare narrow
    // names without the folder.
    krel::vfs_file_list list(L"paths_test/level");
    ASSERT_TRUE(list.valid());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(*list.begin(), "Level01.lev");
  }
  mounted.unmount();
  if (own_init) PHYSFS_deinit();
}

}  // namespace

TEST(paths, archive_queries_before_the_file_system_is_up) {
  if (PHYSFS_isInit()) GTEST_SKIP() << "the file system is already up in this process";
  EXPECT_FALSE(krel::vfs_exists(L"config/lang.sp"));
  // With PhysFS down nothing is known to be a directory, so the answer is true even though nothing
  // exists; it does not prove that a file is there.
  EXPECT_TRUE(krel::vfs_not_directory(L"config"));
}
