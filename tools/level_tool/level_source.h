#pragma once
// The readable source form of a level, from which the level tool writes .lev
// files (see README.md for the language).
#include <stdexcept>
#include <string>

#include "game/level/level_data.h"

namespace krel::level_source {

// "<name>:<line>: <message>"
class parse_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses UTF-8 source text; name is used in error messages.
level_data parse(const std::string& text, const std::string& name);

// Source text that parses back to exactly the same level (floats written in
// their shortest exact form, names that are not valid text as \u escapes).
std::string format(const level_data& level);

}  // namespace krel::level_source
