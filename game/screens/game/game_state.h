#pragma once
// The states of a run on the game screen; the values are stable.
namespace krel::game {

enum class game_state : int {
  intro = 0,          // first frame of a level
  playing = 1,
  loading_level = 2,  // fade-out, then the next level
  level_cleared = 3,  // no bricks; waiting for falling carriers
  level_end = 4,      // the level-end pause before the checks
  statistics = 5,
  ball_lost = 6,      // a new ball comes after 3 s
  achievement = 7,
  game_over = 8,
  quit_to_menu = 9,
  finished = 10,
};

}  // namespace krel::game
