/*
 * Turns parsed particle tables into layer definitions, and effect tables into lists of parts. A
 * layer is read as four blocks, appearance, emission, timing and rendering, each under its own
 * shared pointer and joined into the definition at the end. Most defaults come from
 * default-constructed blocks, so the member initialisers in the header decide them. A mode code
 * out of range falls back to its default, while length and particle count are clamped with a
 * warning because the emitter divides by one and sizes its work by the other.
 */
#include "engine/gfx/particles/particle_defs.h"

#include <cmath>

#include "engine/core/log/log.h"
#include "engine/core/props/props_reader.h"

namespace krel {
namespace {

using props::props_composite;
using props::props_reader;
using props::props_value;

// An int key whose value must lie in [low, high]; anything else is the default.
void read_ranged(props_reader& r, const wchar_t* key, int& out, int def, int low, int high) {
  // These keys are codes, not amounts, so the nearest legal value would mean nothing: an
  // emit_velocity of 7 becomes the default 3, and so would -1. No warning is logged.
  r.read_int(key, out, def);
  if (out < low || out > high) out = def;
}

// There is no default argument: when the key is absent or does not match four numbers, out keeps
// what it held, so the caller must have initialised it.
void read_floats4(const props_composite& table, const wchar_t* key, float* out) {
  const props_value* v = table.find_value(key);
  const props::props_array* a = v ? v->array() : nullptr;
  float value[4];
  if (a && props::match_floats4(a->begin(), a->end(), value))
    for (int i = 0; i < 4; ++i) out[i] = value[i];
}

// Three colours, each an int 0xAARRGGBB or four numbers; all or nothing.
void read_colors(const props_composite& table, float (&out)[3][4]) {
  const props_value* v = table.find_value(L"color");
  const props::props_array* a = v ? v->array() : nullptr;
  // Fewer than three entries leave the colours as they were; entries after the third are ignored.
  if (a == nullptr || a->size() < 3) return;
  float value[3][4];
  // Colours are staged in value, so a bad third entry cannot leave the first two already changed
  // in out.
  for (int i = 0; i < 3; ++i)
    if (!(*a)[static_cast<std::size_t>(i)].as_color(value[i])) return;
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 4; ++c) out[i][c] = value[i][c];
}

// Both numbers are doubles so that the float length and the int particle count can share this
// message.
void warn_clamped(const std::wstring& file, const std::wstring& layer, const char* key, double from, double to) {
  KREL_LOG(log_warning(), "particle file " << log_wide(file) << ": layer " << log_wide(layer) << " key " << key
                                           << " " << from << " clamped to " << to);
}

}  // namespace

particle_layer_def read_particle_layer(const std::wstring& name, const props_composite& table,
                                       const std::wstring& file_name) {
  particle_layer_def def;
  def.name = name;
  props_reader r(table);

  auto look = std::make_shared<particle_appearance>();
  // A default-constructed block supplies the fallbacks, so changing an initialiser in the header
  // changes the default here too. The other three blocks do the same.
  const particle_appearance d_look;
  r.read_vec2(L"speed", look->speed, d_look.speed)
      .read_vec2(L"scale", look->scale, d_look.scale)
      .read_vec2(L"aspect", look->aspect, d_look.aspect)
      .read_vec2(L"rotation", look->rotation, d_look.rotation)
      .read_float(L"color_mid_k", look->color_mid_k, d_look.color_mid_k)
      .read_int_pair(L"texture", look->texture, d_look.texture)
      .read_vec3(L"a0", look->a0, d_look.a0);
  read_colors(table, look->color);
  // The defaults given to read_ranged are literals that repeat the header's initialisers; change
  // both together.
  read_ranged(r, L"move_type", look->move_type, 0, 0, 1);

  auto emit = std::make_shared<particle_emission>();
  const particle_emission d_emit;
  read_ranged(r, L"emit_velocity", emit->emit_velocity, 3, 0, 3);
  read_ranged(r, L"emit_position", emit->emit_position, 0, 0, 3);
  r.read_vec3(L"p0", emit->p0, d_emit.p0)
      .read_vec3(L"p1", emit->p1, d_emit.p1)
      .read_vec3(L"v0", emit->v0, d_emit.v0)
      .read_vec3(L"v1", emit->v1, d_emit.v1)
      .read_vec2(L"initial_rotation", emit->initial_rotation, d_emit.initial_rotation)
      .read_vec2(L"initial_scale", emit->initial_scale, d_emit.initial_scale)
      .read_vec3(L"emit_offset", emit->emit_offset, d_emit.emit_offset);
  read_floats4(table, L"emit_params", emit->emit_params);

  auto timing = std::make_shared<particle_timing>();
  const particle_timing d_timing;
  r.read_float(L"length", timing->length, d_timing.length)
      .read_float(L"cycles", timing->cycles, d_timing.cycles)
      .read_float(L"offset", timing->offset, d_timing.offset)
      .read_int(L"particle_count", timing->particle_count, d_timing.particle_count)
      .read_float(L"emit_period", timing->emit_period, d_timing.emit_period);
  // A zero or negative lifetime would divide by zero in every age, and a
  // count beyond one buffer cannot be drawn (nor reserved when huge).
  if (!(timing->length >= min_particle_length)) {
    // The negated comparison above also catches NaN, which a plain "less than" would let through.
    // The warning comes before the assignment so that it reports the value from the file: a length
    // of 0 is logged, then becomes 0.001.
    warn_clamped(file_name, name, "length", timing->length, min_particle_length);
    timing->length = min_particle_length;
  }
  if (timing->particle_count < 0 || timing->particle_count > max_particle_count) {
    // A count of -5 becomes 0, which emits nothing, and 5000 becomes 3072. That limit equals
    // particle_buffers::capacity, so the two constants have to change together.
    const int to = timing->particle_count < 0 ? 0 : max_particle_count;
    warn_clamped(file_name, name, "particle_count", timing->particle_count, to);
    timing->particle_count = to;
  }

  auto render = std::make_shared<particle_rendering>();
  const particle_rendering d_render;
  r.read_int(L"material_id", render->material_id, d_render.material_id)
      .read_vec2(L"frame_cells", render->frame_cells, d_render.frame_cells)
      .read_int(L"frames", render->frames, d_render.frames)
      .read_int(L"trail_count", render->trail_count, d_render.trail_count)
      .read_float(L"trail_time", render->trail_time, d_render.trail_time);
  // The default name is put back when the key is absent or its value is not text.
  if (!table.find_value(L"texture_id") || !table.find_value(L"texture_id")->as_wstring(render->texture_id))
    render->texture_id = d_render.texture_id;
  read_ranged(r, L"orient_type", render->orient_type, 0, 0, 4);

  // Copying a definition copies these pointers, not the blocks, so a change made through one copy
  // shows in the others.
  def.appearance = std::move(look);
  def.emission = std::move(emit);
  def.timing = std::move(timing);
  def.rendering = std::move(render);
  return def;
}

particle_layers read_particle_layers(const props_composite& file, const std::wstring& file_name) {
  particle_layers layers;
  for (const auto& [key, value] : file) {
    const props_composite* table = value.composite();
    // An entry with an empty name is skipped as well. A table that passes but holds no known keys
    // still yields a layer, made of defaults.
    if (table == nullptr || key.empty() || key[0] == L'_') continue;
    layers.push_back(std::make_shared<particle_layer_def>(read_particle_layer(key, *table, file_name)));
  }
  return layers;
}

effect_template read_effect_template(const props_composite& table) {
  effect_template t;
  for (const auto& [key, value] : table) {
    const props_composite* child = value.composite();
    // Searching backwards from position 0 can match only at the start, so "particle_2" is taken
    // and "my_particle" is not.
    if (child == nullptr || key.rfind(L"particle", 0) != 0) continue;
    auto ref = std::make_shared<particle_ref>();
    ref->name = key;
    props_reader r(*child);
    r.read_int(L"layer", ref->layer, 0);
    const props_value* system = child->find_value(L"system");
    // A missing or non-text system falls back to "default". The layer number is stored as read,
    // with no range check.
    if (!system || !system->as_wstring(ref->system)) ref->system = L"default";
    t.parts.push_back(std::move(ref));
  }
  return t;
}

}  // namespace krel
