#pragma once
// Presents each newly earned achievement (the screen darkens, the title and
// name appear, the trophy grows in the middle and flies to its shelf place)
// and draws the shelf of earned trophies with their names on hover.
#include <array>

#include "engine/core/clock.h"
#include "engine/gfx/resources/resource_set.h"

namespace krel::play {
class sound_slots;
}

namespace krel {

class ingame_gui;

// a / b clamped to 0..1.
float clamp_ratio(float a, float b);

struct achievement_cues {
  sound_handle earned;  // "sound/achievement"
  sound_handle fly;     // "sound/trophy_fly"
  sound_handle placed;  // "sound/trophy_placed"
};

class achievement_dialog {
 public:
  achievement_dialog(const achievement_cues& cues, ingame_gui* gui, play::sound_slots* slots);

  void reset(time_stamp now);
  // A second present while one shows slides the first away; only the last
  // of several waiting ids is presented next.
  void present(time_stamp now, int id);
  void update(time_stamp now);
  // The darkening, the running presentation and the shelf of the mask's
  // trophies. Only in the GUI's frame.
  void draw(ingame_gui& gui, int earned_mask);
  void select_item(int id);

  bool finished = true;
  bool open = true;
  bool sliding = false;
  int current = -1;
  int queued = -1;
  int selected = -1;
  int next = -1;
  int item_state = 0;  // 0 none, 1 fading in, 2 shown, 3 fading out
  std::array<bool, 3> cue_played{};

  float dialog_alpha = 0.0f;
  float item_alpha = 1.0f;
  float title_alpha = 0.0f;
  float trophy_alpha = 0.0f;
  float flight = 0.0f;
  float shelf_alpha = 0.0f;

 private:
  float clock() const { return clock_; }
  void fade_item();

  achievement_cues cues_;
  ingame_gui* gui_;
  play::sound_slots* slots_;
  time_stamp base_ = 0;
  float clock_ = 0.0f;
  float presentation_start_ = 0.0f;
  float slide_start_ = 0.0f;
  float item_fade_start_ = 0.0f;
};

}  // namespace krel
