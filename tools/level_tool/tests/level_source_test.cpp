// The level source language: what it means, its errors, and that the tool's
// files read back equal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "game/level/level_reader.h"
#include "game/level/level_writer.h"
#include "tools/level_tool/level_source.h"

using namespace krel;
namespace fs = std::filesystem;

namespace {

// Touches each kind of block and leaves some keys out to show their defaults: the brick has no
// texture and the surrounding no scale. In this raw string the backslashes reach the parser as
// they stand, so it is the parser that undoes the escapes in the effect name.
const char* k_sample = R"(# a small level
brick "stone"            # class name
  position 0 0 10
  yaw 90
  scale 2
  box_position 0 0.5 0
  box_scale 1 0.5 1
  box -1 0 -1  1 1 1
  mesh "brick/stone"
  material "brick.stone"
  repeat 3 2 0 0
  repeat 2 0 0 1.5
end

outline
  point -10 0
  point 10 0
  point 10 30
end
outline
end

surrounding 4
  position 1 2 3
  rotation 0 0 0 1
  effect "fire \"big\" \\ hot"
end
)";

// What a transform is expected to be where the source is silent: no turn and a scale of 1, not
// zeros.
level_transform identity() {
  level_transform t;
  t.rotation = {0, 0, 0, 1};
  t.scale = {1, 1, 1};
  return t;
}

}  // namespace

TEST(level_source, sample_means_what_it_says) {
  level_data l = level_source::parse(k_sample, "sample");
  // Repeats multiply: 3 along x times 2 along z.
  ASSERT_EQ(l.bricks.size(), 6u);
  const level_brick& b = l.bricks[0];
  EXPECT_EQ(b.class_name, L"stone");
  EXPECT_EQ(b.placement.position, (level_vec3{0, 0, 10}));
  // Yaw is in degrees about y: 90 gives sin 45 and cos 45 for y and w, both 0.7071.
  EXPECT_FLOAT_EQ(b.placement.rotation.y, 0.70710678f);
  EXPECT_FLOAT_EQ(b.placement.rotation.w, 0.70710678f);
  // The single number in the source applies to all three axes.
  EXPECT_EQ(b.placement.scale, (level_vec3{2, 2, 2}));
  EXPECT_EQ(b.box_transform.position, (level_vec3{0, 0.5f, 0}));
  EXPECT_EQ(b.box_transform.rotation, (level_quaternion{0, 0, 0, 1}));
  EXPECT_EQ(b.box_transform.scale, (level_vec3{1, 0.5f, 1}));
  EXPECT_EQ(b.box, (level_vec3_pair{{-1, 0, -1}, {1, 1, 1}}));
  EXPECT_EQ(b.mesh, L"brick/stone");
  EXPECT_EQ(b.texture, L"");
  // The first repeat runs fastest.
  EXPECT_EQ(l.bricks[2].placement.position, (level_vec3{4, 0, 10}));
  // Brick i + 3j stands at x = 2i, z = 10 + 1.5j, so index 3 is i = 0, j = 1 and index 5 is i = 2,
  // j = 1.
  EXPECT_EQ(l.bricks[3].placement.position, (level_vec3{0, 0, 11.5f}));
  EXPECT_EQ(l.bricks[5].placement.position, (level_vec3{4, 0, 11.5f}));

  ASSERT_EQ(l.outlines.size(), 2u);
  EXPECT_EQ(l.outlines[0].points, (std::vector<level_vec2>{{-10, 0}, {10, 0}, {10, 30}}));
  // An outline without points is kept as an empty entry, not dropped.
  EXPECT_TRUE(l.outlines[1].points.empty());

  ASSERT_EQ(l.surroundings.size(), 1u);
  EXPECT_EQ(l.surroundings[0].kind, 4);
  level_transform t = identity();
  t.position = {1, 2, 3};
  EXPECT_EQ(l.surroundings[0].transform, t);
  EXPECT_EQ(l.surroundings[0].effect, L"fire \"big\" \\ hot");
}

TEST(level_source, text_outside_latin) {
  level_data l = level_source::parse(
      "brick \"\xD0\xBA\xD0\xB8\xD1\x80\" \n box 0 0 0 1 1 1\n mesh \"\xF0\x9F\x8C\xB2\\u{41}\\u{d800}\\u{1F600}\"\nend\n",
      "t");
  EXPECT_EQ(l.bricks[0].class_name, L"\x043A\x0438\x0440");
  // The literal is split before A because a hex escape would otherwise take the A as one more
  // digit.
  EXPECT_EQ(l.bricks[0].mesh, std::wstring(L"\xD83C\xDF32" L"A") + wchar_t(0xD800) + L"\xD83D\xDE00");
}

TEST(level_source, format_parses_back_to_the_same_level) {
  level_data l = level_source::parse(k_sample, "sample");
  // The awkward cases for writing text: a letter outside ASCII, half a surrogate pair, a whole
  // pair, and the quote, backslash and newline that would end or break a quoted string if written
  // plainly.
  l.bricks[1].class_name = std::wstring(L"\x0416") + wchar_t(0xDC00) + L"\xD83D\xDE00\"\\\n";
  // Negative zero, a value below the smallest normal float and one close to the largest; with 0.1f
  // below, they come back equal only if enough digits are written.
  l.bricks[1].placement.position = {-0.0f, 1e-38f, 3.4e38f};
  l.bricks[1].box.minimum.x = 0.1f;
  l.surroundings[0].kind = -7;
  level_data back = level_source::parse(level_source::format(l), "formatted");
  EXPECT_EQ(back, l);
  // The comparison above cannot show this, since -0.0f == 0.0f.
  EXPECT_TRUE(std::signbit(back.bricks[1].placement.position.x));
}

// Messages start with the source's name and a line counted from 1. Faults of a whole block, a
// missing end or box, carry the line that opens it; the others carry the line they stand on.
TEST(level_source, errors_name_the_line) {
  struct row {
    const char* text;
    const char* message;
  };
  // Some rows sit on a boundary: 110000 is one past the last code point, C3 needs a continuation
  // byte and 28 is not one, and nan is refused though C's own number parsing accepts it. Yaw and
  // rotation fill the same value, so giving both counts as giving it twice.
  const row rows[] = {
      {"brick \"a\"\n box 0 0 0 1 1 1\n colour 1\nend\n", "t:3: unknown key 'colour' in a brick"},
      {"brick \"a\"\n box 0 0 0 1 1 1\n", "t:1: block has no 'end'"},
      {"outline\n point 1 x\nend\n", "t:2: 'x' is not a number"},
      {"outline\n point 1\nend\n", "t:2: 'point' takes 2 value(s)"},
      {"brick \"a\"\nend\n", "t:1: brick has no 'box'"},
      {"brick \"a\"\n box 0 0 0 1 1 1\n yaw 3\n rotation 0 0 0 1\nend\n", "t:4: 'rotation' given twice"},
      {"brick a\n", "t:1: 'brick' takes a quoted name"},
      {"\n\nlevel 3\n", "t:3: expected 'brick', 'outline' or 'surrounding', found 'level'"},
      {"brick \"a\n", "t:1: string not closed"},
      {"brick \"\xC3\x28\"\n", "t:1: text is not valid UTF-8"},
      {"brick \"\\q\"\n", "t:1: unknown escape \\q"},
      {"brick \"\\u{110000}\"\n", "t:1: bad \\u{...} escape"},
      {"surrounding 2.5\nend\n", "t:1: '2.5' is not a whole number"},
      {"outline\n point nan 1\nend\n", "t:2: 'nan' is not a number"},
      {"brick \"a\"\n box 0 0 0 1 1 1\n repeat 0 1 0 0\nend\n", "t:3: repeat count must be 1..1000"},
  };
  for (const row& r : rows) {
    try {
      level_source::parse(r.text, "t");
      // Reached only if the parser accepted the text. An exception of another type is not caught
      // here and fails the test by itself.
      ADD_FAILURE() << r.message << ": accepted";
    } catch (const level_source::parse_error& e) {
      EXPECT_EQ(std::string(e.what()), r.message);
    }
  }
}

// The tool end to end: its file loads back equal to the source, and dump
// gives source that builds the same file again.
TEST(level_tool, build_and_dump) {
  // The process id keeps test runs going on at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("zentavik_level_tool_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // the tool is started.
    std::ofstream(dir / "a.lsrc") << k_sample;
  }
  std::string tool = LEVEL_TOOL_PATH;
  ASSERT_EQ(std::system((tool + " build " + (dir / "a.lsrc").string() + " " + (dir / "a.lev").string()).c_str()), 0);
  std::ifstream in(dir / "a.lev", std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  level_data l;
  read_level_bytes(bytes.data(), bytes.size(), l);
  EXPECT_EQ(l, level_source::parse(k_sample, "sample"));

  ASSERT_EQ(std::system((tool + " dump " + (dir / "a.lev").string() + " > " + (dir / "b.lsrc").string()).c_str()), 0);
  ASSERT_EQ(std::system((tool + " build " + (dir / "b.lsrc").string() + " " + (dir / "b.lev").string()).c_str()), 0);
  std::ifstream in2(dir / "b.lev", std::ios::binary);
  std::vector<char> again((std::istreambuf_iterator<char>(in2)), {});
  // Comparing bytes is stricter than comparing levels: it also covers details of the encoding that
  // reading back would hide.
  EXPECT_EQ(again, bytes);

  // A source with an error writes nothing.
  {
    std::ofstream(dir / "bad.lsrc") << "brick \"x\"\n";
  }
  EXPECT_NE(std::system((tool + " build " + (dir / "bad.lsrc").string() + " " + (dir / "bad.lev").string() +
                         " 2>/dev/null").c_str()),
            0);
  EXPECT_FALSE(fs::exists(dir / "bad.lev"));
  fs::remove_all(dir);
}

// The fuzzing seed was made from this source; the writer still makes it.
TEST(level_tool, seed_file_matches_its_source) {
  std::ifstream src(std::string(KREL_TEST_DATA_DIR) + "/field.lsrc");
  std::string text((std::istreambuf_iterator<char>(src)), {});
  std::ifstream seed(std::string(KREL_SOURCE_DIR) + "/fuzz/corpus/level_reader/field.lev", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(seed)), {});
  // A file that failed to open reads as empty text; stopping here points at the path instead of at
  // a mismatch in bytes.
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(encode_level(level_source::parse(text, "field.lsrc")), bytes);
}
