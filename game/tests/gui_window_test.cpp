// The GUI over the real window and device: the X server's own pointer
// moves onto a button and clicks it, the click travels through the window
// messages, the mouse queue and the GUI's hit logic to the callback.
// With ZENTAVIK_GUI_SHOT set, the last frame is saved there as a PNG.
#include <gtest/gtest.h>

#include <cstdio>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/gfx/testing/window_device.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_mesh_item.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/gui/gui_widgets.h"
#include "engine/gfx/gui/layout.h"
#include "game/app/application.h"
#include "game/testing/app_folders.h"
#include "port/d3dx9.h"
#include "port/dinput.h"
#include "port/testing/skip_or_fail.h"
#include <SDL2/SDL.h>

namespace krel {
namespace {

// A solid texture held the way a cache holds one.
struct solid_image {
  IDirect3DTexture9* texture = nullptr;
  resource_entry<IDirect3DTexture9> entry{resource_key{0, L"solid"}, nullptr};
  solid_image(IDirect3DDevice9* device, D3DCOLOR colour) {
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    D3DLOCKED_RECT lr{};
    texture->LockRect(0, &lr, nullptr, 0);
    for (int i = 0; i < 16; ++i) static_cast<D3DCOLOR*>(lr.pBits)[(i / 4) * lr.Pitch / 4 + i % 4] = colour;
    texture->UnlockRect(0);
    entry.second = texture;
  }
  ~solid_image() { texture->Release(); }
  texture_region region() {
    texture_region r;
    r.texture = resource_handle<IDirect3DTexture9>(&entry);
    r.right = r.bottom = 1;
    return r;
  }
};

// A page with one button in the middle and a check box below it, laid
// out in 1024 x 768 like every page.
class button_screen : public screen {
 public:
  button_screen(application& app, dx9_device* device, const font* body)
      : app_(app), device_(device), body_(body), normal_(device->device(), 0xFF1A5C73u), hover_(device->device(), 0xFF2FB8C8u),
        pressed_(device->device(), 0xFF0E3A4Au), tick_(device->device(), 0xFFF0C040u),
        panel_(device->device(), 0xC0141030u) {}
  void enter(const time_stamp&) override {}
  int update(const camera_matrices&, const time_stamp& now, std::vector<mouse_event>& events) override {
    ingame_gui& g = *app_.gui();
    g.cursor.wanted = want_pointer;
    gui_begin_frame(g.gui, now);
    input_to_gui_events(gui_events_, events);
    gui_run_frame(g.gui, gui_events_, member_delegate::bind<&button_screen::page>(this));
    gui_events_.clear();
    return 0;
  }
  void page(gui_context& gui) {
    const layout_scale s = scale();
    if (gui.drawing) gui_image(panel_.region(), gui_white, gui, scale_rect_xywh(s, 312, 234, 400, 300));
    if (gui_button(gui, 1, button_rect(), normal_.region(), hover_.region(), pressed_.region(), gui_pressed_tint))
      ++clicks;
    const std::wstring label = L"Start";
    const pixel_rect r = button_rect();
    const int w = body_->text_width_screen(label.data(), {1024, 768, s.screen_width, s.screen_height}, label.size());
    gui_text_shadow({-1, 1}, {0.93f, 0.97f, 1.0f, 1.0f}, gui, {r.x + (r.width - w) / 2, r.y + r.height / 4, r.width, r.height},
                    label.data(), label.size(), *body_);
    gui_check_box(gui, 2, scale_rect_xywh(s, 490, 420, 43, 50), checked, tick_.region());
    gui_text_centered_shadow(*body_, gui, s, scale_point(s, {512, 240}), L"Options", {1.0f, 0.85f, 0.4f, 1.0f});
    const std::wstring clicked = L"clicks: " + std::to_wstring(clicks);
    gui_text_shadow({-1, 1}, {0.6f, 0.9f, 1.0f, 1.0f}, gui, scale_rect_xywh(s, 545, 430, 200, 40), clicked.data(),
                    clicked.size(), *body_);
    // A model inside the page, as the awards page shows its trophies.
    if (model_) {
      const gui_point at = scale_point(s, {800, 384});
      gui_queue_mesh_item(at, gui, app_.gui()->camera_matrices_for_models, model_scale, model_material_,
                          app_.gui()->white_image.texture, model_, 0.0f, false, 1.0f);
    }
  }
  void render() override {
    ingame_gui& g = *app_.gui();
    device_->device()->BeginScene();
    g.batch.begin();
    gui_end_frame(g.gui, false);
    g.draw_cursor(scale());
    g.batch.end();
    device_->device()->EndScene();
  }
  void notify(int) override {}
  void mouse_move(int, int) override {}
  void mouse_button(int, int) override {}
  void on_char(int) override {}
  void on_key(int, bool) override {}

  layout_scale scale() const {
    const D3DVIEWPORT9& vp = device_->viewport();
    return {1024, 768, static_cast<int>(vp.Width), static_cast<int>(vp.Height)};
  }
  pixel_rect button_rect() const { return scale_rect_xywh(scale(), 412, 280, 200, 100); }

  int clicks = 0;
  bool checked = false;
  bool want_pointer = true;
  skin_mesh_handle model_;
  const material* model_material_ = nullptr;
  float model_scale = 6.0f;

 private:
  application& app_;
  dx9_device* device_;
  const font* body_;
  std::vector<gui_event> gui_events_;
  solid_image normal_, hover_, pressed_, tick_, panel_;
};

class gui_window_test : public testing::window_device_test, public testing::app_folders {
 protected:
  void SetUp() override {
    x = XOpenDisplay(nullptr);
    if (!x) SKIP_OR_FAIL("no display");
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(x, &event_base, &error_base, &major, &minor)) SKIP_OR_FAIL("no XTest");
    open_window_device(L"gui test", 100, 80, 640, 480, true);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(DirectInput8Create(GetModuleHandleW(nullptr), DIRECTINPUT_VERSION, IID_IDirectInput8W,
                                 reinterpret_cast<void**>(&input), nullptr),
              DI_OK);
    mouse.reset(create_dinput_mouse(input, window.hwnd));
    ASSERT_NE(mouse, nullptr);
    // The effects come from the shipped shader folder beside the executable.
    open_app_folders("gui-test", true);
    if (HasFatalFailure()) return;
    app = std::make_unique<application>(&window, dx.get(), nullptr, mouse.get(), &options);
    ASSERT_NE(app->gui(), nullptr);
    app->set_screen_maker([this](application& a, screen_kind, int, const std::wstring&) {
      auto s = std::make_unique<button_screen>(a, dx.get(), a.gui()->centurygothic.get());
      page = s.get();
      return s;
    });
    window.mouse = app.get();
    window.keys = app.get();
    window.hook = app.get();
  }
  void TearDown() override {
    window.mouse = nullptr;
    window.keys = nullptr;
    window.hook = nullptr;
    app.reset();
    close_app_folders();
    mouse.reset();
    if (input) input->Release();
    close_window_device();
    if (x) XCloseDisplay(x);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      if (!app->idle()) app->frame();
      Sleep(5);
    }
  }
  // Moves the X pointer to a point of the window's client area.
  void pointer_to(int cx, int cy) {
    POINT p{cx, cy};
    ClientToScreen(window.hwnd, &p);
    XTestFakeMotionEvent(x, -1, p.x, p.y, 0);
    XFlush(x);
  }
  void left(bool down) {
    XTestFakeButtonEvent(x, 1, down ? True : False, 0);
    XFlush(x);
  }
  template <class Pred>
  bool frames_until(Pred done) {
    for (int i = 0; i < 400; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  Display* x = nullptr;
  IDirectInput8W* input = nullptr;
  std::unique_ptr<dinput_mouse> mouse;
  std::unique_ptr<application> app;
  button_screen* page = nullptr;
};

TEST_F(gui_window_test, the_x_pointer_clicks_a_button_and_the_callback_sees_one_click) {
  // The run folder's preload list ends and the page is made.
  app->end_start_pictures();
  ASSERT_TRUE(frames_until([&] { return page != nullptr; }));
  frames(2);  // the cursor mode is chosen in the frames after
  ASSERT_EQ(app->cursor_mode(), 0);  // windowed with a pointer: window messages
  gui_context& gui = app->gui()->gui;
  const pixel_rect r = page->button_rect();
  const int cx = r.x + r.width / 2, cy = r.y + r.height / 2;

  pointer_to(20, 20);
  pointer_to(cx, cy);
  ASSERT_TRUE(frames_until([&] { return gui.mouse_x == cx && gui.mouse_y == cy; }))
      << "GUI pointer at " << gui.mouse_x << ", " << gui.mouse_y << ", wanted " << cx << ", " << cy;
  EXPECT_EQ(gui.hot_id, 1);
  left(true);
  ASSERT_TRUE(frames_until([&] { return gui.active_id == 1; }));
  EXPECT_EQ(page->clicks, 0);
  left(false);
  ASSERT_TRUE(frames_until([&] { return page->clicks > 0; }));
  frames(10);
  EXPECT_EQ(page->clicks, 1);

  // Pressed on the button, released beside it: no click.
  left(true);
  ASSERT_TRUE(frames_until([&] { return gui.active_id == 1; }));
  pointer_to(cx, r.y + r.height + 5);
  ASSERT_TRUE(frames_until([&] { return gui.mouse_y == r.y + r.height + 5; }));
  left(false);
  ASSERT_TRUE(frames_until([&] { return gui.active_id == 0; }));
  frames(5);
  EXPECT_EQ(page->clicks, 1);

  // The check box below it.
  const pixel_rect box = scale_rect_xywh(page->scale(), 490, 420, 43, 50);
  pointer_to(box.x + 5, box.y + 5);
  ASSERT_TRUE(frames_until([&] { return gui.hot_id == 2; }));
  left(true);
  left(false);
  ASSERT_TRUE(frames_until([&] { return page->checked; }));

  page->model_ = app->resources()->skin_meshes->get(L"bat/simple_bat.x", 2);
  page->model_material_ = app->materials()->get(L"skin.skin_tex0");
  // Back over the button for the picture: its hover look, and the GUI's own
  // cursor as full screen shows it in place of the system's.
  pointer_to(cx, cy);
  frames_until([&] { return gui.hot_id == 1; });
  app->gui()->cursor.suppressed = false;
  frames(3);
  {
    // The model covers its screen position: something other than the clear colour is there.
    const D3DVIEWPORT9& vp = dx->viewport();
    const int mx = 800 * static_cast<int>(vp.Width) / 1024, my = 384 * static_cast<int>(vp.Height) / 768;
    IDirect3DSurface9* bb = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    D3DCOLOR at = 0;
    std::memcpy(&at, static_cast<const char*>(lr.pBits) + my * lr.Pitch + mx * 4, 4);
    bb->UnlockRect();
    bb->Release();
    EXPECT_NE(at & 0xFFFFFFu, 0x306090u) << "no model at " << mx << ", " << my;
  }
  if (const char* shot = std::getenv("ZENTAVIK_GUI_SHOT")) {
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    const std::wstring path(shot, shot + std::strlen(shot));
    std::remove(shot);
    EXPECT_EQ(D3DXSaveSurfaceToFileW(path.c_str(), D3DXIFF_PNG, bb, nullptr, nullptr), D3D_OK);
    bb->Release();
  }

  // Without a pointer wanted the mouse is DirectInput's, read on its own
  // thread; its motion still moves the GUI's pointer, and the GUI's cursor
  // flags follow the mode.
  page->want_pointer = false;
  ASSERT_TRUE(frames_until([&] { return app->cursor_mode() == 1; }));
  EXPECT_FALSE(app->gui()->cursor.suppressed);
  const int before = gui.mouse_x;
  for (int i = 0; i < 5; ++i) {
    XTestFakeRelativeMotionEvent(x, 20, 0, 0);
    XFlush(x);
    frames(2);
  }
  EXPECT_TRUE(frames_until([&] { return gui.mouse_x > before; })) << "GUI pointer stayed at " << before;
}

}  // namespace
}  // namespace krel
