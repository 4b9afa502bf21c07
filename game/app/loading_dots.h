#pragma once

namespace krel {

// Dots of the loading screen: the fraction loaded to the nearest tenth.
int loading_dot_count(int index, int count);

}  // namespace krel
