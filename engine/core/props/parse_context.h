#pragma once
// State shared by the semantic actions of one parse of the property
// language. Actions never trust the parse to be balanced: an error
// alternative may have left any state, so every pop is guarded and the
// pending value is reset whenever an error is reported.
#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/props/props_value.h"

namespace krel::props {

enum class pending_kind { none, int_value, float_value, string, composite_closed, array };

struct pending_value {
  pending_kind kind = pending_kind::none;
  int int_slot = 0;
  float float_slot = 0.0f;
  std::wstring string_slot;
};

class parse_context {
 public:
  // Arrays and composites may nest this deep; deeper input is an error
  // rather than a stack overflow in the recursive grammar.
  static constexpr std::size_t max_depth = 200;
  // A base path may name an enclosing composite, so each copy can double
  // the tree; past this many copied values a base is an error.
  static constexpr std::size_t max_copied_values = 1u << 18;
  // The load fails at the first error; later lines only repeat the cause.
  static constexpr std::size_t max_error_lines = 100;

  parse_context(props_composite& target, const wchar_t* text_begin, const wchar_t* text_end,
                std::wstring source_name);

  // Actions.
  void set_name(const wchar_t* first, const wchar_t* last);
  void set_float(double v);
  void set_int(int v);
  void set_string(const wchar_t* first, const wchar_t* last);  // the token with its quotes
  void lookup_variable(const wchar_t* first, const wchar_t* last);
  void array_begin();
  void append_element();
  void close_array();
  void set_base_path(const wchar_t* first, const wchar_t* last);
  void open_composite(const wchar_t* pos);
  void close_composite();
  void assign_value();

  // An error alternative fired at pos.
  void report_error(const wchar_t* pos, const char* message);

  // Arrays begun by a parse that then failed are dropped, so they cannot
  // stand in for the array a later action expects.
  std::size_t open_arrays() const { return arrays_.size(); }
  void drop_arrays_above(std::size_t count) {
    if (arrays_.size() > count) arrays_.resize(count);
  }

  std::size_t depth() const { return scopes_.size() - 1 + arrays_.size(); }
  bool too_deep() const { return depth() >= max_depth; }

  bool has_errors() const { return error_count_ > 0; }
  std::wstring take_errors() { return errors_.str(); }

 private:
  struct scope {
    std::wstring name;
    props_composite* composite;
  };

  props_value pending_as_value() const;

  props_composite& root_;
  const wchar_t* text_begin_;
  const wchar_t* text_end_;
  std::wstring source_name_;

  std::vector<scope> scopes_;
  pending_value pending_;
  std::wstring current_name_;
  std::wstring base_path_;
  std::vector<std::unique_ptr<props_array>> arrays_;
  props_composite variables_;

  std::wostringstream errors_;
  std::size_t error_count_ = 0;
  std::size_t copied_values_ = 0;
  // Where the last error was, to count lines from there.
  const wchar_t* line_pos_ = nullptr;
  std::size_t line_number_ = 1;
};

// Backslash escapes of a string token's text: \b \n \r \t, any other
// character stands for itself, a trailing backslash stays.
std::wstring unescape_props_string(const wchar_t* first, const wchar_t* last);

}  // namespace krel::props
