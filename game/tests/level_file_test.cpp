// Level files: the writer against hand-made bytes, the reader against the
// writer and the bytes, versions and damaged data.
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "engine/serial/errors.h"
#include "game/level/level_reader.h"
#include "game/level/level_writer.h"

using bytes = std::vector<std::uint8_t>;
using namespace krel;

namespace {

// Versions of each object in the hand-made file, so that the tests can vary
// one at a time.
struct versions {
  // The defaults are the highest versions the reader takes, as version_table shows, so an
  // untouched versions gives the same bytes as encode_level. vec is shared by the brick, outline
  // and surrounding vectors.
  std::int32_t root = 3, vec = 0, brick = 4, str = 0, transform = 0, pair = 0, outline = 0,
               inner = 0, points = 0, surrounding = 1;
};

// Gives ten consecutive values, so a swapped or skipped field changes the result: base 1 yields
// rotation 1 to 4, position 5 to 7 and scale 8 to 10.
level_transform transform_of(float base) {
  return {{base, base + 1, base + 2, base + 3}, {base + 4, base + 5, base + 6}, {base + 7, base + 8, base + 9}};
}

// The bases 1, 20 and 40 keep the three transforms from sharing a value, so one read in place of
// another is noticed. The empty texture and the second outline, which has no points, cover zero
// lengths.
level_data sample_level() {
  level_data l;
  level_brick b;
  b.class_name = L"stone";
  b.placement = transform_of(1);
  b.box_transform = transform_of(20);
  b.box = {{-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f}};
  b.mesh = L"brick/stone";
  b.material = L"brick.stone";
  b.texture = L"";
  l.bricks.push_back(b);
  l.outlines.push_back({{{-10, 0}, {10, 0}, {10, 30}}});
  l.outlines.push_back({});
  level_surrounding s;
  s.kind = 5;
  s.transform = transform_of(40);
  s.mesh = L"scenery/rock";
  s.effect = L"dust";
  s.material = L"rock";
  s.texture = L"rock_tex";
  l.surroundings.push_back(s);
  return l;
}

// Each wchar_t becomes one 16-bit unit, so this suits text below 0x10000; the names in
// sample_level are ASCII.
void put_string(byte_builder& b, const versions& v, const std::wstring& s) {
  b.i32(v.str).wide(std::u16string(s.begin(), s.end()));
}

// One version word covers the whole transform; rotation, position and scale follow as ten floats
// without versions of their own.
void put_transform(byte_builder& b, const versions& v, const level_transform& t) {
  b.i32(v.transform).f32(t.rotation.x).f32(t.rotation.y).f32(t.rotation.z).f32(t.rotation.w);
  b.f32(t.position.x).f32(t.position.y).f32(t.position.z).f32(t.scale.x).f32(t.scale.y).f32(t.scale.z);
}

// The file as the format describes it, written without the serializer.
bytes hand_made(const level_data& l, const versions& v = {}) {
  // After the header and root version come three vectors in fixed order: bricks, outlines,
  // surroundings. Each starts with a version and a count, 8 bytes, which the offsets in the later
  // tests rely on.
  byte_builder b;
  b.header().i32(v.root);
  b.i32(v.vec).u32(std::uint32_t(l.bricks.size()));
  for (const level_brick& k : l.bricks) {
    b.i32(v.brick);
    put_string(b, v, k.class_name);
    put_transform(b, v, k.placement);
    put_transform(b, v, k.box_transform);
    // The two corners of the box share a single pair version.
    b.i32(v.pair).f32(k.box.minimum.x).f32(k.box.minimum.y).f32(k.box.minimum.z);
    b.f32(k.box.maximum.x).f32(k.box.maximum.y).f32(k.box.maximum.z);
    put_string(b, v, k.mesh);
    put_string(b, v, k.material);
    put_string(b, v, k.texture);
  }
  b.i32(v.vec).u32(std::uint32_t(l.outlines.size()));
  for (const level_outline& o : l.outlines) {
    // Three version words, 12 bytes, stand between the start of an outline and its point count;
    // the points themselves carry none.
    b.i32(v.outline).i32(v.inner).i32(v.points).u32(std::uint32_t(o.points.size()));
    for (const level_vec2& p : o.points) b.f32(p.x).f32(p.y);
  }
  b.i32(v.vec).u32(std::uint32_t(l.surroundings.size()));
  for (const level_surrounding& s : l.surroundings) {
    b.i32(v.surrounding).i32(s.kind);
    put_transform(b, v, s.transform);
    put_string(b, v, s.mesh);
    put_string(b, v, s.effect);
    put_string(b, v, s.material);
    put_string(b, v, s.texture);
  }
  return b.b;
}

// Exceptions from read_level_bytes pass through, which the EXPECT_THROW checks need.
level_data read(const bytes& b) {
  level_data l;
  read_level_bytes(b.data(), b.size(), l);
  return l;
}

}  // namespace

TEST(level_file, writer_produces_the_format_bytes) {
  EXPECT_EQ(encode_level(sample_level()), hand_made(sample_level()));
  // An empty level still holds the 28-byte header, the 4-byte root version and three vectors of
  // version plus zero count, 8 bytes each: 56 bytes.
  EXPECT_EQ(encode_level(level_data{}).size(), 28u + 4 + 3 * 8);
}

TEST(level_file, reader_reads_hand_made_bytes) {
  EXPECT_EQ(read(hand_made(sample_level())), sample_level());
}

TEST(level_file, round_trip_with_non_latin_names) {
  level_data l = sample_level();
  l.bricks[0].class_name = L"\x043A\x0438\x0440\x043F\x0438\x0447";  // Cyrillic
  // The pair is written as two wchar_t and must come back as the same two, not joined into one
  // character.
  l.surroundings[0].mesh = L"\xD83C\xDF32 tree";                        // surrogate pair
  EXPECT_EQ(read(encode_level(l)), l);
}

// Raises one version at a time and leaves the rest at their defaults. The bytes after the version
// word stay the same, so each older version must read to the same level as the newest.
TEST(level_file, version_table) {
  struct row {
    const char* object;
    std::int32_t versions::*field;
    std::int32_t maximum;
  };
  const row rows[] = {
      {"root", &versions::root, 3},       {"vector", &versions::vec, 0},
      {"brick", &versions::brick, 4},     {"string", &versions::str, 0},
      {"transform", &versions::transform, 0}, {"pair", &versions::pair, 0},
      {"outline", &versions::outline, 0}, {"inner", &versions::inner, 0},
      {"points", &versions::points, 0},   {"surrounding", &versions::surrounding, 1},
  };
  for (const row& r : rows) {
    // Runs one past the maximum: root is tried with 0 to 4, where 0 to 3 must read and 4 must
    // throw.
    for (std::int32_t v = 0; v <= r.maximum + 1; ++v) {
      versions vs;
      vs.*(r.field) = v;
      bytes b = hand_made(sample_level(), vs);
      if (v <= r.maximum) {
        EXPECT_EQ(read(b), sample_level()) << r.object << " " << v;
      } else {
        EXPECT_THROW(read(b), trevlani::version_error) << r.object << " " << v;
      }
    }
  }
}

TEST(level_file, brick_with_class_name_word) {
  level_data l;
  l.bricks.push_back(sample_level().bricks[0]);
  bytes plain = hand_made(l);
  // Replace the brick's version word (after header, root, vector version and
  // count) by a negative word with a class name.
  std::size_t at = 28 + 4 + 8;
  byte_builder named;
  // 0x80000004 has the top bit set, which makes the word negative as a signed number, and keeps
  // the brick version 4 in the low bits.
  named.u32(0x80000004u).narrow("level_brick");
  bytes b(plain.begin(), plain.begin() + at);
  b.insert(b.end(), named.b.begin(), named.b.end());
  // Resumes 4 bytes after the cut, since the new word and name replace the plain version word at
  // bytes 40 to 43.
  b.insert(b.end(), plain.begin() + at + 4, plain.end());
  EXPECT_EQ(read(b), l);
}

// A file that ends right after the header, or has no bytes, reads as an empty level instead of
// throwing.
TEST(level_file, empty_and_short_files) {
  byte_builder header_only;
  header_only.header();
  EXPECT_EQ(read(header_only.b), level_data{});
  EXPECT_EQ(read(bytes{}), level_data{});

  level_data empty_outline;
  empty_outline.outlines.push_back({});
  EXPECT_EQ(read(hand_made(empty_outline)), empty_outline);
}

// Cuts the file at each length. A cut may throw a standard exception or read in part, but l,
// declared outside the try so it can be checked after a throw, must not hold more objects than the
// sample.
TEST(level_file, every_prefix_reads_or_fails_cleanly) {
  bytes full = encode_level(sample_level());
  for (std::size_t n = 0; n < full.size(); ++n) {
    bytes cut(full.begin(), full.begin() + n);
    level_data l;
    try {
      read_level_bytes(cut.data(), cut.size(), l);
    } catch (const std::exception&) {
    }
    EXPECT_LE(l.bricks.size(), 1u);
    EXPECT_LE(l.outlines.size(), 2u);
    EXPECT_LE(l.surroundings.size(), 1u);
  }
}

TEST(level_file, absurd_counts_fail_fast) {
  const std::size_t count_at[] = {
      28 + 4 + 4,                                    // brick count
  };
  bytes b = hand_made(sample_level());
  for (std::size_t at : count_at) {
    bytes bad = b;
    // Together with the 0x7F below, the little-endian count becomes 0x7FFFFFFF, or 2147483647
    // bricks in a file that holds one.
    bad[at] = bad[at + 1] = bad[at + 2] = 0xFF;
    bad[at + 3] = 0x7F;
    level_data l;
    EXPECT_THROW(read_level_bytes(bad.data(), bad.size(), l), trevlani::error);
  }
  // An outline claiming a billion points.
  level_data one;
  one.outlines.push_back({{{1, 2}}});
  bytes o = hand_made(one);
  // Header 28, root version 4, the empty brick vector 8, the outline vector's version and count 8,
  // and three version words 12: the point count starts at byte 60.
  std::size_t points_at = 28 + 4 + 8 + 8 + 12;
  // Confirms the offset by finding the count of 1 there, so a change of layout stops the test
  // instead of damaging some other field.
  ASSERT_EQ(o[points_at], 1);
  // Setting the top byte turns the count 1 into 0x40000001, or 1073741825.
  o[points_at + 3] = 0x40;
  level_data l;
  EXPECT_THROW(read_level_bytes(o.data(), o.size(), l), trevlani::error);
}
