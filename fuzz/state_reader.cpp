// fuzz-deps: zentavik_game
// Fuzzes the config.stream reader: any bytes either read or fail with an
// exception, the loaded values come out in range, and what was read writes
// and reads back the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include "engine/serial/archive.h"
#include "engine/serial/stream.h"
#include "game/state/high_scores.h"
#include "game/state/saved_state.h"
#include "game/state/state_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  krel::saved_state state;
  try {
    trevlani::input_stream in(std::make_unique<trevlani::span_source>(data, size));
    trevlani::iarchive archive(in);
    krel::read_saved_state(in, state);
  } catch (const std::exception&) {
    // A failed read keeps what it read, as the loader does.
  }
  krel::clamp_loaded_state(state);
  krel::fix_active_index(state);

  if (!(state.sound_volume >= 0 && state.sound_volume <= 1)) std::abort();
  if (!(state.music_volume >= 0 && state.music_volume <= 1)) std::abort();
  for (const krel::profile& p : state.profiles)
    if (p.difficulty < 0 || p.difficulty > 2 || p.level_page_difficulty < 0 || p.level_page_difficulty > 2 ||
        p.current_level < 1)
      std::abort();
  if (!state.profiles.empty()) (void)state.active_profile();

  std::vector<std::uint8_t> bytes;
  {
    trevlani::output_stream out(std::make_unique<trevlani::vector_sink>(bytes));
    trevlani::oarchive archive(out);
    krel::write_saved_state(out, state);
  }
  krel::saved_state again;
  trevlani::input_stream in(std::make_unique<trevlani::span_source>(bytes.data(), bytes.size()));
  trevlani::iarchive archive(in);
  krel::read_saved_state(in, again);  // must not throw
  if (!krel::same_stored_state(state, again)) std::abort();

  std::size_t at = krel::add_high_score(state, L"fuzz", 5000);
  if (state.high_scores.size() != krel::k_high_score_rows || at > krel::k_high_score_rows) std::abort();
  return 0;
}
