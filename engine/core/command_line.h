#pragma once
// The program's options, parsed once from the whole command line (program
// path first): a dash, the name, optionally blanks and a value, plain or in
// double quotes. The first occurrence of an option wins.
#include <map>
#include <string>

namespace krel {

class command_line {
 public:
  // Never fails. Text that is neither the program path, a blank nor part of
  // an option is junk and logs one "Invalid command line" warning.
  static command_line parse(const std::wstring& text);

  bool has(const std::wstring& name) const { return options_.count(name) != 0; }
  // The value, or an empty text when the option is absent or has none.
  const std::wstring& value(const std::wstring& name) const;

  const std::map<std::wstring, std::wstring>& options() const { return options_; }
  // Whether the parse met junk.
  bool invalid() const { return invalid_; }

 private:
  std::map<std::wstring, std::wstring> options_;
  std::wstring empty_;
  bool invalid_ = false;
};

// The warning parse logs for junk. Start-up parses before any log channel
// is on, so it says it again once they are.
void log_invalid_command_line(const std::wstring& text);

}  // namespace krel
