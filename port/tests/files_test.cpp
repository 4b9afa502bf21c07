/*
 * Checks Win32 file calls on a POSIX system by working on the same files from both sides: POSIX
 * calls and streams prepare or inspect them, and the wide-character API does the rest. A fixture
 * gives each test its own folder, kept in root_, and turns one relative name into the path form
 * that either side needs. Failures are judged by return value first and GetLastError straight
 * after, since a later call may replace the code. Steps within a test often build on files left by
 * earlier steps, so their order matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "port/text.h"
#include "port/win32.h"

namespace {

// A fresh folder per test, removed afterwards.
class files : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/port_files_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
  }
  // The quotes keep the path one shell word. Links are removed as links, so a test may leave one
  // that points at a device.
  void TearDown() override { std::system(("rm -rf '" + root_ + "'").c_str()); }

  // An empty rel yields the root with a trailing slash, ready for a name to be appended.
  std::wstring wide(const std::string& rel) const { return port::utf8_to_utf16(root_ + "/" + rel); }
  std::string native(const std::string& rel) const { return root_ + "/" + rel; }
  // The temporary stream is closed at the end of the statement, so the text is on file before the
  // next call looks at it. Existing content is replaced.
  void write(const std::string& rel, const std::string& text) const { std::ofstream(native(rel)) << text; }
  // A missing file reads as an empty string, the same as an empty file.
  std::string read(const std::string& rel) const {
    std::ifstream in(native(rel));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string root_;
};

TEST_F(files, attributes_and_missing_paths) {
  write("a.txt", "x");
  ASSERT_EQ(::mkdir(native("dir").c_str(), 0755), 0);
  // The comparison is exact: FILE_ATTRIBUTE_NORMAL has meaning only when no other attribute is
  // set.
  EXPECT_EQ(GetFileAttributesW(wide("a.txt").c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesW(wide("dir").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  // Backslashes are separators.
  EXPECT_EQ(GetFileAttributesW((port::utf8_to_utf16(root_) + L"\\dir\\").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_EQ(::mkdir(native(".hidden").c_str(), 0755), 0);
  const DWORD hidden = GetFileAttributesW(wide(".hidden").c_str());
  // A leading dot adds the hidden bit to the directory bit, so code that looks for folders must
  // test the bit and not compare for equality.
  EXPECT_NE(hidden, FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(hidden & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(hidden & FILE_ATTRIBUTE_HIDDEN);

  // The error tells which part is missing: the last name gives FILE_NOT_FOUND, a parent gives
  // PATH_NOT_FOUND. A plain file used as a parent, as in a.txt/below, counts as a missing parent.
  EXPECT_EQ(GetFileAttributesW(wide("missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(wide("nodir/missing.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesW(wide("a.txt/below").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// Pipes and devices are no files: they are marked, refused at once by
// CreateFileW (a pipe never blocks the open) and never copied.
TEST_F(files, pipes_and_devices_are_not_files) {
  // With no writer at the other end, a blocking POSIX open of the pipe for reading would hang the
  // test.
  ASSERT_EQ(::mkfifo(native("pipe").c_str(), 0600), 0);
  // The attributes must come from the link's target, not the link. The device never reaches an end
  // of file, so a copy that started would not finish.
  ASSERT_EQ(::symlink("/dev/zero", native("zero").c_str()), 0);
  for (const char* name : {"pipe", "zero"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetFileAttributesW(wide(name).c_str()), FILE_ATTRIBUTE_DEVICE);
    HANDLE h = CreateFileW(wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_FALSE(CopyFileW(wide(name).c_str(), wide(std::string(name) + ".copy").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Looks from the POSIX side that the refused copy did not even leave an empty target.
    struct stat st {};
    EXPECT_NE(::stat(native(std::string(name) + ".copy").c_str(), &st), 0);
  }
}

TEST_F(files, create_directory_errors) {
  EXPECT_TRUE(CreateDirectoryW(wide("d").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW(wide("d").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // Only the last component is created; a missing parent is an error and is not filled in.
  EXPECT_FALSE(CreateDirectoryW(wide("x/y").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_TRUE(CreateDirectoryW(wide("d\\e\\").c_str(), nullptr));
  EXPECT_EQ(GetFileAttributesW(wide("d/e").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(RemoveDirectoryW(wide("d/e").c_str()));
}

TEST_F(files, write_read_seek_and_size) {
  // A non-ASCII name is UTF-8 on disk.
  const std::wstring name = wide("") + L"caf" + wchar_t(0xE9) + L".bin";
  HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // CREATE_ALWAYS sets the last error on success too: ERROR_SUCCESS for a new file,
  // ERROR_ALREADY_EXISTS when it replaced one.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  DWORD n = 0;
  EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(n, 11u);
  char buf[16] = {};
  EXPECT_FALSE(ReadFile(h, buf, 4, &n, nullptr));  // opened for writing only
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  // U+00E9 is the two bytes C3 A9 in UTF-8.
  EXPECT_EQ(read("caf\xC3\xA9.bin"), "hello world");

  h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                  nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Starts nonzero so that the zero expected below must have been written by the call.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 11u);
  EXPECT_EQ(high, 0u);
  EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
  EXPECT_TRUE(ReadFile(h, buf, 16, &n, nullptr));  // end of file: success, fewer bytes
  EXPECT_EQ(std::string(buf, n), "world");
  // End of file is a successful read of zero bytes, so a reading loop must stop on n and not on
  // the return value.
  EXPECT_TRUE(ReadFile(h, buf, 16, &n, nullptr));
  EXPECT_EQ(n, 0u);
  // 11 - 3 = 8. The next seek would land at 8 - 100 = -92 and is refused.
  EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 8u);
  EXPECT_EQ(SetFilePointer(h, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buf, 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(files, dispositions) {
  write("f", "old");
  ASSERT_EQ(::mkdir(native("dir").c_str(), 0755), 0);
  // One CreateFileW call and its outcome. The error is compared for calls that succeed as well.
  struct row {
    const char* name;
    DWORD access, disposition;
    bool opens;
    DWORD error;
  };
  // The rows run in order on shared files: g must not exist before its row creates it.
  // TRUNCATE_EXISTING fails with read access because it requires GENERIC_WRITE.
  const row rows[] = {
      {"f", GENERIC_WRITE, CREATE_NEW, false, ERROR_FILE_EXISTS},
      {"f", GENERIC_READ, OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS},
      {"g", GENERIC_READ, OPEN_ALWAYS, true, ERROR_SUCCESS},
      {"missing", GENERIC_READ, OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND},
      {"nodir/x", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND},
      {"dir", GENERIC_READ, OPEN_EXISTING, false, ERROR_ACCESS_DENIED},
      {"dir", GENERIC_WRITE, CREATE_ALWAYS, false, ERROR_ACCESS_DENIED},
      {"f", GENERIC_READ, TRUNCATE_EXISTING, false, ERROR_INVALID_PARAMETER},
      {"f", GENERIC_WRITE, CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS},
  };
  for (const auto& r : rows) {
    // A planted value shows that a successful open really resets the error, as the row for g
    // expects, and does not just leave it alone.
    SetLastError(12345);
    HANDLE h = CreateFileW(wide(r.name).c_str(), r.access, 0, nullptr, r.disposition, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, r.opens) << r.name << " " << r.disposition;
    EXPECT_EQ(GetLastError(), r.error) << r.name << " " << r.disposition;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  EXPECT_EQ(read("f"), "");  // CREATE_ALWAYS truncated it
}

TEST_F(files, move_replace_and_copy) {
  write("a", "A");
  write("b", "B");
  // POSIX rename would silently replace b, so the refusal without MOVEFILE_REPLACE_EXISTING has to
  // be checked, along with b keeping its content.
  EXPECT_FALSE(MoveFileExW(wide("a").c_str(), wide("b").c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(read("b"), "B");
  EXPECT_TRUE(MoveFileExW(wide("a").c_str(), wide("b").c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(read("b"), "A");
  EXPECT_EQ(GetFileAttributesW(wide("a").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(MoveFileExW(wide("a").c_str(), wide("c").c_str(), 0));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  EXPECT_TRUE(CopyFileW(wide("b").c_str(), wide("c").c_str(), TRUE));
  EXPECT_EQ(read("c"), "A");
  // Gives c content that differs from b, so an overwrite by the refused copy would show as "A".
  write("c", "C");
  EXPECT_FALSE(CopyFileW(wide("b").c_str(), wide("c").c_str(), TRUE));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(read("c"), "C");
  // Copying a file onto itself must not truncate it.
  EXPECT_FALSE(CopyFileW(wide("c").c_str(), wide("c").c_str(), FALSE));
  EXPECT_EQ(read("c"), "C");

  EXPECT_TRUE(DeleteFileW(wide("c").c_str()));
  EXPECT_FALSE(DeleteFileW(wide("c").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(files, find_with_wildcards) {
  // The names differ in case on purpose: the patterns must match without regard to case even where
  // the file system distinguishes it.
  for (const char* n : {"zentavik_00002.png", "Zentavik_00010.PNG", "other.png", "zentavik_x.txt"}) write(n, "");
  ASSERT_EQ(::mkdir(native("zentavik_dir.png").c_str(), 0755), 0);

  // Collects the matching names, or an empty list if the search does not start. FindFirstFileW
  // already delivers the first match in d, hence the do loop. The last error is read before
  // FindClose can change it.
  auto find_all = [&](const std::wstring& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW d{};
    HANDLE h = FindFirstFileW(pattern.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(port::utf16_to_utf8(d.cFileName));
    while (FindNextFileW(h, &d));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(h));
    return names;
  };
  const std::wstring dir = port::utf8_to_utf16(root_) + L"\\";
  // The order is part of the expectation: upper case Z (0x5A) comes before lower case z (0x7A),
  // then the digit 0 before d.
  EXPECT_EQ(find_all(dir + L"zentavik_*.png"),
            (std::vector<std::string>{"Zentavik_00010.PNG", "zentavik_00002.png", "zentavik_dir.png"}));
  EXPECT_EQ(find_all(dir + L"*.txt"), (std::vector<std::string>{"zentavik_x.txt"}));
  EXPECT_EQ(find_all(dir + L"other.pn?"), (std::vector<std::string>{"other.png"}));
  // Four files, one folder and the two dot entries: 4 + 1 + 2 = 7.
  EXPECT_EQ(find_all(dir + L"*.*").size(), 7u);  // with "." and ".."

  WIN32_FIND_DATAW d{};
  // No match in an existing folder and a folder that does not exist give different errors.
  EXPECT_EQ(FindFirstFileW((dir + L"*.jpg").c_str(), &d), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(FindFirstFileW((dir + L"nodir\\*").c_str(), &d), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  HANDLE h = FindFirstFileW((dir + L"zentavik_dir*").c_str(), &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(d.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);
}

TEST_F(files, read_only_mapping) {
  // 70000 bytes is more than 64 KiB (65536), so the view spans many pages and ends inside one. The
  // pattern runs through all 256 byte values, so zeroed or shifted data would not compare equal.
  std::string content(70000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  write("config.stream", content);
  write("empty", "");

  HANDLE f = CreateFileW(wide("config.stream").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  const DWORD size = GetFileSize(f, nullptr);
  // A maximum size of 0, 0 means the current size of the file.
  HANDLE m = CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  CloseHandle(f);  // the mapping keeps the file
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // A view offset must be a multiple of the allocation granularity, which 100 is not.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 100, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
  const void* view = MapViewOfFile(m, FILE_MAP_READ, 0, 0, size);
  ASSERT_NE(view, nullptr);
  CloseHandle(m);  // the view outlives the mapping handle
  EXPECT_EQ(std::memcmp(view, content.data(), content.size()), 0);
  EXPECT_TRUE(UnmapViewOfFile(view));
  // The first call ended the view, so its address is no longer a valid argument.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_ADDRESS);

  f = CreateFileW(wide("empty").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // A file of zero bytes cannot be mapped with size 0, 0. Failure here is a null handle, whereas
  // CreateFileW reports it as INVALID_HANDLE_VALUE.
  EXPECT_EQ(CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
  CloseHandle(f);
}

TEST_F(files, program_folders) {
  wchar_t buf[MAX_PATH] = {};
  const DWORD len = GetModuleFileNameW(nullptr, buf, MAX_PATH);
  ASSERT_GT(len, 0u);
  const std::string exe = port::utf16_to_utf8(std::wstring(buf, len));
  // Ties the test to the executable's name: renaming the test program means changing it here.
  EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "port_tests");
  // A short buffer is filled with a cut-off path: three characters and the terminator, with the
  // buffer size 4 as the result.
  EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), buf, 4), 4u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(buf[3], 0);

  // When the buffer is too small the result counts the terminator; on success it does not, hence
  // needed - 1 below.
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  EXPECT_GT(needed, 1u);
  std::vector<wchar_t> cwd(needed);
  EXPECT_EQ(GetCurrentDirectoryW(needed, cwd.data()), needed - 1);
  EXPECT_EQ(GetCurrentDirectoryW(1, cwd.data()), needed);

  const DWORD tlen = GetTempPathW(MAX_PATH, buf);
  ASSERT_GT(tlen, 0u);
  EXPECT_EQ(buf[tlen - 1], L'/');

  // Goes in as the capacity and comes back as the length with terminator, so a five-letter name
  // gives 6. A failed call stores the needed size the same way.
  DWORD size = 257;
  wchar_t user[257] = {};
  EXPECT_TRUE(GetUserNameW(user, &size));
  EXPECT_EQ(size, std::wcslen(user) + 1);
  DWORD tiny = 1;
  EXPECT_FALSE(GetUserNameW(user, &tiny));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(tiny, size);
}

TEST_F(files, appdata_is_xdg_data_home_created_on_demand) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once because setenv may invalidate the pointer from getenv. Later the pointer serves
  // only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home ? old_home : "";
  ::setenv("XDG_DATA_HOME", native("xdg/share").c_str(), 1);
  wchar_t buf[MAX_PATH] = {};
  // Neither xdg nor xdg/share exists yet, so the lookup fails without the create argument, and the
  // next call has to make both levels.
  EXPECT_FALSE(SHGetSpecialFolderPathW(nullptr, buf, CSIDL_APPDATA, FALSE));
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, buf, CSIDL_APPDATA, TRUE));
  EXPECT_EQ(port::utf16_to_utf8(buf), native("xdg/share"));
  EXPECT_EQ(GetFileAttributesW(buf), FILE_ATTRIBUTE_DIRECTORY);
  // A relative value is not a valid XDG folder: the home default applies.
  ::setenv("XDG_DATA_HOME", "relative", 1);
  ::setenv("HOME", native("home").c_str(), 1);
  // The flag inside the folder number asks for creation even though the last argument is FALSE.
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, buf, CSIDL_APPDATA | CSIDL_FLAG_CREATE, FALSE));
  EXPECT_EQ(port::utf16_to_utf8(buf), native("home/.local/share"));
  // The environment belongs to the whole process, so later tests would see these values. A
  // variable that was unset is removed again, since set but empty is a different state.
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  if (old_home) ::setenv("HOME", saved_home.c_str(), 1);
  else ::unsetenv("HOME");
}

}  // namespace
