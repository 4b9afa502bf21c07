#include "game/e2e/process_watch.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xdamage.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace krel::e2e {

std::optional<process_figures> read_process_figures(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  std::ifstream status(dir + "/status");
  std::ifstream stat(dir + "/stat");
  if (!status || !stat) return std::nullopt;
  process_figures f;
  std::string line;
  while (std::getline(status, line)) {
    std::istringstream in(line);
    std::string key;
    double kib = 0;
    in >> key >> kib;
    if (key == "VmRSS:") f.rss_mib = kib / 1024.0;
    if (key == "VmHWM:") f.peak_rss_mib = kib / 1024.0;
  }
  // The command in brackets may hold spaces; the fields after it are
  // plain numbers, utime and stime being the 12th and 13th.
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = all.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 1; i <= 13 && rest >> field; ++i) {
    if (i == 12) utime = std::stoull(field);
    if (i == 13) stime = std::stoull(field);
  }
  f.cpu_seconds = double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
  return f;
}

frame_counter::frame_counter(const std::string& display_name) { x_ = XOpenDisplay(display_name.c_str()); }

frame_counter::~frame_counter() {
  if (x_ && damage_) XDamageDestroy(x_, damage_);
  if (x_) XCloseDisplay(x_);
}

namespace {

// A window listed by XQueryTree may be gone by the time it is asked about
// (SDL makes short-lived ones); Xlib's default handler would end the run.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool frame_counter::attach() {
  if (!x_) return false;
  XSetErrorHandler(ignore_x_errors);
  int error_base = 0;
  if (!XDamageQueryExtension(x_, &event_base_, &error_base)) return false;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count);
  window_ = 0;
  for (unsigned k = 0; k < count && !window_; ++k) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(x_, children[k], &a) && a.map_state == IsViewable && a.width > 100) window_ = children[k];
  }
  if (children) XFree(children);
  if (!window_) return false;
  if (damage_) XDamageDestroy(x_, damage_);
  damage_ = XDamageCreate(x_, window_, XDamageReportRawRectangles);
  XSync(x_, False);
  take();
  return true;
}

pid_t frame_counter::window_pid() const {
  if (!x_ || !window_) return -1;
  const Atom pid_atom = XInternAtom(x_, "_NET_WM_PID", True);
  if (pid_atom == None) return -1;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  pid_t pid = -1;
  if (XGetWindowProperty(x_, window_, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data) ==
          Success &&
      data && items == 1 && format == 32)
    pid = pid_t(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

long frame_counter::take() {
  if (!x_ || !damage_) return 0;
  // One presented frame reaches the server as one or more rectangles with
  // the same "more" chain; the last of a chain (more false) ends a frame.
  while (XPending(x_)) {
    XEvent e;
    XNextEvent(x_, &e);
    if (e.type == event_base_ + XDamageNotify) {
      const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(e);
      if (!d.more) ++frames_;
    }
  }
  const long n = frames_;
  frames_ = 0;
  return n;
}

}  // namespace krel::e2e
