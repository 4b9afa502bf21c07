#pragma once
// A player made of a pair of eyes and a hand: it reads the game window's
// pixels, finds the bat and the ball, and moves the X pointer so that the
// bat meets the ball where it will cross the bat's row. It clicks to launch
// a ball that rests on the bat. It knows nothing of the game's memory.
#include <chrono>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "game/testing/game_process.h"
#include "game/e2e/play_view.h"

namespace krel::e2e {

struct play_report {
  int looks = 0;            // pictures taken
  int looks_with_ball = 0;  // ... in which a ball was found
  int launches = 0;         // clicks to launch
  int rehomes = 0;          // times the pointer had to find the bat's end again
  bool stopped = false;     // the stop condition held before the limit
};

// Points at a button of the 1024 x 768 layout and clicks it until the page
// it belongs to has gone (still_there false), at most attempts times. The
// GUI takes a press only on a button the pointer was seen over in an
// earlier frame, which under load may take a while.
bool click_until_gone(testing::game_process& game, int lx, int ly,
                      const std::function<bool(const testing::picture&)>& still_there, int attempts = 4);

// Takes the achievement pages away with their OK (dimmed until the
// trophy has been presented); true once none shows.
bool dismiss_achievements(testing::game_process& game, std::chrono::milliseconds limit = std::chrono::seconds(60));

class scripted_player {
 public:
  explicit scripted_player(testing::game_process& game, unsigned seed = 1);

  // Waits until the bat shows, then learns where the bat shows for pointer
  // positions across its rail. False when no bat shows within the limit.
  bool calibrate(std::chrono::milliseconds limit);

  // Plays until stop holds for a picture or the limit passes. stop sees
  // every picture taken. It first takes the mouse back (pages with a
  // cursor give it up) and finds the bat's end again.
  play_report play(const std::function<bool(const testing::picture&)>& stop, std::chrono::milliseconds limit);

  // The last picture taken.
  const testing::picture& last_picture() const { return last_; }
  // One line per event worth knowing when a run goes wrong.
  const std::vector<std::string>& journal() const { return journal_; }

 private:
  struct sighting {
    float x, y;
    std::chrono::steady_clock::time_point when;
  };
  void take_mouse();
  void home();
  void move_bat_to_units(int units);
  float bat_x_for_units(float units) const;
  float units_for_bat_x(float x) const;
  float aim_x(const play_view& view);
  void note(const std::string& line);

  testing::game_process& game_;
  unsigned random_;
  testing::picture last_;
  std::vector<std::string> journal_;
  std::vector<float> calibration_;  // bat centre x at units 0, step, 2 step, ...
  int pointer_y_ = 0;
  int units_ = 0;        // where the pointer has put the bat
  float bat_row_ = 0;    // centre row of the bat
  float aim_offset_ = 0; // in bat half-widths, changed each time the ball comes down
  bool ball_coming_ = false;
  std::vector<sighting> track_;
  std::vector<std::pair<std::chrono::steady_clock::time_point, int>> commands_;  // recent moves
  std::chrono::steady_clock::time_point off_since_{};
  int hearts_ = 0;
  float rest_x_ = -100, rest_y_ = -100;
  std::chrono::steady_clock::time_point rest_since_{};
  std::vector<std::string> trace_;  // the last looks, told when a life is lost
};

}  // namespace krel::e2e
