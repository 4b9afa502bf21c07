/*
 * Decodes a level by reading its fields one after another from a serial stream. Nothing in the
 * data names a field, so the order of the calls is the format and has to match the writer's.
 * read_level_data checks the root version and reads the three vectors, passing an element reader
 * to read_vector for each; those are built in turn from the string, transform and box readers.
 * read_level_bytes runs the same path over bytes in memory.
 */
#include "game/level/level_reader.h"

#include "engine/serial/class_version.h"
#include "engine/serial/primitives.h"
#include "engine/serial/vector.h"
#include "game/level/level_format.h"

namespace krel {

using namespace trevlani;
namespace fmt = level_format;

namespace {

// Three bare floats without a version word: a vector is a plain value inside its object, not an
// object of its own.
void read_vec3(input_stream& in, level_vec3& v) {
  read_float(in, v.x);
  read_float(in, v.y);
  read_float(in, v.z);
}

void read_point(input_stream& in, level_vec2& p) {
  read_float(in, p.x);
  read_float(in, p.y);
}

}  // namespace

void read_level_string(input_stream& in, std::wstring& text) {
  read_class_version(in, fmt::k_leaf_version);
  read_wstring(in, text);
}

// Takes 44 bytes: the version word and ten floats, with w as the last of the rotation.
void read_level_transform(input_stream& in, level_transform& t) {
  read_class_version(in, fmt::k_leaf_version);
  read_float(in, t.rotation.x);
  read_float(in, t.rotation.y);
  read_float(in, t.rotation.z);
  read_float(in, t.rotation.w);
  read_vec3(in, t.position);
  read_vec3(in, t.scale);
}

void read_level_vec3_pair(input_stream& in, level_vec3_pair& pair) {
  read_class_version(in, fmt::k_leaf_version);
  read_vec3(in, pair.minimum);
  read_vec3(in, pair.maximum);
}

// The two transforms have the same layout, as have the strings, so swapping two of these calls
// would raise no error and only put the values in the wrong fields.
void read_level_brick(input_stream& in, level_brick& b) {
  read_class_version(in, fmt::k_brick_version);
  read_level_string(in, b.class_name);
  read_level_transform(in, b.placement);
  read_level_transform(in, b.box_transform);
  read_level_vec3_pair(in, b.box);
  read_level_string(in, b.mesh);
  read_level_string(in, b.material);
  read_level_string(in, b.texture);
}

void read_level_outline(input_stream& in, level_outline& outline) {
  read_class_version(in, fmt::k_leaf_version);  // the outline
  // Without this second read the point count would be taken from the inner object's version word.
  read_class_version(in, fmt::k_leaf_version);  // its inner object
  read_vector(in, outline.points, read_point, fmt::k_min_point_bytes);
}

void read_level_surrounding(input_stream& in, level_surrounding& s) {
  read_class_version(in, fmt::k_surrounding_version);
  read_int(in, s.kind);
  read_level_transform(in, s.transform);
  read_level_string(in, s.mesh);
  read_level_string(in, s.effect);
  read_level_string(in, s.material);
  read_level_string(in, s.texture);
}

void read_level_bricks(input_stream& in, std::vector<level_brick>& bricks) {
  // The minimum size lets a count be refused when the data cannot hold it. A brick takes at least
  // 4 + 4 * 8 + 2 * 44 + 28 = 152 bytes, so 100 bricks need 15200. The constant must stay a lower
  // bound: set too high, it would refuse good files.
  read_vector(in, bricks, read_level_brick, fmt::k_min_brick_bytes);
}

void read_level_outlines(input_stream& in, std::vector<level_outline>& outlines) {
  read_vector(in, outlines, read_level_outline, fmt::k_min_outline_bytes);
}

void read_level_surroundings(input_stream& in, std::vector<level_surrounding>& surroundings) {
  read_vector(in, surroundings, read_level_surrounding, fmt::k_min_surrounding_bytes);
}

void read_level_data(iarchive& archive, level_data& out) {
  input_stream& in = archive.stream();
  read_class_version(in, fmt::k_root_version);
  read_level_bricks(in, out.bricks);
  read_level_outlines(in, out.outlines);
  read_level_surroundings(in, out.surroundings);
}

// The stream lives only as long as this call, so the caller's bytes need to stay valid no longer
// than that.
void read_level_bytes(const void* bytes, std::size_t size, level_data& out) {
  input_stream in(std::make_unique<span_source>(bytes, size));
  iarchive archive(in);
  read_level_data(archive, out);
}

}  // namespace krel
