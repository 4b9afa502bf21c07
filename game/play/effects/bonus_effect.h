#pragma once
// What a caught bonus does to the game, for a moment or for a while. The
// arena runs its active effects every step, hands them the left button and
// switches them off when they finish or a newer effect displaces them.
#include "engine/core/clock.h"
#include "engine/gfx/cameras/camera_matrices.h"

namespace krel {
struct gui_context;
}

namespace krel::play {

struct hud_frame;

class bonus_effect {
 public:
  static constexpr int flag_no_buttons = 1;
  static constexpr int flag_activate_on_pick_up = 2;

  virtual ~bonus_effect() = default;
  // Once, when the effect joins the arena.
  virtual void start(time_stamp now) = 0;
  // Switched on at pick-up (other: the displaced effect of its group) or
  // off when finished or displaced (other: the newcomer of its group).
  virtual void activate(time_stamp now, bool on, bonus_effect* other) = 0;
  virtual void on_button(time_stamp now, bool pressed) = 0;
  virtual void update(const camera_matrices& camera, time_stamp now) = 0;
  virtual void draw(const camera_matrices& camera) = 0;
  // Its HUD indicator, in the frame's next slot; most effects show none.
  virtual void draw_hud(gui_context&, hud_frame&) {}
  virtual bool is_finished() = 0;
  virtual int flags() = 0;
  virtual int group() = 0;
  virtual int displaced() = 0;
};

}  // namespace krel::play
