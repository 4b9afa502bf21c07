/*
 * Builds the play order by appending the root's "main" array to a vector, where element n - 1 then
 * answers for level n.
 */
#include "game/session/level_sequence.h"

namespace krel {

void read_int_list(const props::props_array& list, std::vector<int>& out) {
  for (const props::props_value& v : list)
    out.push_back(v.kind() == props::props_kind::float_value ? props::float_to_int_clamped(v.float_payload())
                                                             : v.int_payload());
}

void read_level_sequence(const props::props_composite& root, std::vector<int>& out) {
  const props::props_value* main = root.find_value(L"main");
  if (main && main->array()) read_int_list(*main->array(), out);
}

int map_level_index(const std::vector<int>& sequence, int n) {
  // With {5, 2, 9}, n = 3 gives 9 and n = 4 stays 4.
  if (n < 1 || static_cast<std::size_t>(n) > sequence.size()) return n;
  return sequence[static_cast<std::size_t>(n) - 1];
}

}  // namespace krel
