// The in-game GUI pictures decode as the game reads them, and the built
// in-game atlas names each of them beside the in-game font's glyphs.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/testing/vfs_fixture.h"
#include "engine/gfx/atlas/atlas.h"
#include "gui_images.h"
#include "port/d3dx9tex.h"
#include "port/testing/skip_or_fail.h"

namespace {

// Encodes each picture as PNG in memory and lets the texture library read the header back, so it
// needs neither files nor a device.
TEST(gui_images, every_picture_decodes_with_ink_and_clear_corners) {
  for (const auto& [name, picture, file] : gui_images::all_images()) {
    const std::vector<std::uint8_t> bytes = content_gen::png_bytes(picture);
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info), S_OK) << name;
    EXPECT_EQ(int(info.Width), picture.width) << name;
    int opaque = 0;
    // Starts at byte 3 and steps by 4 to visit the alpha values only.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4) opaque += picture.rgba[i] > 128;
    EXPECT_GT(opaque, 0) << name;
    // Byte 3 is the alpha of the top left pixel. Plain black is exempt because it fills its whole
    // picture.
    if (name != "cgui/black") EXPECT_EQ(picture.rgba[3], 0) << name << ": the corner shows through";
  }
}

// Reads the content already built into the run folder, not pictures made by the test.
class built_atlas : public krel::testing::vfs_fixture {
 protected:
  built_atlas() : vfs_fixture(KREL_RUN_DIR "/data", "/data") {}
};

TEST_F(built_atlas, the_ingame_atlas_names_the_gui_pictures_and_the_glyphs) {
  krel::atlas a;
  if (!krel::load_atlas(L"data/atlas/cgui_ingame.tai", a)) SKIP_OR_FAIL("no built content");
  // Glyph images are named by font name and character code, and 65 is 'A'.
  EXPECT_NE(a.find(L"ingame_65"), nullptr);
  for (const auto& [name, picture, file] : gui_images::all_images()) {
    const krel::atlas_entry* e = a.find(std::wstring(name.begin(), name.end()));
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->file, L"cgui/ingame/" + std::wstring(file.begin(), file.end()));
    // A width of 1 means the entry covers its whole picture.
    EXPECT_EQ(e->width, 1.0f);
  }
}

}  // namespace
