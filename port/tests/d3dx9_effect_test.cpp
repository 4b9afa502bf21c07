// Effects on the device: states applied and restored, shared parameters,
// includes through the handler, compile errors, technique choice, drawing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "d3dx9_gpu_fixture.h"

using d3dx9_test::gpu;

namespace {

// Adds a compile helper to the device fixture, so that a test can go from effect text to a usable
// effect in one call.
struct d3dx9_effect : gpu {
  // Returns null when compilation fails, otherwise an effect the caller must release. If errors is
  // given it is always overwritten, with the compiler's text or with an empty string, so one
  // string can serve several calls. The message buffer is released on both paths.
  ID3DXEffect* compile(const std::string& text, std::string* errors = nullptr, ID3DXEffectPool* pool = nullptr,
                       ID3DXInclude* include = nullptr, const D3DXMACRO* macros = nullptr) {
    ID3DXEffect* e = nullptr;
    ID3DXBuffer* err = nullptr;
    HRESULT hr = D3DXCreateEffect(device, text.data(), UINT(text.size()), macros, include, D3DXFX_NOT_CLONEABLE,
                                  pool, &e, &err);
    if (errors) *errors = err ? static_cast<const char*>(err->GetBufferPointer()) : "";
    if (err) err->Release();
    if (FAILED(hr)) return nullptr;
    return e;
  }
};

// Serves includes from memory. The kind of include is ignored, so angle brackets and quotes
// resolve alike.
struct map_include : ID3DXInclude {
  std::map<std::string, std::string> files;
  // Folder of each opened file, keyed by the data pointer that comes back as the parent of its own
  // includes.
  std::map<LPCVOID, std::string> folder_of;
  // Opens less closes; zero after a compile means the two were paired.
  int open_now = 0;
  // Looks the name up relative to the including file: with "lib/a.fxh" as parent, "b.fxh" becomes
  // "lib/b.fxh". The main text has no entry, so its includes start from the empty folder. The data
  // still belongs to the files map, which is why Close has nothing to free.
  HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR name, LPCVOID parent, LPCVOID* data, UINT* bytes) override {
    std::string folder = folder_of.count(parent) ? folder_of[parent] : "";
    auto it = files.find(folder + name);
    if (it == files.end()) return D3DERR_NOTFOUND;
    *data = it->second.data();
    *bytes = UINT(it->second.size());
    std::string path = folder + name;
    folder_of[*data] = path.substr(0, path.rfind('/') + 1);
    ++open_now;
    return S_OK;
  }
  HRESULT Close(LPCVOID) override {
    --open_now;
    return S_OK;
  }
};

// Order matters here: shaded must stay first and empty last, because the technique search test
// expects the first valid technique to be shaded and nothing valid after empty.
const char* flat_colour = R"(
float4 colour = {0, 1, 0, 1};
int mode = 0;
vertex_shader vs { void main() { gl_Position = krel_in_position; } }
pixel_shader ps { void main() { krel_frag_color = colour; } }
technique shaded {
  pass p0 {
    CullMode = None; ZEnable = false;
    AlphaBlendEnable = select(<mode>, false, true);
    VertexShader = vs; PixelShader = ps;
  }
}
technique fixed_red {
  pass p0 {
    CullMode = None; ZEnable = false; Lighting = false;
    TextureFactor = 0xffc03030;
    ColorOp[0] = SelectArg1; ColorArg1[0] = TFactor;
    AlphaOp[0] = SelectArg1; AlphaArg1[0] = TFactor;
    ColorOp[1] = Disable; AlphaOp[1] = Disable;
    VertexShader = null; PixelShader = null;
  }
}
technique empty { }
)";

}  // namespace

TEST_F(d3dx9_effect, pass_states_are_applied_and_restored_after_end) {
  ID3DXEffect* e = compile(flat_colour);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->SetTechnique("fixed_red"), S_OK);
  // The three values set here differ from what fixed_red sets, so the checks can tell the pass's
  // states from the caller's, both inside the pass and after End.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  UINT passes = 0;
  ASSERT_EQ(e->Begin(&passes, 0), S_OK);
  EXPECT_EQ(passes, 1u);
  ASSERT_EQ(e->BeginPass(0), S_OK);
  DWORD v = 0;
  device->GetRenderState(D3DRS_CULLMODE, &v);
  EXPECT_EQ(v, DWORD(D3DCULL_NONE));
  device->GetRenderState(D3DRS_TEXTUREFACTOR, &v);
  EXPECT_EQ(v, 0xffc03030u);
  device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, DWORD(D3DTOP_SELECTARG1));
  EXPECT_EQ(e->EndPass(), S_OK);
  EXPECT_EQ(e->End(), S_OK);
  device->GetRenderState(D3DRS_CULLMODE, &v);
  EXPECT_EQ(v, DWORD(D3DCULL_CW));
  device->GetRenderState(D3DRS_TEXTUREFACTOR, &v);
  EXPECT_EQ(v, 0x12345678u);
  device->GetTextureStageState(0, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, DWORD(D3DTOP_MODULATE));
  // Back to the Direct3D 9 defaults for culling and the stage 0 colour operation, since End
  // restored the values this test had chosen.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  e->Release();
}

TEST_F(d3dx9_effect, fixed_function_and_shader_passes_draw_their_colours) {
  ID3DXEffect* e = compile(flat_colour);
  ASSERT_NE(e, nullptr);
  // fixed_red shows its TextureFactor through the fixed pipeline with both shaders null; shaded
  // shows the default of colour, {0, 1, 0, 1}, which is opaque green.
  struct {
    const char* technique;
    D3DCOLOR expect;
  } cases[] = {{"fixed_red", 0xFFC03030u}, {"shaded", 0xFF00FF00u}};
  for (auto& c : cases) {
    clear(0xFF000000u);
    device->BeginScene();
    // The technique is chosen before Begin, which reports that technique's pass count.
    e->SetTechnique(c.technique);
    UINT passes = 0;
    e->Begin(&passes, 0);
    for (UINT p = 0; p < passes; ++p) {
      e->BeginPass(p);
      draw_full_quad();
      e->EndPass();
    }
    e->End();
    device->EndScene();
    EXPECT_EQ(pixel(size / 2, size / 2), c.expect) << c.technique;
  }
  // A parameter set between passes reaches the shader through CommitChanges.
  clear(0xFF000000u);
  device->BeginScene();
  e->SetTechnique("shaded");
  // The pass count may be null when the caller knows there is a pass 0.
  e->Begin(nullptr, 0);
  e->BeginPass(0);
  D3DXVECTOR4 blue(0, 0, 1, 1);
  e->SetVector("colour", &blue);
  // The pass has already begun, so the new value would miss this draw without the commit.
  e->CommitChanges();
  draw_full_quad();
  e->EndPass();
  e->End();
  device->EndScene();
  EXPECT_EQ(pixel(3, 3), 0xFF0000FFu);
  e->Release();
}

// AlphaBlendEnable is select(<mode>, false, true): mode 0 picks false, 1 picks true, and 5 is past
// the end and picks true as the last option. The effect is compiled once, so the changes must come
// from evaluating the parameter again for each pass.
TEST_F(d3dx9_effect, a_choice_by_int_parameter_is_evaluated_at_begin_pass) {
  ID3DXEffect* e = compile(flat_colour);
  ASSERT_NE(e, nullptr);
  for (int mode : {0, 1, 5}) {
    e->SetInt("mode", mode);
    // With D3DXFX_DONOTSAVESTATE, End does not restore the device's states, hence the reset of
    // alpha blending after the loop.
    e->Begin(nullptr, D3DXFX_DONOTSAVESTATE);
    e->BeginPass(0);
    // Starts at a value that matches neither expected result, so a query that wrote nothing would
    // be noticed.
    DWORD v = 7;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, mode == 0 ? 0u : 1u) << mode;  // out-of-range picks the last choice
    e->EndPass();
    e->End();
  }
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  e->Release();
}

TEST_F(d3dx9_effect, techniques_by_name_validity_and_empty_techniques) {
  // The device's texture stages run from 0 to 7, so ColorOp[9] compiles but makes the technique
  // invalid on the device.
  const std::string text = std::string(flat_colour) + "technique too_many_stages { pass p { ColorOp[9] = Disable; } }";
  ID3DXEffect* e = compile(text);
  ASSERT_NE(e, nullptr);
  D3DXHANDLE first = nullptr;
  // A null handle starts the search at the first technique.
  ASSERT_EQ(e->FindNextValidTechnique(nullptr, &first), S_OK);
  EXPECT_EQ(first, e->GetTechniqueByName("shaded"));
  D3DXHANDLE h = e->GetTechniqueByName("empty");
  ASSERT_NE(h, nullptr);
  D3DXHANDLE next = nullptr;
  EXPECT_EQ(e->FindNextValidTechnique(h, &next), S_FALSE);  // the last one addresses a stage the device lacks
  EXPECT_EQ(next, nullptr);
  EXPECT_EQ(e->GetTechniqueByName("nowhere"), nullptr);
  ASSERT_EQ(e->SetTechnique(h), S_OK);
  EXPECT_EQ(e->GetCurrentTechnique(), h);
  // A nonzero start shows that Begin really writes 0 for a technique without passes. Begin and End
  // still succeed as a pair.
  UINT passes = 9;
  ASSERT_EQ(e->Begin(&passes, 0), S_OK);
  EXPECT_EQ(passes, 0u);
  EXPECT_EQ(e->BeginPass(0), D3DERR_INVALIDCALL);  // nothing to begin
  EXPECT_EQ(e->End(), S_OK);
  // Unknown names are harmless.
  EXPECT_EQ(e->SetFloat("no_such_parameter", 1.0f), D3DERR_INVALIDCALL);
  // The parameter exists but is a float4, so setting a texture on it is refused.
  EXPECT_EQ(e->SetTexture("colour", nullptr), D3DERR_INVALIDCALL);
  e->Release();
}

// Both effects join one pool, so tint is a single value for the two of them, while own, which
// isn't marked shared, stays separate in each.
TEST_F(d3dx9_effect, shared_parameters_hold_one_value_across_a_pool) {
  ID3DXEffectPool* pool = nullptr;
  ASSERT_EQ(D3DXCreateEffectPool(&pool), S_OK);
  const std::string a = "shared float4 tint = {1, 2, 3, 4}; float own = 1; technique t { pass p { } }";
  const std::string b = "shared float4 tint; float own = 2; technique t { pass p { } }";
  // This one is compiled first and brings the default for tint; the second declares it without a
  // default and must see {1, 2, 3, 4}.
  ID3DXEffect* ea = compile(a, nullptr, pool);
  ID3DXEffect* eb = compile(b, nullptr, pool);
  ASSERT_NE(ea, nullptr);
  ASSERT_NE(eb, nullptr);
  D3DXVECTOR4 v;
  eb->GetVector("tint", &v);
  EXPECT_EQ(v.y, 2.0f);  // the first declaration's default
  D3DXVECTOR4 w(9, 8, 7, 6);
  ea->SetVector("tint", &w);
  eb->GetVector("tint", &v);
  EXPECT_EQ(v.x, 9.0f);
  ea->SetFloat("own", 5);
  float f = 0;
  eb->GetFloat("own", &f);
  // Still its own default of 2, although the other effect's own was set to 5.
  EXPECT_EQ(f, 2.0f);
  std::string err;
  // The pool already holds tint as a float4, so declaring it as a float must fail the compile and
  // name the parameter.
  EXPECT_EQ(compile("shared float tint; technique t { }", &err, pool), nullptr);
  EXPECT_NE(err.find("tint"), std::string::npos);
  ea->Release();
  eb->Release();
  pool->Release();
}

// b.fxh is found only if the handler receives a.fxh's data as the parent, because the map has it
// under "lib/".
TEST_F(d3dx9_effect, includes_nest_through_the_handler_and_a_missing_one_fails) {
  map_include inc;
  inc.files["lib/a.fxh"] = "#include \"b.fxh\"\nfloat from_a;\n";
  inc.files["lib/b.fxh"] = "float from_b = 3;\n";
  ID3DXEffect* e = compile("#include \"lib/a.fxh\"\ntechnique t { pass p { } }", nullptr, nullptr, &inc);
  ASSERT_NE(e, nullptr);
  float f = 0;
  EXPECT_EQ(e->GetFloat("from_b", &f), S_OK);
  EXPECT_EQ(f, 3.0f);
  // Both files were opened, and both must be closed by the time the compile returns.
  EXPECT_EQ(inc.open_now, 0);
  e->Release();
  std::string err;
  EXPECT_EQ(compile("\n#include \"lib/missing.fxh\"\n", &err, nullptr, &inc), nullptr);
  EXPECT_NE(err.find("memory(2): error"), std::string::npos) << err;
  EXPECT_NE(err.find("missing.fxh"), std::string::npos) << err;
}

TEST_F(d3dx9_effect, compile_errors_name_file_and_line) {
  std::string err;
  EXPECT_EQ(compile("float a;\n\nfloat b = ;\n", &err), nullptr);
  EXPECT_NE(err.find("memory(3): error"), std::string::npos) << err;
  // A GLSL error inside a block maps back to the effect's line.
  EXPECT_EQ(compile("float4 c;\nvertex_shader v {\n void main() {\n  gl_Position = undefined_thing;\n }\n}\n"
                    "technique t { pass p { VertexShader = v; } }",
                    &err),
            nullptr);
  EXPECT_NE(err.find("memory(4)"), std::string::npos) << err;
}

TEST_F(d3dx9_effect, macros_reach_the_effect_and_its_glsl) {
  // The list ends with a pair of nulls, which is how the compiler finds its length. SIZE is used
  // by the effect language as an array size, GREEN inside the GLSL body.
  const D3DXMACRO macros[] = {{"SIZE", "3"}, {"GREEN", "1.0"}, {nullptr, nullptr}};
  const std::string text =
      "float4 list[SIZE];\n"
      "vertex_shader vs { void main() { gl_Position = krel_in_position; } }\n"
      "pixel_shader ps { void main() { krel_frag_color = vec4(0.0, GREEN, 0.0, 1.0); } }\n"
      "technique t { pass p { CullMode = None; ZEnable = false; VertexShader = vs; PixelShader = ps; } }";
  std::string err;
  ID3DXEffect* e = compile(text, &err, nullptr, nullptr, macros);
  ASSERT_NE(e, nullptr) << err;
  D3DXPARAMETER_DESC d;
  ASSERT_EQ(e->GetParameterDesc("list", &d), S_OK);
  EXPECT_EQ(d.Elements, 3u);
  clear(0xFF000000u);
  device->BeginScene();
  e->Begin(nullptr, 0);
  e->BeginPass(0);
  draw_full_quad();
  e->EndPass();
  e->End();
  device->EndScene();
  // Green at full strength shows that GREEN was replaced by 1.0 within the shader.
  EXPECT_EQ(pixel(1, 1), 0xFF00FF00u);
  e->Release();
}

// The reference's complete example compiles, with its include supplied.
TEST_F(d3dx9_effect, the_documented_example_compiles) {
  // The example is cut out of the Markdown text: from its heading on, lines indented by four
  // spaces are taken without the indent and empty lines are kept, while other prose is passed
  // over. Reading stops at the paragraph that starts with "The program sets", so the heading, that
  // phrase and the indentation in the document must stay as they are.
  std::ifstream f(KREL_SOURCE_DIR "/docs/effects.md");
  std::string line, text;
  bool in_example = false;
  while (std::getline(f, line)) {
    if (line == "## A complete example") in_example = true;
    else if (in_example && line.rfind("The program sets", 0) == 0) break;
    else if (in_example && line.rfind("    ", 0) == 0) text += line.substr(4) + "\n";
    else if (in_example && line.empty()) text += "\n";
  }
  // If the document can't be opened or its layout has changed, the text lacks this technique and
  // the test fails here, before compiling.
  ASSERT_NE(text.find("technique transparent"), std::string::npos);
  map_include inc;
  // A small version of the include the example names, with a light function for its shaders to
  // call.
  inc.files["common/lighting.fxh"] =
      "float3 light_dir = {0, -1, 0};\nglsl { vec3 light(vec3 n) { return vec3(max(dot(n, -light_dir), 0.2)); } }\n";
  std::string err;
  ID3DXEffect* e = compile(text, &err, nullptr, &inc);
  ASSERT_NE(e, nullptr) << err;
  EXPECT_NE(e->GetTechniqueByName("transparent"), nullptr);
  e->Release();
}

// Two textures, stretched (two texels over the target) and shrunk (64
// alternating texels over 32 pixels, so every pixel centre falls between
// two): a linear sampler_state blends red and blue, a point one does not.
TEST_F(d3dx9_effect, sampler_state_filters_reach_the_texture_read) {
  // Makes a one-row texture with red at even and blue at odd texels. It has a single mip level, so
  // shrinking can't blend the colours through smaller levels. The lambda captures nothing and can
  // still use device, because that isn't a per-object member.
  auto make = [](UINT w) {
    IDirect3DTexture9* tex = nullptr;
    EXPECT_EQ(device->CreateTexture(w, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
    D3DLOCKED_RECT r{};
    tex->LockRect(0, &r, nullptr, 0);
    for (UINT x = 0; x < w; ++x) static_cast<DWORD*>(r.pBits)[x] = (x & 1) ? 0xFF0000FF : 0xFFFF0000;
    tex->UnlockRect(0);
    return tex;
  };
  IDirect3DTexture9* textures[2] = {make(2), make(64)};
  // The filter name is pasted into the effect text, so each filter needs its own compiled effect;
  // the two textures serve both.
  for (const char* filter : {"Linear", "Point"}) {
    const std::string text = std::string(R"(
texture tex_0;
sampler2D s_tex = sampler_state { Texture = <tex_0>; MinFilter = )") + filter + "; MagFilter = " + filter +
                             R"(; AddressU = Clamp; AddressV = Clamp; };
vertex_shader vs { out vec2 uv; void main() { gl_Position = krel_in_position; uv = krel_in_position.xy * 0.5 + 0.5; } }
pixel_shader ps { in vec2 uv; void main() { krel_frag_color = texture(s_tex, uv); } }
technique t { pass p0 { CullMode = None; ZEnable = false; VertexShader = vs; PixelShader = ps; } }
)";
    std::string errors;
    ID3DXEffect* e = compile(text, &errors);
    ASSERT_NE(e, nullptr) << errors;
    for (IDirect3DTexture9* tex : textures) {
      e->SetTexture("tex_0", tex);
      clear(0xFF000000u);
      device->BeginScene();
      e->Begin(nullptr, 0);
      e->BeginPass(0);
      draw_full_quad();
      e->EndPass();
      e->End();
      device->EndScene();
      // With 32 pixels this is column 15, centred at u = 15.5/32. Over two texels that is 0.97, a
      // little under halfway from the red texel's centre at 0.5 to the blue one's at 1.5. Over 64
      // texels it is 31, exactly between texel 30 (red) and 31 (blue).
      const D3DCOLOR mid = pixel(size / 2 - 1, size / 2);
      const DWORD red = (mid >> 16) & 0xff, blue = mid & 0xff;
      // A linear read gives both channels roughly half strength, well above 0x40, while a point
      // read takes one texel and leaves the other channel at 0.
      const bool blended = red > 0x40 && blue > 0x40;
      EXPECT_EQ(blended, std::string(filter) == "Linear") << filter << " " << tex << " " << std::hex << mid;
    }
    e->Release();
  }
  for (IDirect3DTexture9* tex : textures) tex->Release();
}
