// A child process crashes on purpose; its dump is found beside the
// executable and read back.

// GCC 12 flags std::regex's internal std::function copies as maybe
// uninitialised in optimised builds; they are not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/crash_dump.h"
#include "port/dbghelp.h"

namespace {

namespace fs = std::filesystem;

TEST(crash_dump_name, suffix_is_two_digit_utc_fields) {
  // The fields follow SYSTEMTIME, so the third number is the day of the week and must not reach
  // the name: in the first row 4 is skipped and 17 is the day. Years keep two digits (2109 gives
  // 09) and milliseconds are dropped, as 999 in the second row shows.
  struct {
    SYSTEMTIME t;
    const wchar_t* expected;
  } cases[] = {
      {{2026, 12, 4, 17, 10, 53, 7, 0}, L"-crash-26_12_17-10_53-07"},
      {{2000, 1, 6, 1, 0, 0, 0, 999}, L"-crash-00_01_01-00_00-00"},
      {{2109, 9, 0, 30, 23, 59, 59, 0}, L"-crash-09_09_30-23_59-59"},
  };
  for (const auto& c : cases) {
    wchar_t out[32];
    krel::format_crash_suffix(c.t, out);
    EXPECT_EQ(std::wstring(out), c.expected);
  }
}

TEST(crash_dump_name, tag_is_cut_to_its_buffer) {
  std::wstring long_tag(300, L'x');
  // 300 characters exceed the buffer, and the expected length of one less than its size leaves
  // room for the terminator. The short tag set afterwards must replace the long one without
  // leaving any of its tail.
  krel::set_crash_dump_tag(long_tag.c_str());
  EXPECT_EQ(std::wstring(krel::crash_dump_tag).size(), krel::crash_dump_tag_size - 1);
  krel::set_crash_dump_tag(L"Melvostrand");
  EXPECT_EQ(std::wstring(krel::crash_dump_tag), L"Melvostrand");
}

// Volatile makes the compiler load the address at run time, so it cannot reason about a store to a
// known bad constant. The dump test expects this same 0x10 as the exception address.
volatile std::uintptr_t bad_address = 0x10;
void crash_now() { *reinterpret_cast<volatile int*>(bad_address) = 1; }

// The process id keeps test programs running at the same time in one folder from finding each
// other's dumps.
std::string test_tag() { return "krel-crash-test-" + std::to_string(getpid()); }

// Forks a child that installs the filter with the tag and runs body.
int crash_child(const std::string& tag, void (*body)(), bool dbghelp = true) {
  pid_t pid = fork();
  if (pid == 0) {
    // A zero core limit keeps the deliberate crash from also leaving a core file.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    // Widening char by char is right only for ASCII tags, which the tests here use.
    std::wstring wide(tag.begin(), tag.end());
    krel::set_crash_dump_tag(wide.c_str());
    port::dbghelp::set_available(dbghelp);
    SetUnhandledExceptionFilter(krel::write_crash_dump);
    body();
    // Reached only if body returns. _exit skips the exit handlers and stream flushing inherited
    // from the parent, and 99 cannot be mistaken for the 128 plus signal that the tests expect.
    _exit(99);
  }
  // The raw wait status goes back undecoded, because callers must tell an exit by the filter
  // (WIFEXITED) from a death by signal (WIFSIGNALED).
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// A copy of a field of a packed dump structure (no reference to it).
template <class T>
T val(T v) {
  return v;
}

// The child is forked without exec, so it shares this executable and therefore this folder. rfind
// starting at position 0 can match only there, which makes it a prefix test.
std::vector<fs::path> dumps_with(const std::string& tag) {
  std::vector<fs::path> found;
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(tag + "-crash-", 0) == 0) found.push_back(e.path());
  return found;
}

std::vector<char> read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns null if the stream is absent or shorter than T. The check covers T itself, not list
// entries behind it, so the entry count has to be checked before an entry is used.
template <class T>
const T* stream_of(const std::vector<char>& dump, ULONG type) {
  const void* s = nullptr;
  ULONG n = 0;
  if (!port::dbghelp::read_dump_stream(dump.data(), dump.size(), type, nullptr, &s, &n) || n < sizeof(T))
    return nullptr;
  return static_cast<const T*>(s);
}

TEST(crash_dump, a_fault_leaves_a_readable_dump_beside_the_executable) {
  const std::string tag = test_tag() + "-segv";
  // A leftover from an earlier process with the same id would break the exactly-one-dump check
  // below.
  for (const auto& p : dumps_with(tag)) fs::remove(p);
  // The crash is bracketed by two clock readings. The name holds whole seconds, as do these, so
  // both bounds are inclusive.
  const std::time_t before = std::time(nullptr);
  int status = crash_child(tag, crash_now);
  const std::time_t after = std::time(nullptr);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  // 128 + 11 = 139: the filter ended the process with an exit code instead of letting the signal
  // kill it.
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);

  const auto dumps = dumps_with(tag);
  ASSERT_EQ(dumps.size(), 1u);
  const std::string name = dumps[0].filename().string();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(name, m, std::regex(tag + R"(-crash-(\d\d)_(\d\d)_(\d\d)-(\d\d)_(\d\d)-(\d\d)\.dmp)")))
      << name;
  // The name carries the UTC time of the crash.
  std::tm t{};
  // tm_year counts from 1900 and the name has two digits, so 26 becomes 126, meaning 2026. Months
  // count from 0, hence the minus one below.
  t.tm_year = 100 + std::stoi(m[1]);
  t.tm_mon = std::stoi(m[2]) - 1;
  t.tm_mday = std::stoi(m[3]);
  t.tm_hour = std::stoi(m[4]);
  t.tm_min = std::stoi(m[5]);
  t.tm_sec = std::stoi(m[6]);
  // timegm takes the fields as UTC; mktime would shift them by the local time zone.
  const std::time_t named = timegm(&t);
  EXPECT_GE(named, before);
  EXPECT_LE(named, after);

  const std::vector<char> dump = read_all(dumps[0]);
  // Removed as soon as the bytes are in memory, so a failing check below leaves no file behind.
  fs::remove(dumps[0]);
  MINIDUMP_HEADER header;
  ASSERT_GE(dump.size(), sizeof header);
  std::memcpy(&header, dump.data(), sizeof header);
  EXPECT_EQ(header.Signature, MINIDUMP_SIGNATURE);
  // An exact count: a stream added to or dropped from the dump has to be matched here.
  EXPECT_EQ(header.NumberOfStreams, 7u);

  const auto* ex = stream_of<MINIDUMP_EXCEPTION_STREAM>(dump, ExceptionStream);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(val(ex->ExceptionRecord.ExceptionCode), static_cast<ULONG>(SIGSEGV));
  EXPECT_EQ(val(ex->ExceptionRecord.ExceptionAddress), 0x10u);
  const auto* threads = stream_of<MINIDUMP_THREAD_LIST>(dump, ThreadListStream);
  ASSERT_NE(threads, nullptr);
  ASSERT_EQ(val(threads->NumberOfThreads), 1u);
  EXPECT_EQ(val(threads->Threads[0].ThreadId), val(ex->ThreadId));
  // Equal offsets mean that the thread list and the exception stream share one stored context.
  EXPECT_EQ(val(threads->Threads[0].ThreadContext.Rva), val(ex->ThreadContext.Rva));
  EXPECT_GT(val(threads->Threads[0].Stack.Memory.DataSize), 0u);
  CONTEXT ctx;
  // Rva is an offset from the start of the dump. The context is copied out because the byte buffer
  // gives it no alignment.
  std::memcpy(&ctx, dump.data() + ex->ThreadContext.Rva, sizeof ctx);
  // The registers are the faulting thread's, not the handler's.
  EXPECT_GE(ctx.Rsp, val(threads->Threads[0].Stack.StartOfMemoryRange));
  const auto* mem = stream_of<MINIDUMP_MEMORY_LIST>(dump, MemoryListStream);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(val(mem->NumberOfMemoryRanges), 1u);
  const auto* modules = stream_of<MINIDUMP_MODULE_LIST>(dump, ModuleListStream);
  ASSERT_NE(modules, nullptr);
  EXPECT_GT(val(modules->NumberOfModules), 1u);
  EXPECT_NE(stream_of<MINIDUMP_SYSTEM_INFO>(dump, SystemInfoStream), nullptr);
}

// Nothing new can be mapped and every free block is taken, so any
// allocation in the filter fails (and a throwing one never returns).
void use_up_the_heap_then_crash() {
  char statm[64] = {};
  const int fd = open("/proc/self/statm", O_RDONLY);
  // Setup failures exit with 98, apart from the crash codes. Reading one byte less than the zeroed
  // buffer holds keeps it terminated for strtoul, which takes the first number, the total size in
  // pages.
  if (fd < 0 || read(fd, statm, sizeof statm - 1) <= 0) _exit(98);
  close(fd);
  const unsigned long pages = std::strtoul(statm, nullptr, 10);
  const rlim_t mapped = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  // The limit is what is mapped now plus 1 MiB: 2000 pages of 4096 bytes are 8192000, which gives
  // 9240576.
  rlimit limit{mapped + (1 << 20), mapped + (1 << 20)};
  if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(98);
  // Each size is drained before it is halved, from 1 MiB down to 16 bytes, so the small gaps left
  // by large blocks are filled too. The blocks are kept on purpose; freeing one would give the
  // filter memory again.
  for (std::size_t size = std::size_t{1} << 20; size >= 16; size /= 2)
    while (std::malloc(size) != nullptr) {
    }
  crash_now();
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, while clang answers through __has_feature. That
// test is nested because a preprocessor without it could not parse it in a shared condition.
#define KREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KREL_ASAN 1
#endif
#endif

TEST(crash_dump, a_crash_with_no_memory_left_still_leaves_its_dump) {
#ifdef KREL_ASAN
  GTEST_SKIP() << "the sanitizer's allocator ends the process when memory runs out";
#endif
  const std::string tag = test_tag() + "-nomem";
  for (const auto& p : dumps_with(tag)) fs::remove(p);
  int status = crash_child(tag, use_up_the_heap_then_crash);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
  const auto dumps = dumps_with(tag);
  ASSERT_EQ(dumps.size(), 1u);
  const std::vector<char> dump = read_all(dumps[0]);
  fs::remove(dumps[0]);
  const auto* ex = stream_of<MINIDUMP_EXCEPTION_STREAM>(dump, ExceptionStream);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(val(ex->ExceptionRecord.ExceptionCode), static_cast<ULONG>(SIGSEGV));
}

TEST(crash_dump, abort_is_dumped_with_its_signal) {
  const std::string tag = test_tag() + "-abrt";
  // The lambda captures nothing, so it converts to the plain function pointer that crash_child
  // takes. Expected is 128 + 6 = 134.
  int status = crash_child(tag, [] { abort(); });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGABRT);
  const auto dumps = dumps_with(tag);
  ASSERT_EQ(dumps.size(), 1u);
  const std::vector<char> dump = read_all(dumps[0]);
  fs::remove(dumps[0]);
  const auto* ex = stream_of<MINIDUMP_EXCEPTION_STREAM>(dump, ExceptionStream);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(val(ex->ExceptionRecord.ExceptionCode), static_cast<ULONG>(SIGABRT));
}

TEST(crash_dump, without_dbghelp_nothing_is_written_and_the_signal_kills) {
  const std::string tag = test_tag() + "-nodbghelp";
  int status = crash_child(tag, crash_now, false);
  // Death by the signal itself is required; an exit code of 139 would fail here.
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_TRUE(dumps_with(tag).empty());
}

TEST(crash_dump, an_existing_file_or_link_at_the_name_is_never_overwritten) {
  // Any name the crash could take in the next seconds is taken by a link.
  const std::string tag = test_tag() + "-planted";
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
  const fs::path target = folder / (tag + "-target");
  { std::ofstream(target) << "keep"; }
  std::vector<fs::path> planted;
  const std::time_t now = std::time(nullptr);
  // Seven names, from one second before now to five after it. The child has to crash within that
  // span to meet a link.
  for (int s = -1; s <= 5; ++s) {
    std::time_t at = now + s;
    std::tm t{};
    gmtime_r(&at, &t);
    char name[128];
    // This must spell the name exactly as the dump writer does, or the links would stand beside
    // the real name and prove nothing.
    std::snprintf(name, sizeof name, "%s-crash-%02d_%02d_%02d-%02d_%02d-%02d.dmp", tag.c_str(), t.tm_year % 100,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    planted.push_back(folder / name);
    fs::remove(planted.back());
    fs::create_symlink(target, planted.back());
  }
  int status = crash_child(tag, crash_now);
  EXPECT_TRUE(WIFSIGNALED(status)) << "no dump could be written, so the default action follows";
  std::ifstream in(target);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
  for (const auto& p : planted) fs::remove(p);
  fs::remove(target);
}

// Run as a copy of this test program by the folder test below.
TEST(crash_dump_child, crashes_when_asked) {
  // An ordinary run has no such variable and skips, since the crash would otherwise end the whole
  // test program.
  const char* tag = std::getenv("KREL_CRASH_CHILD_TAG");
  if (!tag) GTEST_SKIP() << "runs only as the child of the crash-dump folder test";
  const std::string narrow = tag;
  const std::wstring wide(narrow.begin(), narrow.end());
  krel::set_crash_dump_tag(wide.c_str());
  SetUnhandledExceptionFilter(krel::write_crash_dump);
  crash_now();
}

// A program whose own path is too long to name its folder writes its dump
// into the temporary folder instead.
TEST(crash_dump, an_unreadable_program_path_puts_the_dump_in_the_temporary_folder) {
  const fs::path root = fs::temp_directory_path() / ("krel-crash-long-" + std::to_string(getpid()));
  // The path grows by 40-character folders because a single name is usually limited to 255
  // characters.
  fs::path deep = root;
  while (deep.string().size() < 300) deep /= std::string(40, 'd');
  fs::create_directories(deep);
  const fs::path temp = root / "temp";
  fs::create_directories(temp);
  const fs::path copy = deep / "crashing_test";
  // The program has to run from the deep folder itself, so it is copied there and executed, unlike
  // the fork-only children above.
  fs::copy_file(fs::read_symlink("/proc/self/exe"), copy);
  const std::string tag = test_tag() + "-long";
  const pid_t pid = fork();
  if (pid == 0) {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    setenv("KREL_CRASH_CHILD_TAG", tag.c_str(), 1);
    // Sends the child's temporary folder below root, where the dump can be found and is removed
    // with the rest.
    setenv("TMPDIR", temp.c_str(), 1);
    const int null = open("/dev/null", O_WRONLY);
    // Descriptor 1 is standard output; the child's own test report would otherwise mix with the
    // parent's.
    dup2(null, 1);
    // The filter names the suite and test above and must follow any renaming. 97 below is reached
    // only if execl failed.
    execl(copy.c_str(), copy.c_str(), "--gtest_filter=crash_dump_child.crashes_when_asked", nullptr);
    _exit(97);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
  std::vector<fs::path> in_temp;
  for (const auto& e : fs::directory_iterator(temp))
    if (e.path().filename().string().rfind(tag + "-crash-", 0) == 0) in_temp.push_back(e.path());
  EXPECT_EQ(in_temp.size(), 1u);
  for (const auto& e : fs::directory_iterator(deep))
    EXPECT_EQ(e.path().filename().string().find("-crash-"), std::string::npos) << e.path();
  fs::remove_all(root);
}

}  // namespace
