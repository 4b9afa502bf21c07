// The text .x reader over any bytes, as one mesh and as a frame hierarchy
// with its skins converted and its animation keys read: it must fail with a
// reason or succeed, never crash, hang, leak or read outside the data.
// fuzz-deps: port
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "port/d3dx9_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  if (!port::d3dx::check_x_file(data, size, &error) && error.empty()) std::abort();
  error.clear();
  if (!port::d3dx::check_x_hierarchy(data, size, &error) && error.empty()) std::abort();
  return 0;
}
