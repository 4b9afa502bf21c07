#pragma once
// The key of a cached resource: load flags and name. The flags are part of
// the key, so one name asked for with other flags is another load.
#include <string>

namespace krel {

struct resource_key {
  int flags = 0;
  std::wstring name;

  // Flags first (signed), then the name by UTF-16 code unit, case-sensitive.
  friend bool operator<(const resource_key& a, const resource_key& b) {
    if (a.flags != b.flags) return a.flags < b.flags;
    return a.name < b.name;
  }
  friend bool operator==(const resource_key& a, const resource_key& b) {
    return a.flags == b.flags && a.name == b.name;
  }
};

}  // namespace krel
