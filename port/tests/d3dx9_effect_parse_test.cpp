// Effect-language front end: the preprocessor (macros, conditions, nested
// includes, errors with file and line) and the parser (parameters, samplers,
// shader blocks, techniques and their state values).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "port/src/d3dx9/effect/effect_desc.h"

using namespace port::d3dx::fx;

namespace {

// Files by name; local includes resolve against the folder of the including
// file, found through its data pointer.
struct fake_includes : include_source {
  // Keyed by full path, such as "lib/inner.fxh". The map owns the text handed out by open, so an
  // entry must stay unchanged while a compile is using it.
  std::map<std::string, std::string> files;
  // Maps the text pointer of an opened file to that file's folder, with its trailing slash.
  std::map<const void*, std::string> folder_of;
  // Every path asked for, including those that were not found.
  std::vector<std::string> opened;
  int open_count = 0;
  // The parent pointer is the text of the including file. Once "lib/common.fxh" has been opened,
  // its pointer maps to "lib/", so its include of "inner.fxh" looks for "lib/inner.fxh". An
  // unknown parent, as for the main text, gives the empty folder, and system includes go to "sys/"
  // whoever asks.
  bool open(bool system, const std::string& name, const void* parent, const char*& data, std::size_t& size) override {
    std::string folder = system ? "sys/" : (folder_of.count(parent) ? folder_of[parent] : "");
    auto it = files.find(folder + name);
    opened.push_back(folder + name);
    if (it == files.end()) return false;
    data = it->second.data();
    size = it->second.size();
    std::string path = folder + name;
    // With no slash in the path, rfind gives npos and adding 1 wraps it to 0, so the folder is
    // empty.
    folder_of[data] = path.substr(0, path.rfind('/') + 1);
    ++open_count;
    return true;
  }
  void close(const char*) override { --open_count; }
};

// Runs both stages, preprocessing and then parsing, and stops at the first that fails with the
// message in err. The text is named "main.fx" in messages, and macros are defined before its first
// line.
bool compile(const std::string& text, effect_desc& d, std::string& err, include_source* inc = nullptr,
             std::vector<macro> macros = {}) {
  pp_result pp;
  if (!preprocess(text.data(), text.size(), "main.fx", macros, inc, pp, err)) return false;
  return parse_effect(std::move(pp), d, err);
}

}  // namespace

// With SKIN_MATRIX_ARRAY_SIZE at 30 the first branch is taken, so the #elif must be passed over
// even though COUNT == 3 is true as well. COUNT is defined, which drops the #ifndef block, leaving
// bones, weights and n.
TEST(d3dx9_effect_parse, macros_and_conditions) {
  const std::string text =
      "#define COUNT 3\n"
      "#if defined(SKIN_MATRIX_ARRAY_SIZE) && SKIN_MATRIX_ARRAY_SIZE > 10\n"
      "float4x4 bones[SKIN_MATRIX_ARRAY_SIZE];\n"
      "#elif COUNT == 3\n"
      "float wrong;\n"
      "#else\n"
      "float wrong2;\n"
      "#endif\n"
      "#ifndef COUNT\n"
      "float absent;\n"
      "#endif\n"
      "float weights[COUNT] = {1, 2, 3}; /* a comment\n spanning lines */ int n = COUNT;\n";
  effect_desc d;
  std::string err;
  ASSERT_TRUE(compile(text, d, err, nullptr, {{"SKIN_MATRIX_ARRAY_SIZE", "30"}})) << err;
  ASSERT_EQ(d.parameters.size(), 3u);
  EXPECT_EQ(d.parameters[0].name, "bones");
  EXPECT_EQ(d.parameters[0].elements, 30);
  EXPECT_EQ(d.parameters[1].value, (std::vector<float>{1, 2, 3}));
  // An int parameter's default is held as a float too; its type is what tells them apart.
  EXPECT_EQ(d.parameters[2].value[0], 3.f);
  EXPECT_EQ(d.parameters[2].type, base_type::int_);
  ASSERT_EQ(d.source.macros.size(), 2u);  // visible to the GLSL as well
  // Macros passed in by the caller come before those the text defines.
  EXPECT_EQ(d.source.macros[0].name, "SKIN_MATRIX_ARRAY_SIZE");
}

// Conditions are computed in 64-bit two's complement. The largest value plus 1 becomes the
// smallest, and 3037000500 squared is just above 2^63, so it turns negative. The smallest value
// divided by -1 has no representable result, and a plain C++ division or remainder there is
// undefined and traps on some processors; the expected results are the smallest value again and a
// remainder of 0.
TEST(d3dx9_effect_parse, if_arithmetic_wraps_around_instead_of_overflowing) {
  struct row {
    const char* condition;
    bool taken;
  };
  const row rows[] = {
      {"9223372036854775807 + 1 < 0", true},
      {"-9223372036854775807 - 2 > 0", true},
      {"3037000500 * 3037000500 < 0", true},
      {"(-9223372036854775807 - 1) / -1 < 0", true},
      {"(-9223372036854775807 - 1) % -1 == 0", true},
      {"-(-9223372036854775807 - 1) < 0", true},
      {"7 / -1 == -7", true},
  };
  for (const row& r : rows) {
    effect_desc d;
    std::string err;
    // The two branches declare different names, so the one parameter that survives shows which way
    // the condition went.
    const std::string text = std::string("#if ") + r.condition + "\nfloat taken;\n#else\nfloat not_taken;\n#endif\n";
    ASSERT_TRUE(compile(text, d, err)) << r.condition << ": " << err;
    ASSERT_EQ(d.parameters.size(), 1u);
    EXPECT_EQ(d.parameters[0].name, r.taken ? "taken" : "not_taken") << r.condition;
  }
}

TEST(d3dx9_effect_parse, include_nested_two_deep_resolves_relative_to_the_includer) {
  fake_includes inc;
  inc.files["lib/common.fxh"] = "#include \"inner.fxh\"\nfloat from_common;\n";
  inc.files["lib/inner.fxh"] = "#include <sys.fxh>\nfloat from_inner;\n";
  inc.files["sys/sys.fxh"] = "float from_system;\n";
  effect_desc d;
  std::string err;
  ASSERT_TRUE(compile("#include \"lib/common.fxh\"\nfloat from_main;\n", d, err, &inc)) << err;
  // An include is expanded where it stands, so the deepest file's declaration comes first:
  // from_system, from_inner, from_common, from_main.
  ASSERT_EQ(d.parameters.size(), 4u);
  EXPECT_EQ(d.parameters[0].name, "from_system");
  EXPECT_EQ(d.parameters[3].name, "from_main");
  EXPECT_EQ(inc.open_count, 0);  // every open was closed
  EXPECT_EQ(d.source.where(3), "inner.fxh(2)");  // named as the include line writes it

  // A missing include fails the compile and names the file.
  inc.files.erase("lib/inner.fxh");
  EXPECT_FALSE(compile("float a;\n#include \"lib/common.fxh\"\n", d, err, &inc));
  EXPECT_NE(err.find("lib/common.fxh(1): error"), std::string::npos) << err;
  EXPECT_NE(err.find("inner.fxh"), std::string::npos) << err;
  EXPECT_EQ(inc.open_count, 0);
}

TEST(d3dx9_effect_parse, parameters_samplers_shaders_and_passes) {
  const std::string text = R"(
shared float4x4 matrix_view;
float4 screen_params : register(c0);
int blend_op = 1;
bool flag = true;
float4 colour = float4(1, 0.5, 0, 1);
texture tex_0;
sampler2D s0 = sampler_state { Texture = <tex_0>; MinFilter = Linear; AddressU = Clamp; };
glsl { float helper(float x) { return x * 2.0; } }
vertex_shader vs_a { void main() { gl_Position = vec4(0.0); } }
pixel_shader ps_a { out vec4 colour_out; void main() { colour_out = vec4(1.0); } }
technique first {
  pass p0 {
    ZEnable = true; CullMode = CCW; TextureFactor = 0xffc03030;
    ColorOp[0] = SelectArg1; ColorArg1[0] = TFactor; AlphaArg1[1] = Texture | Complement;
    SrcBlend = select(<blend_op>, Zero, One, SrcAlpha);
    AlphaBlendEnable = <flag>;
    FogStart = 0.5;
    Texture[1] = <tex_0>;
    VertexShader = vs_a; PixelShader = null;
  }
  pass p1 { }
}
technique second { }
)";
  // Parameters, shaders and states keep their source order, which the indices below rely on: tex_0
  // is parameter 5 and s0 is 6, while ZEnable is state 0 and PixelShader state 11.
  effect_desc d;
  std::string err;
  ASSERT_TRUE(compile(text, d, err)) << err;
  EXPECT_TRUE(d.parameters[0].shared);
  EXPECT_EQ(d.parameters[0].rows, 4);
  EXPECT_EQ(d.parameters[1].vs_register, 0);
  EXPECT_EQ(d.parameters[4].value, (std::vector<float>{1, 0.5f, 0, 1}));
  const auto& s0 = d.parameters[6];
  EXPECT_EQ(s0.sampler_texture, "tex_0");
  ASSERT_EQ(s0.sampler_states.size(), 2u);
  // State names and values are stored as Direct3D 9's own numbers: D3DSAMP_MINFILTER is 6 and
  // D3DTEXF_LINEAR is 2.
  EXPECT_EQ(s0.sampler_states[0].state, 6u);
  EXPECT_EQ(s0.sampler_states[0].value.bits, 2u);
  ASSERT_EQ(d.shaders.size(), 2u);
  EXPECT_NE(d.shaders[0].body.find("gl_Position"), std::string::npos);
  // A glsl block is kept apart from the two shader blocks, in the common text.
  EXPECT_NE(d.common.find("helper"), std::string::npos);
  ASSERT_EQ(d.techniques.size(), 2u);
  EXPECT_EQ(d.techniques[1].passes.size(), 0u);
  const auto& st = d.techniques[0].passes[0].states;
  ASSERT_EQ(st.size(), 12u);
  EXPECT_EQ(st[0].state, 7u);
  EXPECT_EQ(st[0].value.bits, 1u);
  EXPECT_EQ(st[1].value.bits, 3u);
  EXPECT_EQ(st[2].value.bits, 0xffc03030u);
  EXPECT_EQ(st[3].target, state_target::texture_stage);
  EXPECT_EQ(st[3].value.bits, 2u);
  EXPECT_EQ(st[4].value.bits, 3u);
  EXPECT_EQ(st[5].index, 1u);
  // Flags joined with | are merged into one word: D3DTA_TEXTURE (2) with D3DTA_COMPLEMENT (0x10)
  // gives 0x12.
  EXPECT_EQ(st[5].value.bits, 0x12u);
  // A select keeps all its options, because the parameter's value isn't fixed at parse time. The
  // third, SrcAlpha, is D3DBLEND_SRCALPHA, 5.
  EXPECT_EQ(st[6].value.kind, state_value::choice);
  ASSERT_EQ(st[6].value.options.size(), 3u);
  EXPECT_EQ(st[6].value.options[2].bits, 5u);
  EXPECT_EQ(st[7].value.kind, state_value::parameter);
  float half = 0.5f;
  std::uint32_t bits;
  std::memcpy(&bits, &half, 4);
  // Float states are stored as the bit pattern of the float, the form in which SetRenderState
  // takes them in a DWORD.
  EXPECT_EQ(st[8].value.bits, bits);
  EXPECT_EQ(st[9].target, state_target::texture);
  // An index into d.shaders, where vs_a is the first; a null shader has the kind none instead.
  EXPECT_EQ(st[10].value.shader_index, 0);
  EXPECT_EQ(st[11].value.kind, state_value::none);
}

TEST(d3dx9_effect_parse, errors_name_file_and_line) {
  struct bad {
    const char* text;
    const char* where;
    const char* what;
  };
  // Each text must fail with "where: error" and a message containing what. An unclosed #if is
  // reported at the line that opens it, not at the end of the text. In the range cases, 4294967296
  // is 2^32, one more than a 32-bit word can hold, and 1e39 is beyond the largest float, about
  // 3.4e38.
  const bad cases[] = {
      {"float a;\nfloat b = ;\n", "main.fx(2)", "number"},
      {"technique t { pass p { NoSuchState = 1; } }", "main.fx(1)", "NoSuchState"},
      {"technique t {\n pass p {\n CullMode = Sideways; } }", "main.fx(3)", "Sideways"},
      {"technique t { pass p { VertexShader = missing; } }", "main.fx(1)", "missing"},
      {"float f;\ntechnique t { pass p { SrcBlend = select(<f>, One, Zero); } }", "main.fx(2)", "int"},
      {"\n\nfloat4 v = {1, 2};", "main.fx(3)", "4 values"},
      {"float a;\nfloat a;", "main.fx(2)", "twice"},
      {"#if 1\nfloat a;\n", "main.fx(1)", "#endif"},
      {"#define F(x) x\n", "main.fx(1)", "function-like"},
      {"\n#error stop here\n", "main.fx(2)", "stop here"},
      {"vertex_shader v { void main() {\n", "main.fx(1)", "closing"},
      {"float4 s : register(s0);", "main.fx(1)", "sampler"},
      {"technique t { pass p { ZEnable = true }", "main.fx(1)", "';'"},
      {"#include \"x.fxh\"\n", "main.fx(1)", "include handler"},
      // A state value is one 32-bit word.
      {"technique t { pass p {\n AlphaRef = 1e94; } }", "main.fx(2)", "out of range"},
      {"technique t { pass p { AlphaRef = 4294967296; } }", "main.fx(1)", "out of range"},
      {"technique t { pass p { PointSize = 1e39; } }", "main.fx(1)", "out of range"},
  };
  for (const auto& c : cases) {
    effect_desc d;
    std::string err;
    EXPECT_FALSE(compile(c.text, d, err)) << c.text;
    EXPECT_NE(err.find(std::string(c.where) + ": error"), std::string::npos) << c.text << " -> " << err;
    // Without this check a text could pass by failing on the right line for some other reason.
    EXPECT_NE(err.find(c.what), std::string::npos) << c.text << " -> " << err;
  }
}

TEST(d3dx9_effect_parse, doubling_macros_fail_as_too_large) {
  // Each macro is its successor twice: 2^40 copies if nothing stopped it.
  std::string text;
  // M0 becomes M1 M1, then four of M2, and so on. M40 has no definition, so the chain itself does
  // end and a guard against recursion alone would not stop it.
  for (int i = 0; i < 40; ++i)
    text += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + " M" + std::to_string(i + 1) + "\n";
  text += "float a = M0;\n";
  effect_desc d;
  std::string err;
  EXPECT_FALSE(compile(text, d, err));
  EXPECT_NE(err.find("main.fx(41): error: macro expansion too large"), std::string::npos) << err;
}
