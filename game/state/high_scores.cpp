#include "game/state/high_scores.h"

#include <algorithm>

namespace krel {

std::size_t add_high_score(saved_state& state, const std::wstring& name, std::int32_t score) {
  std::vector<high_score_entry> table = state.high_scores;
  std::stable_sort(table.begin(), table.end(),
                   [](const high_score_entry& a, const high_score_entry& b) { return a.score > b.score; });
  if (table.size() < k_high_score_rows) table.resize(k_high_score_rows, high_score_entry{});

  auto place = std::find_if(table.begin(), table.end(),
                            [score](const high_score_entry& e) { return e.score < score; });
  std::size_t index = std::size_t(place - table.begin());
  if (place != table.end()) table.insert(place, high_score_entry{name, score});

  table.resize(k_high_score_rows);
  state.high_scores = std::move(table);
  // A long stored table can place the score past the tenth row, where it is
  // dropped again: report it as not entered.
  return std::min(index, k_high_score_rows);
}

}  // namespace krel
