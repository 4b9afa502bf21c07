// The .tai reader over any bytes: it accepts or refuses the whole text, and
// a refused text leaves the atlas as it was.
// fuzz-deps: krel_gfx
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/gfx/atlas/atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krel::atlas a;
  a.entries.push_back({L"kept", L"t", 0, 0, 1, 1});
  if (!krel::parse_atlas({data, data + size}, a) && a.entries.size() != 1) std::abort();
  for (const krel::atlas_entry& e : a.entries)
    if (e.name.empty() || e.file.empty()) std::abort();
  a.find(L"kept.tga");
  return 0;
}
