// Data files: line-end normalisation, the openers, archive files read once
// and whole, and native files mapped into memory.
#include <gtest/gtest.h>
#include <physfs.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/core/vfs/vfs_file_blob.h"
#include "engine/core/vfs/vfs_queries.h"

namespace krel {
namespace {

// The length is passed explicitly, so zero bytes inside the data survive. A reversed range would
// turn into a huge unsigned length here, which is why the order is checked first.
std::string bytes_of(data_blob& blob) {
  const byte_range r = blob.range();
  EXPECT_LE(r.first, r.second);
  return std::string(reinterpret_cast<const char*>(r.first), static_cast<std::size_t>(r.second - r.first));
}

// A line feed and a carriage return side by side, in either order, become one line feed; a lone
// carriage return stays. Pairs are taken from the left: in "\n\r\n" the first two bytes form a
// pair and the last line feed stands alone, which gives two line feeds.
TEST(memory_blob, line_ends_become_line_feeds) {
  struct row {
    std::string in, out;
  };
  const row rows[] = {
      {"a\r\nb\n\rc\rd", "a\nb\nc\rd"},
      {"\n\r\n", "\n\n"},
      {"\r\n\r", "\n\r"},
      {"\n", "\n"},
      {"\r", "\r"},
      {"", ""},
      {std::string("x\0y", 3), std::string("x\0y", 3)},
  };
  for (const row& r : rows) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(r.in.data());
    memory_blob blob(L"m", b, b + r.in.size());
    EXPECT_TRUE(blob.is_valid());
    EXPECT_EQ(bytes_of(blob), r.out);
    // The size counts the bytes after conversion, so "a\r\nb\n\rc\rd" goes in as 9 bytes and
    // reports 7.
    EXPECT_EQ(blob.size(), static_cast<int>(r.out.size()));
    EXPECT_EQ(blob.name(), L"m");
  }
}

// The second argument is the folder under which the tests name their files, as in
// "data_file_test/small.sp".
class vfs_files : public krel::testing::vfs_fixture {
 protected:
  vfs_files() : vfs_fixture(KREL_TEST_DATA_DIR "/vfs", "/data_file_test") {}
};

// Unlike memory_blob, a blob from the openers keeps its bytes as stored: the carriage return is
// still there and counts towards the 13 bytes. An absent file gives a null pointer from both
// calls.
TEST_F(vfs_files, open_by_name_through_the_openers) {
  data_blob_ptr blob = open_data_file(L"data_file_test/small.sp");
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->size(), 13);
  EXPECT_EQ(bytes_of(*blob), "a 1\r\nb \"two\"\n");
  EXPECT_EQ(blob->name(), L"data_file_test/small.sp");
  EXPECT_FALSE(open_data_file(L"data_file_test/absent.sp"));
  EXPECT_FALSE(open_vfs_blob(L"data_file_test/absent.sp"));
}

TEST_F(vfs_files, the_first_opener_that_finds_the_file_wins) {
  int asked = 0;
  // Returning null means "not found here", so the search goes on to the next opener. This one
  // stands in front and is asked exactly once.
  file_openers().insert(file_openers().begin(), [&asked](const std::wstring&) -> data_blob_ptr {
    ++asked;
    return nullptr;
  });
  // Placed last, this opener would serve any name with a single 'x'. Getting "hello" shows that
  // the search stopped before reaching it.
  file_openers().push_back([](const std::wstring& name) -> data_blob_ptr {
    static const std::uint8_t never[] = {'x'};
    return std::make_unique<memory_blob>(name, never, never + 1);
  });
  data_blob_ptr blob = open_data_file(L"data_file_test/hello.bin");
  ASSERT_TRUE(blob);
  EXPECT_EQ(bytes_of(*blob), "hello");
  EXPECT_EQ(asked, 1);
}

// The first range() reads the file and later calls return the same pointers, so the count stays at
// 1 however often the bytes are asked for.
TEST_F(vfs_files, read_once_on_first_use) {
  vfs_file_blob blob(L"data_file_test/hello.bin");
  ASSERT_TRUE(blob.is_valid());
  EXPECT_EQ(blob.size(), 5);
  EXPECT_EQ(blob.reads_done(), 0);  // size and is_valid do not read
  const byte_range first = blob.range();
  const byte_range second = blob.range();
  EXPECT_EQ(first, second);
  EXPECT_EQ(blob.reads_done(), 1);
  EXPECT_EQ(bytes_of(blob), "hello");
}

// Validity means that the file could be opened, not that it has bytes. mapped_file_blob differs:
// there an empty file is not valid.
TEST_F(vfs_files, an_empty_file_is_valid_and_empty) {
  vfs_file_blob blob(L"data_file_test/empty.bin");
  ASSERT_TRUE(blob.is_valid());
  EXPECT_EQ(blob.size(), 0);
  const byte_range r = blob.range();
  EXPECT_EQ(r.first, r.second);
}

// An archive whose files report a length and then fail to read, or cannot
// tell their length at all, as a damaged archive or device can.
struct broken_io {
  // PhysFS takes -1 as "length unknown".
  PHYSFS_sint64 length;
};

PHYSFS_sint64 broken_read(PHYSFS_Io*, void*, PHYSFS_uint64) { return -1; }
PHYSFS_sint64 broken_write(PHYSFS_Io*, const void*, PHYSFS_uint64) { return -1; }
int broken_seek(PHYSFS_Io*, PHYSFS_uint64) { return 1; }
PHYSFS_sint64 broken_tell(PHYSFS_Io*) { return 0; }
PHYSFS_sint64 broken_length(PHYSFS_Io* io) { return static_cast<broken_io*>(io->opaque)->length; }
int broken_flush(PHYSFS_Io*) { return 1; }
// Frees both allocations made by make_broken_io or broken_duplicate, the state first, because it
// is reached through the io.
void broken_destroy(PHYSFS_Io* io) {
  delete static_cast<broken_io*>(io->opaque);
  delete io;
}
// The copy needs its own broken_io, since destroying an io deletes its state; a shared one would
// be deleted twice.
PHYSFS_Io* broken_duplicate(PHYSFS_Io* io) {
  auto* copy = new PHYSFS_Io(*io);
  copy->opaque = new broken_io(*static_cast<broken_io*>(io->opaque));
  return copy;
}

PHYSFS_Io* make_broken_io(PHYSFS_sint64 length) {
  auto* io = new PHYSFS_Io{};
  io->version = 0;
  io->opaque = new broken_io{length};
  io->read = broken_read;
  io->write = broken_write;
  io->seek = broken_seek;
  io->tell = broken_tell;
  io->length = broken_length;
  io->duplicate = broken_duplicate;
  io->flush = broken_flush;
  io->destroy = broken_destroy;
  return io;
}

// The archive owns the io it was opened on.
void* broken_open_archive(PHYSFS_Io* io, const char* name, int for_write, int* claimed) {
  const std::string n = name;
  // The suffix ".broken" is 7 characters long. Returning null without setting the claimed flag
  // lets PhysFS go on to other archivers; the io returned on success becomes the archive handle
  // that broken_close later destroys.
  if (for_write || n.size() < 7 || n.compare(n.size() - 7, 7, ".broken") != 0) return nullptr;
  *claimed = 1;
  return io;
}
PHYSFS_EnumerateCallbackResult broken_enumerate(void*, const char*, PHYSFS_EnumerateCallback, const char*, void*) {
  return PHYSFS_ENUM_OK;
}
// The name picks the fault: "fails" reports 64 bytes, "unknown" reports -1, and "huge" reports
// 0x7FFFFFFF, the largest 32-bit signed value. Reading fails for each of them.
PHYSFS_Io* broken_open_read(void*, const char* name) {
  if (std::strcmp(name, "fails") == 0) return make_broken_io(64);
  if (std::strcmp(name, "unknown") == 0) return make_broken_io(-1);
  if (std::strcmp(name, "huge") == 0) return make_broken_io(0x7FFFFFFF);
  PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND);
  return nullptr;
}
PHYSFS_Io* broken_open_write(void*, const char*) { return nullptr; }
int broken_remove(void*, const char*) { return 0; }
int broken_stat(void*, const char* name, PHYSFS_Stat* st) {
  if (std::strcmp(name, "fails") != 0 && std::strcmp(name, "unknown") != 0 && std::strcmp(name, "huge") != 0) {
    PHYSFS_setErrorCode(PHYSFS_ERR_NOT_FOUND);
    return 0;
  }
  *st = PHYSFS_Stat{};
  // The size is unknown here for all three names, so the 64 that the test expects for "fails" can
  // only come from the length of the opened io.
  st->filesize = -1;
  st->filetype = PHYSFS_FILETYPE_REGULAR;
  st->readonly = 1;
  return 1;
}
void broken_close(void* opaque) {
  auto* io = static_cast<PHYSFS_Io*>(opaque);
  io->destroy(io);
}

// Mended: a failed read (-1) or an unknown length (-1) used to give a
// reversed range or a huge allocation.
TEST_F(vfs_files, a_failed_read_or_unknown_length_gives_an_empty_range) {
  static const PHYSFS_Archiver archiver = {
      0,
      {"BROKEN", "test archive whose files cannot be read", "tests", "", 0},
      broken_open_archive,
      broken_enumerate,
      broken_open_read,
      broken_open_write,
      broken_open_write,
      broken_remove,
      broken_remove,
      broken_stat,
      broken_close,
  };
  // A static runs the registration once per process, even when the test is repeated; PhysFS
  // refuses a second archiver with the same extension.
  static const bool registered = PHYSFS_registerArchiver(&archiver) != 0;
  ASSERT_TRUE(registered);
  // broken_open_archive goes by the name alone, so the content does not matter. The byte is static
  // and outlives the mount, hence no callback to free it.
  static const char image[] = "x";
  ASSERT_NE(PHYSFS_mountMemory(image, 1, nullptr, "test.broken", "/broken", 1), 0)
      << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());

  vfs_file_blob fails(L"broken/fails");
  ASSERT_TRUE(fails.is_valid());
  // size() still gives the reported length after which range() comes out empty, so code that walks
  // the bytes must use the range and not the size.
  EXPECT_EQ(fails.size(), 64);
  byte_range r = fails.range();
  EXPECT_EQ(r.first, r.second);

  vfs_file_blob unknown(L"broken/unknown");
  ASSERT_TRUE(unknown.is_valid());
  EXPECT_EQ(unknown.size(), 0);
  r = unknown.range();
  EXPECT_EQ(r.first, r.second);
  // With an unknown length there is nothing to ask for, so no read is even tried.
  EXPECT_EQ(unknown.reads_done(), 0);

  // No memory for a file's bytes is an error, not a file that reads as
  // empty (and so as a file of defaults). The child has little address space.
#if defined(__SANITIZE_ADDRESS__)
  const bool sanitized = true;
#else
  const bool sanitized = false;
#endif
  // AddressSanitizer reserves a very large address space for its own use, which does not go
  // together with the limit set below.
  if (!sanitized) {
    // The limit would hold for the rest of the process, so it is set in a child. The child leaves
    // through _exit, which skips the exit handlers and buffered output it inherited from the test
    // program.
    const pid_t child = ::fork();
    if (child == 0) {
      // 512u << 20 is 536,870,912 bytes, while the file claims 2,147,483,647, so a buffer for it
      // cannot be allocated.
      const rlimit limit{512u << 20, 512u << 20};
      ::setrlimit(RLIMIT_AS, &limit);
      vfs_file_blob huge(L"broken/huge");
      if (!huge.is_valid() || huge.size() != 0x7FFFFFFF) ::_exit(2);
      try {
        huge.range();
      } catch (const std::bad_alloc&) {
        ::_exit(0);
      }
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read as empty, 2: not opened";
  }

  PHYSFS_unmount("test.broken");
}

class native_files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("data_file_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The stream is a temporary that is closed at the end of its statement, so the bytes are in the
  // file before the path is returned. Binary mode keeps "\r\n" as written.
  std::wstring write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return (dir_ / name).wstring();
  }
  std::filesystem::path dir_;
};

// The second argument of open_data_file selects native files. The bytes come back unchanged, and a
// bare file name is not looked up in the test's folder.
TEST_F(native_files, mapped_read_only) {
  const std::wstring path = write("config.stream", std::string("\x01\x02\r\n\x03", 5));
  data_blob_ptr blob = open_data_file(path, true);
  ASSERT_TRUE(blob);
  EXPECT_EQ(blob->size(), 5);
  EXPECT_EQ(bytes_of(*blob), std::string("\x01\x02\r\n\x03", 5));  // no line-end change
  EXPECT_EQ(blob->name(), path);
  // The openers are not asked for native files.
  EXPECT_FALSE(open_data_file(L"config.stream", true));
}

// An empty file counts as missing when opened by name. Made directly, the blob exists but is
// invalid, and its range is still usable as an empty one.
TEST_F(native_files, missing_or_empty_files_give_none) {
  EXPECT_FALSE(open_data_file((dir_ / "absent").wstring(), true));
  EXPECT_FALSE(open_data_file(write("empty", ""), true));
  mapped_file_blob empty(write("empty2", ""));
  EXPECT_FALSE(empty.is_valid());
  const byte_range r = empty.range();
  EXPECT_EQ(r.first, r.second);
}

// Queries and opening name a file alike: one whose name is not ASCII is
// found by both.
TEST(vfs_names, a_file_named_outside_ascii_is_found_and_opens) {
  const auto dir = std::filesystem::temp_directory_path() / ("vfs_names_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The file is created by its UTF-8 bytes and looked up by wide characters: the same name is 13
  // bytes here and 9 characters in the wide form below.
  const std::string utf8_name = "\xD0\x81\xD0\xB6_\xC3\xA9t\xC3\xA9.sp";  // Ёж_été.sp
  std::ofstream(dir / utf8_name, std::ios::binary) << "a 1";
  testing::vfs_mount names;
  ASSERT_TRUE(names.mount(dir.string(), "/names")) << testing::vfs_mount::error();
  const std::wstring wide = std::wstring(L"names/") + L"\x0401\x0436_\x00E9t\x00E9.sp";
  EXPECT_TRUE(vfs_exists(wide));
  EXPECT_TRUE(vfs_not_directory(wide));
  EXPECT_FALSE(vfs_exists(L"names/\x0401.sp"));
  vfs_file_blob blob(wide);
  ASSERT_TRUE(blob.is_valid());
  EXPECT_EQ(blob.size(), 3);
  vfs_file_list list(L"names");
  ASSERT_EQ(list.size(), 1u);
  // The listing gives names as UTF-8 without the folder, so it compares equal to the bytes used to
  // create the file.
  EXPECT_EQ(std::string(*list.begin()), utf8_name);
  // The folder is unmounted before it is deleted, so the mount never points at a folder that is
  // gone.
  names.unmount();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace krel
