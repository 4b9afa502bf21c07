#pragma once
// The high-score table: descending by score, ten rows after every insertion.
#include <string>

#include "game/state/saved_state.h"

namespace krel {

constexpr std::size_t k_high_score_rows = 10;

// Enters the score when it beats a row and returns the index where it stands
// or would have stood; 10 (the table size) means not entered. A table loaded
// short is padded with empty rows of score 0 first, so its free rows take
// scores and the index always refers to a ten-row table.
std::size_t add_high_score(saved_state& state, const std::wstring& name, std::int32_t score);

}  // namespace krel
