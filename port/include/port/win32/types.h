/*
 * Maps the Win32 scalars, handles, small structs and result codes onto standard C++ types, so code
 * written for that API compiles here. The scalar aliases come first because the handles, structs
 * and macros below are built from them. Result codes are signed 32-bit values whose top bit means
 * failure, which is why the success test is a plain sign check. The word macros at the end split
 * and join the 16-bit halves that message parameters carry.
 */
#pragma once
// Basic Win32 types. DWORD, UINT, LONG and HRESULT are 32-bit on every build;
// handles and window words are pointer-sized. WCHAR is wchar_t holding one
// UTF-16 code unit.
#include <cstddef>
#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using INT = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using BOOL = int;
using BOOLEAN = std::uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using WCHAR = wchar_t;
using FLOAT = float;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using DWORD64 = std::uint64_t;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using DWORD_PTR = std::uintptr_t;
using SIZE_T = std::size_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using HRESULT = std::int32_t;
using ATOM = WORD;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = wchar_t*;
using LPCWSTR = const wchar_t*;
using PVOID = void*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#ifndef WINAPI
#define WINAPI
#define CALLBACK
#define APIENTRY
#endif

using HANDLE = void*;
// Each name becomes a pointer to its own dummy struct, so passing an HWND where an HMENU is
// expected fails to compile. HANDLE is void* and accepts them all.
#define KREL_DECLARE_HANDLE(name) struct name##__ { int unused; }; using name = name##__*
KREL_DECLARE_HANDLE(HWND);
KREL_DECLARE_HANDLE(HINSTANCE);
KREL_DECLARE_HANDLE(HICON);
KREL_DECLARE_HANDLE(HMENU);
KREL_DECLARE_HANDLE(HBRUSH);
KREL_DECLARE_HANDLE(HACCEL);
KREL_DECLARE_HANDLE(HKL);
KREL_DECLARE_HANDLE(HMONITOR);
KREL_DECLARE_HANDLE(HDC);
using HMODULE = HINSTANCE;
using HCURSOR = HICON;
using HGLOBAL = HANDLE;
#undef KREL_DECLARE_HANDLE

// All bits set, so a null test does not catch it.
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

struct RECT { LONG left, top, right, bottom; };
using LPRECT = RECT*;
struct POINT { LONG x, y; };
struct SIZE { LONG cx, cy; };

// The halves overlay QuadPart. On a little-endian machine 0x100000002 reads as HighPart 1 and
// LowPart 2.
union LARGE_INTEGER {
  struct { DWORD LowPart; LONG HighPart; } u;
  LONGLONG QuadPart;
};

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;
using REFCLSID = const CLSID&;
// Must stay inline, since the header is included by many sources.
inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

// HRESULT helpers and the common codes.
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define MAKE_HRESULT(sev, fac, code) \
  static_cast<HRESULT>((static_cast<DWORD>(sev) << 31) | (static_cast<DWORD>(fac) << 16) | static_cast<DWORD>(code))
// Zero and negative values pass through unchanged; a positive code gets facility 7 and the failure
// bit, so 5 becomes 0x80070005, the same as E_ACCESSDENIED. The argument is evaluated more than
// once, so it must have no side effects.
#define HRESULT_FROM_WIN32(x) \
  (static_cast<HRESULT>(x) <= 0 ? static_cast<HRESULT>(x) \
                                : static_cast<HRESULT>((static_cast<DWORD>(x) & 0x0000FFFF) | (7u << 16) | 0x80000000u))

constexpr HRESULT S_OK = 0;
// A success code too: SUCCEEDED cannot tell it from S_OK.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define MAKELONG(a, b) (static_cast<LONG>((static_cast<DWORD>(static_cast<WORD>(a))) | (static_cast<DWORD>(static_cast<WORD>(b)) << 16)))
// The step through DWORD stops sign extension on 64-bit builds: halves 0 and 0xFFFF give
// 0xFFFF0000 with the upper 32 bits clear.
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>(MAKELONG(l, h))))
