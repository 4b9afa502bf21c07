/*
 * Holds the process in a modal box until dismissed, then aborts it.
 */
#include "game/startup/on_terminate.h"

#include <cstdlib>

#include "port/win32.h"

namespace krel {

void on_terminate() {
  MessageBoxW(nullptr, L"terminate", L"Fatal error", MB_SETFOREGROUND | MB_ICONERROR);
  std::abort();
}

}  // namespace krel
