// The command-line parser over any wide text: it must never fail, loop or
// read outside the text, and what it keeps must be consistent.
// fuzz-deps: krel_core
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes per UTF-16 unit, as GetCommandLineW gives it.
  std::wstring text;
  for (std::size_t i = 0; i + 1 < size; i += 2) text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  const krel::command_line parsed = krel::command_line::parse(text);
  for (const auto& [name, value] : parsed.options()) {
    // Names and values are runs of the text; a value never starts with a
    // quote (a quoted value loses its quotes and holds none).
    if (name.empty() || text.find(name) == std::wstring::npos) std::abort();
    if (text.find(value) == std::wstring::npos) std::abort();
    if (!value.empty() && value[0] == L'"') std::abort();
    if (!parsed.has(name) || parsed.value(name) != value) std::abort();
  }
  return 0;
}
