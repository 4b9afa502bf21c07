// The font tool's output read back through the game's own loaders: the
// atlas, the font file, the glyph pages as textures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/loaders/texture_loader.h"
#include "engine/gfx/resources/texture_cache.h"
#include "engine/gfx/testing/open_real_device.h"
#include "font_build.h"
#include "port/d3dx9.h"
#include "port/win32.h"

namespace {

namespace fs = std::filesystem;

// Builds a small font into a temporary folder once per test, mounts that folder as game data and
// opens a real device, so the checks go through the engine's own atlas, font and texture loaders.
class font_tool_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders.
    folder = fs::temp_directory_path() / ("zentavik-font-tool-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A text file with characters beyond the keyboard's: they are drawn too.
    std::ofstream(folder / "texts.sp") << "title \"Zentavik \xE2\x80\x94 caf\xC3\xA9\"\n";
    std::string error;
    chars = font_tool::glyph_set({(folder / "texts.sp").string()}, error);
    ASSERT_FALSE(chars.empty()) << error;
    font_tool::font_spec spec{"geek", "Play", "Bold", 20, "geek_atlas", "geek_font", 256};
    ASSERT_TRUE(font_tool::build_font(spec, chars, folder.string(), built, error)) << error;

    // Mounted only after build_font has written its files, so the loaders find finished output.
    ASSERT_TRUE(built_fonts.mount(folder.string(), nullptr)) << krel::testing::vfs_mount::error();

    port::testing::device_request request;
    request.window_width = request.window_height = 64;
    request.back_buffer_width = request.back_buffer_height = 64;
    open_real_device(gpu_, request, factory);
    // A skip or a fatal failure inside open_real_device only leaves that function, so it is
    // checked here before the device is used.
    if (IsSkipped() || HasFatalFailure()) return;
    direct3d = gpu_.direct3d;
    device = gpu_.device;
    hwnd = gpu_.hwnd;
    // Each object is handed a raw pointer to the one made before it: dx to the factory, the loader
    // to dx, the cache to both.
    dx = std::make_unique<krel::dx9_device>(device, &factory);
    loader = std::make_unique<krel::texture_loader>(dx.get(), L"data/texture/", L".tga:.png:.dds");
    textures = std::make_unique<krel::texture_cache<IDirect3DTexture9>>(dx.get(), loader.get());
  }
  void TearDown() override {
    // Goes in the reverse order of SetUp: the cache before the loader and dx it points to, those
    // before the device closes, and the folder is deleted only once it is unmounted.
    textures.reset();
    loader.reset();
    dx.reset();
    gpu_.close();
    built_fonts.unmount();
    fs::remove_all(folder);
  }
  // Alpha of texel (x, y) of level 0.
  static int alpha_at(IDirect3DTexture9* t, int x, int y) {
    D3DLOCKED_RECT lr{};
    // A failed lock gives -1, which satisfies neither the "above 200" nor the "equals 0" check, so
    // it cannot pass for a real alpha.
    if (FAILED(t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY))) return -1;
    // Rows are Pitch bytes apart, which may be more than width * 4; alpha is the fourth byte of a
    // four-byte texel.
    const int a = static_cast<const std::uint8_t*>(lr.pBits)[y * lr.Pitch + x * 4 + 3];
    t->UnlockRect(0);
    return a;
  }

  fs::path folder;
  std::vector<char32_t> chars;
  font_tool::built_font built;
  krel::testing::default_openers openers;
  krel::testing::vfs_mount built_fonts;
  port::testing::hidden_window_device gpu_;
  // Plain copies of what gpu_ holds, good only until gpu_.close() in TearDown.
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  HWND hwnd = nullptr;
  // Declared ahead of dx, which gets its address, so it is destroyed after dx.
  krel::dx9_device_factory factory;
  std::unique_ptr<krel::dx9_device> dx;
  std::unique_ptr<krel::texture_loader> loader;
  std::unique_ptr<krel::texture_cache<IDirect3DTexture9>> textures;
};

TEST_F(font_tool_test, every_character_a_player_can_type_has_its_glyph_image_and_metrics) {
  EXPECT_EQ(built.glyphs, static_cast<int>(chars.size()));
  krel::atlas images;
  ASSERT_TRUE(krel::load_atlas(L"data/atlas/geek_atlas.tai", images));
  EXPECT_EQ(images.entries.size(), chars.size());
  const auto f = krel::font_load(L"config/font/geek_font.sp", *textures, &images);
  EXPECT_EQ(f->glyphs.size(), chars.size());
  // Samples each source of characters: ASCII, the Russian base, and the dash and accented letter
  // that come only from texts.sp.
  for (const char32_t c : {U'A', U'z', U'~', U'\u0401', U'\u0451', U'\u0416', U'\u044F', U'\u2014', U'\u00E9'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    ASSERT_EQ(f->glyphs.count(static_cast<std::uint16_t>(c)), 1u);
    const krel::glyph& g = f->find_glyph(static_cast<std::uint16_t>(c));
    // find_glyph hands back the font's fallback for an unknown code, so the address shows that a
    // real glyph was found.
    EXPECT_NE(&g, &f->fallback);
    EXPECT_EQ(g.texture, textures->get(L"font/geek_0"));
    EXPECT_GT(g.width, 2);
    EXPECT_GT(g.height, 2);
    EXPECT_GT(g.advance, 0);
    EXPECT_LT(g.pen_y + g.height, f->height + 8);  // inside the line, give or take a descender
  }
  // Real coverage in the page where the atlas says the glyph is: the middle
  // of a capital I's stem is solid.
  const krel::glyph& i = f->find_glyph(L'I');
  IDirect3DTexture9* page = i.texture.get();
  D3DSURFACE_DESC desc{};
  page->GetLevelDesc(0, &desc);
  // Texture coordinates run from 0 to 1, so they are multiplied by the page size to get texels.
  const int x = static_cast<int>((i.u0 + i.u1) / 2 * desc.Width), y = static_cast<int>((i.v0 + i.v1) / 2 * desc.Height);
  EXPECT_GT(alpha_at(page, x, y), 200);
  EXPECT_EQ(alpha_at(page, static_cast<int>(i.u0 * desc.Width), static_cast<int>(i.v0 * desc.Height)), 0);  // the blank border

  // Pairs the face kerns are kept; a space has width but no ink.
  EXPECT_GT(built.kerning_pairs, 10);
  EXPECT_LT(f->kerning(L'T', L'o'), 0);
  // Kerning depends on the order of the pair: "To" is drawn closer together, "oT" is not.
  EXPECT_EQ(f->kerning(L'o', L'T'), 0);
  EXPECT_GT(f->find_glyph(L' ').advance, 2);
  EXPECT_EQ(f->height > 20 && f->height < 30, true) << f->height;
}

}  // namespace
