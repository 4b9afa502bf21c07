/*
 * Turns a property tree into a map of shared brick classes, one section at a time.
 * load_brick_classes() picks the sections and gives each a fresh class and reader, and
 * read_brick_class() fills the fields. All the readers write to one text stream, which becomes the
 * report at the end.
 */
#include "game/play/bricks/brick_class.h"

#include <sstream>

namespace krel::play {

void read_brick_class(brick_class& out, props::props_reader& reader) {
  static const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  reader.read_string(L"fall_effect", out.fall_effect)
      .read_string(L"hit_effect", out.hit_effect)
      .read_string_or_default(L"expl_effect", out.expl_effect)
      .read_string_or_default(L"expl_sound", out.expl_sound)
      .read_string_or_default(L"hit_sound", out.hit_sound)
      .read_int(L"resistance", out.resistance, 1)
      .read_int(L"score", out.score, 1)
      .read_int(L"sorting", out.sorting, 0)
      .read_int(L"animated", out.animated, 0)
      .read_float(L"rotation_speed", out.rotation_speed, 0.0f)
      .read_float(L"specular_power", out.specular_power, 1.0f)
      .read_int(L"specular_enable", out.specular_enable, 0)
      .read_color_key(L"specular_material", out.specular_material, white);
}

void load_brick_classes(const props::props_composite& root, brick_class_map& out, std::wstring* report) {
  std::wostringstream text;
  for (const auto& [name, value] : root) {
    const props::props_composite* section = value.composite();
    if (section == nullptr) continue;
    // The empty check guards name[0]; a section with an empty name is still loaded.
    if (!name.empty() && name[0] == L'_') continue;
    auto cls = std::make_shared<brick_class>();
    {
      props::props_reader reader(*section, report != nullptr ? &text : nullptr);
      reader.extend_name(name);
      read_brick_class(*cls, reader);
    }
    // Replaces a class already stored under this name and leaves other entries of out alone.
    // Bricks holding the old class keep it through their shared pointer.
    out[name] = std::move(cls);
  }
  if (report != nullptr) *report = text.str();
}

}  // namespace krel::play
