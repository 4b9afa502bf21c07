/*
 * Turns the preload text into a list of entries with a single forward scan. The scan position
 * moves over white space and comments, then over a kind letter, a name and optional flags, and an
 * entry is added only once all its parts are read. Line numbers are counted from the start of the
 * text only when an error is logged. Reading from a path ends in the same parser.
 */
#include "engine/gfx/resources/resource_list.h"

#include <cstdint>

#include "engine/core/log/log.h"
#include "engine/core/vfs/file_openers.h"

namespace krel {
namespace {

// Fixed ASCII sets, so a byte above 0x7F is part of a name whatever the locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_line_end(char c) { return c == '\n' || c == '\r'; }

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Line of position pos, counted from 1; CR LF is one line end.
int line_of(const std::string& text, std::size_t pos) {
  int line = 1;
  for (std::size_t i = 0; i < pos && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

// "0x" and hex digits that fit 32 bits, then white space or the end.
bool match_flags(const std::string& text, std::size_t& pos, int& flags) {
  std::size_t p = pos;
  if (p + 1 >= text.size() || text[p] != '0' || text[p + 1] != 'x') return false;
  p += 2;
  std::uint64_t value = 0;
  std::size_t digits = 0;
  while (p < text.size() && hex_digit(text[p]) >= 0) {
    value = value * 16 + static_cast<std::uint64_t>(hex_digit(text[p]));
    // Checked after each digit, so the 64-bit value cannot overflow however many digits follow.
    if (value > 0xFFFFFFFFull) return false;
    ++p;
    ++digits;
  }
  // pos is still unmoved here. After "m ball 0x1g" the parser therefore meets "0x1g" as a new
  // entry and stops, as '0' is no kind letter.
  if (digits == 0 || (p < text.size() && !is_space(text[p]))) return false;
  // Flags with the top bit set come out negative: 0xFFFFFFFF becomes -1.
  flags = static_cast<int>(static_cast<std::uint32_t>(value));
  pos = p;
  return true;
}

}  // namespace

bool parse_resource_list(const std::string& text, resource_list& out) {
  // 'e' is listed so that such an entry is skipped further down and does not end the parse.
  static const std::string kinds = "mkfsetcp";
  std::size_t pos = 0;
  const std::size_t n = text.size();
  while (true) {
    while (pos < n && is_space(text[pos])) ++pos;
    if (pos >= n) return true;
    const char c = text[pos];
    // Tested wherever an entry may begin, so a comment can also follow an entry on its line.
    if (c == '-' || c == '#') {
      while (pos < n && !is_line_end(text[pos])) ++pos;
      continue;
    }
    const std::size_t start = pos;
    if (kinds.find(c) == std::string::npos || pos + 1 >= n || !is_blank(text[pos + 1])) {
      KREL_LOG(log_error(), "Failed to parse resource_list at line " << line_of(text, start));
      return false;
    }
    ++pos;
    while (pos < n && is_blank(text[pos])) ++pos;
    const std::size_t name_start = pos;
    while (pos < n && !is_space(text[pos])) ++pos;
    if (pos == name_start) {
      KREL_LOG(log_error(), "Failed to parse resource_list at line " << line_of(text, start));
      return false;
    }
    resource_list_entry entry;
    entry.kind = static_cast<unsigned char>(c);
    // Going through unsigned char keeps a byte such as 0xE9 at 0x00E9, without sign extension.
    for (std::size_t i = name_start; i < pos; ++i)
      entry.name.push_back(static_cast<wchar_t>(static_cast<unsigned char>(text[i])));
    // Flags may follow after any white space, even on the next line.
    std::size_t look = pos;
    while (look < n && is_space(text[look])) ++look;
    // Without flags pos stays right after the name. They are taken before the 'e' test, or a
    // skipped entry's flags would be read as the next entry. No entry can begin with "0x", so
    // looking past the line end is unambiguous.
    if (look > pos && match_flags(text, look, entry.flags)) pos = look;
    // No loader takes kind 'e': refusing it here keeps it from ending the
    // program when the list is loaded.
    if (c == 'e') {
      KREL_LOG(log_error(), "resource_list: line " << line_of(text, start) << ": kind 'e' is not loadable, skipped");
      continue;
    }
    out.push_back(std::move(entry));
  }
}

void read_resource_list(const std::wstring& path, resource_list& out) {
  data_blob_ptr file = open_data_file(path);
  if (!file || !file->is_valid()) {
    KREL_LOG(log_error(), "Failed to open resource_list: " << log_wide(path));
    return;
  }
  memory_blob normalised(path, file->range());
  const byte_range r = normalised.range();
  // The result is not needed: a bad line is already logged, and the entries before it stay in out.
  parse_resource_list(std::string(reinterpret_cast<const char*>(r.first), reinterpret_cast<const char*>(r.second)),
                      out);
}

}  // namespace krel
