#pragma once
// The preload list ("preload.txt"): every resource the game loads before
// its first screen, one a line: a kind letter, blanks, the name, and
// optional hexadecimal load flags ("t cgui/black", "m ball 0x1"). Lines
// starting with '-' or '#' are comments; blank lines and leading blanks are
// allowed.
#include <string>
#include <vector>

namespace krel {

struct resource_list_entry {
  int kind = 0;  // 'm' mesh, 'k' skinned mesh, 'f' effect, 's' sound, 't' texture, 'c' cube texture, 'p' particle file
  std::wstring name;  // each byte widened, no code page
  int flags = 0;
};

using resource_list = std::vector<resource_list_entry>;

// Appends the entries of text to out. A line that does not parse is logged
// with its number and ends the list there; the entries before it stay.
// False when that happened.
bool parse_resource_list(const std::string& text, resource_list& out);

// Opens path through the file openers and parses it; a missing file is
// logged and leaves out as it was.
void read_resource_list(const std::wstring& path, resource_list& out);

}  // namespace krel
