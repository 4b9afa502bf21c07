#pragma once
// What the command line's switches set in the start-up options: the level
// to start, the data prefix, the sound mode and the preload switch.
#include "engine/core/command_line.h"
#include "game/startup/startup_options.h"

namespace krel {

void apply_startup_switches(const command_line& switches, startup_options& options);

}  // namespace krel
