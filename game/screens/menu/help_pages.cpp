/*
 * Loads a props file once into a flat list of pages, keeps an index to the current page and draws
 * that page's items in each frame. The list holds pointers into the loaded tree, so file_ must
 * stay untouched as long as pages_ is in use. An index equal to pages_.size() means there is
 * nothing to show, and the methods test for it before they read a page. help_page creates the book
 * when needed, lets the buttons move the index and draws last, so a turned page appears in the
 * same frame.
 */
#include "game/screens/menu/help_pages.h"

#include <stdexcept>

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/props/props_reader.h"
#include "engine/core/string_table.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/gui/gui_mesh_item.h"
#include "engine/gfx/gui/gui_text.h"
#include "engine/gfx/gui/gui_zwrite_item.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/gui/ingame_gui.h"
#include "game/screens/menu/menu_images.h"
#include "game/screens/menu/menu_widgets.h"

namespace krel {
namespace {

bool hidden_name(const std::wstring& name) { return !name.empty() && name[0] == L'_'; }

// A parse error is logged with its detail and then ends in the same exception as an empty holder,
// so callers have one message to handle. Exceptions not derived from std::runtime_error pass
// straight through.
props::props_holder load_help_file(const std::wstring& path) {
  props::props_holder file;
  try {
    file = props::load_stream(path);
  } catch (const std::runtime_error& e) {
    KREL_LOG(log_error(), e.what());
  }
  if (!file) throw_runtime_error(L"Failed to load help_section configuration");
  return file;
}

}  // namespace

help_pages::help_pages(const mmgr* materials, resource_set* resources, ingame_gui* igui, time_stamp start,
                       const std::wstring& config_folder)
    : file_(load_help_file(config_folder + L"help_section.sp")),
      materials_(materials),
      resources_(resources),
      igui_(igui),
      start_(start) {
  // Top-level values that are not composites make no page. Hidden pages stay in the list and are
  // skipped while turning, so an index always refers to the full list.
  for (const auto& [name, value] : *file_)
    if (const props::props_composite* items = value.composite()) pages_.push_back({name, items, hidden_name(name)});
  // With pages _a, b, c both indexes become 1. With no pages, or only hidden ones, both become
  // pages_.size() and draw returns at once.
  current_ = next_visible(0);
  first_visible_ = current_;
}

// Counts the starting page itself, so callers pass the index after the current one to look ahead.
// Returns pages_.size() when no visible page is left.
std::size_t help_pages::next_visible(std::size_t from) const {
  while (from < pages_.size() && pages_[from].hidden) ++from;
  return from;
}

// The n steps count hidden entries too, and hidden pages are passed over only after the last step.
// With a, _b, c a turn of 1 from a lands on _b and moves on to c, and a turn of 2 also ends at c.
void help_pages::turn_page(int n) {
  if (n > 0) {
    for (int i = 0; i < n && current_ < pages_.size(); ++i) ++current_;
    // With a, _b a step from a reaches _b, next_visible runs on to 2, the size of the list, and
    // the loop below walks back to a.
    current_ = next_visible(current_);
    // Hidden pages at the end: stay on the last visible one rather than
    // showing nothing.
    if (current_ == pages_.size())
      while (current_ > first_visible_ && (current_ == pages_.size() || pages_[current_].hidden)) --current_;
    return;
  }
  for (int i = 0; i < -n && current_ > 0; ++i) --current_;
  while (current_ > 0 && current_ < pages_.size() && pages_[current_].hidden) --current_;
  // The walk back stops at index 0 even if that page is hidden. With _a, b a step back from b ends
  // at 0 and is lifted to 1 here. With no visible page it restores pages_.size().
  if (current_ < first_visible_) current_ = first_visible_;
}

bool help_pages::has_previous() const { return current_ < pages_.size() && current_ > first_visible_; }

// Looks past hidden pages, so the forward arrow is dimmed when nothing but hidden pages follow. On
// the last page next_visible gets pages_.size() and hands it back unchanged.
bool help_pages::has_next() const { return current_ < pages_.size() && next_visible(current_ + 1) < pages_.size(); }

std::wstring help_pages::current_name() const { return current_ < pages_.size() ? pages_[current_].name : L""; }

// Types other than 1 and 2, the default 0 among them, get centurygothic. igui_ is dereferenced
// untested, so it must not be null; draw checks it before any item is drawn.
const font& help_pages::font_for_type(int type) const {
  if (type == 1) return *igui_->geekabyte2;
  if (type == 2) return *igui_->armorpiercing2;
  return *igui_->centurygothic;
}

void help_pages::draw(const layout_scale& scale, time_stamp now, gui_context& gui) {
  // Without the in-game GUI (tests without a device) there is nothing to
  // draw with.
  if (current_ >= pages_.size() || !gui.drawing || igui_ == nullptr) return;
  // The scene behind leaves its depth; the page's models must not sink
  // into it.
  gui_queue_zwrite_rect(gui, {0, 0, scale.screen_width, scale.screen_height}, igui_->batch.effect());
  // Counted from the making of the book, so turning a page does not restart the animations.
  const float t = static_cast<float>(elapsed_seconds(start_, now));
  for (const auto& [name, value] : *pages_[current_].items) {
    const props::props_composite* item = value.composite();
    if (item == nullptr || name.empty()) continue;
    // The first character alone decides, and case matters: a key "title" is a text item, "Title"
    // is passed over.
    if (name[0] == L't') draw_text_item(*item, scale, gui);
    if (name[0] == L's') draw_sprite_item(*item, scale, gui, t);
  }
}

void help_pages::draw_text_item(const props::props_composite& item, const layout_scale& scale, gui_context& gui) {
  static constexpr int default_rect[4] = {0, 0, 200, 200};
  static constexpr float white[4] = {1, 1, 1, 1};
  int rect[4];
  float colour[4];
  int font_type = 0;
  float glyph_scale = 1.0f;
  bool shadow = true, centre = false, right = false;
  std::wstring text_id;
  props::props_reader(item)
      .read_rect(rect, default_rect)
      .read_color(colour, white)
      .read_int(L"font", font_type, 0)
      .read_float(L"fontscale", glyph_scale, 1.0f)
      .read_bool(L"shadow", shadow, true)
      .read_wstring(L"text_id", text_id)
      .read_bool(L"center", centre, false)
      .read_bool(L"right", right, false);
  const std::wstring& text = string_table_get(text_id);
  const font& f = font_for_type(font_type);
  const gui_colour c{colour[0], colour[1], colour[2], colour[3]};
  // Centring wins when both center and right are set. The first two numbers of the rectangle are
  // then the centre point and the other two go unused.
  if (centre) {
    const gui_point at = scale_point(scale, {rect[0], rect[1]});
    if (shadow)
      gui_text_centered_shadow_scaled(gui, scale, at, text, f, c, glyph_scale, menu_shadow_offset);
    else
      gui_text_centered_scaled(c, gui, scale, at, text, f, glyph_scale);
    return;
  }
  pixel_rect r = scale_rect(scale, {rect[0], rect[1], rect[2], rect[3]});
  if (right) {
    const font_scale fs{scale.layout_width, scale.layout_height, scale.screen_width, scale.screen_height};
    // For right-aligned text the rectangle's x is the right edge. The width is measured at the
    // scale the text is drawn with and taken off the scaled x: an edge at 600 and a width of 150
    // start the text at 450.
    r.x -= f.text_width_scaled(text.data(), fs, text.size(), glyph_scale);
  }
  if (shadow)
    gui_text_shadow_scaled(menu_shadow_offset, c, gui, r, text.data(), text.size(), f, glyph_scale);
  else
    gui_text_scaled(f, gui, r, text.data(), text.size(), gui_argb(c), glyph_scale);
}

void help_pages::draw_sprite_item(const props::props_composite& item, const layout_scale& scale, gui_context& gui,
                                  float t) {
  static constexpr int centre[2] = {512, 384};
  int position[2];
  float model_scale = 1.0f, alpha = 1.0f;
  bool blend = false;
  std::wstring texture, mesh, material_name;
  props::props_reader(item)
      .read_int_pair(L"position", position, centre)
      .read_float(L"scale", model_scale, 1.0f)
      .read_bool(L"alphablend", blend, false)
      .read_float(L"alpha", alpha, 1.0f)
      .read_wstring(L"texture", texture)
      .read_wstring(L"mesh", mesh)
      .read_wstring(L"material", material_name);
  // A name the caches cannot load gives their error resources (the
  // skinned-mesh cache's placeholder block), so a broken page still shows.
  const texture_handle tex = resources_->textures->get(texture, 0);
  const skin_mesh_handle model = resources_->skin_meshes->get(mesh, 0);
  const material* m = materials_->get(material_name);
  gui_queue_mesh_item(scale_point(scale, {position[0], position[1]}), gui, igui_->camera_matrices_for_models,
                      model_scale, m, tex, model, t, blend, alpha);
}

void help_page(menu_page_context& c) {
  constexpr int back_id = 0x9300, previous_id = 0x9500, next_id = 0x9700;
  // A reference to the host's own slot: assigning to it below hands the new book to the host,
  // which keeps it between frames.
  std::unique_ptr<menu_page_extra>& extra = c.host.page_extra();
  // Gives null for an empty slot and also for an extra of another page's type; in both cases a new
  // book replaces what was there.
  auto* pages = dynamic_cast<help_pages*>(extra.get());
  if (pages == nullptr) {
    extra = std::make_unique<help_pages>(c.materials, c.resources, c.igui, c.elapsed);
    pages = static_cast<help_pages*>(extra.get());
  }
  const menu_images& im = c.images;
  menu_background(c, im.credits_background);
  if (menu_button(c, back_id, {23, 666, 192, 87}, im.back, im.back_pressed)) c.host.go_to_screen(menu_page::main);
  if (!pages->has_previous())
    menu_image(c, im.minus_arrow, {874, 666, 49, 57}, menu_dimmed_colour);
  else if (menu_button(c, previous_id, {874, 666, 49, 57}, im.minus_arrow, im.minus_arrow_pressed))
    pages->turn_page(-1);
  if (!pages->has_next())
    menu_image(c, im.plus_arrow, {934, 666, 49, 57}, menu_dimmed_colour);
  else if (menu_button(c, next_id, {934, 666, 49, 57}, im.plus_arrow, im.plus_arrow_pressed))
    pages->turn_page(1);
  pages->draw(c.layout, c.elapsed, c.gui);
}

}  // namespace krel
