// The game run as a player starts it, on an X server of the test's own: the
// start pictures show and Escape skips each one; PrintScreen (sent through
// XTest) writes numbered screenshots of the back buffer, and the message
// they leave shows on screen but not in the picture.
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "port/src/d3dx9/image/image.h"
#include "port/testing/private_x_server.h"
#include "port/testing/skip_or_fail.h"

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t clear_rgb = 0x306090;  // the frame's clear colour
constexpr std::uint32_t night_rgb = 0x080718;  // what the start pictures fade through

class game_pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::access(exe.c_str(), X_OK) != 0) SKIP_OR_FAIL("the game is not built");
    if (!std::getenv("DISPLAY")) SKIP_OR_FAIL("no display");
    server = port::testing::start_private_x_server(display);
    ASSERT_GT(server, 0);
    char home[] = "/tmp/zentavik-pics-XXXXXX";
    data_home = ::mkdtemp(home);
    char rt[] = "/tmp/zrt-XXXXXX";
    runtime_dir = ::mkdtemp(rt);
    x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(x, &event_base, &error_base, &major, &minor)) SKIP_OR_FAIL("no XTest");
  }
  void TearDown() override {
    if (game > 0) {
      ::kill(game, SIGTERM);
      int status = 0;
      for (int i = 0; i < 500 && ::waitpid(game, &status, WNOHANG) != game; ++i) std::this_thread::sleep_for(20ms);
      ::kill(game, SIGKILL);
      ::waitpid(game, &status, 0);
    }
    if (x) XCloseDisplay(x);
    if (server > 0) {
      ::kill(server, SIGTERM);
      ::waitpid(server, nullptr, 0);
    }
    if (!data_home.empty()) std::system(("rm -rf '" + data_home + "'").c_str());
    if (!runtime_dir.empty()) std::system(("rm -rf '" + runtime_dir + "'").c_str());
  }

  void start_game() {
    game = ::fork();
    if (game == 0) {
      const int err = ::open((data_home + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err >= 0) ::dup2(err, STDERR_FILENO);
      ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
      ::setenv("XDG_RUNTIME_DIR", runtime_dir.c_str(), 1);
      ::setenv("DISPLAY", display.c_str(), 1);
      ::setenv("ZENTAVIK_NO_MESSAGE_BOX", "1", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (::chdir(KREL_RUN_DIR) != 0) ::_exit(97);
      ::execl(exe.c_str(), exe.c_str(), "-window", nullptr);
      ::_exit(99);
    }
  }

  // The game's top-level window, once it is mapped.
  bool find_window() {
    for (int i = 0; i < 3000; ++i) {
      Window root_return, parent, *children = nullptr;
      unsigned count = 0;
      XQueryTree(x, DefaultRootWindow(x), &root_return, &parent, &children, &count);
      for (unsigned k = 0; k < count && !window; ++k) {
        XWindowAttributes a{};
        if (XGetWindowAttributes(x, children[k], &a) && a.map_state == IsViewable && a.width > 100) window = children[k];
      }
      if (children) XFree(children);
      if (window) {
        XWindowAttributes a{};
        XGetWindowAttributes(x, window, &a);
        width = a.width;
        height = a.height;
        // No window manager: the keyboard follows the pointer, so put it
        // over the game and give the window the focus.
        XTestFakeMotionEvent(x, -1, a.x + a.width / 2, a.y + a.height / 2, 0);
        XSetInputFocus(x, window, RevertToParent, CurrentTime);
        XSync(x, False);
        return true;
      }
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // What the X server shows of the window, 0xRRGGBB per pixel.
  struct picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;
    std::uint32_t at(int px, int py) const { return rgb[std::size_t(py) * std::size_t(width) + std::size_t(px)]; }
  };
  picture on_screen() {
    picture p;
    XImage* img = XGetImage(x, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!img) return p;
    p.width = width;
    p.height = height;
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px) p.rgb.push_back(std::uint32_t(XGetPixel(img, px, py)) & 0xFFFFFF);
    XDestroyImage(img);
    return p;
  }
  // A point of the 1024 x 768 layout on the window.
  std::uint32_t layout_pixel(const picture& p, int lx, int ly) const {
    return p.at(lx * p.width / 1024, ly * p.height / 768);
  }

  void key(KeySym sym) {
    const KeyCode code = XKeysymToKeycode(x, sym);
    XTestFakeKeyEvent(x, code, True, 0);
    XSync(x, False);
    std::this_thread::sleep_for(30ms);
    XTestFakeKeyEvent(x, code, False, 0);
    XSync(x, False);
  }

  static bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(20ms);
    }
    return done();
  }

  // With ZENTAVIK_PICTURES_SHOTS set to a folder, what the X server shows
  // is saved there as name.png, to be looked at.
  void keep(const std::string& name) const {
    if (const char* folder = std::getenv("ZENTAVIK_PICTURES_SHOTS"))
      std::system(("import -display " + display + " -window root '" + folder + "/" + name + ".png'").c_str());
  }

  std::string shot(int n) const {
    char name[64];
    std::snprintf(name, sizeof name, "/Quorin/Zentavik/screenshots/zentavik_%05d.png", n);
    return data_home + name;
  }

  std::string exe = std::string(KREL_RUN_DIR) + "/zentavik";
  std::string display, data_home, runtime_dir;
  pid_t server = -1, game = -1;
  Display* x = nullptr;
  Window window = 0;
  int width = 0, height = 0;
};

int brightness(std::uint32_t c) { return int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255); }

// Bright, cyan-white pixels in a band of the layout where the title letters
// ZEN stand and the studio's logo has nothing.
int title_letters(const std::function<std::uint32_t(int, int)>& pixel) {
  int n = 0;
  for (int ly = 240; ly < 380; ly += 4)
    for (int lx = 100; lx < 400; lx += 4)
      if (brightness(pixel(lx, ly)) > 500 && (pixel(lx, ly) & 255) > 200) ++n;
  return n;
}

TEST_F(game_pictures, start_pictures_show_escape_skips_and_print_screen_saves_numbered_frames) {
  start_game();
  ASSERT_TRUE(find_window());

  // The studio's logo: the night colour and its light, never the clear colour.
  picture first;
  ASSERT_TRUE(wait_for(
      [&] {
        first = on_screen();
        return !first.rgb.empty() && layout_pixel(first, 20, 20) == night_rgb;
      },
      20s));
  EXPECT_NE(layout_pixel(first, 512, 384), clear_rgb);
  std::this_thread::sleep_for(800ms);
  keep("1_studio");
  EXPECT_EQ(title_letters([&](int lx, int ly) { return layout_pixel(first, lx, ly); }), 0);

  // Escape: the logo fades out at once and the title follows well before
  // the logo's own 3.3 s would have ended.
  const auto skipped_at = std::chrono::steady_clock::now();
  key(XK_Escape);
  EXPECT_TRUE(wait_for(
      [&] {
        const picture p = on_screen();
        return !p.rgb.empty() && title_letters([&](int lx, int ly) { return layout_pixel(p, lx, ly); }) > 100;
      },
      6s));
  EXPECT_LT(std::chrono::steady_clock::now() - skipped_at, 3s);
  keep("2_title");

  // Escape again: the title goes; the loading screen and then the frame's
  // clear colour follow.
  key(XK_Escape);
  int looks = 0;
  ASSERT_TRUE(wait_for(
      [&] {
        const picture p = on_screen();
        // The loading screen: white around its picture.
        if (!p.rgb.empty() && layout_pixel(p, 20, 20) == 0xFFFFFF && looks < 3) keep("3_loading_" + std::to_string(looks++));
        return !p.rgb.empty() && layout_pixel(p, 512, 700) == clear_rgb;
      },
      60s));
  keep("4_after_loading");

  for (int n = 1; n <= 2; ++n) {
    key(XK_Print);
    const std::string file = shot(n);
    ASSERT_TRUE(wait_for([&] { return ::access(file.c_str(), F_OK) == 0; }, 10s)) << file;
    std::this_thread::sleep_for(300ms);  // the message is drawn in the frames after
    const picture screen = on_screen();
    keep("5_message_" + std::to_string(n));

    std::ifstream f(file, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    port::d3dx::decoded_image img;
    std::string err;
    ASSERT_TRUE(port::d3dx::decode_image(png.data(), png.size(), img, err)) << file << ": " << err;
    ASSERT_EQ(int(img.width), width);
    ASSERT_EQ(int(img.height), height);
    const auto& bgra = img.faces[0][0].data;
    auto saved = [&](int px, int py) {
      const std::uint8_t* p = &bgra[(std::size_t(py) * std::size_t(width) + std::size_t(px)) * 4];
      return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    };
    EXPECT_EQ(bgra[3], 255);
    // Away from the message the file is the frame as shown.
    int differ = 0;
    for (int py = height / 4; py < height; py += 7)
      for (int px = 0; px < width; px += 7) differ += saved(px, py) != screen.at(px, py);
    EXPECT_EQ(differ, 0) << file;
    // The message's text at the top left is on screen only.
    int text_on_screen = 0, text_in_file = 0;
    for (int py = 0; py < 20; ++py)
      for (int px = 0; px < 300 && px < width; ++px) {
        text_on_screen += brightness(screen.at(px, py)) > 600;
        text_in_file += brightness(saved(px, py)) > 600;
      }
    EXPECT_GT(text_on_screen, 20) << file;
    EXPECT_EQ(text_in_file, 0) << file;
    if (n == 1) {
      // Wait for the message to fade before the next one is taken.
      std::this_thread::sleep_for(2500ms);
    }
  }
  EXPECT_NE(::access(shot(3).c_str(), F_OK), 0);
}

}  // namespace
