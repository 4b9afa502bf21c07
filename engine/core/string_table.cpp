/*
 * Keeps one process-wide map from key to text and formats texts out of it. Both loaders fill a
 * separate map and swap it in only when it is complete, so an exception halfway leaves the live
 * table as it was. Formatting looks the text up like any other caller, so an absent key formats
 * the text "missing".
 */
#include "engine/core/string_table.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/props/props_loader.h"

namespace krel {
namespace {

using table_t = std::map<std::wstring, std::wstring>;

// A function-local static is built at first use, so the table exists even for a call made during
// static initialisation.
table_t& table() {
  static table_t t;
  return t;
}

const std::wstring& missing_text() {
  static const std::wstring text = L"missing";
  return text;
}

const std::wstring& empty_text() {
  static const std::wstring text;
  return text;
}

// emplace leaves an existing entry alone, so the error can quote the text already held and a
// refused add changes nothing.
void add_to(table_t& t, const std::wstring& key, const std::wstring& text) {
  const auto [it, inserted] = t.emplace(key, text);
  if (!inserted) throw_runtime_error(L"string_table: '" + key + L"' already exists: " + it->second);
}

// A throw can leave t partly filled, so callers pass a scratch map rather than the live table.
void load_into(table_t& t, const props::props_composite& composite) {
  for (const auto& [key, value] : composite) {
    const std::wstring* text = value.wstring_payload();
    if (!text) throw_runtime_error(L"string_table: '" + key + L"' is not a text");
    add_to(t, key, *text);
  }
}

const char* refusal_reason(port::format_status status) {
  switch (status) {
    case port::format_status::count_refused:
      return "asks for %n";
    case port::format_status::type_mismatch:
      return "does not match the arguments' types";
    case port::format_status::missing_argument:
      return "asks for more arguments than given";
    default:
      return "is not a valid format";
  }
}

}  // namespace

bool load_language(const std::wstring& path) {
  props::props_holder loaded = props::load_stream(path);
  if (!loaded) return false;
  table_t fresh;
  load_into(fresh, *loaded);
  // Every text would read "missing": say why once, here.
  if (fresh.empty()) KREL_LOG(log_error(), "string_table: " << log_wide(path) << " holds no texts");
  // Replaces the whole table, where string_table_load merges. The old texts end with fresh on
  // return, and references from string_table_get end with them.
  table().swap(fresh);
  return true;
}

void string_table_load(const props::props_composite& composite) {
  // Starts from a copy, so a key already in the table counts as a duplicate. After the swap the
  // old map is destroyed, which ends references taken earlier even though the texts themselves
  // carry over.
  table_t merged = table();
  load_into(merged, composite);
  table().swap(merged);
}

void string_table_add(const std::wstring& key, const std::wstring& text) { add_to(table(), key, text); }

void string_table_clear() { table().clear(); }

const std::wstring& string_table_get(const std::wstring& key) {
  if (key.empty()) return empty_text();
  const auto it = table().find(key);
  return it == table().end() ? missing_text() : it->second;
}

int string_table_vformat(wchar_t* buffer, std::size_t capacity, const std::wstring& key,
                         std::span<const port::format_arg> args) {
  // Without room for a terminator nothing can be written, so the buffer is left alone.
  if (buffer == nullptr || capacity == 0) return -1;
  const std::wstring& text = string_table_get(key);
  const port::format_result r = port::format_wide(buffer, capacity, text, args);
  if (r.status == port::format_status::ok) return static_cast<int>(r.length);
  if (r.status == port::format_status::truncated) {
    KREL_LOG(log_warning(), "string_table: '" << log_wide(key) << "' cut at " << r.length << " of " << r.needed
                                               << " characters");
    return static_cast<int>(r.length);
  }
  KREL_LOG(log_error(), "string_table: the text of '" << log_wide(key) << "' " << refusal_reason(r.status) << ": "
                                                       << log_wide(text));
  // One place is kept for the terminator: with capacity 4, "abcdef" is copied as "abc".
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer);
  buffer[n] = 0;
  return -1;
}

std::wstring string_table_format_args(const std::wstring& key, std::span<const port::format_arg> args) {
  std::vector<wchar_t> buffer(string_table_format_limit + 1);
  const int n = string_table_vformat(buffer.data(), buffer.size(), key, args);
  // A refusal gives no length, so the raw text is read up to its terminator.
  if (n < 0) return std::wstring(buffer.data());
  return std::wstring(buffer.data(), static_cast<std::size_t>(n));
}

}  // namespace krel
