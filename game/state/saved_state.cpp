/*
 * Supplies the default score table, checked access to the active profile and the comparison of two
 * states.
 */
#include "game/state/saved_state.h"

#include "engine/core/errors.h"

namespace krel {

std::vector<high_score_entry> default_high_scores() {
  std::vector<high_score_entry> table;
  table.reserve(10);
  // Scores fall from 10000 at i = 0 to 1000 at i = 9, so the table starts in descending order.
  for (int i = 0; i < 10; ++i) table.push_back({L"Ostravelle", 10000 - 1000 * i});
  return table;
}

saved_state::saved_state() : high_scores(default_high_scores()) {}

profile& saved_state::active_profile() {
  // Catches -1, the value for none, as well as an index past the last profile.
  if (active_profile_index < 0 || std::size_t(active_profile_index) >= profiles.size())
    throw_logic_error(L"No profile created/set-as-active yet");
  return profiles[std::size_t(active_profile_index)];
}

const profile& saved_state::active_profile() const {
  // The other overload changes nothing itself, so both share one check.
  return const_cast<saved_state*>(this)->active_profile();
}

bool same_stored_state(const saved_state& a, const saved_state& b) {
  // Bitwise volume comparison so that two NaNs written alike compare equal.
  auto same_float = [](float x, float y) { return x == y || (x != x && y != y); };
  // A newly stored field must be added here too, or a change in it goes unnoticed.
  return same_float(a.sound_volume, b.sound_volume) && same_float(a.music_volume, b.music_volume) &&
         a.high_scores == b.high_scores && a.profiles == b.profiles &&
         a.active_profile_index == b.active_profile_index && a.window_width == b.window_width &&
         a.window_height == b.window_height && a.fullscreen == b.fullscreen &&
         a.fixed_camera == b.fixed_camera;
}

}  // namespace krel
