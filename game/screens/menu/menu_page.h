#pragma once
// The menu's pages. Options is a popup drawn over the main page; blank
// draws nothing.
namespace krel {

enum class menu_page : int {
  none = 0,  // no page change pending
  main = 1,
  levels = 2,
  blank = 3,
  scores = 4,
  options = 5,
  awards = 6,
  profiles = 7,
  help = 8,
  finished = 9,
};

}  // namespace krel
