#pragma once
// The help book of the menu: config/help_section.sp, one page per top-level
// section in name order, each holding text items (keys beginning "t") and
// animated model items (keys beginning "s"). Pages whose name begins with
// "_" are hidden and never turned to.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/props/props_loader.h"
#include "engine/gfx/gui/gui_context.h"
#include "engine/gfx/gui/layout.h"
#include "game/screens/menu/menu_page_context.h"

namespace krel {
class font;
class ingame_gui;
class mmgr;
struct resource_set;
}  // namespace krel

namespace krel {

// Kept as the page's extra while page 8 shows, so every visit starts on the
// first page with the models' clock at 0.
class help_pages final : public menu_page_extra {
 public:
  // Throws "Failed to load help_section configuration" when the file is
  // missing or does not parse. The pointers are used only for drawing.
  help_pages(const mmgr* materials, resource_set* resources, ingame_gui* igui, time_stamp start,
             const std::wstring& config_folder = L"config/");

  // n pages forward (n > 0) or back, then on over hidden pages in the same
  // direction. Never leaves the visible pages while there is one.
  void turn_page(int n);
  bool has_previous() const;
  bool has_next() const;

  // The current page's items over a fresh depth buffer; now is the menu's
  // elapsed time, which runs the models' animations from the start time.
  void draw(const layout_scale& scale, time_stamp now, gui_context& gui);

  // The current page's name; empty when there is none to show.
  std::wstring current_name() const;
  const font& font_for_type(int type) const;

 private:
  struct page {
    std::wstring name;
    const props::props_composite* items;
    bool hidden;
  };

  void draw_text_item(const props::props_composite& item, const layout_scale& scale, gui_context& gui);
  void draw_sprite_item(const props::props_composite& item, const layout_scale& scale, gui_context& gui, float t);
  std::size_t next_visible(std::size_t from) const;

  props::props_holder file_;
  std::vector<page> pages_;
  std::size_t current_ = 0;  // pages_.size(): nothing to show
  std::size_t first_visible_ = 0;
  const mmgr* materials_;
  resource_set* resources_;
  ingame_gui* igui_;
  time_stamp start_;
};

// Page 8: its background, Back, the two arrows and the current page. Makes
// the book when the page has none yet.
void help_page(menu_page_context& c);

}  // namespace krel
