#pragma once
// Compact level patterns (see README.md): a field shape, a scenery theme and
// bricks laid out as character grids, rings and single placements, turned
// into the level tool's source form.
#include <stdexcept>
#include <string>

namespace krel::level_pattern {

// "<name>:<line>: <message>"
class pattern_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The level source text (level_tool's .lsrc form) of a pattern.
std::string to_level_source(const std::string& pattern, const std::string& name);

}  // namespace krel::level_pattern
