#pragma once
// The program's module. There is one: the executable. GetModuleHandleW(NULL)
// names it; GetModuleFileNameW reads /proc/self/exe.
#include "port/win32/types.h"

HMODULE GetModuleHandleW(LPCWSTR module_name);
// Returns the length copied; a path that does not fit is cut to size - 1
// units, terminated, and the call returns size with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR file_name, DWORD size);
