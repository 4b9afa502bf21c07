#pragma once
// Per-user folders and the user's name. CSIDL_APPDATA and CSIDL_LOCAL_APPDATA
// are $XDG_DATA_HOME (when absolute), else ~/.local/share; CSIDL_PERSONAL is
// the home folder. The output buffer holds MAX_PATH units.
#include "port/win32/types.h"

constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_APPDATA = 0x001a;
constexpr int CSIDL_LOCAL_APPDATA = 0x001c;
constexpr int CSIDL_FLAG_CREATE = 0x8000;

BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);

// The login name of the effective user (getpwuid_r, else $USER). size holds
// the buffer length in units and receives the length with the terminator.
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
