#pragma once
// The console and the debugger output. A process has a console only when its
// standard output is a terminal: text attributes become ANSI colours and the
// title the terminal's title sequence. Without a terminal AllocConsole fails
// and nothing is shown. OutputDebugStringA/W write to standard error.
#include <string>

#include "port/win32/types.h"

constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);
constexpr DWORD STD_OUTPUT_HANDLE = static_cast<DWORD>(-11);
constexpr DWORD STD_ERROR_HANDLE = static_cast<DWORD>(-12);

constexpr WORD FOREGROUND_BLUE = 0x0001;
constexpr WORD FOREGROUND_GREEN = 0x0002;
constexpr WORD FOREGROUND_RED = 0x0004;
constexpr WORD FOREGROUND_INTENSITY = 0x0008;
constexpr WORD BACKGROUND_BLUE = 0x0010;
constexpr WORD BACKGROUND_GREEN = 0x0020;
constexpr WORD BACKGROUND_RED = 0x0040;
constexpr WORD BACKGROUND_INTENSITY = 0x0080;

struct COORD {
  SHORT X;
  SHORT Y;
};
struct SMALL_RECT {
  SHORT Left;
  SHORT Top;
  SHORT Right;
  SHORT Bottom;
};
struct CONSOLE_SCREEN_BUFFER_INFO {
  COORD dwSize;
  COORD dwCursorPosition;
  WORD wAttributes;
  SMALL_RECT srWindow;
  COORD dwMaximumWindowSize;
};
using PCONSOLE_SCREEN_BUFFER_INFO = CONSOLE_SCREEN_BUFFER_INFO*;

BOOL AllocConsole();
BOOL FreeConsole();
BOOL SetConsoleTitleW(LPCWSTR title);
// The console's output handle once AllocConsole succeeded; null before (as
// for a windowed program without a console).
HANDLE GetStdHandle(DWORD which);
BOOL WriteConsoleA(HANDLE console, const void* text, DWORD length, LPDWORD written, LPVOID reserved);
BOOL WriteConsoleW(HANDLE console, const void* text, DWORD length, LPDWORD written, LPVOID reserved);
BOOL SetConsoleTextAttribute(HANDLE console, WORD attributes);
BOOL GetConsoleScreenBufferInfo(HANDLE console, PCONSOLE_SCREEN_BUFFER_INFO info);

void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);

namespace port::win32 {

// Where the console writes (standard output by default) and whether that
// counts as a terminal. Tests point it at a pipe.
void set_console_target(int fd, bool is_terminal);
// Where OutputDebugString writes (standard error by default).
void set_debug_output_fd(int fd);

// The ANSI select-graphic-rendition sequence for a console text attribute.
std::string ansi_colour_sequence(WORD attributes);

}  // namespace port::win32
