#pragma once
// Typed reads of one section of a loaded file, each with a default used when
// the key is missing or holds a value of an unsuitable kind. Reads chain. A
// reader given a report stream records which keys it read, which it
// defaulted and which it never asked for, and writes that when it ends:
// GARBAGE / DEFAULT / USED + context name + ":" + key, one line each.
//
// Vector and colour reads take float pointers, so D3DX vectors and colours
// (which convert to FLOAT*) can be passed as they are.
#include <cstddef>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/props/props_value.h"

namespace krel::props {

using props_iterator = props_array::const_iterator;

// List matchers: convert the leading elements of [first, last) in order;
// false at the first element that is missing or does not convert (the
// earlier outputs stay written). Further elements are ignored.
bool match_floats(props_iterator first, props_iterator last, float* out, std::size_t count);
bool match_ints(props_iterator first, props_iterator last, int* out, std::size_t count);
inline bool match_floats2(props_iterator f, props_iterator l, float* out) { return match_floats(f, l, out, 2); }
inline bool match_floats3(props_iterator f, props_iterator l, float* out) { return match_floats(f, l, out, 3); }
inline bool match_floats4(props_iterator f, props_iterator l, float* out) { return match_floats(f, l, out, 4); }
inline bool match_floats6(props_iterator f, props_iterator l, float* out) { return match_floats(f, l, out, 6); }
inline bool match_floats8(props_iterator f, props_iterator l, float* out) { return match_floats(f, l, out, 8); }
inline bool match_ints2(props_iterator f, props_iterator l, int* out) { return match_ints(f, l, out, 2); }
inline bool match_ints4(props_iterator f, props_iterator l, int* out) { return match_ints(f, l, out, 4); }

// An array whose first four elements are numbers (R, G, B, A).
bool read_color_array(const props_value& value, float out[4]);

class props_reader {
 public:
  // report: tracking is on exactly when it is set. The section must
  // outlive the reader.
  explicit props_reader(const props_composite& section, std::wostream* report = nullptr);
  ~props_reader();
  props_reader(const props_reader&) = delete;
  props_reader& operator=(const props_reader&) = delete;

  // A reader over section with the parent's context name and report stream.
  static props_reader child(const props_reader& parent, const props_composite& section);
  // When tracking, appends ":" + key to the context name.
  void extend_name(const std::wstring& key);

  props_reader& read_wstring(const std::wstring& key, std::wstring& out);
  props_reader& read_string(const std::wstring& key, std::wstring& out);
  props_reader& read_string_or_default(const std::wstring& key, std::wstring& out);
  props_reader& read_int(const std::wstring& key, int& out, const int& def);
  props_reader& read_float(const std::wstring& key, float& out, const float& def);
  props_reader& read_float_key(const std::wstring& key, float& out, int def);
  // int or float truncated toward zero; true when non-zero.
  props_reader& read_bool(const std::wstring& key, bool& out, const bool& def);
  props_reader& read_vec2(const std::wstring& key, float* out, const float* def);
  props_reader& read_vec3(const std::wstring& key, float* out, const float* def);
  // Fixed key "effect_orient", four floats.
  props_reader& read_effect_orient(float* out, const float* def);
  // Fixed key "rect", four ints.
  props_reader& read_rect(int* out, const int* def);
  // Fixed key "color": an int 0xAARRGGBB or four numbers.
  props_reader& read_color(float* out, const float* def);
  props_reader& read_int_pair(const std::wstring& key, int* out, const int* def);
  // Four numbers only; an int colour is refused.
  props_reader& read_color_key(const std::wstring& key, float* out, const float* def);

  // Reads a nested section through read_fields(props_reader&). A missing
  // key, or one that is not a composite, gives an empty section so every
  // field takes its default. The key is recorded as used or defaulted.
  template <class F>
  props_reader& read_section(const std::wstring& key, F&& read_fields) {
    const props_value* v = section_.find_value(key);
    const props_composite* found = v ? v->composite() : nullptr;
    const props_composite empty;
    {
      props_reader nested = child(*this, found ? *found : empty);
      nested.extend_name(key);
      std::forward<F>(read_fields)(nested);
    }
    note(key, found != nullptr);
    return *this;
  }

  const props_composite& section() const { return section_; }
  const std::wstring& context_name() const { return context_; }
  bool tracking() const { return report_ != nullptr; }

 private:
  props_reader(const props_composite& section, std::wostream* report, std::wstring context);
  const props_value* lookup(const std::wstring& key) const { return section_.find_value(key); }
  void note(const std::wstring& key, bool found);
  props_reader& read_floats(const std::wstring& key, float* out, const float* def, std::size_t count);
  props_reader& read_ints(const std::wstring& key, int* out, const int* def, std::size_t count);

  const props_composite& section_;
  std::wostream* report_;
  std::wstring context_;
  std::vector<std::wstring> used_;
  std::vector<std::wstring> defaulted_;
};

}  // namespace krel::props
