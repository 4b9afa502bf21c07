// The menu's pictures come out at the sizes the pages draw them, hover looks
// differ from rest looks, thumbnails show a level's bricks by class, and the
// built atlas names every image the menu asks for with textures that decode.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "atlas_layout.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/gfx/atlas/atlas.h"
#include "menu_images.h"
#include "port/d3dx9tex.h"
#include "port/testing/skip_or_fail.h"

namespace {

// Every image the menu pages look up in menu_gui.tai, with the size of the
// box they draw it in (layout units of 1024 x 768).
const std::map<std::string, std::pair<int, int>>& page_images() {
  // Built once, on the first call. The names without a Pressed twin have a single look. The table
  // is also the complete list: the first test fails on an image missing from it, so a new menu
  // image needs an entry here.
  static const std::map<std::string, std::pair<int, int>> sizes = [] {
    std::map<std::string, std::pair<int, int>> s;
    for (const char* n : {"levSelectionBackground", "mmBackground", "profBackground", "scores_background",
                          "mmCreditsBackground"})
      s[n] = {1024, 768};
    for (const char* n : {"mmOptions", "mmScores", "mmQuit", "mmCredits"}) s[n] = s[std::string(n) + "Pressed"] = {208, 206};
    s["mmStart"] = s["mmStartPressed"] = {276, 268};
    s["mmAwards"] = s["mmAwardsPressed"] = {169, 168};
    for (const char* n : {"profSelect", "profAdd", "profDelete", "profCancel"}) s[n] = s[std::string(n) + "Pressed"] = {196, 89};
    for (const char* n : {"back", "next", "difficultyNormal", "difficultyHard", "difficultyInsane"})
      s[n] = s[std::string(n) + "Pressed"] = {192, 87};
    for (const char* n : {"ok", "yes", "no"}) s[n] = s[std::string(n) + "Pressed"] = {196, 90};
    for (const char* n : {"minusArrow", "plusArrow"}) s[n] = s[std::string(n) + "Pressed"] = {49, 57};
    s["optionspopup"] = {714, 552};
    s["welcomePopup"] = {574, 372};
    s["enterField"] = {508, 72};
    s["tick"] = {43, 50};
    s["slider"] = {43, 67};
    return s;
  }();
  return sizes;
}

// Counts pixels whose red and green changes add up to more than 40; blue and alpha are not looked
// at. Red 100 to 125 with green 50 to 70 gives 45 and counts. Both images must be of one size, as
// b is indexed by a's range.
int differing_pixels(const content_gen::image& a, const content_gen::image& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.rgba.size(); i += 4)
    n += std::abs(int(a.rgba[i]) - int(b.rgba[i])) + std::abs(int(a.rgba[i + 1]) - int(b.rgba[i + 1])) > 40;
  return n;
}

TEST(menu_art, every_page_image_comes_at_its_box_size_with_a_distinct_hover_look) {
  const std::vector<menu_art::named_image> images = menu_art::menu_images();
  std::map<std::string, const content_gen::image*> by_name;
  for (const auto& n : images) {
    // emplace refuses a name it already holds, which is how a duplicate shows.
    EXPECT_TRUE(by_name.emplace(n.name, &n.picture).second) << n.name << " twice";
    const auto bytes = content_gen::png_bytes(n.picture);
    D3DXIMAGE_INFO info{};
    // Takes the picture through the PNG writer and lets D3DX read the result back.
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &info), S_OK) << n.name;
  }
  for (const auto& [name, size] : page_images()) {
    // Stops before the lookups by [] below, which would insert a null pointer for a missing name.
    ASSERT_TRUE(by_name.count(name)) << name;
    const content_gen::image& img = *by_name[name];
    EXPECT_EQ(img.width, size.first) << name;
    EXPECT_EQ(img.height, size.second) << name;
    const std::string hover = name + "Pressed";
    // A name that already ends in Pressed finds no twin of its own, so each pair is compared once,
    // from its rest look.
    if (by_name.count(hover)) {
      // At least a twentieth must change: for mmStart, 276 x 268, that is more than 3698 pixels.
      EXPECT_GT(differing_pixels(img, *by_name[hover]), img.width * img.height / 20) << name;
    }
  }
  // With every table name found above, equal counts leave no room for extra images.
  EXPECT_EQ(by_name.size(), page_images().size()) << "an image no page draws";
  // Buttons leave their corners clear, so the scene shows round them.
  for (const char* n : {"mmStart", "back", "yes", "minusArrow", "welcomePopup"}) EXPECT_EQ(by_name[n]->rgba[3], 0) << n;
}

// Only nearly opaque pixels count, so faint edges and glows cannot pass for the colour.
bool has_colour_near(const content_gen::image& img, int r, int g, int b, int tolerance) {
  for (std::size_t i = 0; i < img.rgba.size(); i += 4)
    if (img.rgba[i + 3] > 200 && std::abs(img.rgba[i] - r) < tolerance && std::abs(img.rgba[i + 1] - g) < tolerance &&
        std::abs(img.rgba[i + 2] - b) < tolerance)
      return true;
  return false;
}

// The level is a field 16 wide and 30 deep with one brick, 6 by 2, lying at depth 20. Its class is
// the only thing changed between the amber check and the last one.
TEST(menu_art, a_thumbnail_shows_the_levels_bricks_by_class_and_a_missing_level_comes_soon) {
  krel::level_data level;
  krel::level_outline field;
  field.points = {{-8, 0}, {-8, 30}, {8, 30}, {8, 0}};
  level.outlines.push_back(field);
  krel::level_brick brick;
  brick.class_name = L"armoured";
  brick.placement = {{0, 0, 0, 1}, {0, 0, 20}, {1, 1, 1}};
  brick.box_transform = {{0, 0, 0, 1}, {0, 0, 0}, {1, 1, 1}};
  brick.box = {{-3, 0, -1}, {3, 0.8f, 1}};
  level.bricks.push_back(brick);

  const content_gen::image shown = menu_art::level_thumbnail(&level, 12, false);
  const content_gen::image hover = menu_art::level_thumbnail(&level, 12, true);
  const content_gen::image soon = menu_art::level_thumbnail(nullptr, 12, false);
  for (const content_gen::image* img : {&shown, &hover, &soon}) {
    EXPECT_EQ(img->width, menu_art::thumbnail_width);
    EXPECT_EQ(img->height, menu_art::thumbnail_height);
  }
  // The armoured brick's amber, somewhere in the middle of the picture.
  EXPECT_TRUE(has_colour_near(shown, 0xFF, 0xA8, 0x30, 60));
  EXPECT_FALSE(has_colour_near(soon, 0xFF, 0xA8, 0x30, 60));
  EXPECT_GT(differing_pixels(shown, hover), 200);
  // Same brick, other class: the amber must go, which ties the colour to class_name.
  level.bricks[0].class_name = L"glass";
  EXPECT_FALSE(has_colour_near(menu_art::level_thumbnail(&level, 12, false), 0xFF, 0xA8, 0x30, 60));
}

class built_menu_atlas : public krel::testing::vfs_fixture {
 protected:
  // The atlas is read through the fixture's file system, while the PNGs below are opened directly
  // from the run folder.
  built_menu_atlas() : vfs_fixture(KREL_RUN_DIR "/data", "/data") {}
};

TEST_F(built_menu_atlas, names_every_page_image_and_all_eighty_level_pairs_on_textures_that_decode) {
  krel::atlas a;
  // The atlas is made by the content build, so its absence is left to SKIP_OR_FAIL.
  if (!krel::load_atlas(L"data/atlas/menu_gui.tai", a)) SKIP_OR_FAIL("no built content");
  std::vector<std::pair<std::string, std::pair<int, int>>> wanted(page_images().begin(), page_images().end());
  // Two looks for each of 80 levels add 160 names to the 50 page images.
  for (int n = 1; n <= 80; ++n)
    for (bool pressed : {false, true})
      wanted.push_back({menu_art::thumbnail_name(n, pressed), {menu_art::thumbnail_width, menu_art::thumbnail_height}});
  std::map<std::wstring, D3DXIMAGE_INFO> textures;
  for (const auto& [name, size] : wanted) {
    // Names are widened character by character, which is enough for plain ASCII.
    const krel::atlas_entry* e = a.find(std::wstring(name.begin(), name.end()));
    ASSERT_NE(e, nullptr) << name;
    // Entries may share a texture, so each file is read once and its size kept for the others.
    if (!textures.count(e->file)) {
      const std::string file(e->file.begin(), e->file.end());
      std::ifstream f(KREL_RUN_DIR "/data/texture/" + file + ".png", std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(bytes.data(), UINT(bytes.size()), &textures[e->file]), S_OK) << file;
    }
    const D3DXIMAGE_INFO& info = textures[e->file];
    // The atlas stores sizes as fractions of the texture. A 170 pixel image on a 1024 wide texture
    // is about 0.166, and rounding the product brings back 170.
    EXPECT_EQ(std::lround(e->width * float(info.Width)), size.first) << name;
    EXPECT_EQ(std::lround(e->height * float(info.Height)), size.second) << name;
  }
}

}  // namespace
