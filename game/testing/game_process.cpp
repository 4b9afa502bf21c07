/*
 * Runs the game as a child process on a private X server and plays it from outside: XTest sends
 * the input, XGetImage reads the screen and XDamage counts the frames. The constructor either
 * prepares server, connection and folders or leaves a reason in why_not_. After it the order is
 * use_own_run_folder if wanted, start, then find_window, which stores the window and the geometry
 * that pointer input and pixels rely on. running() also collects the ended child, and the waits
 * for window, frames and exit call it so that they stop when the game does.
 */
#include "game/testing/game_process.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "port/testing/private_x_server.h"

namespace krel::testing {

using namespace std::chrono_literals;

// Polls about every 20 ms. The last call after the deadline catches a condition that came true
// during the final sleep, and makes a limit of 0 test it once.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return done();
}

namespace {

const std::string executable_name = "zentavik";

std::string make_temp_folder(const char* pattern) {
  std::string name = pattern;
  // mkdtemp writes the chosen name over the X's, hence the copy of the pattern.
  return ::mkdtemp(name.data()) ? name : std::string();
}

// A window listed by XQueryTree may be gone by the time it is asked about
// (the game's short-lived windows): that is no reason to end the test, as
// Xlib's own handler would.
int ignore_vanished_windows(Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable || e->error_code == BadMatch) return 0;
  std::fprintf(stderr, "X error %d (request %d)\n", e->error_code, e->request_code);
  return 0;
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  // The last folder has no colon after it, so "not found" is cut to the length. For
  // "/usr/bin:/bin" the starts are 0 and 9, then 14 is past the size of 13 and ends the loop.
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// Fills why_not_ for each obstacle, but sets set_up_failed_ only when something that should have
// worked did not. A game that is not built, or a missing Xvfb or XTest, leaves that flag alone.
game_process::game_process(const std::string& screen) : run_folder_(KREL_RUN_DIR) {
  const std::string executable = run_folder_ + "/" + executable_name;
  if (::access(executable.c_str(), X_OK) != 0) {
    why_not_ = "the game is not built: " + executable;
    return;
  }
  if (!on_path("Xvfb")) {
    why_not_ = "Xvfb is not installed";
    return;
  }
  server_ = port::testing::start_private_x_server(display_, screen.c_str());
  if (server_ <= 0) {
    why_not_ = "Xvfb could not be started";
    set_up_failed_ = true;
    return;
  }
  x_ = XOpenDisplay(display_.c_str());
  // Xlib has one error handler for the whole process, so this replaces it for other displays too.
  XSetErrorHandler(ignore_vanished_windows);
  if (!x_) {
    why_not_ = "cannot open the private display " + display_;
    set_up_failed_ = true;
    return;
  }
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(x_, &event_base, &error_base, &major, &minor)) {
    why_not_ = "the X server has no XTest";
    return;
  }
  data_home_ = make_temp_folder("/tmp/zentavik-data-XXXXXX");
  runtime_dir_ = make_temp_folder("/tmp/zentavik-rt-XXXXXX");
  if (data_home_.empty() || runtime_dir_.empty()) {
    why_not_ = "cannot make the temporary folders";
    set_up_failed_ = true;
  }
}

game_process::~game_process() {
  // The order matters: the game ends while its server still runs, and the connection is closed
  // before the server stops, because Xlib ends the process when it finds a connection lost.
  kill_game();
  if (x_) XCloseDisplay(x_);
  port::testing::stop_private_x_server(server_, display_);
  std::error_code ignored;
  if (!data_home_.empty()) std::filesystem::remove_all(data_home_, ignored);
  if (!runtime_dir_.empty()) std::filesystem::remove_all(runtime_dir_, ignored);
  if (!own_run_folder_.empty()) std::filesystem::remove_all(own_run_folder_, ignored);
}

std::string game_process::use_own_run_folder() {
  namespace fs = std::filesystem;
  if (!ready()) return {};
  const std::string folder = make_temp_folder("/tmp/zentavik-run-XXXXXX");
  if (folder.empty()) return {};
  // Noted before anything is copied, so the destructor also removes a folder left half filled.
  own_run_folder_ = folder;
  std::error_code e;
  for (const fs::directory_entry& entry : fs::directory_iterator(run_folder_, e)) {
    const fs::path target = fs::path(folder) / entry.path().filename();
    if (entry.path().filename() == executable_name) {
      // A hard link costs no copying but cannot cross file systems, so a real copy is the
      // fallback.
      fs::create_hard_link(entry.path(), target, e);
      if (e) fs::copy_file(entry.path(), target, e);
    } else if (entry.path().extension() != ".log") {
      // Log files stay behind, so log_text() cannot return one from an earlier run in the old
      // folder.
      fs::copy(entry.path(), target, fs::copy_options::recursive, e);
    }
    if (e) return {};
  }
  // Switched only after every entry was copied; after a failed copy the game still starts from the
  // old folder.
  run_folder_ = folder;
  return folder;
}

bool game_process::start(const std::vector<std::string>& switches, const std::vector<std::string>& extra_env) {
  if (!ready() || game_ > 0) return false;
  // Everything the child needs is made before fork: after it only
  // async-signal-safe calls.
  const std::string executable = run_folder_ + "/" + executable_name;
  std::vector<std::string> args{executable};
  args.insert(args.end(), switches.begin(), switches.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so they are taken once the vector is complete:
  // growing it afterwards could move the strings. The same holds for envp.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // The inherited values are dropped, so the child finds only the private ones added below.
    if (name != "XDG_DATA_HOME" && name != "XDG_RUNTIME_DIR" && name != "DISPLAY" && name != "HOME") env.push_back(entry);
  }
  env.push_back("XDG_DATA_HOME=" + data_home_);
  env.push_back("XDG_RUNTIME_DIR=" + runtime_dir_);
  env.push_back("HOME=" + data_home_);
  env.push_back("DISPLAY=" + display_);
  env.push_back("ZENTAVIK_NO_MESSAGE_BOX=1");
  env.push_back("SDL_AUDIODRIVER=dummy");
  env.insert(env.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string err_path = data_home_ + "/stderr.txt";
  const std::string run_folder = run_folder_;

  game_ = ::fork();
  if (game_ < 0) return false;
  if (game_ == 0) {
    // Truncated at each start, so the file holds the output of the latest game only.
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) {
      ::dup2(err, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
    }
    port::testing::detach_child_from_test();
    // The codes 97 (folder not entered) and 99 (program not executed) reach the test through
    // wait_for_exit. _exit skips the exit handlers and buffers the child inherited from the test.
    if (::chdir(run_folder.c_str()) != 0) ::_exit(97);
    ::execve(executable.c_str(), argv.data(), envp.data());
    ::_exit(99);
  }
  return true;
}

bool game_process::find_window(std::chrono::milliseconds limit) {
  if (!x_) return false;
  const bool found = wait_until(
      [&] {
        // True here only ends the wait early; the check of window_ after it tells a dead game from
        // a found window.
        if (!running()) return true;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count);
        for (unsigned k = 0; k < count && !window_; ++k) {
          XWindowAttributes a{};
          // Takes the first top-level window that is visible and wider than 100 pixels, which
          // passes over small helper windows.
          if (XGetWindowAttributes(x_, children[k], &a) && a.map_state == IsViewable && a.width > 100) {
            window_ = children[k];
            left_ = a.x;
            top_ = a.y;
            width_ = a.width;
            height_ = a.height;
          }
        }
        // Xlib allocates a new list at each poll.
        if (children) XFree(children);
        return window_ != 0;
      },
      limit);
  if (!found || !window_) return false;
  // Each presented frame reaches the server as one chain of damage
  // rectangles. The damage object goes with its window.
  int damage_error_base = 0;
  // Counting starts afresh for this window. If damage_ stays 0, wait_for_frames falls back to a
  // timed pause.
  frames_ = 0;
  damage_ = 0;
  if (XDamageQueryExtension(x_, &damage_event_base_, &damage_error_base))
    damage_ = XDamageCreate(x_, window_, XDamageReportRawRectangles);
  XTestFakeMotionEvent(x_, -1, left_ + width_ / 2, top_ + height_ / 2, 0);
  // Fake keys go to whichever window has the focus, so it is given to the game explicitly.
  XSetInputFocus(x_, window_, RevertToParent, CurrentTime);
  XSync(x_, False);
  return true;
}

// Takes coordinates inside the window; left_ and top_ are those seen by find_window and do not
// follow a later move.
void game_process::move_to(int px, int py) {
  XTestFakeMotionEvent(x_, -1, left_ + px, top_ + py, 0);
  XSync(x_, False);
}

// Scales from a 1024 x 768 layout to the real window: in one of 1280 x 960, (512, 384) becomes
// (640, 480). Multiplying first keeps the integer division from losing the fraction early.
void game_process::move_to_layout(int lx, int ly) { move_to(lx * width_ / 1024, ly * height_ / 768); }

void game_process::move_by(int dx, int dy) {
  XTestFakeRelativeMotionEvent(x_, dx, dy, 0);
  XSync(x_, False);
}

void game_process::button(bool down, unsigned which) {
  XTestFakeButtonEvent(x_, which, down ? True : False, 0);
  XSync(x_, False);
}

// Two frames: the one being drawn when the event came may have read its
// input already.
void game_process::click(unsigned which) {
  button(true, which);
  wait_for_frames(2, 5s);
  button(false, which);
  wait_for_frames(2, 5s);
}

void game_process::click_layout(int lx, int ly) {
  move_to_layout(lx, ly);
  // The GUI takes a press only over a button it saw the pointer on in an
  // earlier frame.
  wait_for_frames(2, 5s);
  click();
}

long game_process::frames_presented() {
  while (x_ && XPending(x_)) {
    XEvent e;
    XNextEvent(x_, &e);
    // Only the last rectangle of a chain has more unset, so a frame that arrives as three
    // rectangles counts once. Other events are taken off the queue and dropped.
    if (damage_ && e.type == damage_event_base_ + XDamageNotify && !reinterpret_cast<XDamageNotifyEvent&>(e).more)
      ++frames_;
  }
  return frames_;
}

bool game_process::wait_for_frames(int count, std::chrono::milliseconds limit) {
  if (!damage_) {
    // No way to see frames: a pause a drawing game would fill.
    std::this_thread::sleep_for(count * 100ms);
    return running();
  }
  // frames_presented() first drains what has already arrived, so only later frames count: at 40
  // with a count of 2, the wait ends at 42.
  const long target = frames_presented() + count;
  return wait_until([&] { return frames_presented() >= target || !running(); }, limit) && running();
}

void game_process::key_down(unsigned long keysym) {
  XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, keysym), True, 0);
  XSync(x_, False);
}

void game_process::key_up(unsigned long keysym) {
  XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, keysym), False, 0);
  XSync(x_, False);
}

void game_process::key(unsigned long keysym) {
  key_down(keysym);
  // Keeps the key down long enough for a game that polls key states to have a chance of seeing it.
  std::this_thread::sleep_for(30ms);
  key_up(keysym);
}

void game_process::type(const std::string& ascii) {
  for (const char c : ascii) {
    // Printable ASCII keysyms are the characters' codes; Shift is held
    // when the key's plain level gives another one (capitals, ':', ...).
    const auto sym = static_cast<unsigned long>(static_cast<unsigned char>(c));
    const KeyCode code = XKeysymToKeycode(x_, sym);
    // 'A' is 0x41 but its key's plain level gives 'a', 0x61, so Shift is held; for 'a' the two
    // agree. Code 0 means that no key has the symbol.
    const bool shift = code != 0 && XkbKeycodeToKeysym(x_, code, 0, 0) != sym;
    if (shift) key_down(XK_Shift_L);
    key(sym);
    if (shift) key_up(XK_Shift_L);
    std::this_thread::sleep_for(30ms);
  }
}

picture game_process::pixels() const {
  picture p;
  if (!x_ || !window_) return p;
  // A window that vanished or cannot be read gives no image instead of ending the test, thanks to
  // the error handler, and the caller gets an empty picture.
  XImage* img = XGetImage(x_, window_, 0, 0, unsigned(width_), unsigned(height_), AllPlanes, ZPixmap);
  if (!img) return p;
  p.width = width_;
  p.height = height_;
  p.rgb.reserve(std::size_t(width_) * std::size_t(height_));
  // Rows from the top, so pixel (px, py) is at py * width_ + px, with the bits above the low 24
  // cleared.
  for (int py = 0; py < height_; ++py)
    for (int px = 0; px < width_; ++px) p.rgb.push_back(std::uint32_t(XGetPixel(img, px, py)) & 0xFFFFFF);
  XDestroyImage(img);
  return p;
}

void game_process::keep(const picture& p, const std::string& name) const {
  const std::string folder = shots_folder();
  if (!folder.empty()) save_png(p, folder + "/" + name + ".png");
}

// last receives the final picture taken, also after a timeout, so a test can show what was there
// instead. An empty picture is never handed to look.
bool game_process::wait_for_picture(const std::function<bool(const picture&)>& look, std::chrono::milliseconds limit,
                                    picture* last) const {
  picture p;
  const bool seen = wait_until(
      [&] {
        p = pixels();
        return !p.empty() && look(p);
      },
      limit);
  if (last) *last = std::move(p);
  return seen;
}

bool game_process::running() {
  if (game_ <= 0) return false;
  int status = 0;
  // WNOHANG returns at once, with 0 while the child still runs. Its status can be collected only
  // once, so it is stored here for wait_for_exit.
  if (::waitpid(game_, &status, WNOHANG) == game_) {
    // A death by signal is told apart as 128 plus its number: SIGKILL, 9, gives 137.
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Once collected, the process number may be given to another process, so it must not be
    // signalled again.
    game_ = -1;
    window_ = 0;
    return false;
  }
  return true;
}

std::optional<int> game_process::wait_for_exit(std::chrono::milliseconds limit) {
  // Nothing to wait for when no game runs and no status was recorded. For one that has already
  // ended, the wait returns at once with the stored status.
  if (game_ <= 0 && exit_status_ < 0) return std::nullopt;
  if (!wait_until([&] { return !running(); }, limit)) return std::nullopt;
  return exit_status_;
}

void game_process::kill_game() {
  if (game_ <= 0) return;
  ::kill(game_, SIGTERM);
  // SIGTERM leaves the game five seconds to end by itself. SIGKILL cannot be caught, so the
  // waitpid after it may block; no exit status is recorded on that path.
  if (!wait_until([&] { return !running(); }, 5s)) {
    ::kill(game_, SIGKILL);
    ::waitpid(game_, nullptr, 0);
    game_ = -1;
  }
}

std::string game_process::log_text() const {
  // Follows run_folder_, so after use_own_run_folder it is the log in that copy. A missing file
  // gives an empty string.
  std::ifstream f(run_folder_ + "/" + executable_name + ".log");
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Also holds standard output, since start() sends both to the same file.
std::string game_process::stderr_text() const {
  std::ifstream f(data_home_ + "/stderr.txt");
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

}  // namespace krel::testing
