#pragma once
// The process's command line as Windows hands it over: one text, program
// path first, arguments separated by blanks and quoted by the Windows rules
// where they hold blanks or quotes. main() sets it from argv first thing.
#include <string>
#include <vector>

#include "port/win32/types.h"

// The line set by port::win32::set_command_line; empty before.
LPWSTR GetCommandLineW();

namespace port::win32 {

// Builds the line from main's arguments (UTF-8, converted to UTF-16).
void set_command_line(int argc, char** argv);

// Joins arguments the way a Windows program would receive them: the first
// (program path) is quoted when it holds a blank and copied otherwise; every
// other argument is quoted when empty or holding a blank, tab or quote, with
// backslashes doubled before a quote and at the end of a quoted argument.
std::wstring join_command_line(const std::vector<std::wstring>& args);

// One argument quoted by those rules (not the program path).
std::wstring quote_argument(const std::wstring& arg);

}  // namespace port::win32
