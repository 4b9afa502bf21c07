#pragma once
// Minidumps. MiniDumpWriteDump writes the public MDMP format as Linux crash
// reporters read it: header, stream directory, system info, misc info, the
// crashing thread with its context and stack memory, the module list from
// /proc/self/maps (with ELF build ids), the memory list, the exception
// record with the signal, and the raw maps text. It uses only
// async-signal-safe calls, so a crash handler may call it.
#include <cstddef>

#include "port/win32/exceptions.h"
#include "port/win32/types.h"

#pragma pack(push, 4)

enum MINIDUMP_TYPE : DWORD {
  MiniDumpNormal = 0x00000000,
  MiniDumpWithDataSegs = 0x00000001,
  MiniDumpWithFullMemory = 0x00000002,
  MiniDumpWithHandleData = 0x00000004,
};

constexpr DWORD MINIDUMP_SIGNATURE = 0x504D444D;  // "MDMP"
constexpr DWORD MINIDUMP_VERSION = 42899;

enum MINIDUMP_STREAM_TYPE : DWORD {
  UnusedStream = 0,
  ThreadListStream = 3,
  ModuleListStream = 4,
  MemoryListStream = 5,
  ExceptionStream = 6,
  SystemInfoStream = 7,
  MiscInfoStream = 15,
  // Linux streams as the Linux crash reporters number them.
  LinuxCmdLineStream = 0x47670007,
  LinuxMapsStream = 0x47670009,
};

constexpr WORD PROCESSOR_ARCHITECTURE_AMD64 = 9;
constexpr DWORD MINIDUMP_PLATFORM_LINUX = 0x8201;
constexpr DWORD MINIDUMP_CV_SIGNATURE_ELF = 0x4C457042;  // "BpEL": ELF build id
constexpr DWORD MINIDUMP_MISC1_PROCESS_ID = 0x1;

struct MINIDUMP_LOCATION_DESCRIPTOR {
  ULONG DataSize;
  ULONG Rva;
};

struct MINIDUMP_HEADER {
  ULONG Signature;
  ULONG Version;
  ULONG NumberOfStreams;
  ULONG StreamDirectoryRva;
  ULONG CheckSum;
  ULONG TimeDateStamp;
  ULONGLONG Flags;
};

struct MINIDUMP_DIRECTORY {
  ULONG StreamType;
  MINIDUMP_LOCATION_DESCRIPTOR Location;
};
using PMINIDUMP_DIRECTORY = MINIDUMP_DIRECTORY*;

struct MINIDUMP_STRING {
  ULONG Length;  // in bytes, without the terminating zero unit
  WORD Buffer[1];
};

struct MINIDUMP_MEMORY_DESCRIPTOR {
  ULONGLONG StartOfMemoryRange;
  MINIDUMP_LOCATION_DESCRIPTOR Memory;
};

struct MINIDUMP_MEMORY_LIST {
  ULONG NumberOfMemoryRanges;
  MINIDUMP_MEMORY_DESCRIPTOR MemoryRanges[1];
};

struct MINIDUMP_THREAD {
  ULONG ThreadId;
  ULONG SuspendCount;
  ULONG PriorityClass;
  ULONG Priority;
  ULONGLONG Teb;
  MINIDUMP_MEMORY_DESCRIPTOR Stack;
  MINIDUMP_LOCATION_DESCRIPTOR ThreadContext;
};

struct MINIDUMP_THREAD_LIST {
  ULONG NumberOfThreads;
  MINIDUMP_THREAD Threads[1];
};

struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};

struct MINIDUMP_MODULE {
  ULONGLONG BaseOfImage;
  ULONG SizeOfImage;
  ULONG CheckSum;
  ULONG TimeDateStamp;
  ULONG ModuleNameRva;
  VS_FIXEDFILEINFO VersionInfo;
  MINIDUMP_LOCATION_DESCRIPTOR CvRecord;
  MINIDUMP_LOCATION_DESCRIPTOR MiscRecord;
  ULONGLONG Reserved0;
  ULONGLONG Reserved1;
};

struct MINIDUMP_MODULE_LIST {
  ULONG NumberOfModules;
  MINIDUMP_MODULE Modules[1];
};

struct MINIDUMP_EXCEPTION {
  ULONG ExceptionCode;
  ULONG ExceptionFlags;
  ULONGLONG ExceptionRecord;
  ULONGLONG ExceptionAddress;
  ULONG NumberParameters;
  ULONG __unusedAlignment;
  ULONGLONG ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
};

struct MINIDUMP_EXCEPTION_STREAM {
  ULONG ThreadId;
  ULONG __alignment;
  MINIDUMP_EXCEPTION ExceptionRecord;
  MINIDUMP_LOCATION_DESCRIPTOR ThreadContext;
};

struct MINIDUMP_SYSTEM_INFO {
  WORD ProcessorArchitecture;
  WORD ProcessorLevel;
  WORD ProcessorRevision;
  BYTE NumberOfProcessors;
  BYTE ProductType;
  ULONG MajorVersion;
  ULONG MinorVersion;
  ULONG BuildNumber;
  ULONG PlatformId;
  ULONG CSDVersionRva;
  WORD SuiteMask;
  WORD Reserved2;
  union {
    struct {
      ULONG VendorId[3];
      ULONG VersionInformation;
      ULONG FeatureInformation;
      ULONG AMDExtendedCpuFeatures;
    } X86CpuInfo;
    struct {
      ULONGLONG ProcessorFeatures[2];
    } OtherCpuInfo;
  } Cpu;
};

struct MINIDUMP_MISC_INFO {
  ULONG SizeOfInfo;
  ULONG Flags1;
  ULONG ProcessId;
  ULONG ProcessCreateTime;
  ULONG ProcessUserTime;
  ULONG ProcessKernelTime;
};

struct MINIDUMP_EXCEPTION_INFORMATION {
  DWORD ThreadId;
  PEXCEPTION_POINTERS ExceptionPointers;
  BOOL ClientPointers;
};
using PMINIDUMP_EXCEPTION_INFORMATION = MINIDUMP_EXCEPTION_INFORMATION*;

struct MINIDUMP_USER_STREAM_INFORMATION;
struct MINIDUMP_CALLBACK_INFORMATION;
using PMINIDUMP_USER_STREAM_INFORMATION = MINIDUMP_USER_STREAM_INFORMATION*;
using PMINIDUMP_CALLBACK_INFORMATION = MINIDUMP_CALLBACK_INFORMATION*;

#pragma pack(pop)

static_assert(sizeof(MINIDUMP_HEADER) == 32, "minidump layout");
static_assert(sizeof(MINIDUMP_DIRECTORY) == 12, "minidump layout");
static_assert(sizeof(MINIDUMP_THREAD) == 48, "minidump layout");
static_assert(sizeof(MINIDUMP_MODULE) == 108, "minidump layout");
static_assert(sizeof(MINIDUMP_EXCEPTION_STREAM) == 168, "minidump layout");
static_assert(sizeof(MINIDUMP_SYSTEM_INFO) == 56, "minidump layout");
static_assert(sizeof(MINIDUMP_MISC_INFO) == 24, "minidump layout");

using MINIDUMP_WRITE_DUMP = BOOL (*)(HANDLE process, DWORD process_id, HANDLE file, MINIDUMP_TYPE type,
                                     PMINIDUMP_EXCEPTION_INFORMATION exception,
                                     PMINIDUMP_USER_STREAM_INFORMATION user_streams,
                                     PMINIDUMP_CALLBACK_INFORMATION callback);

// Only the current process can be dumped. User streams and callbacks are
// not supported (they must be null). Without exception information the
// calling thread is dumped at the point of the call.
BOOL MiniDumpWriteDump(HANDLE process, DWORD process_id, HANDLE file, MINIDUMP_TYPE type,
                       PMINIDUMP_EXCEPTION_INFORMATION exception, PMINIDUMP_USER_STREAM_INFORMATION user_streams,
                       PMINIDUMP_CALLBACK_INFORMATION callback);

// Finds a stream in a dump mapped in memory.
BOOL MiniDumpReadDumpStream(PVOID base_of_dump, ULONG stream_number, PMINIDUMP_DIRECTORY* dir,
                            PVOID* stream_pointer, ULONG* stream_size);

namespace port::dbghelp {

// MiniDumpReadDumpStream over a dump of known size: false when the header,
// the directory or the stream lies outside the data.
bool read_dump_stream(const void* dump, std::size_t size, ULONG stream_type, const MINIDUMP_DIRECTORY** dir,
                      const void** stream, ULONG* stream_size);

// Makes LoadLibraryW("DBGHELP.DLL") fail as on a system without it (tests).
void set_available(bool available);

// A new dump file opened from a crash handler, where CreateFileW cannot run
// (it allocates): open(2) with O_CREAT | O_EXCL | O_NOFOLLOW, so an existing
// file or a planted link at the name is never followed or overwritten. The
// handle lives in one fixed slot: INVALID_HANDLE_VALUE when the file cannot
// be made or the slot is in use. Close it with close_crash_file, never with
// CloseHandle.
HANDLE open_crash_file(const char* native_path);
void close_crash_file(HANDLE file);

}  // namespace port::dbghelp
