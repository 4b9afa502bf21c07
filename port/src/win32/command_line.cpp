/*
 * Builds one command line from an argument vector and keeps it for GetCommandLineW.
 * set_command_line converts the UTF-8 arguments, joins them before taking line_lock, then moves
 * the result into the shared string. The pointer GetCommandLineW returns leads into that string,
 * so it holds only until the next set_command_line.
 */
#include "port/win32/command_line.h"

#include <mutex>

#include "port/text.h"

namespace {

std::mutex line_lock;
// Allocated once and not deleted, so the text outlives static destruction at exit.
std::wstring& line() {
  static std::wstring* text = new std::wstring;
  return *text;
}

bool needs_quotes(const std::wstring& arg) {
  if (arg.empty()) return true;
  return arg.find_first_of(L" \t\n\v\"") != std::wstring::npos;
}

}  // namespace

namespace port::win32 {

std::wstring quote_argument(const std::wstring& arg) {
  if (!needs_quotes(arg)) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // 2n+1 backslashes then the quote: n backslashes and a literal quote.
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      // Backslashes before an ordinary character are literal and go out unchanged.
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out += c;
  }
  // Before the closing quote every backslash is doubled.
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

std::wstring join_command_line(const std::vector<std::wstring>& args) {
  std::wstring out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i > 0) out += L' ';
    if (i == 0) {
      // The program name has no escapes: it ends at the next quote.
      bool quote = args[0].empty() || args[0].find_first_of(L" \t") != std::wstring::npos;
      std::wstring name;
      for (wchar_t c : args[0])
        if (c != L'"') name += c;
      out += quote ? L"\"" + name + L"\"" : name;
    } else {
      out += quote_argument(args[i]);
    }
  }
  return out;
}

void set_command_line(int argc, char** argv) {
  std::vector<std::wstring> args;
  for (int i = 0; i < argc && argv && argv[i]; ++i) args.push_back(utf8_to_utf16(argv[i]));
  std::wstring joined = join_command_line(args);
  std::lock_guard<std::mutex> guard(line_lock);
  line() = std::move(joined);
}

}  // namespace port::win32

LPWSTR GetCommandLineW() {
  std::lock_guard<std::mutex> guard(line_lock);
  return line().data();
}
