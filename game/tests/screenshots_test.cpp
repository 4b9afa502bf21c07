// Screenshot numbering and saving: the next number over what a folder holds,
// a folder made when missing, a taken number passed over, and a path too
// long refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/text_convert.h"
#include "game/app/screenshots.h"
#include "port/testing/hidden_window_device.h"
#include "port/testing/skip_or_fail.h"

namespace {

// Each instance makes a folder of its own and removes it with all it holds when it goes out of
// scope, so whatever a save creates inside goes too. Pass it by reference: the destructor of a
// copy would remove the folder while the original still uses it.
class temp_folder {
 public:
  temp_folder() {
    // mkdtemp writes the final name over the six X characters, so this must be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/zentavik-shots-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~temp_folder() { std::system(("rm -rf '" + path + "'").c_str()); }
  // The temporary stream closes at the end of the statement, so the one-byte file is on disk when
  // this returns.
  void file(const std::string& name) const { std::ofstream(path + "/" + name) << "x"; }
  void folder(const std::string& name) const { ::mkdir((path + "/" + name).c_str(), 0755); }
  std::wstring wide() const { return krel::to_wide(path); }
  std::string path;
};

TEST(next_screenshot_number, is_one_more_than_the_largest_number_after_the_prefix) {
  struct row {
    const char* what;
    std::vector<std::string> files, folders;
    // The expected number follows the largest one found, not the count of files or the first gap:
    // 7 and 12 give 13. Numbers compare by value, so 99999 and 100000 give 100001 although 99999
    // sorts last as text.
    int next;
  } rows[] = {
      {"empty folder", {}, {}, 1},
      {"00001 and 00002", {"zentavik_00001.png", "zentavik_00002.png"}, {}, 3},
      {"a gap stays", {"zentavik_00007.png", "zentavik_00012.png"}, {}, 13},
      {"six digits", {"zentavik_99999.png", "zentavik_100000.png"}, {}, 100001},
      {"fewer digits", {"zentavik_9.png", "zentavik_00003.png"}, {}, 10},
      {"no digits", {"zentavik_.png", "zentavik_shot.png", "other_00040.png"}, {}, 1},
      {"prefix inside a name", {"old_zentavik_00020.png"}, {}, 21},
      {"a folder named like one", {"zentavik_00002.png"}, {"zentavik_00005.png"}, 6},
  };
  for (const row& r : rows) {
    // A new folder for each row, or the names of one row would raise the number expected in the
    // next.
    temp_folder dir;
    for (const auto& f : r.files) dir.file(f);
    for (const auto& f : r.folders) dir.folder(f);
    EXPECT_EQ(krel::next_screenshot_number(dir.wide() + L"/*.*"), r.next) << r.what;
  }
}

class screenshot_save : public ::testing::Test {
 protected:
  void SetUp() override {
    port::testing::device_request request;
    request.back_buffer_width = 16;
    request.back_buffer_height = 8;
    const HRESULT hr = gpu.open(request);
    // The missing Direct3D object is looked at before the result, so a machine without a display
    // is told apart from a device that failed to open on one that has it.
    if (!gpu.direct3d) SKIP_OR_FAIL("no display");
    ASSERT_EQ(hr, D3D_OK);
    gpu.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3060C0u, 1.0f, 0);
  }
  port::testing::hidden_window_device gpu;
};

TEST_F(screenshot_save, makes_the_folder_and_passes_over_a_number_taken_meanwhile) {
  temp_folder dir;
  // None of these three nested folders exists yet, so the save has to make the parents as well as
  // the last one.
  const std::wstring folder = dir.wide() + L"/Quorin/Zentavik/screenshots";
  krel::screenshot_result first = krel::save_screenshot(gpu.device, folder);
  ASSERT_TRUE(first.saved) << krel::to_narrow(first.message);
  EXPECT_EQ(first.path, folder + L"/zentavik_00001.png");
  EXPECT_EQ(first.message, L"Screenshot saved: " + folder + L"/zentavik_00001.png");
  // A name the search does not count, but that holds the next number's
  // file name exactly, is never replaced.
  const std::string taken = dir.path + "/Quorin/Zentavik/screenshots/zentavik_00002.png";
  ::mkdir(taken.c_str(), 0755);
  krel::screenshot_result second = krel::save_screenshot(gpu.device, folder);
  ASSERT_TRUE(second.saved);
  EXPECT_EQ(second.path, folder + L"/zentavik_00003.png");
  struct stat st {};
  EXPECT_EQ(::stat(krel::to_narrow(second.path).c_str(), &st), 0);
  // A regular file shows that a picture was written under the number, since a folder would pass
  // the stat call too.
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(screenshot_save, refuses_a_folder_it_cannot_use_and_a_path_that_does_not_fit) {
  temp_folder dir;
  // A plain file stands where the folder should be, so the name can neither be created nor used as
  // a folder.
  dir.file("not_a_folder");
  const krel::screenshot_result blocked = krel::save_screenshot(gpu.device, dir.wide() + L"/not_a_folder");
  EXPECT_FALSE(blocked.saved);
  EXPECT_EQ(blocked.message, L"Unable to access directory to save screenshots: " + dir.wide() + L"/not_a_folder");

  // The 19 below is the length of "/zentavik_00001.png". Each step adds two characters, so the
  // whole path ends at max_screenshot_path or one over, depending on the length of the temporary
  // folder's name, and both must be refused.
  std::wstring deep = dir.wide();
  // With "/zentavik_00001.png" the path is just at the limit or over.
  while (deep.size() + 19 < krel::max_screenshot_path) deep += L"/a";
  const krel::screenshot_result long_path = krel::save_screenshot(gpu.device, deep);
  EXPECT_FALSE(long_path.saved);
  // Searching backwards from position 0 can only match at the start, so this checks the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(long_path.message.rfind(L"Failed to save scrshot: ", 0), 0u);
  EXPECT_NE(::access(krel::to_narrow(long_path.path).c_str(), F_OK), 0);
}

}  // namespace
