#pragma once
// What a running game costs, seen from outside: its memory and CPU time
// from /proc, and the frames it presents, counted as the X server sees its
// window change.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace krel::e2e {

struct process_figures {
  double rss_mib = 0;       // resident now
  double peak_rss_mib = 0;  // the highest resident size so far (VmHWM)
  double cpu_seconds = 0;   // user and system time of all its threads
};

// The figures of a live process; none when it is gone.
std::optional<process_figures> read_process_figures(pid_t pid);

// Counts the frames a window presents: each presented frame is one damage
// report of the window (the software renderer puts the whole back buffer).
class frame_counter {
 public:
  // Opens a connection of its own to the display.
  explicit frame_counter(const std::string& display_name);
  ~frame_counter();
  frame_counter(const frame_counter&) = delete;
  frame_counter& operator=(const frame_counter&) = delete;

  // Finds the game's top-level window and starts counting; false when none
  // is mapped or the server has no DAMAGE extension.
  bool attach();
  // The process that owns the window (its _NET_WM_PID), or -1.
  pid_t window_pid() const;
  // Frames presented since the last call.
  long take();

 private:
  Display* x_ = nullptr;
  Window window_ = 0;
  unsigned long damage_ = 0;
  int event_base_ = 0;
  long frames_ = 0;
};

}  // namespace krel::e2e
