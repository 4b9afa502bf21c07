// The text .x reader over any bytes: it must fail with a reason or succeed,
// never crash, hang or read outside the data.
// fuzz-deps: port
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "port/d3dx9_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  if (!port::d3dx::check_x_file(data, size, &error) && error.empty()) std::abort();
  return 0;
}
