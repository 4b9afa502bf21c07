// The filter runs inside a crash handler: async-signal-safe calls and fixed
// buffers only. Everything that allocates (the executable's path, the
// temporary folder, the text conversion) is resolved when the tag is set.
#include "engine/platform/crash_dump.h"

#include <atomic>
#include <string>

#include "port/dbghelp.h"
#include "port/text.h"
#include "port/win32/errors.h"
#include "port/win32/files.h"
#include "port/win32/kernel.h"
#include "port/win32/library.h"
#include "port/win32/module.h"
#include "port/win32/time.h"

namespace krel {

wchar_t crash_dump_tag[crash_dump_tag_size] = {};

namespace {

constexpr DWORD module_path_size = 260;
constexpr std::size_t dump_path_size = 516;
constexpr std::size_t suffix_size = 25;  // "-crash-YY_MM_DD-HH_MM-SS" and its terminator
constexpr wchar_t dump_extension[] = L".dmp";

// Folder and tag in native UTF-8, room left for the suffix and ".dmp"; each
// UTF-16 unit takes at most 3 bytes.
char dump_prefix[dump_path_size * 3];
std::size_t dump_prefix_length = 0;
std::atomic<bool> dump_prefix_ready{false};
// "DBGHELP.DLL" in the executable's folder; empty when that does not fit.
wchar_t dbghelp_beside[module_path_size];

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

// The executable's folder with its final separator, or empty when its path
// cannot be read.
std::wstring module_folder() {
  wchar_t module_path[module_path_size];
  const DWORD length = GetModuleFileNameW(nullptr, module_path, module_path_size);
  // A cut path would name the wrong folder.
  if (length == 0 || length >= module_path_size) return {};
  return std::wstring(module_path, folder_end(module_path));
}

// The temporary folder only when the executable's path cannot be read.
std::wstring dump_folder(const std::wstring& module) {
  if (!module.empty()) return module;
  wchar_t temp[module_path_size];
  const DWORD n = GetTempPathW(module_path_size, temp);
  return (n > 0 && n < module_path_size) ? std::wstring(temp, n) : std::wstring(L"/tmp/");
}

void prepare_dump_prefix() {
  dump_prefix_ready.store(false);
  const std::wstring module = module_folder();
  dbghelp_beside[0] = 0;
  if (!module.empty()) {
    std::size_t at = 0;
    if (append(dbghelp_beside, module_path_size, at, module.c_str()))
      if (!append(dbghelp_beside, module_path_size, at, L"DBGHELP.DLL")) dbghelp_beside[0] = 0;
  }
  const std::wstring prefix = dump_folder(module) + crash_dump_tag;
  // The whole name must fit the path buffer, as the wide path would.
  if (prefix.size() + (suffix_size - 1) + (sizeof dump_extension / sizeof(wchar_t)) > dump_path_size) return;
  std::string native = port::utf16_to_utf8(prefix);
  for (char& c : native)
    if (c == '\\') c = '/';
  if (native.size() + 1 > sizeof dump_prefix) return;
  native.copy(dump_prefix, native.size());
  dump_prefix[native.size()] = 0;
  dump_prefix_length = native.size();
  dump_prefix_ready.store(true);
}

}  // namespace

void set_crash_dump_tag(const wchar_t* tag) {
  std::size_t i = 0;
  for (; tag && tag[i] && i + 1 < crash_dump_tag_size; ++i) crash_dump_tag[i] = tag[i];
  crash_dump_tag[i] = 0;
  prepare_dump_prefix();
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
  if (!dump_prefix_ready.load()) return EXCEPTION_CONTINUE_SEARCH;
  HMODULE dbghelp = dbghelp_beside[0] ? LoadLibraryW(dbghelp_beside) : nullptr;
  if (!dbghelp) dbghelp = LoadLibraryW(L"DBGHELP.DLL");
  if (!dbghelp) return EXCEPTION_CONTINUE_SEARCH;
  auto write_dump = reinterpret_cast<MINIDUMP_WRITE_DUMP>(
      reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")));
  if (!write_dump) return EXCEPTION_CONTINUE_SEARCH;

  wchar_t suffix[suffix_size];
  SYSTEMTIME now{};
  GetSystemTime(&now);
  format_crash_suffix(now, suffix);

  char path[sizeof dump_prefix + suffix_size + sizeof dump_extension];
  std::size_t at = 0;
  for (; at < dump_prefix_length; ++at) path[at] = dump_prefix[at];
  for (std::size_t i = 0; suffix[i]; ++i) path[at++] = static_cast<char>(suffix[i]);
  for (std::size_t i = 0; dump_extension[i]; ++i) path[at++] = static_cast<char>(dump_extension[i]);
  path[at] = 0;

  HANDLE file = port::dbghelp::open_crash_file(path);
  if (file == INVALID_HANDLE_VALUE) return EXCEPTION_CONTINUE_SEARCH;

  MINIDUMP_EXCEPTION_INFORMATION info{};
  info.ThreadId = GetCurrentThreadId();
  info.ExceptionPointers = pointers;
  info.ClientPointers = FALSE;
  const BOOL written =
      write_dump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr, nullptr);
  port::dbghelp::close_crash_file(file);
  return written ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace krel
