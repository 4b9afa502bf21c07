#pragma once
// Run-time libraries. There are no DLLs to load from disk: LoadLibraryW by
// bare name finds the layer's built-in modules ("DBGHELP.DLL"), whose
// functions GetProcAddress returns. A name with a folder fails as a missing
// file would. Safe to call from a crash handler.
#include "port/win32/types.h"

using FARPROC = INT_PTR (*)();

HMODULE LoadLibraryW(LPCWSTR file_name);
FARPROC GetProcAddress(HMODULE module, LPCSTR proc_name);
BOOL FreeLibrary(HMODULE module);
