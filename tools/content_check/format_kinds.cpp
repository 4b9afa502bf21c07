/*
 * Walks a printf-style text once from left to right and appends one letter to kinds for each
 * argument the text takes, until the text ends or a conversion it cannot sort sets error and
 * leaves the letters found so far.
 */
#include "format_kinds.h"

#include <cwchar>

namespace krel::content {

format_kinds read_format_kinds(std::wstring_view text) {
  format_kinds out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'%') continue;
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == L'%') {
      i = j;
      continue;
    }
    while (j < text.size() && std::wcschr(L"-+ #0", text[j]) != nullptr) ++j;
    // A '*' takes an integer argument of its own ahead of the converted value, so "%*.*f" gives
    // "iif" while "%5.2f" gives just "f".
    auto width = [&] {
      if (j < text.size() && text[j] == L'*') {
        out.kinds += 'i';
        ++j;
      } else {
        while (j < text.size() && text[j] >= L'0' && text[j] <= L'9') ++j;
      }
    };
    width();
    if (j < text.size() && text[j] == L'.') {
      ++j;
      width();
    }
    // Size prefixes change nothing about which of the three kinds is read.
    while (j < text.size() && std::wcschr(L"hlLwIzjtq", text[j]) != nullptr) ++j;
    if (j >= text.size()) {
      out.error = "a '%' without a conversion at the end";
      return out;
    }
    const wchar_t c = text[j];
    if (std::wcschr(L"diuoxXc", c) != nullptr) {
      out.kinds += 'i';
    } else if (std::wcschr(L"fFeEgGaA", c) != nullptr) {
      out.kinds += 'f';
    } else if (c == L's' || c == L'S') {
      out.kinds += 's';
    } else {
      out.error = std::string("the conversion '%") + static_cast<char>(c < 128 ? c : '?') + "' no caller passes";
      return out;
    }
    i = j;
  }
  return out;
}

}  // namespace krel::content
