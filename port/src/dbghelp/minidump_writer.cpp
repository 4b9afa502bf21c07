// MiniDumpWriteDump for the current process.
#include <sched.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

#include "dbghelp/dump_file.h"
#include "dbghelp/process_maps.h"
#include "port/dbghelp.h"
#include "port/win32/errors.h"
#include "win32/exceptions/crash_info.h"
#include "win32/files/file_object.h"

namespace port::dbghelp {

namespace {

// The part of the crashing thread's stack that goes into the dump.
constexpr std::uint64_t red_zone = 128;
// An upper bound for the copied range, which otherwise runs to the end of the stack's mapping.
constexpr std::uint64_t max_stack = 256 * 1024;

// The caller's registers at this point (no exception record given).
__attribute__((noinline)) void capture_current(CONTEXT& context) {
  // Static, so it takes no stack, but two threads must not be in here at once. The registers
  // recorded are those inside this function's own frame.
  static ucontext_t uc;
  getcontext(&uc);
  port::win32::context_from_ucontext(uc, context);
}

// Parses "6.1.0-18-amd64" into 6, 1, 0.
void kernel_version(const char* release, ULONG& major, ULONG& minor, ULONG& build) {
  // Parts that are absent stay 0, so "6.1" gives 6, 1, 0. The first character that is neither
  // digit nor dot ends the parse.
  ULONG parts[3] = {0, 0, 0};
  int i = 0;
  for (const char* p = release; *p && i < 3; ++p) {
    if (*p >= '0' && *p <= '9')
      parts[i] = parts[i] * 10 + static_cast<ULONG>(*p - '0');
    else if (*p == '.')
      ++i;
    else
      break;
  }
  major = parts[0];
  minor = parts[1];
  build = parts[2];
}

// Appends the uname text "sysname release version machine".
std::uint32_t append_os_text(dump_file& out, const utsname& u) {
  // The text is not terminated; its length goes along with it. The bound in both steps cuts off
  // text that would not fit.
  static char text[sizeof(utsname)];
  std::size_t n = 0;
  const char* pieces[] = {u.sysname, u.release, u.version, u.machine};
  for (int i = 0; i < 4; ++i) {
    if (i > 0 && n < sizeof text) text[n++] = ' ';
    for (const char* p = pieces[i]; *p && n < sizeof text; ++p) text[n++] = *p;
  }
  return out.append_string(text, n);
}

// Besides filling the structure this appends the OS text to the dump, because the structure holds
// that text's offset. The caller must therefore append the structure itself afterwards.
MINIDUMP_SYSTEM_INFO system_info(dump_file& out) {
  MINIDUMP_SYSTEM_INFO info{};
  info.ProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
  info.PlatformId = MINIDUMP_PLATFORM_LINUX;
  cpu_set_t set;
  CPU_ZERO(&set);
  // The raw system call returns the number of mask bytes written, unlike the C library wrapper,
  // which returns 0, so success is a positive value. On failure one processor is reported.
  int cpus = syscall(SYS_sched_getaffinity, 0, sizeof set, &set) > 0 ? CPU_COUNT(&set) : 1;
  info.NumberOfProcessors = static_cast<BYTE>(cpus > 255 ? 255 : cpus);
#if defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(0, &a, &b, &c, &d)) {
    // CPUID leaf 0 spells the vendor name in the order EBX, EDX, ECX.
    info.Cpu.X86CpuInfo.VendorId[0] = b;
    info.Cpu.X86CpuInfo.VendorId[1] = d;
    info.Cpu.X86CpuInfo.VendorId[2] = c;
  }
  if (__get_cpuid(1, &a, &b, &c, &d)) {
    info.Cpu.X86CpuInfo.VersionInformation = a;
    info.Cpu.X86CpuInfo.FeatureInformation = d;
    unsigned family = (a >> 8) & 0xF, model = (a >> 4) & 0xF, stepping = a & 0xF;
    // The extended fields count only for certain families. For a signature of 0x00A20F12 the
    // family is 0xF + 0x0A = 0x19, the model 0x1 + 0x20 = 0x21 and the stepping 2, so the revision
    // becomes 0x2102.
    if (family == 0xF) family += (a >> 20) & 0xFF;
    if (family == 0x6 || family >= 0xF) model += ((a >> 16) & 0xF) << 4;
    info.ProcessorLevel = static_cast<WORD>(family);
    info.ProcessorRevision = static_cast<WORD>((model << 8) | stepping);
  }
  // __get_cpuid returns 0 for a leaf the processor does not have, and the field then stays zero.
  if (__get_cpuid(0x80000001, &a, &b, &c, &d)) info.Cpu.X86CpuInfo.AMDExtendedCpuFeatures = d;
#endif
  utsname u{};
  if (uname(&u) == 0) {
    kernel_version(u.release, info.MajorVersion, info.MinorVersion, info.BuildNumber);
    info.CSDVersionRva = append_os_text(out, u);
  }
  return info;
}

struct location {
  std::uint32_t rva = 0;
  std::uint32_t size = 0;
};

// Names and build ids are appended first, since each table entry holds their offsets; the count
// and the table follow. The returned location therefore starts at the count and not where this
// function began to write.
location write_module_list(dump_file& out, const process_maps& maps) {
  // Static because a table of this size could overflow a signal handler's stack. Modules beyond
  // the 2048th are left out.
  static MINIDUMP_MODULE modules[2048];
  const std::size_t count = maps.module_count < 2048 ? maps.module_count : 2048;
  for (std::size_t i = 0; i < count; ++i) {
    const module_info& m = maps.modules[i];
    MINIDUMP_MODULE& d = modules[i];
    d = MINIDUMP_MODULE{};
    d.BaseOfImage = m.base;
    const std::uint64_t size = m.end - m.base;
    // The field is 32 bits wide, so a larger span is capped instead of wrapping to a small number.
    d.SizeOfImage = static_cast<ULONG>(size > 0xFFFFFFFFull ? 0xFFFFFFFFull : size);
    d.ModuleNameRva = out.append_string(m.path, m.path_length);
    std::uint8_t id[64];
    std::size_t id_size = read_build_id(maps, m, id, sizeof id);
    // The record is the four-byte signature followed by the id. Without an id CvRecord stays zero,
    // which marks it as absent.
    if (id_size > 0) {
      std::uint8_t record[4 + sizeof id];
      const DWORD signature = MINIDUMP_CV_SIGNATURE_ELF;
      __builtin_memcpy(record, &signature, 4);
      __builtin_memcpy(record + 4, id, id_size);
      d.CvRecord.Rva = out.append(record, 4 + id_size);
      d.CvRecord.DataSize = static_cast<ULONG>(4 + id_size);
    }
  }
  const ULONG n = static_cast<ULONG>(count);
  location loc;
  loc.rva = out.append(&n, sizeof n);
  // The table must follow the count directly. It does, because the count is four bytes at an
  // aligned offset and append() has nothing to pad; loc.size relies on this.
  out.append(modules, count * sizeof(MINIDUMP_MODULE));
  loc.size = static_cast<std::uint32_t>(sizeof n + count * sizeof(MINIDUMP_MODULE));
  return loc;
}

}  // namespace

}  // namespace port::dbghelp

// Reserves the header and directory, appends the streams one after another, then goes back to fill
// in the two reserved pieces. The dump type is ignored, so each type gets the same set of streams.
// Several buffers here and in the helpers are static, so calls must not overlap.
BOOL MiniDumpWriteDump(HANDLE process, DWORD process_id, HANDLE file, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION exception,
                       PMINIDUMP_USER_STREAM_INFORMATION user_streams, PMINIDUMP_CALLBACK_INFORMATION callback) {
  using namespace port::dbghelp;
  using port::win32::crash_info;

  // Everything below reads the calling process directly, so another process cannot be dumped. User
  // streams and callbacks are refused rather than silently dropped.
  if (process != GetCurrentProcess() || process_id != static_cast<DWORD>(getpid()) || user_streams || callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* f = port::win32::handle_cast<port::win32::file_object>(file);
  if (!f || f->fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }

  // The thread's registers: the crash's, the caller's exception record's, or
  // (without one) the caller's own at this point.
  static CONTEXT context;
  const EXCEPTION_POINTERS* pointers = exception ? exception->ExceptionPointers : nullptr;
  if (pointers && pointers->ContextRecord) {
    context = *pointers->ContextRecord;
  } else {
    capture_current(context);
  }
  const bool from_signal = port::win32::is_signal_crash(pointers);
  const crash_info& crash = port::win32::current_crash();
  const auto thread_id = static_cast<ULONG>(syscall(SYS_gettid));

  // One snapshot serves the stack lookup, the module list and the maps stream, so these three
  // agree with each other.
  const process_maps maps = read_process_maps();
  dump_file out(f->fd);

  constexpr ULONG stream_count = 7;
  // The exception stream is the optional one. add_stream does not check its index, so a new stream
  // below needs stream_count raised with it.
  const ULONG stream_total = pointers ? stream_count : stream_count - 1;
  MINIDUMP_HEADER header{};
  header.Signature = MINIDUMP_SIGNATURE;
  header.Version = MINIDUMP_VERSION;
  header.NumberOfStreams = stream_total;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  header.TimeDateStamp = static_cast<ULONG>(now.tv_sec);
  // Must be the first piece, as the header is later written at offset 0.
  out.reserve(sizeof header);
  static MINIDUMP_DIRECTORY directory[stream_count];
  // The array is static and would otherwise keep entries from an earlier call.
  for (auto& d : directory) d = MINIDUMP_DIRECTORY{};
  header.StreamDirectoryRva = out.reserve(sizeof(MINIDUMP_DIRECTORY) * stream_total);
  ULONG next = 0;
  // Only notes the entry in memory; the directory reaches the file at the end, when all offsets
  // are known.
  auto add_stream = [&](ULONG type, std::uint32_t rva, std::uint32_t size) {
    directory[next].StreamType = type;
    directory[next].Location.Rva = rva;
    directory[next].Location.DataSize = size;
    ++next;
  };

  MINIDUMP_SYSTEM_INFO sys = system_info(out);
  add_stream(SystemInfoStream, out.append(&sys, sizeof sys), sizeof sys);

  MINIDUMP_MISC_INFO misc{};
  misc.SizeOfInfo = sizeof misc;
  misc.Flags1 = MINIDUMP_MISC1_PROCESS_ID;
  misc.ProcessId = static_cast<ULONG>(getpid());
  add_stream(MiscInfoStream, out.append(&misc, sizeof misc), sizeof misc);

  // The crashing thread: its context and the live part of its stack.
  const std::uint32_t context_rva = out.append(&context, sizeof context);
  MINIDUMP_MEMORY_DESCRIPTOR stack{};
  const std::uint64_t sp = context.Rsp;
  // The x86-64 System V ABI lets a leaf function use 128 bytes below the stack pointer, so the
  // copy starts there, rounded down to 16. An Rsp of 0x7FFC1238 gives 0x7FFC11B0.
  std::uint64_t low = sp > red_zone ? (sp - red_zone) & ~15ull : 0;
  // If the stack pointer lies in no readable mapping, say after a stack overflow, the descriptor
  // stays zero and the dump goes on with the registers alone.
  if (const mapping* m = find_readable(maps, sp, 1)) {
    // Stepping back over the red zone may cross into the mapping below, which is not this stack.
    if (low < m->start) low = m->start;
    std::uint64_t high = m->end;
    // The stack grows down, so cutting at the high end keeps the innermost frames and loses the
    // outermost callers.
    if (high - low > max_stack) high = low + max_stack;
    stack.StartOfMemoryRange = low;
    stack.Memory.Rva = out.append_memory(static_cast<std::uintptr_t>(low), static_cast<std::size_t>(high - low));
    stack.Memory.DataSize = static_cast<ULONG>(high - low);
  }
  // Packed so that no padding comes between the count and the entry, as the stream format
  // requires.
  struct {
    ULONG count;
    MINIDUMP_THREAD thread;
  } __attribute__((packed)) threads{};
  // Only the calling thread is listed.
  threads.count = 1;
  threads.thread.ThreadId = thread_id;
  threads.thread.Stack = stack;
  threads.thread.ThreadContext.Rva = context_rva;
  threads.thread.ThreadContext.DataSize = sizeof context;
  add_stream(ThreadListStream, out.append(&threads, sizeof threads), sizeof threads);

  location modules = write_module_list(out, maps);
  add_stream(ModuleListStream, modules.rva, modules.size);

  struct {
    ULONG count;
    MINIDUMP_MEMORY_DESCRIPTOR range;
  } __attribute__((packed)) memory{};
  memory.count = stack.Memory.DataSize ? 1 : 0;
  // Points at the stack bytes already in the file; they are not written a second time.
  memory.range = stack;
  // With no stack the stream is just the four-byte count of 0.
  const std::uint32_t memory_size = memory.count ? sizeof memory : sizeof(ULONG);
  add_stream(MemoryListStream, out.append(&memory, memory_size), memory_size);

  if (pointers) {
    MINIDUMP_EXCEPTION_STREAM ex{};
    ex.ThreadId = thread_id;
    // The same context bytes the thread entry refers to.
    ex.ThreadContext.Rva = context_rva;
    ex.ThreadContext.DataSize = sizeof context;
    if (from_signal) {
      // As Linux crash reporters record it: the signal, its si_code and the
      // faulting address.
      ex.ExceptionRecord.ExceptionCode = static_cast<ULONG>(crash.signal);
      ex.ExceptionRecord.ExceptionFlags = static_cast<ULONG>(crash.code);
      const bool fault = crash.signal == SIGSEGV || crash.signal == SIGBUS || crash.signal == SIGFPE ||
                         crash.signal == SIGILL;
      // Signals such as SIGABRT carry no faulting address, so the instruction pointer stands in
      // for it.
      ex.ExceptionRecord.ExceptionAddress = fault ? reinterpret_cast<std::uintptr_t>(crash.address) : context.Rip;
    } else if (pointers->ExceptionRecord) {
      const EXCEPTION_RECORD& r = *pointers->ExceptionRecord;
      ex.ExceptionRecord.ExceptionCode = r.ExceptionCode;
      ex.ExceptionRecord.ExceptionFlags = r.ExceptionFlags;
      ex.ExceptionRecord.ExceptionAddress = reinterpret_cast<std::uintptr_t>(r.ExceptionAddress);
      // The count comes from the caller's record, so it is limited to the size of the arrays
      // before the loop uses it.
      ex.ExceptionRecord.NumberParameters =
          r.NumberParameters < EXCEPTION_MAXIMUM_PARAMETERS ? r.NumberParameters : EXCEPTION_MAXIMUM_PARAMETERS;
      for (ULONG i = 0; i < ex.ExceptionRecord.NumberParameters; ++i)
        ex.ExceptionRecord.ExceptionInformation[i] = r.ExceptionInformation[i];
    }
    add_stream(ExceptionStream, out.append(&ex, sizeof ex), sizeof ex);
  }

  add_stream(LinuxMapsStream, out.append(maps.text, maps.text_size), static_cast<std::uint32_t>(maps.text_size));

  header.NumberOfStreams = next;
  // Directory and header go last. A dump broken off before this point has zeros where the
  // signature belongs, so it cannot pass for a complete one.
  out.write_at(header.StreamDirectoryRva, directory, sizeof(MINIDUMP_DIRECTORY) * next);
  out.write_at(0, &header, sizeof header);
  // A failure in any earlier write is still recorded here, which is why the steps above go
  // unchecked.
  if (!out.ok()) {
    constexpr DWORD error_write_fault = 29;
    SetLastError(error_write_fault);
    return FALSE;
  }
  return TRUE;
}
