// The help book: page order and hidden pages, the arrows driven through
// the GUI, the items' placement, a model that cannot be loaded, and the
// book the game ships.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/props/props_loader.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/gfx/fonts/font.h"
#include "engine/core/props/props_reader.h"
#include "game/screens/menu/help_pages.h"
#include "menu_device_fixture.h"

namespace krel {
namespace {

// A help file of the test's own, in a folder mounted at "h/".
class help_file {
 public:
  help_file() : dir_(std::filesystem::temp_directory_path() / ("help_pages_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~help_file() {
    mount_.unmount();
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& text) {
    std::ofstream(dir_ / "help_section.sp") << text;
    EXPECT_TRUE(mount_.mount(dir_.string(), "h")) << krel::testing::vfs_mount::error();
  }

 private:
  std::filesystem::path dir_;
  krel::testing::default_openers openers_;
  krel::testing::vfs_mount mount_;
};

std::vector<std::wstring> names_forward(help_pages& book) {
  std::vector<std::wstring> seen{book.current_name()};
  while (book.has_next()) {
    book.turn_page(1);
    seen.push_back(book.current_name());
  }
  return seen;
}

TEST(help_book, pages_in_name_order_hidden_ones_skipped_and_never_past_the_last) {
  struct book_case {
    const char* file;
    std::vector<std::wstring> visible;
  } cases[] = {
      // String order, not file order; a hidden first page.
      {"page2 {} _intro {} page10 {} page1 {}", {L"page1", L"page10", L"page2"}},
      // Hidden pages between and after the visible ones.
      {"a {} _b {} c {} _d {} _e {}", {L"a", L"c"}},
      {"only {}", {L"only"}},
  };
  for (const book_case& c : cases) {
    SCOPED_TRACE(c.file);
    help_file f;
    f.write(c.file);
    help_pages book(nullptr, nullptr, nullptr, 0, L"h/");
    EXPECT_FALSE(book.has_previous());
    EXPECT_EQ(names_forward(book), c.visible);
    // Turning on from the last visible page stays there.
    book.turn_page(1);
    EXPECT_EQ(book.current_name(), c.visible.back());
    EXPECT_FALSE(book.has_next());
    std::vector<std::wstring> back{book.current_name()};
    while (book.has_previous()) {
      book.turn_page(-1);
      back.push_back(book.current_name());
    }
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, c.visible);
    book.turn_page(-5);
    EXPECT_EQ(book.current_name(), c.visible.front());
    book.turn_page(9);
    EXPECT_EQ(book.current_name(), c.visible.back());
  }
}

TEST(help_book, a_book_of_hidden_pages_shows_nothing_and_offers_no_arrow) {
  help_file f;
  f.write("_a {} _b {}");
  help_pages book(nullptr, nullptr, nullptr, 0, L"h/");
  EXPECT_EQ(book.current_name(), L"");
  EXPECT_FALSE(book.has_next());
  EXPECT_FALSE(book.has_previous());
  book.turn_page(1);
  book.turn_page(-1);
  EXPECT_EQ(book.current_name(), L"");
}

TEST(help_book, a_missing_or_broken_file_is_refused) {
  for (const char* text : {static_cast<const char*>(nullptr), "page1 { t1 { rect 1 2 3 } "}) {
    help_file f;
    if (text) f.write(text);
    try {
      help_pages book(nullptr, nullptr, nullptr, 0, L"h/");
      ADD_FAILURE() << "no error for " << (text ? text : "a missing file");
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Failed to load help_section configuration");
    }
  }
}

using krel::testing::menu_device_test;

class help_page_test : public menu_device_test {
 protected:
  // The quads of the current page's text, after the frame's background
  // and arrows.
  std::vector<gui_quad> text_quads() {
    std::vector<gui_quad> out;
    bool after_zwrite = false;
    for (const gui_quad& q : igui->gui.quad_queue) {
      if (q.item) {
        after_zwrite = true;
        continue;
      }
      if (after_zwrite) out.push_back(q);
    }
    return out;
  }
  help_file file;
};

TEST_F(help_page_test, arrows_turn_over_visible_pages_and_back_leaves) {
  file.write(
      "_hidden_first { t1 { text_id \"menu_help\" } }\n"
      "p1 {} _between {} p2 {} _trail1 {} _trail2 {}");
  host.extra = std::make_unique<help_pages>(materials.get(), resources.get(), igui.get(), 0, L"h/");
  help_pages& book = static_cast<help_pages&>(*host.extra);
  page = help_page;
  frame(click(898, 694));  // Previous is dimmed on the first page
  EXPECT_EQ(book.current_name(), L"p1");
  frame(click(958, 694));
  EXPECT_EQ(book.current_name(), L"p2");
  // Only hidden pages follow: Next is dimmed and a click stays put.
  frame(click(958, 694));
  frame(click(958, 694));
  EXPECT_EQ(book.current_name(), L"p2");
  frame(click(898, 694));
  EXPECT_EQ(book.current_name(), L"p1");
  EXPECT_TRUE(host.faded_to.empty());
  frame(click(100, 700));
  EXPECT_EQ(host.faded_to, std::vector<menu_page>{menu_page::main});
}

TEST_F(help_page_test, text_items_sit_where_their_keys_put_them) {
  string_table_add(L"help_test_text", L"Wide text");
  struct item_case {
    const char* item;
    int lo_min, lo_max, hi_min, hi_max;  // the glyphs' horizontal span, in pixels
  } cases[] = {
      // No rect: from the layout origin.
      {"text_id \"help_test_text\" shadow 0", -4, 10, 60, 400},
      // Centred on the origin: half on each side.
      {"text_id \"help_test_text\" shadow 0 center 1", -400, -30, 30, 400},
      // Right-aligned: ends where the rectangle begins.
      {"text_id \"help_test_text\" shadow 0 rect (600, 300, 300, 60) right 1", 200, 570, 590, 610},
  };
  for (const item_case& c : cases) {
    SCOPED_TRACE(c.item);
    file.write(std::string("p { t1 { ") + c.item + " } }");
    help_pages book(materials.get(), resources.get(), igui.get(), 0, L"h/");
    page = [&](menu_page_context& c) { book.draw(c.layout, 0, c.gui); };
    frame();
    const std::vector<gui_quad> quads = text_quads();
    ASSERT_FALSE(quads.empty());
    int lo = INT_MAX, hi = INT_MIN;
    for (const gui_quad& q : quads) {
      lo = std::min(lo, q.rect.x);
      hi = std::max(hi, q.rect.x + q.rect.width);
    }
    EXPECT_GE(lo, c.lo_min);
    EXPECT_LE(lo, c.lo_max);
    EXPECT_GE(hi, c.hi_min);
    EXPECT_LE(hi, c.hi_max);
  }
}

TEST_F(help_page_test, a_model_that_cannot_be_loaded_shows_the_placeholder) {
  file.write(
      "p { s1 { mesh \"no_such/model\" texture \"white\" material \"skin.skin_tex0\" position (512, 384) scale 3.0 } }");
  help_pages book(materials.get(), resources.get(), igui.get(), 0, L"h/");
  page = [&](menu_page_context& c) { book.draw(c.layout, c.elapsed, c.gui); };
  elapsed = one_second;
  frame();
  shot("help_placeholder.png");
  EXPECT_TRUE(logs.has("resource", "Returning the error skin mesh"));
  int lit = 0;
  for (int y = 284; y < 484; y += 4)
    for (int x = 412; x < 612; x += 4)
      if ((pixel(x, y) & 0xFFFFFFu) != 0) ++lit;
  EXPECT_GT(lit, 20);
}

// The book the game ships: every page opens, every text it names exists,
// every model loads without the placeholder.
TEST_F(help_page_test, the_shipped_help_book_has_real_pages) {
  // The page makes the book from config/ on its first frame.
  page = help_page;
  frame();
  auto* made = dynamic_cast<help_pages*>(host.extra.get());
  ASSERT_NE(made, nullptr);
  help_pages& book = *made;
  props::props_holder shipped = props::load_stream(L"config/help_section.sp");
  ASSERT_TRUE(shipped);
  std::set<std::wstring> models;
  for (const auto& [name, value] : *shipped) {
    for (const auto& [key, item] : *value.composite()) {
      std::wstring text, mesh;
      props::props_reader(*item.composite()).read_wstring(L"text_id", text).read_wstring(L"mesh", mesh);
      if (key[0] == L't') {
        EXPECT_NE(string_table_get(text), L"missing") << to_narrow(name) << "/" << to_narrow(key);
      }
      if (key[0] == L's') models.insert(mesh);
    }
  }
  int n = 0;
  for (;;) {
    elapsed = one_second * (2 + n);
    frame();
    shot(("help_page_" + std::to_string(n) + ".png").c_str());
    EXPECT_GT(text_quads().size(), 10u) << "page " << n;
    ++n;
    if (!book.has_next()) break;
    book.turn_page(1);
  }
  EXPECT_GE(n, 4);
  EXPECT_FALSE(models.empty());
  EXPECT_FALSE(logs.has("resource", "Returning the error skin mesh"));
}

}  // namespace
}  // namespace krel
