#pragma once
// Helpers for the property-language tests: parse a text the way load_stream
// does, and write a tree in a compact form that shows every kind:
// i5, f2.5, "text", n"narrow", ~ (none), (a,b), {key=value key=value}.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/core/data/data_blob.h"
#include "engine/core/props/props_loader.h"
#include "engine/core/props/props_value.h"

namespace krel::props::testing {

inline void dump_value(std::wostringstream& out, const props_value& v);

inline void dump_composite(std::wostringstream& out, const props_composite& c) {
  out << L'{';
  bool first = true;
  for (const auto& [key, value] : c) {
    if (!first) out << L' ';
    first = false;
    out << key << L'=';
    dump_value(out, value);
  }
  out << L'}';
}

inline void dump_value(std::wostringstream& out, const props_value& v) {
  switch (v.kind()) {
    case props_kind::none:
      out << L'~';
      break;
    case props_kind::int_value:
      out << L'i' << v.int_payload();
      break;
    case props_kind::float_value:
      out << L'f' << v.float_payload();
      break;
    case props_kind::narrow_string:
      out << L"n\"" << std::wstring(v.narrow_payload()->begin(), v.narrow_payload()->end()) << L'"';
      break;
    case props_kind::wide_string:
      out << L'"' << *v.wstring_payload() << L'"';
      break;
    case props_kind::composite:
      dump_composite(out, *v.composite());
      break;
    case props_kind::array: {
      out << L'(';
      bool first = true;
      for (const props_value& e : *v.array()) {
        if (!first) out << L',';
        first = false;
        dump_value(out, e);
      }
      out << L')';
      break;
    }
  }
}

inline std::wstring dump(const props_composite& c) {
  std::wostringstream out;
  dump_composite(out, c);
  return out.str();
}

struct parse_result {
  bool ok = false;
  props_composite tree;
  std::wstring errors;
};

// The bytes go through a memory_blob first, as in load_stream.
inline parse_result parse_bytes(const std::string& bytes, const std::wstring& name = L"x.sp") {
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  memory_blob normalised(name, b, b + bytes.size());
  const byte_range r = normalised.range();
  parse_result result;
  result.ok = append_from_range(r.first, r.second, result.tree, result.errors, name);
  return result;
}

}  // namespace krel::props::testing
