// Minidumps written by the layer, read back stream by stream; crash signals
// reaching the top-level filter.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "port/dbghelp.h"
#include "port/win32/errors.h"
#include "port/win32/files.h"
#include "port/win32/kernel.h"
#include "port/win32/library.h"
#include "port/text.h"

namespace {

namespace fs = std::filesystem;

// A copy of a field of a packed dump structure (no reference to it).
template <class T>
T val(T v) {
  // The gtest macros take their arguments by const reference, which cannot bind to a packed field.
  // Returning by value gives them an aligned temporary.
  return v;
}

// Stream buffer iterators copy raw bytes without skipping whitespace. An unreadable file gives an
// empty vector, which the size checks in the tests catch.
std::vector<char> read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Null means either that the stream is absent or that it is shorter than T; in the second case
// size is still filled in. The dump vector has to stay alive and unchanged while the result is in
// use.
template <class T>
const T* stream_of(const std::vector<char>& dump, ULONG type, ULONG* size = nullptr) {
  const void* s = nullptr;
  ULONG n = 0;
  if (!port::dbghelp::read_dump_stream(dump.data(), dump.size(), type, nullptr, &s, &n)) return nullptr;
  if (size) *size = n;
  return n >= sizeof(T) ? static_cast<const T*>(s) : nullptr;
}

// At rva lies a 32-bit length in bytes, then that many bytes of UTF-16: a length of 10 means 5
// units. The fields are copied with memcpy because an offset in the file promises no alignment.
// The system version string has the same layout, so it is read through here too.
std::string module_name(const std::vector<char>& dump, ULONG rva) {
  ULONG bytes;
  std::memcpy(&bytes, dump.data() + rva, 4);
  std::wstring wide;
  for (ULONG i = 0; i < bytes / 2; ++i) {
    std::uint16_t u;
    std::memcpy(&u, dump.data() + rva + 4 + 2 * i, 2);
    wide += static_cast<wchar_t>(u);
  }
  return port::utf16_to_utf8(wide);
}

// The process id keeps runs side by side from sharing files, while the same name gives the same
// path again within one process.
fs::path temp_dump(const char* name) {
  return fs::temp_directory_path() / (std::string("port_dbghelp_") + std::to_string(getpid()) + "_" + name + ".dmp");
}

TEST(minidump, dump_of_the_calling_thread_reads_back) {
  // A local of this frame must be in the dumped stack with its value.
  volatile std::uint64_t marker = 0x5A454E5441564B21ull;
  const fs::path path = temp_dump("self");
  // CREATE_NEW fails on an existing file, so a leftover has to go first.
  fs::remove(path);
  HANDLE file = CreateFileW(port::utf8_to_utf16(path.string()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, nullptr, nullptr,
                                nullptr));
  CloseHandle(file);
  const std::vector<char> dump = read_all(path);
  // From here on the checks work on the copy in memory, so a failing ASSERT leaves no file behind.
  fs::remove(path);

  ASSERT_GE(dump.size(), sizeof(MINIDUMP_HEADER));
  MINIDUMP_HEADER header;
  std::memcpy(&header, dump.data(), sizeof header);
  EXPECT_EQ(header.Signature, MINIDUMP_SIGNATURE);
  // Only the low 16 bits carry the format version; the high half is left to the implementation.
  EXPECT_EQ(header.Version & 0xFFFF, MINIDUMP_VERSION);
  EXPECT_EQ(header.NumberOfStreams, 6u);  // no exception stream without exception information

  const auto* sys = stream_of<MINIDUMP_SYSTEM_INFO>(dump, SystemInfoStream);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(val(sys->ProcessorArchitecture), PROCESSOR_ARCHITECTURE_AMD64);
  EXPECT_EQ(val(sys->PlatformId), MINIDUMP_PLATFORM_LINUX);
  EXPECT_GE(val(sys->NumberOfProcessors), 1);
  // Finding the text at position 0 makes this a prefix test, whatever kernel version follows.
  EXPECT_EQ(module_name(dump, sys->CSDVersionRva).rfind("Linux ", 0), 0u);

  const auto* misc = stream_of<MINIDUMP_MISC_INFO>(dump, MiscInfoStream);
  ASSERT_NE(misc, nullptr);
  EXPECT_EQ(val(misc->ProcessId), static_cast<ULONG>(getpid()));

  const auto* threads = stream_of<MINIDUMP_THREAD_LIST>(dump, ThreadListStream);
  ASSERT_NE(threads, nullptr);
  ASSERT_EQ(val(threads->NumberOfThreads), 1u);
  const MINIDUMP_THREAD& t = threads->Threads[0];
  EXPECT_EQ(val(t.ThreadContext.DataSize), sizeof(CONTEXT));
  CONTEXT ctx;
  std::memcpy(&ctx, dump.data() + t.ThreadContext.Rva, sizeof ctx);
  EXPECT_NE(ctx.Rip, 0u);
  // The saved range is half open: the stack pointer may equal its start but not its end.
  EXPECT_GE(ctx.Rsp, val(t.Stack.StartOfMemoryRange));
  EXPECT_LT(ctx.Rsp, val(t.Stack.StartOfMemoryRange) + t.Stack.Memory.DataSize);
  const auto marker_at = reinterpret_cast<std::uintptr_t>(&marker);
  // AddressSanitizer may keep locals on a fake stack of its own instead.
  const bool on_real_stack = marker_at + 65536 > ctx.Rsp && marker_at < ctx.Rsp + 65536;
  // The marker counts as being on the real stack when it lies within 64 KiB of the saved stack
  // pointer, on either side.
  if (on_real_stack) {
    ASSERT_GE(marker_at, val(t.Stack.StartOfMemoryRange));
    ASSERT_LT(marker_at, val(t.Stack.StartOfMemoryRange) + t.Stack.Memory.DataSize);
    std::uint64_t copy;
    // Turns an address into a file offset: a marker 0x40 bytes above the start of the range lies
    // 0x40 bytes past the Rva of the saved stack.
    std::memcpy(&copy, dump.data() + t.Stack.Memory.Rva + (marker_at - t.Stack.StartOfMemoryRange), 8);
    EXPECT_EQ(copy, marker);
  }

  const auto* modules = stream_of<MINIDUMP_MODULE_LIST>(dump, ModuleListStream);
  ASSERT_NE(modules, nullptr);
  ASSERT_GT(val(modules->NumberOfModules), 1u);
  // Modules are listed by full path, so the link is resolved before comparing.
  const std::string exe = fs::read_symlink("/proc/self/exe").string();
  bool found_exe = false;
  for (ULONG i = 0; i < modules->NumberOfModules; ++i) {
    const MINIDUMP_MODULE& m = modules->Modules[i];
    if (module_name(dump, m.ModuleNameRva) != exe) continue;
    found_exe = true;
    EXPECT_GT(val(m.SizeOfImage), 0u);
    // The build id, when the linker gave one.
    if (m.CvRecord.DataSize) {
      DWORD sig;
      std::memcpy(&sig, dump.data() + m.CvRecord.Rva, 4);
      EXPECT_EQ(sig, MINIDUMP_CV_SIGNATURE_ELF);
    }
  }
  EXPECT_TRUE(found_exe) << exe;

  ULONG maps_size = 0;
  const char* maps = stream_of<char>(dump, LinuxMapsStream, &maps_size);
  ASSERT_NE(maps, nullptr);
  // The size is passed along because the text need not end in a zero.
  EXPECT_NE(std::string(maps, maps_size).find(exe), std::string::npos);
}

// Both calls pass a null file, yet the first reports a bad parameter: the process id is checked
// before the handle.
TEST(minidump, refuses_other_processes_and_bad_handles) {
  EXPECT_FALSE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId() + 1, nullptr, MiniDumpNormal, nullptr,
                                 nullptr, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), nullptr, MiniDumpNormal, nullptr, nullptr,
                                 nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(minidump, reading_a_truncated_dump_fails_cleanly) {
  std::vector<char> junk(64, 0);
  // The header claims 1000 directory entries starting at byte 32 of a 64-byte buffer, so the
  // directory runs far past the end.
  MINIDUMP_HEADER h{MINIDUMP_SIGNATURE, MINIDUMP_VERSION, 1000, 32, 0, 0, 0};
  std::memcpy(junk.data(), &h, sizeof h);
  EXPECT_FALSE(port::dbghelp::read_dump_stream(junk.data(), junk.size(), SystemInfoStream, nullptr, nullptr, nullptr));
  // Eight bytes do not even hold the header.
  EXPECT_FALSE(port::dbghelp::read_dump_stream(junk.data(), 8, SystemInfoStream, nullptr, nullptr, nullptr));
}

TEST(minidump, crash_file_is_new_private_and_never_a_followed_link) {
  const fs::path path = temp_dump("crash_file");
  const fs::path link = temp_dump("crash_link");
  // open_crash_file refuses names that exist, so leftovers of an earlier run would fail the test.
  fs::remove(path);
  fs::remove(link);
  HANDLE f = port::dbghelp::open_crash_file(path.c_str());
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_EQ(port::dbghelp::open_crash_file(temp_dump("crash_other").c_str()), INVALID_HANDLE_VALUE)
      << "one slot, in use";
  EXPECT_TRUE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), f, MiniDumpNormal, nullptr, nullptr,
                                nullptr));
  // Closing frees the single slot. Without it the refusals further down would come from the slot
  // in use and not from the existing file or link.
  port::dbghelp::close_crash_file(f);
  // Exactly 0600: the owner may read and write, group and others have no access.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  const auto dump = read_all(path);
  ASSERT_GE(dump.size(), sizeof(MINIDUMP_HEADER));
  EXPECT_EQ(std::memcmp(dump.data(), "MDMP", 4), 0);

  // An existing file, or a link to one, is left as it is.
  EXPECT_EQ(port::dbghelp::open_crash_file(path.c_str()), INVALID_HANDLE_VALUE);
  // The link dangles on purpose. An open that followed it would create the target, which the check
  // below would then find.
  fs::create_symlink(temp_dump("crash_missing_target"), link);
  EXPECT_EQ(port::dbghelp::open_crash_file(link.c_str()), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(fs::exists(temp_dump("crash_missing_target")));
  EXPECT_EQ(read_all(path), dump);
  fs::remove(path);
  fs::remove(link);
}

// The module name matches without regard to case and gives the same handle each time. A path in
// front of it is refused even though the file name matches.
TEST(library, dbghelp_is_built_in) {
  HMODULE m = LoadLibraryW(L"DBGHELP.DLL");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(LoadLibraryW(L"dbghelp.dll"), m);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(m, "MiniDumpWriteDump")),
            reinterpret_cast<void*>(&MiniDumpWriteDump));
  EXPECT_EQ(GetProcAddress(m, "NoSuchFunction"), nullptr);
  EXPECT_EQ(LoadLibraryW(L"/usr/lib/DBGHELP.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(LoadLibraryW(L"kernel32.dll"), nullptr);
  // The switch outlasts this call, so it has to be turned back on or later loads of the library in
  // this process would fail.
  port::dbghelp::set_available(false);
  EXPECT_EQ(LoadLibraryW(L"DBGHELP.DLL"), nullptr);
  port::dbghelp::set_available(true);
}

// A write to address 0x10, hidden from the optimiser.
volatile std::uintptr_t bad_address = 0x10;
// The volatile load keeps the compiler from seeing the constant address and dropping or replacing
// the write. The same 0x10 is what checking_filter expects as the fault address.
void write_to_bad_address() { *reinterpret_cast<volatile int*>(bad_address) = 1; }

// The child reports what its filter saw through its exit status.
int filter_status = 0;
// For an access violation the first information value is 1 for a write and the second is the
// address touched. The exception address also has to agree with the saved instruction pointer.
LONG checking_filter(EXCEPTION_POINTERS* p) {
  const EXCEPTION_RECORD& r = *p->ExceptionRecord;
  bool ok = r.ExceptionCode == EXCEPTION_ACCESS_VIOLATION && r.NumberParameters == 2 &&
            r.ExceptionInformation[0] == 1 && r.ExceptionInformation[1] == 0x10 && p->ContextRecord->Rip != 0 &&
            reinterpret_cast<DWORD64>(r.ExceptionAddress) == p->ContextRecord->Rip;
  // Runs on the alternate stack.
  int local = 0;
  const auto sp = reinterpret_cast<std::uintptr_t>(&local);
  // A local more than 1 MiB away from the faulting stack pointer cannot be just a few calls deeper
  // on the same stack. Both directions count, since the alternate stack may lie above or below.
  ok = ok && (sp > p->ContextRecord->Rsp + 1024 * 1024 || sp + 1024 * 1024 < p->ContextRecord->Rsp);
  filter_status = ok ? 42 : 43;
  // _exit skips exit handlers and destructors, which have no place inside a signal handler of a
  // forked copy of the test program.
  _exit(filter_status);
}

// Runs body in a forked child, so that its filter and its crash leave the test process alone. The
// result is the raw wait status, to be taken apart with WIFEXITED and the like. A body that
// returns gives 99, which no test expects.
int run_child(void (*body)()) {
  pid_t pid = fork();
  if (pid == 0) {
    // The crashes are deliberate, so they should leave no core files.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    body();
    _exit(99);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(unhandled_filter, a_write_fault_reaches_the_filter_with_its_record) {
  int status = run_child([] {
    SetUnhandledExceptionFilter(checking_filter);
    write_to_bad_address();
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

TEST(unhandled_filter, execute_handler_ends_the_process_continue_search_lets_the_signal_kill) {
  int status = run_child([] {
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; });
    abort();
  });
  ASSERT_TRUE(WIFEXITED(status));
  // The exit status follows the shell's convention for signals: 128 + 6 = 134 for SIGABRT.
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGABRT);

  status = run_child([] {
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; });
    write_to_bad_address();
  });
  // With the search continued the signal takes its default action, so the parent sees a death by
  // signal and not an exit status.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);

  // A signal from outside (kill) is a crash too.
  status = run_child([] {
    // Only the illegal instruction code leads to an exit. Had SIGILL arrived as some other code,
    // the child would die by signal and the check below would fail.
    SetUnhandledExceptionFilter([](EXCEPTION_POINTERS* p) {
      return p->ExceptionRecord->ExceptionCode == EXCEPTION_ILLEGAL_INSTRUCTION ? EXCEPTION_EXECUTE_HANDLER
                                                                                 : EXCEPTION_CONTINUE_SEARCH;
    });
    raise(SIGILL);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGILL);
}

}  // namespace
