// The text .x reader: a skinned, animated file read whole, and malformed files
// failing with a message instead of crashing or hanging.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "port/src/d3dx9/xfile/xfile.h"

using namespace port::d3dx::xfile;

namespace {
// A file that cannot be opened yields an empty string, which the caller has to check for. Binary
// mode keeps the bytes as they are on disk.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

// The expected values mirror what skinned_quad.x holds. Size checks use ASSERT where indexing
// depends on them, so a short list ends the test before it is read past its end.
TEST(d3dx9_xfile, reads_frames_mesh_materials_skin_and_animation) {
  std::string text = read_file(KREL_TEST_DATA_DIR "/d3dx9/skinned_quad.x");
  ASSERT_FALSE(text.empty());
  scene s;
  std::string err;
  ASSERT_TRUE(load_scene(text.data(), text.size(), s, err)) << err;
  EXPECT_EQ(s.ticks_per_second, 30u);
  ASSERT_EQ(s.frames.size(), 1u);
  const frame& root = s.frames[0];
  EXPECT_EQ(root.name, "root");
  // The matrix is 16 floats row by row with the translation in elements 12 to 14, so 13 is the y
  // offset.
  EXPECT_FLOAT_EQ(root.transform[13], 2.0f);
  ASSERT_EQ(root.children.size(), 2u);
  EXPECT_EQ(root.children[0].children[0].name, "bone_b");
  EXPECT_FLOAT_EQ(root.children[0].children[0].transform[12], 1.0f);
  ASSERT_EQ(root.children[1].meshes.size(), 1u);
  const mesh& m = root.children[1].meshes[0];
  EXPECT_EQ(m.positions.size(), 4u);
  ASSERT_EQ(m.faces.size(), 1u);
  EXPECT_EQ(m.faces[0].size(), 4u);
  ASSERT_EQ(m.normals.size(), 1u);
  EXPECT_FLOAT_EQ(m.normals[0][2], -1.0f);
  ASSERT_EQ(m.texcoords.size(), 4u);
  EXPECT_FLOAT_EQ(m.texcoords[0][1], 1.0f);
  ASSERT_EQ(m.materials.size(), 2u);
  EXPECT_EQ(m.materials[0].name, "red");
  EXPECT_FLOAT_EQ(m.materials[0].power, 8.0f);
  EXPECT_EQ(m.materials[1].texture, "blue.png");
  // One entry per face: the quad uses material 1, the textured one, and not "red".
  EXPECT_EQ(m.face_materials, std::vector<std::uint32_t>{1});
  EXPECT_TRUE(m.has_skin_header);
  EXPECT_EQ(m.bone_count, 2u);
  ASSERT_EQ(m.skin.size(), 2u);
  EXPECT_EQ(m.skin[1].frame, "bone_b");
  EXPECT_EQ(m.skin[1].vertices, (std::vector<std::uint32_t>{1, 2}));
  // The offset matrix undoes the x translation of 1 that bone_b's own frame carries.
  EXPECT_FLOAT_EQ(m.skin[1].offset[12], -1.0f);
  ASSERT_EQ(s.animation_sets.size(), 1u);
  const animation& a = s.animation_sets[0].animations.at(0);
  EXPECT_EQ(a.frame, "bone_b");
  EXPECT_FALSE(a.open);
  ASSERT_EQ(a.keys.size(), 2u);
  EXPECT_EQ(a.keys[0].type, 0u);
  // At 30 ticks per second, the keys at 0 and 30 lie one second apart.
  EXPECT_EQ(a.keys[0].times, (std::vector<std::uint32_t>{0, 30}));
  // 0.707107 is the sine of 45 degrees, the half angle of a quarter turn in a quaternion.
  EXPECT_NEAR(a.keys[0].values[1][3], 0.707107f, 1e-6);
  EXPECT_EQ(a.keys[1].type, 2u);
  EXPECT_FLOAT_EQ(a.keys[1].values[1][1], 0.5f);
}

TEST(d3dx9_xfile, malformed_files_fail_with_a_message) {
  // Sixteen header characters: version 03.02, text encoding, 32-bit floats.
  const std::string h = "xof 0302txt 0032\n";
  const char* cases[] = {
      "",
      "xof 0302bin 0032\n",
      "xof 0302tzip0032\n",
      "xof 0999txt 0032\n",
      "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }",
      "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,7;; }",             // index out of range
      "Mesh m { 4000000000; 0;0;0;; 0; }",                               // count beyond the data
      "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;; }",               // two-corner polygon
      "Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;",               // unterminated
      "Frame f { FrameTransformMatrix { 1;2;3; } }",                    // short matrix
      "Frame f { Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0; { nowhere } } } }",
      "AnimationSet s { Animation { { b } AnimationKey { 0; 1; 0; 3; 1,0,0;; } } }",  // rotation with 3 values
      "AnimationSet s { Animation { AnimationKey { 9; 1; 0; 3; 1,0,0;; } } }",
      "Frame f { \"unterminated }",
      "template T { <1234",
      "Frame f { @ }",
      "Mesh m { 1e999; }",
  };
  for (const char* body : cases) {
    // Only bodies that are empty or bring their own "xof" header go in unchanged. The rest get the
    // valid header, so that it is the body which fails.
    std::string text = std::string(body).rfind("xof", 0) == 0 || !*body ? body : h + body;
    scene s;
    // A fresh message for each case, so that text left by an earlier one cannot satisfy the check.
    std::string err;
    EXPECT_FALSE(load_scene(text.data(), text.size(), s, err)) << body;
    EXPECT_FALSE(err.empty()) << body;
  }
  // Deep nesting is refused rather than recursed into without bound.
  std::string deep = h;
  // Ten thousand open blocks with none closed; the call has to return with an error and not run
  // out of stack.
  for (int i = 0; i < 10000; ++i) deep += "Frame {";
  scene s;
  std::string err;
  EXPECT_FALSE(load_scene(deep.data(), deep.size(), s, err));
}
