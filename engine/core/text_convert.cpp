/*
 * Converts between wide and narrow text unit by unit, with no code page, so the length stays the
 * same and embedded zeros survive.
 */
#include "engine/core/text_convert.h"

namespace krel {

std::string to_narrow(std::wstring_view text) {
  std::string out(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(static_cast<unsigned>(text[i]) & 0xFF);
  return out;
}

std::wstring to_wide(std::string_view text) {
  std::wstring out(text.size(), L'\0');
  // Going through unsigned char keeps 0xE9 as 0x00E9; a signed char would widen as a negative
  // number.
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
  return out;
}

std::ostream& write_wide(std::ostream& out, std::wstring_view text) {
  for (wchar_t c : text) out.put(static_cast<char>(static_cast<unsigned>(c) & 0xFF));
  return out;
}

}  // namespace krel
