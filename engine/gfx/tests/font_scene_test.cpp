// A scene as the game shows it: the four bitmap fonts from the run folder
// (glyph pages, atlases and font files made by the font tool) drawn through
// the quad batch over a lit mesh, written to font_scene.png to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/props/props_loader.h"
#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/cameras/look_at_camera.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/quads/quad_batch.h"
#include "engine/gfx/resources/resource_set.h"
#include "engine/gfx/testing/open_real_device.h"
#include "port/d3dx9.h"
#include "port/win32.h"

namespace {

// Both tests use this one size for the back buffer request, the glyph scaling in draw_line and the
// pixel scans, so a change here moves all three together.
constexpr int screen_w = 1024, screen_h = 768;

// Holds a real device and the resource caches that read from the mounted run folder. SetUp builds
// from the bottom up (mount, device, dx wrapper, resources) and TearDown undoes it in reverse,
// because each later object keeps pointers into the earlier ones.
class font_scene_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(run_folder_.mount(KREL_RUN_DIR, nullptr)) << krel::testing::vfs_mount::error();
    open_real_device(gpu_, port::testing::device_request::of_size(screen_w, screen_h), factory);
    // A skip or fatal failure inside open_real_device leaves that helper but not this function, so
    // it has to be checked here. Without the return, the lines below would go on without a usable
    // device.
    if (IsSkipped() || HasFatalFailure()) return;
    direct3d = gpu_.direct3d;
    device = gpu_.device;
    hwnd = gpu_.hwnd;
    dx = std::make_unique<krel::dx9_device>(device, &factory);
    krel::resource_folders folders;
    // The shader folder is a full path under the run directory, while the other folders are given
    // by relative names.
    folders.shader = krel::to_wide(KREL_RUN_DIR "/shader/");
    folders.mesh = L"data/mesh/";
    folders.texture = L"data/texture/";
    folders.cube_texture = L"data/cube_texture/";
    folders.sound = L"data/sound/";
    folders.music = L"data/sound/music/";
    folders.skin_mesh = L"data/skin_mesh/";
    resources = std::make_unique<krel::resource_set>(dx.get(), nullptr, L"", folders);
  }
  // Also runs after a skipped or failed SetUp; resetting an empty unique_ptr does nothing. The
  // resources go before the wrapper they point to, and the wrapper before the device is closed.
  void TearDown() override {
    resources.reset();
    dx.reset();
    gpu_.close();
    run_folder_.unmount();
  }

  // The GUI's glyph layout at the font's own resolution scaled to the screen.
  static void draw_line(krel::quad_batch& batch, const krel::font& f, int x, int y, const std::wstring& text,
                        D3DCOLOR colour) {
    // Positions are multiplied before they are divided, so integer arithmetic keeps what precision
    // it can: 10 units of an 800-wide font become 10 * 1024 / 800 = 12 pixels.
    const int cw = f.creation_resolution[0], ch = f.creation_resolution[1];
    int pen = x;
    // Code 0 stands for "no character before", so the first glyph asks for a pair that starts with
    // 0.
    std::uint16_t previous = 0;
    for (wchar_t c : text) {
      const auto code = static_cast<std::uint16_t>(c);
      const krel::glyph& g = f.find_glyph(code);
      const int k = f.kerning(previous, code);
      // The kerning k shifts this glyph and is added to the pen below as well, so the rest of the
      // line moves with it.
      batch.add_rect({pen + (g.pen_x + k) * screen_w / cw, y + g.pen_y * screen_h / ch, g.width * screen_w / cw,
                      g.height * screen_h / ch},
                     g.texture, {g.u0, g.v0, g.u1, g.v1}, colour);
      // Truncates once per glyph, whereas text_width_screen rounds the whole run. Three advances
      // of 10 in an 800-wide font move the pen 3 * 12 = 36 pixels, but the measured run is 38.4,
      // so a drawn line can end short of its measured width.
      pen += (g.advance + k) * screen_w / cw;
      previous = code;
    }
  }

  log_capture logs;
  krel::testing::default_openers openers_;
  krel::testing::vfs_mount run_folder_;
  port::testing::hidden_window_device gpu_;
  // These three are plain copies of what gpu_ holds and are valid until gpu_.close(); nothing is
  // released through them.
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  HWND hwnd = nullptr;
  // Passed by address to the device opener and to dx, so it is declared before dx and outlives it.
  krel::dx9_device_factory factory;
  std::unique_ptr<krel::dx9_device> dx;
  std::unique_ptr<krel::resource_set> resources;
};

// Loads the fonts and one material, draws the mesh and then the text in a single scene, saves the
// back buffer as a picture, and finally reads pixels back. The checks are coarse: they show that
// something was drawn in the right places, and the picture is there for the eye.
TEST_F(font_scene_test, four_fonts_over_a_lit_mesh) {
  struct font_line {
    const wchar_t* font_file;
    const wchar_t* atlas_file;
    std::wstring text;
    int y;
    D3DCOLOR colour;
  };
  // The y values are screen pixels, two lines near the top and two near the bottom. The third line
  // mixes Latin and Cyrillic letters, so that font must cover both.
  const font_line lines[] = {
      {L"config/font/geekabyte2.sp", L"data/atlas/geekabyte2.tai", L"ZENTAVIK  Level 07  Score 012345", 40,
       0xFF5FF0FFu},
      {L"config/font/armorpiercing2.sp", L"data/atlas/armorpiercing2.tai", L"LEVEL COMPLETE!  x3", 110, 0xFFFFC04Au},
      {L"config/font/centurygothic.sp", L"data/atlas/centurygothic.tai",
       L"Options - Music volume, Sound. \u041F\u0440\u043E\u0444\u0438\u043B\u044C: \u0401\u0436\u0438\u043A",
       600, 0xFFFFFFFFu},
      {L"config/font/ingame_font_desc.sp", L"data/atlas/cgui_ingame.tai", L"Balls 3   Time 01:42   AV To Wa", 660,
       0xFFFFF0D0u},
  };
  std::vector<std::unique_ptr<krel::font>> fonts;
  for (const font_line& l : lines) {
    // The atlas lives for one turn of the loop while the font is drawn much later, so drawing
    // relies on the texture and coordinates stored in the font's own glyphs.
    krel::atlas images;
    ASSERT_TRUE(krel::load_atlas(l.atlas_file, images)) << krel::to_narrow(l.atlas_file);
    fonts.push_back(krel::font_load(l.font_file, *resources->textures, &images));
    // find_glyph answers an unknown code with a reference to the font's fallback, so comparing
    // addresses finds a missing character even if the fallback looks like a real glyph.
    for (wchar_t c : l.text) EXPECT_NE(&fonts.back()->find_glyph(static_cast<std::uint16_t>(c)), &fonts.back()->fallback);
  }

  // The material manager gets raw pointers to the caches; resources still owns them and outlives
  // this local object.
  krel::mmgr materials(krel::material_caches{resources->textures.get(), resources->cube_textures.get(),
                                             resources->effects.get()});
  krel::props::props_composite config;
  const std::string text = "chrome { effect \"mesh\" efx_const { diffuse (0.55, 0.75, 0.95, 1) rim_color (0.2, 0.9, 1.0, 0.9) } }\n";
  std::wstring errors;
  // The reader takes a byte range, hence the casts; the end pointer is one past the last
  // character. Parsing must succeed before parse_config can define "chrome" for the get that
  // follows.
  ASSERT_TRUE(krel::props::append_from_range(reinterpret_cast<const std::uint8_t*>(text.data()),
                                             reinterpret_cast<const std::uint8_t*>(text.data() + text.size()), config,
                                             errors, L"scene.sp"));
  materials.parse_config(config);
  const krel::material* chrome = materials.get(L"chrome");
  const krel::mesh_handle ball = resources->static_meshes->get(L"ball");
  const krel::effect_handle igui = resources->effects->get(L"igui");
  krel::quad_batch batch(dx.get(), igui);

  // The colour's low 24 bits, 0x0C0A24, are what the pixel scan below treats as background; change
  // both together.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0C0A24u, 1.0f, 0);
  device->BeginScene();
  krel::look_at_camera cam;
  // The cast makes the aspect ratio 1024 / 768 = 1.333; integer division would give 1 and stretch
  // the picture. The last argument is 45 degrees in radians.
  cam.init(0.1f, 50, static_cast<float>(screen_w) / screen_h, D3DX_PI / 4);
  cam.eye = D3DXVECTOR3(0, 0.6f, -4.2f);
  krel::camera_matrices cm;
  cam.matrices(cm);
  materials.apply(chrome);
  ID3DXEffect* e = chrome->effect.get();
  D3DXMATRIX world;
  D3DXMatrixScaling(&world, 1.3f, 1.3f, 1.3f);
  // The matrices are set before the first pass opens, since a D3DX effect needs CommitChanges for
  // parameters changed inside an active pass.
  e->SetMatrix("matrix_world", &world);
  e->SetMatrix("matrix_view", &cm.view);
  e->SetMatrix("matrix_projection", &cm.projection);
  for (krel::effect_pass_scope pass(chrome->effect); pass.pass_index < pass.pass_count; pass.next())
    ball->DrawSubset(0);

  // The text is batched after the mesh is drawn, so it lies over the ball.
  batch.begin();
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // A soft shadow first, as the GUI draws its text.
    draw_line(batch, *fonts[i], 41, lines[i].y + 1, lines[i].text, 0xA0000000u);
    // The coloured copy goes one pixel left and up of the shadow and is drawn second, so it covers
    // all but the shadow's edge.
    draw_line(batch, *fonts[i], 40, lines[i].y, lines[i].text, lines[i].colour);
  }
  batch.end();
  device->EndScene();

  // GetBackBuffer adds a reference, which the Release at the end of the test gives back.
  IDirect3DSurface9* bb = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
  // Removes the picture of an earlier run, so that a failed save cannot leave an old image looking
  // like a new result.
  std::remove("font_scene.png");
  EXPECT_EQ(D3DXSaveSurfaceToFileW(L"font_scene.png", D3DXIFF_PNG, bb, nullptr, nullptr), D3D_OK);
  // Each line leaves ink where it was drawn; the ball is lit in the middle.
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  // Rows are Pitch bytes apart, which may be more than width * 4, so the offset is computed in
  // bytes. The alpha byte is masked off to let the result be compared with the plain clear colour.
  const auto at = [&](int x, int y) {
    D3DCOLOR c;
    std::memcpy(&c, static_cast<const char*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
    return c & 0xFFFFFFu;
  };
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    // Counts the pixels in columns 40 to 399 of the line's rows that differ from the background,
    // whatever their colour.
    int lit = 0;
    const int line = fonts[i]->height * screen_h / 768;
    for (int y = lines[i].y; y < lines[i].y + line; ++y)
      for (int x = 40; x < 400; ++x) lit += at(x, y) != 0x0C0A24u;
    EXPECT_GT(lit, 200) << "line " << i;
  }
  // Samples (512, 364), slightly above the middle of the screen. Its green byte must exceed 0x40,
  // which the clear colour, with green 0x0A, cannot reach.
  const D3DCOLOR centre = at(screen_w / 2, screen_h / 2 - 20);
  EXPECT_GT((centre >> 8) & 0xFF, 0x40u) << std::hex << centre;
  bb->UnlockRect();
  bb->Release();
}

// Compares two separate calculations: the rectangle that the font's measuring gives and the pixels
// that draw_line really lights. White text on black makes the ink easy to find.
TEST_F(font_scene_test, bitmap_text_lands_inside_its_measured_rectangle) {
  const std::pair<const wchar_t*, const wchar_t*> files[] = {
      {L"config/font/geekabyte2.sp", L"data/atlas/geekabyte2.tai"},
      {L"config/font/armorpiercing2.sp", L"data/atlas/armorpiercing2.tai"},
      {L"config/font/centurygothic.sp", L"data/atlas/centurygothic.tai"},
      {L"config/font/ingame_font_desc.sp", L"data/atlas/cgui_ingame.tai"},
  };
  const krel::effect_handle igui = resources->effects->get(L"igui");
  krel::quad_batch batch(dx.get(), igui);
  // The string has capitals, descenders, a likely kerning pair, punctuation and two Cyrillic
  // letters, so both the width and the vertical extent get exercised.
  const std::wstring text = L"Jagged AV To, y\u0401\u0439!";
  for (const auto& [font_file, atlas_file] : files) {
    SCOPED_TRACE(krel::to_narrow(font_file));
    krel::atlas images;
    ASSERT_TRUE(krel::load_atlas(atlas_file, images));
    const auto f = krel::font_load(font_file, *resources->textures, &images);
    // Maps the font's own resolution to the screen, the same ratio that draw_line applies by hand.
    const krel::font_scale scale{f->creation_resolution[0], f->creation_resolution[1], screen_w, screen_h};
    const int x = 100, y = 200;
    const int width = f->text_width_screen(text.c_str(), scale, text.size());
    const int height = f->height * screen_h / f->creation_resolution[1];
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    batch.begin();
    draw_line(batch, *f, x, y, text, 0xFFFFFFFFu);
    batch.end();
    device->EndScene();
    IDirect3DSurface9* bb = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Starts inside out, so the first lit pixel sets all four sides. If nothing is drawn, left
    // stays at 1024 and the check against x + 4 = 104 fails.
    RECT ink{screen_w, screen_h, 0, 0};
    for (int py = 0; py < screen_h; ++py)
      for (int px = 0; px < screen_w; ++px) {
        D3DCOLOR c;
        std::memcpy(&c, static_cast<const char*>(lr.pBits) + py * lr.Pitch + px * 4, 4);
        // The text is white, so the blue byte alone tells ink from background; the threshold drops
        // faint edge pixels.
        if ((c & 0xFF) > 0x40) {
          // The explicit LONG is needed because RECT holds LONG and the loop counters are int,
          // which std::min cannot deduce to one type.
          ink.left = std::min<LONG>(ink.left, px);
          ink.top = std::min<LONG>(ink.top, py);
          // Right and bottom are exclusive: a last lit column of 150 gives 151, which can be
          // compared directly with x + width.
          ink.right = std::max<LONG>(ink.right, px + 1);
          ink.bottom = std::max<LONG>(ink.bottom, py + 1);
        }
      }
    bb->UnlockRect();
    bb->Release();
    // A glyph's ink may reach a pixel or two past its advance or before the pen.
    EXPECT_GE(ink.left, x - 2);
    EXPECT_LE(ink.left, x + 4);
    EXPECT_LE(ink.right, x + width + 2);
    // The slack of 8 pixels allows for blank space after the last glyph and for pixels lost to
    // truncation in draw_line.
    EXPECT_GE(ink.right, x + width - 8);
    EXPECT_GE(ink.top, y);
    EXPECT_LE(ink.bottom, y + height);
    // Guards against text that stays inside the rectangle merely because it collapsed to a few
    // rows.
    EXPECT_GT(ink.bottom - ink.top, height / 2);
  }
}

}  // namespace
