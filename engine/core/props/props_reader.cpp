/*
 * Reads typed values out of one section, with a fallback for each key that is missing or does not
 * convert. A read looks the key up, converts into a local, writes either that or the default to
 * the caller, and notes the outcome. The notes are kept only when there is a report stream, and
 * the destructor writes them out. Nested readers share the parent's stream and end first, so their
 * lines come before the parent's.
 */
#include "engine/core/props/props_reader.h"

#include <algorithm>
#include <set>

namespace krel::props {

// The end test comes before the dereference, so a short list is never read past its end. With
// count 3 and the list (1, 2), out[0] and out[1] are already written when it returns false;
// callers that must keep the old contents match into a local.
bool match_floats(props_iterator first, props_iterator last, float* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, ++first) {
    if (first == last || !first->as_float(out[i])) return false;
  }
  return true;
}

bool match_ints(props_iterator first, props_iterator last, int* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, ++first) {
    if (first == last || !first->as_int(out[i])) return false;
  }
  return true;
}

// A value that is not an array gives a null pointer here and is refused.
bool read_color_array(const props_value& value, float out[4]) {
  const props_array* a = value.array();
  return a != nullptr && match_floats4(a->begin(), a->end(), out);
}

props_reader::props_reader(const props_composite& section, std::wostream* report)
    : section_(section), report_(report) {}

props_reader::props_reader(const props_composite& section, std::wostream* report, std::wstring context)
    : section_(section), report_(report), context_(std::move(context)) {}

// The reader cannot be copied, so this relies on the result being built directly in the caller's
// object. That also means one destructor run, and so one report, per child.
props_reader props_reader::child(const props_reader& parent, const props_composite& section) {
  return props_reader(section, parent.report_, parent.context_);
}

// Extending by "a" and then by "b" gives ":a:b", so a key "x" read there is reported as
// "USED:a:b:x".
void props_reader::extend_name(const std::wstring& key) {
  if (report_) context_ += L":" + key;
}

props_reader::~props_reader() {
  if (!report_) return;
  std::wostream& out = *report_;
  // The set only speeds up the membership test. The vectors keep the order of the reads and their
  // repeats, so a key read twice gets two lines.
  const std::set<std::wstring> used(used_.begin(), used_.end());
  for (const auto& entry : section_) {
    // A key that is present but failed to convert was noted as defaulted, not used, so it appears
    // under both GARBAGE and DEFAULT.
    if (!used.count(entry.first)) out << L"GARBAGE" << context_ << L':' << entry.first << L'\n';
  }
  for (const auto& key : defaulted_) out << L"DEFAULT" << context_ << L':' << key << L'\n';
  for (const auto& key : used_) out << L"USED" << context_ << L':' << key << L'\n';
}

void props_reader::note(const std::wstring& key, bool found) {
  if (!report_) return;
  (found ? used_ : defaulted_).push_back(key);
}

props_reader& props_reader::read_wstring(const std::wstring& key, std::wstring& out) {
  const props_value* v = lookup(key);
  const bool found = v && v->as_wstring(out);
  // There is no default parameter: a failed read leaves an empty string, not the caller's earlier
  // text.
  if (!found) out.clear();
  note(key, found);
  return *this;
}

props_reader& props_reader::read_string(const std::wstring& key, std::wstring& out) { return read_wstring(key, out); }

props_reader& props_reader::read_string_or_default(const std::wstring& key, std::wstring& out) {
  const props_value* v = lookup(key);
  const bool found = v && v->as_wstring(out);
  if (!found) out = L"default";
  note(key, found);
  return *this;
}

props_reader& props_reader::read_int(const std::wstring& key, int& out, const int& def) {
  const props_value* v = lookup(key);
  int value = 0;
  const bool found = v && v->as_int(value);
  // Converting into value first leaves def intact on failure even when out and def are the same
  // variable, so such a call keeps its old number.
  out = found ? value : def;
  note(key, found);
  return *this;
}

props_reader& props_reader::read_float(const std::wstring& key, float& out, const float& def) {
  const props_value* v = lookup(key);
  float value = 0.0f;
  const bool found = v && v->as_float(value);
  out = found ? value : def;
  note(key, found);
  return *this;
}

props_reader& props_reader::read_float_key(const std::wstring& key, float& out, int def) {
  const float d = static_cast<float>(def);
  return read_float(key, out, d);
}

props_reader& props_reader::read_bool(const std::wstring& key, bool& out, const bool& def) {
  const props_value* v = lookup(key);
  int value = 0;
  const bool found = v && v->as_int(value);
  // The value goes through as_int, so -1 reads as true while 0.5 truncates to 0 and reads as
  // false.
  out = found ? value != 0 : def;
  note(key, found);
  return *this;
}

props_reader& props_reader::read_floats(const std::wstring& key, float* out, const float* def, std::size_t count) {
  const props_value* v = lookup(key);
  const props_array* a = v ? v->array() : nullptr;
  // Matched into a copy: out and def may be the same storage.
  float value[8] = {};
  const bool found = count <= 8 && a && match_floats(a->begin(), a->end(), value, count);
  // The default replaces the whole vector, including elements that did match: a three-element read
  // of (1, 2) yields all of def, not 1, 2 and one default. count must not exceed the size of
  // value; the callers here pass 2, 3 or 4.
  if (!found) std::copy(def, def + count, value);
  std::copy(value, value + count, out);
  note(key, found);
  return *this;
}

props_reader& props_reader::read_ints(const std::wstring& key, int* out, const int* def, std::size_t count) {
  const props_value* v = lookup(key);
  const props_array* a = v ? v->array() : nullptr;
  int value[4] = {};
  const bool found = count <= 4 && a && match_ints(a->begin(), a->end(), value, count);
  // As with floats, a partial match is overwritten entirely by def, and the local lets out and def
  // share storage.
  if (!found) std::copy(def, def + count, value);
  std::copy(value, value + count, out);
  note(key, found);
  return *this;
}

props_reader& props_reader::read_vec2(const std::wstring& key, float* out, const float* def) {
  return read_floats(key, out, def, 2);
}

props_reader& props_reader::read_vec3(const std::wstring& key, float* out, const float* def) {
  return read_floats(key, out, def, 3);
}

props_reader& props_reader::read_effect_orient(float* out, const float* def) {
  return read_floats(L"effect_orient", out, def, 4);
}

props_reader& props_reader::read_rect(int* out, const int* def) { return read_ints(L"rect", out, def, 4); }

props_reader& props_reader::read_int_pair(const std::wstring& key, int* out, const int* def) {
  return read_ints(key, out, def, 2);
}

props_reader& props_reader::read_color(float* out, const float* def) {
  const std::wstring key = L"color";
  const props_value* v = lookup(key);
  float value[4] = {};
  // as_color also takes a packed int, unlike read_color_key, which goes through read_color_array
  // and so needs an array.
  const bool found = v && v->as_color(value);
  if (!found) std::copy(def, def + 4, value);
  std::copy(value, value + 4, out);
  note(key, found);
  return *this;
}

props_reader& props_reader::read_color_key(const std::wstring& key, float* out, const float* def) {
  const props_value* v = lookup(key);
  float value[4] = {};
  const bool found = v && read_color_array(*v, value);
  // An array with fewer than four numbers may have filled part of value, so all four components
  // are reset from def.
  if (!found) std::copy(def, def + 4, value);
  std::copy(value, value + 4, out);
  note(key, found);
  return *this;
}

}  // namespace krel::props
