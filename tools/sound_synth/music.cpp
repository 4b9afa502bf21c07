/*
 * Binds each music name to its composing function; a piece is composed only when render() runs and
 * mixes it.
 */
#include "music.h"

#include "music_mix.h"
#include "tunes.h"

namespace sound_synth {

const std::vector<tune>& tunes() {
  static const std::vector<tune> list = {
      {"menu", compose_menu},
      {"game_theme", compose_game},
      {"win_theme", compose_win},
  };
  return list;
}

track render(const tune& t) { return mix_song(t.compose(), music_peak); }

}  // namespace sound_synth
