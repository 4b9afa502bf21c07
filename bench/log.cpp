// Cost of a log line: on a channel that is off (one test, no formatting)
// and through the prefixes into a sink, alone and from four threads at once.
#include <benchmark/benchmark.h>

#include "engine/core/log/log_sinks.h"

namespace {

void bm_line_on_a_channel_that_is_off(benchmark::State& state) {
  krel::log_manager m;
  m.flush_cache();
  krel::log_category c(m, "off");
  m.set_level("*", static_cast<std::uint32_t>(-1));
  int n = 0;
  for (auto _ : state) {
    KREL_LOG(c, "frame " << ++n << " took " << 0.016 << " s");
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(bm_line_on_a_channel_that_is_off);

krel::log_manager& shared_manager() {
  static krel::log_manager* m = [] {
    auto* m = new krel::log_manager;
    m->flush_cache();
    m->add_modifier("*", krel::prepend_time("$hh:$mm:$ss "), 101);
    m->add_modifier("*", krel::prefix_category, 100);
    m->add_appender("*", [](const std::string&, const std::string& s) { benchmark::DoNotOptimize(s.data()); }, 100);
    return m;
  }();
  return *m;
}

void bm_line_through_prefixes_into_a_sink(benchmark::State& state) {
  static krel::log_category* c = new krel::log_category(shared_manager(), "game");
  int n = 0;
  for (auto _ : state) KREL_LOG(*c, "frame " << ++n << " took " << 0.016 << " s");
}
BENCHMARK(bm_line_through_prefixes_into_a_sink)->Threads(1)->Threads(4);

}  // namespace
