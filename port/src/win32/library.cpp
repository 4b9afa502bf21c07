// The layer's built-in modules. Nothing here allocates: a crash filter loads
// DbgHelp at the moment of the crash.
#include <atomic>

#include "port/dbghelp.h"
#include "port/win32/errors.h"
#include "port/win32/library.h"

namespace {

struct builtin_module {
  int tag;
};
// Its address is the module handle, so a handle is checked by comparing pointers and loading needs
// no memory.
builtin_module dbghelp_module{1};
// Looked at only by LoadLibraryW; a handle obtained before the flag is cleared still works in
// GetProcAddress.
std::atomic<bool> dbghelp_available{true};

// Folds only a to z, without asking the locale; other characters must match exactly.
wchar_t fold(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Both strings must end together: "DBGHELP" does not equal "DBGHELP.DLL", which is why
// LoadLibraryW tries both spellings.
bool same_name(LPCWSTR a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b)
    if (fold(*a) != fold(*b)) return false;
  return *a == 0 && *b == 0;
}

// Exact in case, as export names are in Win32.
bool same_ascii(LPCSTR a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (*a != *b) return false;
  return *a == 0 && *b == 0;
}

bool has_folder(LPCWSTR name) {
  for (; *name; ++name)
    if (*name == L'/' || *name == L'\\') return true;
  return false;
}

HMODULE handle_of(builtin_module& m) { return reinterpret_cast<HMODULE>(&m); }

}  // namespace

namespace port::dbghelp {
void set_available(bool available) { dbghelp_available.store(available); }
}  // namespace port::dbghelp

HMODULE LoadLibraryW(LPCWSTR file_name) {
  if (!file_name || !*file_name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (has_folder(file_name)) {
    // No library files on disk to load.
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if ((same_name(file_name, L"DBGHELP.DLL") || same_name(file_name, L"DBGHELP")) && dbghelp_available.load())
    return handle_of(dbghelp_module);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name) {
  if (module == handle_of(dbghelp_module) && proc_name) {
    // The caller must cast the result back to the function's real signature before calling it.
    if (same_ascii(proc_name, "MiniDumpWriteDump")) return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&MiniDumpWriteDump));
    if (same_ascii(proc_name, "MiniDumpReadDumpStream")) return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&MiniDumpReadDumpStream));
  }
  constexpr DWORD error_proc_not_found = 127;
  // A known module with an unknown or null name gives 127; any other handle is reported as
  // invalid.
  SetLastError(module == handle_of(dbghelp_module) ? error_proc_not_found : ERROR_INVALID_HANDLE);
  return nullptr;
}

// Loads are not counted, so freeing succeeds any number of times and the module stays usable.
BOOL FreeLibrary(HMODULE module) {
  if (module == handle_of(dbghelp_module)) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}
