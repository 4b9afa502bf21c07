#pragma once

namespace krel {

// Installed with std::set_terminate: shows "terminate" in a "Fatal error"
// box, then aborts (which leaves a crash dump when the filter is installed).
[[noreturn]] void on_terminate();

}  // namespace krel
