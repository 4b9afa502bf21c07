/*
 * Encodes a level as the mirror image of the reader, field by field in the same order. Each object
 * is led by its version word, while vectors and points go out as bare floats. write_level_data
 * writes the root and everything below it to a stream the caller has set up; encode_level sets up
 * one over a byte vector, with the archive header in front. A change to the format has to be made
 * here, in the reader and in the minimum sizes together.
 */
#include "game/level/level_writer.h"

#include "engine/serial/archive.h"
#include "engine/serial/class_version.h"
#include "engine/serial/primitives.h"
#include "engine/serial/vector.h"
#include "game/level/level_format.h"

namespace krel {

using namespace trevlani;
namespace fmt = level_format;

namespace {

void write_vec3(output_stream& out, const level_vec3& v) {
  write_float(out, v.x);
  write_float(out, v.y);
  write_float(out, v.z);
}

// Even an empty string is an object with its own version word, which read_level_string expects.
void write_string_object(output_stream& out, const std::wstring& text) {
  write_class_version(out, fmt::k_leaf_version);
  write_wstring(out, text);
}

void write_transform(output_stream& out, const level_transform& t) {
  write_class_version(out, fmt::k_leaf_version);
  write_float(out, t.rotation.x);
  write_float(out, t.rotation.y);
  write_float(out, t.rotation.z);
  write_float(out, t.rotation.w);
  write_vec3(out, t.position);
  write_vec3(out, t.scale);
}

void write_brick(output_stream& out, const level_brick& b) {
  write_class_version(out, fmt::k_brick_version);
  write_string_object(out, b.class_name);
  write_transform(out, b.placement);
  write_transform(out, b.box_transform);
  // The box is written in place: a version word and six floats, the 28 bytes that
  // read_level_vec3_pair takes.
  write_class_version(out, fmt::k_leaf_version);
  write_vec3(out, b.box.minimum);
  write_vec3(out, b.box.maximum);
  write_string_object(out, b.mesh);
  write_string_object(out, b.material);
  write_string_object(out, b.texture);
}

void write_outline(output_stream& out, const level_outline& o) {
  write_class_version(out, fmt::k_leaf_version);
  // The second word belongs to the object inside the outline, which holds the points; the reader
  // consumes both.
  write_class_version(out, fmt::k_leaf_version);
  write_vector(out, o.points, [](output_stream& s, const level_vec2& p) {
    write_float(s, p.x);
    write_float(s, p.y);
  });
}

void write_surrounding(output_stream& out, const level_surrounding& s) {
  write_class_version(out, fmt::k_surrounding_version);
  write_int(out, s.kind);
  write_transform(out, s.transform);
  write_string_object(out, s.mesh);
  write_string_object(out, s.effect);
  write_string_object(out, s.material);
  write_string_object(out, s.texture);
}

}  // namespace

// The vectors carry no tags, so bricks, outlines and surroundings have to keep this order.
void write_level_data(output_stream& out, const level_data& level) {
  write_class_version(out, fmt::k_root_version);
  write_vector(out, level.bricks, write_brick);
  write_vector(out, level.outlines, write_outline);
  write_vector(out, level.surroundings, write_surrounding);
}

std::vector<std::uint8_t> encode_level(const level_data& level) {
  std::vector<std::uint8_t> bytes;
  output_stream out(std::make_unique<vector_sink>(bytes));
  // Not used again by name: the archive is made for the header, and has to be made before
  // write_level_data so that the header comes first. bytes is declared before the stream so that
  // it outlives the sink that fills it.
  oarchive archive(out);
  write_level_data(out, level);
  return bytes;
}

}  // namespace krel
