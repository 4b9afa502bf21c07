// The effect-language preprocessor and parser over any bytes: a failure
// names file and line, nothing crashes or hangs.
// fuzz-deps: port
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "port/d3dx9_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  if (!port::d3dx::check_effect_source(data, size, &error) && error.find("error") == std::string::npos) std::abort();
  return 0;
}
