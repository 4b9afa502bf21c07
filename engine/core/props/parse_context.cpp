/*
 * Builds a tree of composites from the events of a props parser. A value event leaves its result
 * in pending_, and assign_value stores it under current_name_ in the innermost scope. So each
 * statement runs set_name, then the value, then assign_value. Unfinished arrays wait on a stack
 * that owns them, while scopes_ holds plain pointers to composites already in the tree. A nested
 * composite is therefore reachable by path while it is still being filled.
 */
#include "engine/core/props/parse_context.h"

#include <algorithm>
#include <utility>

#include "engine/core/text_convert.h"

namespace krel::props {

parse_context::parse_context(props_composite& target, const wchar_t* text_begin, const wchar_t* text_end,
                             std::wstring source_name)
    : root_(target),
      text_begin_(text_begin),
      text_end_(text_end),
      source_name_(std::move(source_name)),
      variables_(make_variable_table()) {
  // The bottom scope is the caller's composite, held by pointer, so target must outlive the
  // context.
  scopes_.push_back({L"global", &target});
}

void parse_context::set_name(const wchar_t* first, const wchar_t* last) {
  current_name_.assign(first, last);
  // A base path belongs to the statement that wrote it; one left behind by
  // a value that failed to parse must not reach the next composite.
  base_path_.clear();
}

void parse_context::set_float(double v) {
  // Only the slot named by kind is valid; the others may still hold earlier values.
  pending_.kind = pending_kind::float_value;
  pending_.float_slot = static_cast<float>(v);
}

void parse_context::set_int(int v) {
  pending_.kind = pending_kind::int_value;
  pending_.int_slot = v;
}

void parse_context::set_string(const wchar_t* first, const wchar_t* last) {
  pending_.kind = pending_kind::string;
  // The range includes both quotes, which are cut off here; fewer than two characters give an
  // empty string.
  if (last - first >= 2) {
    pending_.string_slot = unescape_props_string(first + 1, last - 1);
  } else {
    pending_.string_slot.clear();
  }
}

void parse_context::lookup_variable(const wchar_t* first, const wchar_t* last) {
  // The value is copied out, so later changes to the variable do not reach it. An unknown name or
  // another kind leaves nothing pending, and assign_value then stores a default-made value.
  const props_value* v = variables_.find_value(std::wstring(first, last));
  if (v && v->kind() == props_kind::int_value) {
    set_int(v->int_payload());
  } else if (v && v->kind() == props_kind::float_value) {
    pending_.kind = pending_kind::float_value;
    pending_.float_slot = v->float_payload();
  } else if (v && v->kind() == props_kind::wide_string) {
    pending_.kind = pending_kind::string;
    pending_.string_slot = *v->wstring_payload();
  } else {
    pending_.kind = pending_kind::none;
  }
}

void parse_context::array_begin() { arrays_.push_back(std::make_unique<props_array>()); }

props_value parse_context::pending_as_value() const {
  props_value v;
  switch (pending_.kind) {
    case pending_kind::int_value:
      v.set_int(pending_.int_slot);
      break;
    case pending_kind::float_value:
      v.set_float(pending_.float_slot);
      break;
    case pending_kind::string:
      v.set_wstring(pending_.string_slot);
      break;
    default:
      break;
  }
  return v;
}

void parse_context::append_element() {
  if (arrays_.empty()) return;
  if (pending_.kind == pending_kind::array) {
    // A nested array: it is the top of the stack, its parent below it.
    if (arrays_.size() < 2) return;
    std::unique_ptr<props_array> inner = std::move(arrays_.back());
    arrays_.pop_back();
    // An empty element is added first and then takes over ownership of the inner array.
    arrays_.back()->emplace_back();
    arrays_.back()->back().adopt_array(std::move(inner));
    return;
  }
  arrays_.back()->push_back(pending_as_value());
}

// The finished array stays on top of the stack until append_element or assign_value takes it.
void parse_context::close_array() { pending_.kind = pending_kind::array; }

void parse_context::set_base_path(const wchar_t* first, const wchar_t* last) { base_path_.assign(first, last); }

namespace {

// Values in the composite, counting stops once past limit.
std::size_t count_values(const props_composite& c, std::size_t limit);

// A value counts as one plus its contents: an array of two numbers is 3. A result above limit
// means only "too many", not an exact count.
std::size_t count_values(const props_value& v, std::size_t limit) {
  if (const props_composite* c = v.composite()) return 1 + count_values(*c, limit);
  std::size_t n = 1;
  if (const props_array* a = v.array()) {
    for (const props_value& e : *a) {
      if (n > limit) break;
      // The check above keeps limit - n from wrapping below zero, and passing on the rest stops
      // nested counts early too.
      n += count_values(e, limit - n);
    }
  }
  return n;
}

std::size_t count_values(const props_composite& c, std::size_t limit) {
  std::size_t n = 0;
  for (const auto& entry : c) {
    if (n > limit) break;
    n += count_values(entry.second, limit - n);
  }
  return n;
}

}  // namespace

void parse_context::open_composite(const wchar_t* pos) {
  auto fresh = std::make_unique<props_composite>();
  if (!base_path_.empty()) {
    // Copied before it is stored: the base may be the enclosing composite
    // or the very value this statement replaces.
    if (const props_composite* base = props_find_path(root_, base_path_)) {
      // The budget is shared by the whole parse. Without it, statements that each copy their
      // enclosing composite could about double the tree every time.
      const std::size_t budget = max_copied_values - copied_values_;
      const std::size_t size = count_values(*base, budget);
      if (size > budget) {
        // Uses up the budget, so later bases with any content are refused as well; this statement
        // goes on with an empty composite.
        copied_values_ = max_copied_values;
        report_error(pos, "base path copies too much");
      } else {
        copied_values_ += size;
        *fresh = *base;
      }
    }
  }
  // Taken before ownership passes to the tree; the new scope needs it to receive the statements
  // that follow.
  props_composite* raw = fresh.get();
  props_composite& container = *scopes_.back().composite;
  container[current_name_].adopt_composite(std::move(fresh));
  scopes_.push_back({current_name_, raw});
  base_path_.clear();
}

// The composite was stored when it was opened, so assign_value only has to leave its scope.
void parse_context::close_composite() { pending_.kind = pending_kind::composite_closed; }

void parse_context::assign_value() {
  props_composite& container = *scopes_.back().composite;
  switch (pending_.kind) {
    case pending_kind::array:
      if (!arrays_.empty()) {
        std::unique_ptr<props_array> finished = std::move(arrays_.back());
        arrays_.pop_back();
        container[current_name_].adopt_array(std::move(finished));
      } else {
        container[current_name_].release();
      }
      break;
    case pending_kind::composite_closed:
      // The composite is already in place; never close the global scope.
      if (scopes_.size() > 1) scopes_.pop_back();
      break;
    default:
      container[current_name_] = pending_as_value();
      break;
  }
  // Arrays whose parse failed half-way leave their entries behind; no array
  // is open across a statement boundary.
  arrays_.clear();
  // A value is consumed by exactly one statement.
  pending_.kind = pending_kind::none;
}

void parse_context::report_error(const wchar_t* pos, const char* message) {
  ++error_count_;
  // Drops the value at hand, so a failed one is not stored by the next statement.
  pending_.kind = pending_kind::none;
  // Errors past the limit are still counted. The first one over it prints "too many errors", later
  // ones print nothing.
  if (error_count_ > max_error_lines + 1) return;
  pos = std::clamp(pos, text_begin_, text_end_);
  if (error_count_ == max_error_lines + 1) message = "too many errors";
  if (line_pos_ == nullptr || pos < line_pos_) {
    line_pos_ = text_begin_;
    line_number_ = 1;
  }
  line_number_ += static_cast<std::size_t>(std::count(line_pos_, pos, L'\n'));
  line_pos_ = pos;
  const std::size_t line = line_number_;
  // The excerpt ends at the line break, or at the end of the text when the last line has none.
  const wchar_t* eol = std::find(pos, text_end_, L'\n');
  errors_ << to_wide(to_narrow(source_name_)) << L'(' << line << L") : error: " << to_wide(message)
          << L", near: '" << std::wstring_view(pos, static_cast<std::size_t>(eol - pos)) << L"'\n";
}

std::wstring unescape_props_string(const wchar_t* first, const wchar_t* last) {
  std::wstring out;
  // Enough for the result, since an escape only shortens the text: a\tb goes from four characters
  // to three.
  out.reserve(static_cast<std::size_t>(last - first));
  for (const wchar_t* p = first; p != last; ++p) {
    // A backslash at the very end has nothing to escape and is kept.
    if (*p != L'\\' || p + 1 == last) {
      out.push_back(*p);
      continue;
    }
    ++p;
    switch (*p) {
      case L'b':
        out.push_back(L'\b');
        break;
      case L'n':
        out.push_back(L'\n');
        break;
      case L'r':
        out.push_back(L'\r');
        break;
      case L't':
        out.push_back(L'\t');
        break;
      default:
        // Any other character stands for itself without its backslash, which covers escaped quotes
        // and backslashes.
        out.push_back(*p);
        break;
    }
  }
  return out;
}

}  // namespace krel::props
