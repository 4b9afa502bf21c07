// Runs inside a crash handler: fixed buffers only, no allocation of its own.
#include "engine/platform/crash_dump.h"

#include "port/dbghelp.h"
#include "port/win32/errors.h"
#include "port/win32/files.h"
#include "port/win32/kernel.h"
#include "port/win32/library.h"
#include "port/win32/module.h"

namespace krel {

wchar_t crash_dump_tag[crash_dump_tag_size] = {};

namespace {

constexpr DWORD module_path_size = 260;
constexpr std::size_t dump_path_size = 516;

std::size_t length_of(const wchar_t* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Appends text at out[at]; false when it does not fit with its terminator.
bool append(wchar_t* out, std::size_t size, std::size_t& at, const wchar_t* text) {
  std::size_t n = length_of(text);
  if (at + n + 1 > size) return false;
  for (std::size_t i = 0; i < n; ++i) out[at + i] = text[i];
  at += n;
  out[at] = 0;
  return true;
}

// Index just past the last folder separator, or 0 when there is none.
std::size_t folder_end(const wchar_t* path) {
  std::size_t end = 0;
  for (std::size_t i = 0; path[i]; ++i)
    if (path[i] == L'\\' || path[i] == L'/') end = i + 1;
  return end;
}

void two_digits(wchar_t* out, int value) {
  out[0] = static_cast<wchar_t>(L'0' + (value / 10) % 10);
  out[1] = static_cast<wchar_t>(L'0' + value % 10);
}

HMODULE load_dbghelp(const wchar_t* module_path, bool have_path) {
  if (have_path) {
    std::size_t end = folder_end(module_path);
    if (end > 0) {
      wchar_t local[module_path_size];
      std::size_t at = 0;
      for (; at < end; ++at) local[at] = module_path[at];
      local[at] = 0;
      if (append(local, module_path_size, at, L"DBGHELP.DLL"))
        if (HMODULE m = LoadLibraryW(local)) return m;
    }
  }
  return LoadLibraryW(L"DBGHELP.DLL");
}

}  // namespace

void set_crash_dump_tag(const wchar_t* tag) {
  std::size_t i = 0;
  for (; tag && tag[i] && i + 1 < crash_dump_tag_size; ++i) crash_dump_tag[i] = tag[i];
  crash_dump_tag[i] = 0;
}

void format_crash_suffix(const SYSTEMTIME& utc, wchar_t* out) {
  const wchar_t pattern[] = L"-crash-00_00_00-00_00-00";
  for (std::size_t i = 0; i < sizeof pattern / sizeof pattern[0]; ++i) out[i] = pattern[i];
  two_digits(out + 7, utc.wYear % 100);
  two_digits(out + 10, utc.wMonth);
  two_digits(out + 13, utc.wDay);
  two_digits(out + 16, utc.wHour);
  two_digits(out + 19, utc.wMinute);
  two_digits(out + 22, utc.wSecond);
}

LONG write_crash_dump(EXCEPTION_POINTERS* pointers) {
  wchar_t module_path[module_path_size];
  const DWORD length = GetModuleFileNameW(nullptr, module_path, module_path_size);
  // A cut path would name the wrong folder.
  const bool have_path = length > 0 && length < module_path_size;
  if (!have_path) module_path[0] = 0;

  HMODULE dbghelp = load_dbghelp(module_path, have_path);
  if (!dbghelp) return EXCEPTION_CONTINUE_SEARCH;
  auto write_dump = reinterpret_cast<MINIDUMP_WRITE_DUMP>(
      reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
  if (!write_dump) return EXCEPTION_CONTINUE_SEARCH;

  SYSTEMTIME now{};
  GetSystemTime(&now);
  wchar_t suffix[32];
  format_crash_suffix(now, suffix);

  wchar_t path[dump_path_size];
  std::size_t at = 0;
  path[0] = 0;
  if (have_path && folder_end(module_path) > 0) {
    for (std::size_t end = folder_end(module_path); at < end; ++at) path[at] = module_path[at];
    path[at] = 0;
  } else {
    wchar_t temp[module_path_size];
    const DWORD n = GetTempPathW(module_path_size, temp);
    if (!append(path, dump_path_size, at, (n > 0 && n < module_path_size) ? temp : L"/tmp/"))
      return EXCEPTION_CONTINUE_SEARCH;
  }
  if (!append(path, dump_path_size, at, crash_dump_tag) || !append(path, dump_path_size, at, suffix) ||
      !append(path, dump_path_size, at, L".dmp"))
    return EXCEPTION_CONTINUE_SEARCH;

  // CREATE_NEW: an existing file or a planted link at that name is never
  // followed or overwritten.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return EXCEPTION_CONTINUE_SEARCH;

  MINIDUMP_EXCEPTION_INFORMATION info{};
  info.ThreadId = GetCurrentThreadId();
  info.ExceptionPointers = pointers;
  info.ClientPointers = FALSE;
  const BOOL written =
      write_dump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr, nullptr);
  CloseHandle(file);
  return written ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace krel
