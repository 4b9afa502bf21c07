// Parsing a configuration file of typical size and shape (sections of
// numbers, arrays and texts) — done when a level or a screen is built.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/data/data_blob.h"
#include "engine/core/props/props_loader.h"

namespace {

// Generates a text of numbered sections, then times turning it into a property tree at 10, 100 and
// 1000 sections. The text is built once, outside the loop, while each pass makes its own blob,
// tree and error string, so constructing and freeing those counts towards the time along with the
// parse.
std::string make_config(int sections) {
  std::string text = "// generated\n";
  for (int i = 0; i < sections; ++i) {
    text += "section_" + std::to_string(i) + " {\n  speed 1.5\n  count " + std::to_string(i) +
            "\n  color 0xFF80FF00\n  offset (0.5, -1.25, 3)\n  name \"brick number " + std::to_string(i) +
            "\"\n  sub { a 1 b (1, 2, 3, 4) }\n}\n";
  }
  return text;
}

void parse_config(benchmark::State& state) {
  const std::string text = make_config(static_cast<int>(state.range(0)));
  const auto* b = reinterpret_cast<const std::uint8_t*>(text.data());
  for (auto _ : state) {
    krel::memory_blob normalised(L"bench.sp", b, b + text.size());
    const krel::byte_range r = normalised.range();
    krel::props::props_composite tree;
    std::wstring errors;
    const bool ok = krel::props::append_from_range(r.first, r.second, tree, errors, L"bench.sp");
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(tree.size());
  }
  // Throughput is measured in bytes of the generated text, not of the blob's range, so it stays
  // comparable if the normalising changes the length.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(parse_config)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
