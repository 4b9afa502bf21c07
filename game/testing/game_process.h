#pragma once
// The built game run as a player runs it, on an X server of the test's own,
// with fresh data and runtime folders: started with given switches, its
// window found, the pointer moved, clicks and keys sent through XTest, the
// window's pixels read, and its end awaited. Neither the game nor the
// server outlives the test, even one killed by ctest's timeout.
//
//   krel::testing::game_process game;
//   REQUIRE_GAME_PROCESS(game);   // game/testing/process_test.h
//   ASSERT_TRUE(game.start({"-window", "-level_name", "level/Level01.lev"}));
//   ASSERT_TRUE(game.find_window());
//   game.move_to_layout(512, 600); game.click();
//   game.keep(game.pixels(), "play");   // with ZENTAVIK_PROCESS_SHOTS set
//   game.key(XK_Escape);
//   ASSERT_TRUE(game.wait_for_exit(10s));
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/testing/picture.h"

namespace krel::testing {

// Calls done every 20 ms until it is true or the limit has passed; its last
// answer.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit);

class game_process {
 public:
  // Starts the X server (screen "WxHxD") and makes the folders; the game is
  // started by start().
  explicit game_process(const std::string& screen = "1280x1024x24");
  ~game_process();
  game_process(const game_process&) = delete;
  game_process& operator=(const game_process&) = delete;

  // False, with the reason, when the game is not built or there is no Xvfb
  // or XTest: tests skip (or fail on CI) on it. Also false when the set-up
  // itself broke (set_up_failed): that fails a test anywhere.
  bool ready() const { return why_not_.empty(); }
  bool set_up_failed() const { return set_up_failed_; }
  const std::string& why_not() const { return why_not_; }

  // Makes a copy of the run folder of the test's own (the executable hard
  // linked, the content copied) and runs the game from it from then on, so
  // a test can add or break content, and the game's log file ("-log") goes
  // there. Returns the folder, empty on failure.
  std::string use_own_run_folder();

  // Runs the game from the run folder with the switches; stderr goes to a
  // file (stderr_text). extra_env holds "NAME=value" entries.
  bool start(const std::vector<std::string>& switches, const std::vector<std::string>& extra_env = {});
  // Waits for the game's mapped top-level window, then puts the pointer
  // over it and gives it the keyboard focus (there is no window manager).
  bool find_window(std::chrono::milliseconds limit = std::chrono::seconds(60));

  // Pointer and keys. Positions are in window pixels, or in the game's
  // 1024 x 768 layout for the *_layout forms.
  void move_to(int x, int y);
  void move_to_layout(int lx, int ly);
  void move_by(int dx, int dy);
  void button(bool down, unsigned which = 1);
  // Pressed and released each in a frame of its own, however slowly the
  // game draws; the game has taken both when this returns.
  void click(unsigned which = 1);
  // A click on a button of the layout: the game sees the pointer arrive
  // before the press, and has taken the click when this returns.
  void click_layout(int lx, int ly);
  void key_down(unsigned long keysym);
  void key_up(unsigned long keysym);
  void key(unsigned long keysym);  // down, 30 ms, up
  void type(const std::string& ascii);  // printable ASCII, Shift as the keymap needs

  // Frames the game has presented since its window was found, counted as
  // the X server sees the window change.
  long frames_presented();
  // Waits for count more presented frames, so that a frame has begun after
  // what was sent before; false when the limit passed first or the game
  // ended.
  bool wait_for_frames(int count, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // What the X server shows of the window; empty when it cannot be read.
  picture pixels() const;
  // Saves the picture as <shots_folder>/<name>.png when the folder is set.
  void keep(const picture& p, const std::string& name) const;
  // Calls look on the window's pixels until it is true or the limit passed.
  bool wait_for_picture(const std::function<bool(const picture&)>& look, std::chrono::milliseconds limit,
                        picture* last = nullptr) const;

  bool running();
  // The game's exit status once it has ended within the limit.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
  void kill_game();

  int width() const { return width_; }
  int height() const { return height_; }
  Display* x() const { return x_; }
  const std::string& display_name() const { return display_; }
  const std::string& data_home() const { return data_home_; }
  // <XDG_DATA_HOME>/Quorin/Zentavik/, where config.stream, the log and the
  // screenshots go.
  std::string app_folder() const { return data_home_ + "/Quorin/Zentavik/"; }
  std::string config_stream_path() const { return app_folder() + "config.stream"; }
  std::string stderr_text() const;
  // The game's log file of a run with "-log".
  std::string log_text() const;

 private:
  std::string why_not_, display_, data_home_, runtime_dir_;
  std::string run_folder_, own_run_folder_;
  bool set_up_failed_ = false;
  pid_t server_ = -1, game_ = -1;
  int exit_status_ = -1;
  Display* x_ = nullptr;
  Window window_ = 0;
  unsigned long damage_ = 0;  // the window's damage object, when the server has DAMAGE
  int damage_event_base_ = 0;
  long frames_ = 0;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace krel::testing
