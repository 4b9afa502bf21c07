#pragma once
// Code-page conversion. CP_UTF8 is real UTF-8 (ill-formed input gives U+FFFD
// unless MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS ask for failure). The
// ANSI code page (CP_ACP, CP_THREAD_ACP) is Windows-1252; 28591 is Latin-1.
// WideCharToMultiByte does no "best fit": a character the code page lacks
// becomes the default character ('?' unless one is given).
#include "port/win32/types.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_WINDOWS_1252 = 1252;
constexpr UINT CP_LATIN1 = 28591;
constexpr UINT CP_UTF8 = 65001;

constexpr DWORD MB_PRECOMPOSED = 0x00000001;
constexpr DWORD MB_COMPOSITE = 0x00000002;
constexpr DWORD MB_USEGLYPHCHARS = 0x00000004;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;

constexpr DWORD WC_COMPOSITECHECK = 0x00000200;
constexpr DWORD WC_DISCARDNS = 0x00000010;
constexpr DWORD WC_SEPCHARS = 0x00000020;
constexpr DWORD WC_DEFAULTCHAR = 0x00000040;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x00000080;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;

using LPBOOL = BOOL*;

// Returns the number of units written (or needed when the output size is 0),
// counting the terminator when the input length is -1; 0 on failure with
// GetLastError set (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER,
// ERROR_INVALID_FLAGS, ERROR_NO_UNICODE_TRANSLATION).
int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR multi_byte, int multi_byte_count,
                        LPWSTR wide, int wide_count);
int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int wide_count, LPSTR multi_byte,
                        int multi_byte_count, LPCSTR default_char, LPBOOL used_default_char);
