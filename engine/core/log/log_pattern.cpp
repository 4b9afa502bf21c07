/*
 * Matches a channel name against a pattern whose stars stand for any run of characters, even none,
 * by cutting the pattern into literal pieces and finding them in the name from left to right.
 */
#include <vector>

#include "engine/core/log/log.h"

namespace krel {

bool match_log_pattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty() || pattern == "*") return true;
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= pattern.size()) {
    std::size_t star = pattern.find('*', start);
    std::size_t end = star == std::string_view::npos ? pattern.size() : star;
    // Neighbouring stars leave no piece between them, so "a**b" works like "a*b".
    if (end > start) pieces.push_back(pattern.substr(start, end - start));
    if (star == std::string_view::npos) break;
    start = star + 1;
  }
  if (pieces.empty()) return true;
  const bool anchored_start = pattern.front() != '*';
  const bool anchored_end = pattern.back() != '*';

  std::size_t pos = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string_view piece = pieces[i];
    const bool first = i == 0;
    const bool last = i + 1 == pieces.size();
    if (last && anchored_end) {
      // The last piece is a suffix: "*x" matches "xax" although the first
      // x would end too early.
      if (first && anchored_start) return name == piece;
      if (name.size() < piece.size()) return false;
      std::size_t at = name.size() - piece.size();
      // The suffix may not overlap text already matched: for "ab*bc" and "abc", pos is 2 but at is
      // 1, so there is no match.
      return at >= pos && name.substr(at) == piece;
    }
    if (first && anchored_start) {
      if (name.substr(0, piece.size()) != piece) return false;
      pos = piece.size();
      continue;
    }
    // Taking the leftmost hit leaves the most room for later pieces.
    std::size_t found = name.find(piece, pos);
    if (found == std::string_view::npos) return false;
    pos = found + piece.size();
  }
  return true;
}

}  // namespace krel
