// The property-language loader over any bytes: it must never crash, hang or
// read outside the text; a load that succeeds reports no error, one that
// fails reports at least one error line; the tree it leaves is whole.
// fuzz-deps: krel_core
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/core/data/data_blob.h"
#include "engine/core/log/log.h"
#include "engine/core/props/props_loader.h"
#include "engine/core/props/props_reader.h"

namespace {

std::size_t walk(const krel::props::props_value& v, int depth) {
  if (depth > 1000) std::abort();
  std::size_t n = 1;
  if (const auto* c = v.composite()) {
    for (const auto& [key, child] : *c) {
      if (key.empty()) std::abort();
      n += walk(child, depth + 1);
    }
  } else if (const auto* a = v.array()) {
    if (a->empty()) std::abort();  // arrays have at least one element
    for (const auto& child : *a) n += walk(child, depth + 1);
  }
  return n;
}

}  // namespace

// Every failed load writes its error lines to the log; keep the channels off.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  krel::set_log_level("*", static_cast<std::uint32_t>(-1));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krel::memory_blob normalised(L"fuzz.sp", data, data + size);
  const krel::byte_range bytes = normalised.range();
  krel::props::props_composite tree;
  std::wstring errors;
  bool ok = false;
  try {
    ok = krel::props::append_from_range(bytes.first, bytes.second, tree, errors, L"fuzz.sp");
  } catch (const std::runtime_error&) {
    // Only a broken byte-order mark raises.
    if (size < 3 || data[0] != 0xEF) std::abort();
    return 0;
  }
  if (ok != errors.empty()) std::abort();

  // Copies are deep and whole; readers take any value without failing.
  krel::props::props_value root;
  root.set_composite(tree);
  const std::size_t count = walk(root, 0);
  krel::props::props_composite copy = tree;
  tree.clear();
  krel::props::props_value again;
  again.set_composite(copy);
  if (walk(again, 0) != count) std::abort();
  krel::props::props_reader reader(copy);
  for (const auto& [key, value] : copy) {
    int i = 0;
    float f[4] = {};
    const float def[4] = {};
    std::wstring s;
    reader.read_int(key, i, 0).read_float(key, f[0], 0.0f).read_wstring(key, s).read_vec3(key, f, def);
    reader.read_color_key(key, f, def);
  }
  return 0;
}
