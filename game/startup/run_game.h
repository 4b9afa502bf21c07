#pragma once
#include "port/win32.h"

namespace krel {

// Builds everything, runs the message pump and tears it all down again.
// Returns after an orderly shutdown; throws on a fatal failure.
void run_game(HINSTANCE instance);

}  // namespace krel
