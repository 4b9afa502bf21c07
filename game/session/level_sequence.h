#pragma once
// The order of play: level numbers 1, 2, ... map to level file numbers
// through the array "main" of level_sequence.sp.
#include <vector>

#include "engine/core/props/props_value.h"

namespace krel {

// Floats are truncated toward zero; any other element counts as an int.
void read_int_list(const props::props_array& list, std::vector<int>& out);

// Appends "main" when the root has it as an array; otherwise out stays.
void read_level_sequence(const props::props_composite& root, std::vector<int>& out);

// The file number of level n (from 1); n itself past the sequence's end or
// for numbers below 1.
int map_level_index(const std::vector<int>& sequence, int n);

}  // namespace krel
