#pragma once
// The value tree of the property language: props_value is one tagged value,
// props_composite a section of named values, props_array a list. Every copy
// is deep; no two values share a payload. Keys are ordered by their UTF-16
// code units (one unit per wchar_t), never by file order.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace krel::props {

class props_composite;
class props_array;

enum class props_kind : int {
  none = 0,
  int_value = 1,
  float_value = 2,
  narrow_string = 3,
  wide_string = 4,
  composite = 5,
  array = 6,
};

class props_value {
 public:
  props_value() noexcept = default;
  props_value(const props_value& other);
  props_value(props_value&& other) noexcept;
  // Copies the source before releasing the old payload, so a value may be
  // assigned from itself or from a value inside its own subtree.
  props_value& operator=(const props_value& other);
  props_value& operator=(props_value&& other) noexcept;
  ~props_value();

  props_kind kind() const noexcept { return kind_; }
  bool is_none() const noexcept { return kind_ == props_kind::none; }

  void release() noexcept;
  void set_int(int v);
  void set_float(float v);
  void set_wstring(std::wstring_view text);
  // Kind 3: the parser never makes one; kept for copies and for callers
  // that build trees by hand.
  void set_narrow_string(std::string_view text);
  void set_composite(const props_composite& composite);
  void set_array(const props_array& array);
  // Take ownership without copying (the loader's way of building a tree).
  void adopt_composite(std::unique_ptr<props_composite> composite);
  void adopt_array(std::unique_ptr<props_array> array);

  // Payload access; null / zero when the kind differs.
  int int_payload() const noexcept { return kind_ == props_kind::int_value ? int_ : 0; }
  float float_payload() const noexcept { return kind_ == props_kind::float_value ? float_ : 0.0f; }
  const std::wstring* wstring_payload() const noexcept;
  const std::string* narrow_payload() const noexcept;
  props_composite* composite() noexcept;
  const props_composite* composite() const noexcept;
  props_array* array() noexcept;
  const props_array* array() const noexcept;

  // Conversions: true and out written on success; out untouched otherwise
  // (as_color given an array may have written its first fields).
  bool as_int(int& out) const noexcept;
  bool to_int(int& out) const noexcept { return as_int(out); }
  bool as_float(float& out) const noexcept;
  bool as_wstring(std::wstring& out) const;
  // out is R, G, B, A in 0..1.
  bool as_color(float out[4]) const noexcept;

 private:
  void swap(props_value& other) noexcept;

  props_kind kind_ = props_kind::none;
  union {
    int int_;
    float float_;
    std::string* narrow_;
    std::wstring* wide_;
    props_composite* composite_;
    props_array* array_;
    void* word_ = nullptr;
  };
};

class props_composite : public std::map<std::wstring, props_value> {
 public:
  using std::map<std::wstring, props_value>::map;

  // The value under key, or null.
  const props_value* find_value(const std::wstring& key) const;
};

class props_array : public std::vector<props_value> {
 public:
  using std::vector<props_value>::vector;
};

// A float truncated toward zero, clamped to the int range (NaN gives 0).
int float_to_int_clamped(float v) noexcept;

// The composite that a slash-separated path of keys names from root, or
// null. Empty pieces are dropped; a path of only slashes names root.
const props_composite* props_find_path(const props_composite& root, std::wstring_view path);

// The table that variable references search: "PI" = 3.1415927 (a float).
props_composite make_variable_table();

}  // namespace krel::props
