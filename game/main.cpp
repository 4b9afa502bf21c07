/*
 * Stores the command line before GetCommandLineW reads it back, then hands over to krel::win_main.
 */
#include "game/startup/win_main.h"
#include "port/win32.h"
#include "port/win32/command_line.h"
#include "port/win32/module.h"

int main(int argc, char** argv) {
  port::win32::set_command_line(argc, argv);
  return krel::win_main(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), SW_SHOWDEFAULT);
}
