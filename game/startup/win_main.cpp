/*
 * Allows one running game through a named mutex and turns the outcome of run_game into the exit
 * code. The mutex handle stays open until any error box is dismissed, so a second start in the
 * meantime still ends with 1.
 */
#include "game/startup/win_main.h"

#include <exception>

#include "engine/core/log/log.h"
#include "engine/core/text_convert.h"
#include "game/startup/run_game.h"

namespace krel {

const wchar_t single_instance_mutex_name[] = L"Global\\Zentavik-{3d8c5e71-0a4f-4b92-8e6d-c17f2a9b5043}";
const wchar_t running_window_title[] = L"Zentavik";

void report_fatal_error(const wchar_t* text) {
  MessageBoxW(nullptr, text, L"Fatal error", MB_SETFOREGROUND | MB_ICONERROR);
}

int win_main(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, single_instance_mutex_name);
  // Must directly follow CreateMutexW, as another API call could overwrite the error. An existing
  // mutex still yields a handle, so that one is closed too.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    if (HWND running = FindWindowW(nullptr, running_window_title)) SetForegroundWindow(running);
    if (mutex) CloseHandle(mutex);
    return exit_already_running;
  }

  int code = exit_ok;
  try {
    run_game(instance);
  } catch (const std::exception& e) {
    KREL_LOG(log_error(), "std::exception: " << e.what());
    report_fatal_error(to_wide(e.what()).c_str());
    code = exit_fatal_error;
  } catch (...) {
    KREL_LOG(log_error(), "... exception ");
    report_fatal_error(L"exception");
    code = exit_fatal_error;
  }

  if (mutex) CloseHandle(mutex);
  return code;
}

}  // namespace krel
