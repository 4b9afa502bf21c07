/*
 * Puts the channel name or the local time in front of a message. The time format is parsed once,
 * in the constructor, into a list of literal and field pieces. Each logged line then only fills a
 * tm from the system clock and has format_time walk that list.
 */
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/core/log/log_sinks.h"
#include "port/win32/time.h"

namespace krel {

void prefix_category(const std::string& name, std::string& message) {
  message = "[" + name + "] " + message;
}

prepend_time::prepend_time(const std::string& format) {
  struct found {
    std::size_t pos;
    std::size_t length;
    field which;
  };
  std::vector<found> tokens;
  auto find = [&](const char* token, field which) {
    std::size_t pos = format.find(token);
    if (pos != std::string::npos) tokens.push_back({pos, std::char_traits<char>::length(token), which});
  };
  // Case matters: "$MM" is the month, "$mm" the minute. "$yy" is also the start of "$yyyy", so it
  // is looked up only when the long form is absent.
  find("$dd", field::day);
  find("$MM", field::month);
  if (format.find("$yyyy") != std::string::npos)
    find("$yyyy", field::year4);
  else
    find("$yy", field::year2);
  find("$hh", field::hour);
  find("$mm", field::minute);
  find("$ss", field::second);
  // Tokens were found in the order of the calls above; the split below needs them in text order.
  std::sort(tokens.begin(), tokens.end(), [](const found& a, const found& b) { return a.pos < b.pos; });

  // Text between tokens is kept as it is, so a '%' in it stays a '%'.
  std::size_t at = 0;
  // "$hh:$mm" becomes the hour field, the literal ":" and the minute field.
  for (const found& t : tokens) {
    // The field::day here is a filler; which is read only when is_field is true.
    if (t.pos > at) pieces_.push_back({format.substr(at, t.pos - at), false, field::day});
    pieces_.push_back({{}, true, t.which});
    at = t.pos + t.length;
  }
  if (at < format.size()) pieces_.push_back({format.substr(at), false, field::day});
}

std::string prepend_time::format_time(const std::tm& local) const {
  std::string out;
  for (const piece& p : pieces_) {
    if (!p.is_field) {
      out += p.literal;
      continue;
    }
    int value = 0;
    switch (p.which) {
      case field::day: value = local.tm_mday; break;
      case field::month: value = local.tm_mon + 1; break;
      // tm counts years from 1900, so 124 is 2024 and prints as 24.
      case field::year2: value = (local.tm_year + 1900) % 100; break;
      case field::year4: value = local.tm_year + 1900; break;
      case field::hour: value = local.tm_hour; break;
      case field::minute: value = local.tm_min; break;
      case field::second: value = local.tm_sec; break;
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, p.which == field::year4 ? "%04d" : "%02d", value);
    out += digits;
  }
  if (out.size() > 255) out.resize(255);
  return out;
}

void prepend_time::operator()(const std::string&, std::string& message) const {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::tm local{};
  // SYSTEMTIME holds the full year and months from 1, so both are shifted to the tm convention
  // that format_time undoes.
  local.tm_year = now.wYear - 1900;
  local.tm_mon = now.wMonth - 1;
  local.tm_mday = now.wDay;
  local.tm_hour = now.wHour;
  local.tm_min = now.wMinute;
  local.tm_sec = now.wSecond;
  message = format_time(local) + message;
}

}  // namespace krel
