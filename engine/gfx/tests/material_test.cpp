// Materials on a real device: materials.sp sections become materials whose
// constants and textures reach the effect, the built-in fallbacks, and
// pixels drawn through the shipped mesh effect with a material applied.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/props/props_loader.h"
#include "engine/gfx/cameras/look_at_camera.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/loaders/texture_loader.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/resources/effect_cache.h"
#include "engine/gfx/resources/texture_cache.h"
#include "loader_device_fixture.h"
#include "port/testing/skip_or_fail.h"

namespace {

using krel::props::props_composite;

// Parses text the way a loaded materials.sp would be read. A syntax error fails the calling test
// with the parser's message but does not stop it, because EXPECT carries on; the caller then works
// with whatever reached root.
props_composite parse_text(const std::string& text) {
  props_composite root;
  std::wstring errors;
  // The parser takes a half-open byte range, so the string's terminating zero is not part of the
  // input.
  const auto* b = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_TRUE(krel::props::append_from_range(b, b + text.size(), root, errors, L"materials.sp"))
      << krel::to_narrow(errors);
  return root;
}

// Test effects from this folder's data, the shipped ones from content/.
class two_folder_effects final : public krel::resource_loader<ID3DXEffect> {
 public:
  // Both loaders are built up front with the same device and extension and differ only in folder:
  // the caller's test folder, or content/shader in the source tree.
  two_folder_effects(krel::dx9_device* dx, const std::wstring& test_folder)
      : test_(dx, test_folder, L".fx"), shipped_(dx, krel::to_wide(KREL_SOURCE_DIR "/content/shader/"), L".fx") {}
  // Only the exact name "material_probe" is looked up in the test folder. "mesh" and the fallback
  // "__error" therefore come from the shipped shaders, which is what the drawing and fallback
  // tests rely on. A new test effect needs its name added here.
  ID3DXEffect* load(const std::wstring& name, int flags) override {
    return name == L"material_probe" ? test_.load(name, flags) : shipped_.load(name, flags);
  }

 private:
  krel::effect_loader test_;
  krel::effect_loader shipped_;
};

// Textures drawn in code: "halves" is green on the left, blue on the right,
// wide enough that filtering leaves each half pure a few texels in.
class code_textures final : public krel::resource_loader<IDirect3DTexture9> {
 public:
  // The device pointer is kept without taking a reference, so this loader has to be gone before
  // the base fixture closes the device.
  explicit code_textures(IDirect3DDevice9* device) : device_(device) {}
  // Any name other than "halves" also succeeds and gives a plain grey texture, so a misspelt
  // texture name in a test config does not show up as a load failure. The texture is returned with
  // the one reference that CreateTexture made.
  IDirect3DTexture9* load(const std::wstring& name, int) override {
    IDirect3DTexture9* t = nullptr;
    if (FAILED(device_->CreateTexture(8, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return nullptr;
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 2; ++y) {
      // Rows are Pitch bytes apart, which may be more than the 8 * 4 = 32 bytes of pixels, so the
      // row address is computed in bytes before the cast to pixels.
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<char*>(lr.pBits) + y * lr.Pitch);
      // For "halves", x 0 to 3 get opaque green and x 4 to 7 opaque blue, so the colour edge lies
      // at u = 0.5. Both rows are the same, so v does not matter.
      for (int x = 0; x < 8; ++x) row[x] = name != L"halves" ? 0xFF808080u : x < 4 ? 0xFF00FF00u : 0xFF0000FFu;
    }
    t->UnlockRect(0);
    return t;
  }

 private:
  IDirect3DDevice9* device_;
};

// Adds a chain of owners to the device fixture: loaders at the bottom, caches that load through
// them, and the material manager on top. Each level holds raw pointers to the one below, which
// fixes the order of both set-up and tear-down.
class material_test : public loader_device_test {
 protected:
  void SetUp() override {
    loader_device_test::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it has to be
    // checked again here; otherwise the loaders would be built on a null dx.
    if (IsSkipped() || HasFatalFailure()) return;
    // The mesh effect includes "shader/lighting.fxh" through the file system.
    ASSERT_TRUE(content_shaders_.mount(content_shader_, "shader")) << krel::testing::vfs_mount::error();
    effects_loader = std::make_unique<two_folder_effects>(dx, shader_folder);
    textures_loader = std::make_unique<code_textures>(device);
    cube_loader = std::make_unique<krel::cube_texture_loader>(dx, L"cube/", L".dds");
    effects = std::make_unique<krel::effect_cache>(dx, effects_loader.get());
    textures = std::make_unique<krel::texture_cache<IDirect3DTexture9>>(dx, textures_loader.get());
    cubes = std::make_unique<krel::texture_cache<IDirect3DCubeTexture9>>(dx, cube_loader.get());
    // The manager receives plain pointers to the three caches and does not own them.
    materials = std::make_unique<krel::mmgr>(krel::material_caches{textures.get(), cubes.get(), effects.get()});
  }
  // Releases in the reverse order of SetUp. Materials hold effect and texture handles from the
  // caches, and the caches point at the loaders. The base TearDown comes last because it deletes
  // dx and closes the device; leaving this to the member destructors would be too late, since they
  // run after it.
  void TearDown() override {
    materials.reset();
    cubes.reset();
    textures.reset();
    effects.reset();
    cube_loader.reset();
    textures_loader.reset();
    effects_loader.reset();
    content_shaders_.unmount();
    loader_device_test::TearDown();
  }

  // A quad of the whole view at z = 0, facing a camera at z = -1 with a
  // quarter-turn field of view; uv runs left to right, top to bottom.
  void draw_facing_quad(const krel::material* m) { draw_facing_quads({m}); }

  // One pass loop of the first material's effect, as the arena draws its
  // scenery: each material applied and committed before its own quad.
  void draw_facing_quads(std::initializer_list<const krel::material*> list) {
    krel::look_at_camera cam;
    // With a 90 degree field of view and an aspect of 1, the view at distance 1 reaches tan(45°) *
    // 1 = 1 to each side, exactly the quad's corners at -1 and 1.
    cam.init(0.1f, 10, 1.0f, D3DX_PI / 2);
    krel::camera_matrices cm;
    cam.matrices(cm);
    // The list must not be empty, and its materials must all use the same effect: the matrices,
    // the pass loop and CommitChanges go to the first one's effect only.
    const krel::material* first = *list.begin();
    ID3DXEffect* e = first->effect.get();
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    e->SetMatrix("matrix_world", &world);
    e->SetMatrix("matrix_view", &cm.view);
    e->SetMatrix("matrix_projection", &cm.projection);
    // The member order has to match the vertex format set below: position, normal, then one pair
    // of texture coordinates, 8 floats or 32 bytes per vertex.
    struct vertex {
      float x, y, z, nx, ny, nz, u, v;
    };
    const vertex quad[4] = {{-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0},
                            {1, -1, 0, 0, 0, -1, 1, 1}, {-1, -1, 0, 0, 0, -1, 0, 1}};
    // A triangle list shares no vertices, so the four corners become six. Both triangles run
    // clockwise as the camera sees them, the winding that Direct3D's default culling keeps.
    const vertex tris[6] = {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]};
    // Black in the target means a quad that fails to draw reads back as 0, which none of the
    // colour checks accept.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    // Applied before the pass begins, so the effect starts with this material's values already in
    // place.
    materials->apply(first);
    for (krel::effect_pass_scope pass(first->effect); pass.pass_index < pass.pass_count; pass.next()) {
      for (const krel::material* m : list) {
        materials->apply(m);
        // Parameters changed inside an open pass reach the device only through CommitChanges.
        // Without it the second quad would be drawn with the first material's colour and blend
        // mode.
        e->CommitChanges();
        // All quads of the list lie at the same depth, so a later one shows over an earlier one
        // only while the depth test lets equal values through.
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, tris, sizeof(vertex));
      }
    }
    device->EndScene();
  }

  std::unique_ptr<krel::resource_loader<ID3DXEffect>> effects_loader;
  std::unique_ptr<krel::resource_loader<IDirect3DTexture9>> textures_loader;
  std::unique_ptr<krel::resource_loader<IDirect3DCubeTexture9>> cube_loader;
  std::unique_ptr<krel::effect_cache> effects;
  std::unique_ptr<krel::texture_cache<IDirect3DTexture9>> textures;
  std::unique_ptr<krel::texture_cache<IDirect3DCubeTexture9>> cubes;
  std::unique_ptr<krel::mmgr> materials;

 private:
  std::string content_shader_ = KREL_SOURCE_DIR "/content/shader";
  krel::testing::vfs_mount content_shaders_;
};

}  // namespace

// The prefix of a key in efx_const selects the type and the rest names the effect parameter:
// f_scale 3 is read back as the float "scale". Texture keys keep their whole name.
TEST_F(material_test, constants_of_every_kind_and_textures_reach_the_effect) {
  materials->parse_config(parse_text(R"(
    probe {
      effect "material_probe"
      textures "halves"
      cube_tex_env "absent_sky"
      efx_const {
        f_scale 3
        c_tint 0x80FF0000
        v_axis (0.5, -1, 2, 4)
        i_count 7
        b_from_text "TRUE"
        b_from_yes "yes"
        b_from_half 0.5
        b_from_int -2
        x_ignored 1
        f_wrong_kind "text"
      }
    }
  )"));
  const krel::material* m = materials->get(L"probe");
  // An unknown name yields the default material rather than null, so being different from it is
  // what proves that the probe section was accepted.
  ASSERT_NE(m, materials->get(L"__default"));
  EXPECT_EQ(m->floats.size(), 1u);  // the string under f_ is ignored
  EXPECT_EQ(m->textures.size(), 1u);
  EXPECT_EQ(m->textures[0].first, "textures");
  EXPECT_EQ(m->cube_textures[0].first, "cube_tex_env");
  materials->apply(m);

  ID3DXEffect* e = m->effect.get();
  ASSERT_NE(e, nullptr);
  float f = 0;
  e->GetFloat("scale", &f);
  EXPECT_EQ(f, 3.0f);
  D3DXVECTOR4 v;
  e->GetVector("tint", &v);
  // The colour is packed as alpha, red, green, blue: 0x80FF0000 has red 255 and alpha 128, which
  // becomes (1, 0, 0, 128/255) in the vector.
  EXPECT_EQ(v, D3DXVECTOR4(1, 0, 0, 128.0f / 255.0f));
  e->GetVector("axis", &v);
  EXPECT_EQ(v, D3DXVECTOR4(0.5f, -1, 2, 4));
  INT i = 0;
  e->GetInt("count", &i);
  EXPECT_EQ(i, 7);
  // Of the texts, "TRUE" counts as true and "yes" does not; of the numbers, 0.5 gives false and -2
  // gives true.
  const std::pair<const char*, BOOL> bools[] = {
      {"from_text", TRUE}, {"from_yes", FALSE}, {"from_half", FALSE}, {"from_int", TRUE}};
  for (const auto& [name, expected] : bools) {
    // Starts at 2, which is neither TRUE nor FALSE, so a parameter that GetBool could not read
    // fails the comparison instead of passing by luck.
    BOOL b = 2;
    e->GetBool(name, &b);
    EXPECT_EQ(b, expected) << name;
  }
  IDirect3DBaseTexture9* t = nullptr;
  e->GetTexture("textures", &t);
  // The same pointer is expected, not just an equal image. GetTexture adds a reference, so each
  // result is released after use.
  EXPECT_EQ(t, m->textures[0].second.get());
  if (t) t->Release();
  // A missing cube texture is the loader's error cube, still set.
  t = nullptr;
  e->GetTexture("cube_tex_env", &t);
  EXPECT_NE(t, nullptr);
  if (t) t->Release();
}

// Five entries are given and only "plain" becomes a material. Names starting with an underscore
// are passed over, which also keeps a config from replacing the built-in "__default".
TEST_F(material_test, names_without_a_material_get_the_default_and_bad_sections_are_left_out) {
  materials->parse_config(parse_text(R"(
    _base { effect "mesh" }
    __default { effect "mesh" }
    no_effect { tex_0 "halves" }
    not_a_section 5
    plain { effect "mesh" }
  )"));
  const krel::material* fallback = materials->get(L"__default");
  ASSERT_NE(fallback, nullptr);
  // The config asked for "mesh" under this name, so the key "__error" shows that the built-in
  // default is still the one in use.
  EXPECT_EQ(fallback->effect.key().name, L"__error");
  EXPECT_EQ(materials->get(L"_base"), fallback);
  EXPECT_EQ(materials->get(L"no_effect"), fallback);
  EXPECT_EQ(materials->get(L"never_named"), fallback);
  EXPECT_NE(materials->get(L"plain"), fallback);
  // The two are "__default" and "plain"; lookups of unknown names add no entries.
  EXPECT_EQ(materials->size(), 2u);
  EXPECT_TRUE(logs.has("error", "Effect is not specified in material description"));
  EXPECT_TRUE(logs.has("warning", "mmgr.parse_config: Invalid config of 'no_effect' material, skipping"));
  // Underscore sections are left out silently, while a section without an effect gets a warning.
  EXPECT_FALSE(logs.has("warning", "'_base'"));
  // The shipped shader/__error.fx compiles, so the default does not fall
  // further back to err_effect.
  EXPECT_NE(fallback->effect.get(), nullptr);
  EXPECT_FALSE(logs.has("error", "Returning err_effect"));
}

TEST_F(material_test, applying_nothing_logs_and_sets_nothing) {
  materials->apply(nullptr);
  EXPECT_TRUE(logs.has("error", "Null material has been tried to apply"));
  // A default-constructed material has no effect behind its handle, a separate case from the null
  // pointer above with its own message.
  krel::material empty;
  materials->apply(&empty);
  EXPECT_TRUE(logs.has("error", "Null effect (in material) has been tried to apply to"));
}

TEST_F(material_test, a_red_material_draws_red_and_a_textured_one_its_texture) {
  materials->parse_config(parse_text(R"(
    red_flat { effect "mesh" efx_const { c_diffuse 0xFFFF0000 f_lit 0 } }
    red_lit { effect "mesh" efx_const { c_diffuse 0xFFFF0000 } }
    halves { effect "mesh" tex_0 "halves" efx_const { c_diffuse 0xFFFFFFFF f_lit 0.0 } }
  )"));
  const krel::material* flat = materials->get(L"red_flat");
  ASSERT_NE(flat, materials->get(L"__default"));
  // Stops before any pixel is compared, so a shader that does not compile is reported as such and
  // not as a wrong colour.
  ASSERT_FALSE(logs.has("error", "Returning err_effect")) << "the mesh effect did not compile";

  draw_facing_quad(flat);
  // With f_lit 0 the diffuse colour comes out exactly. The centre and a point near the lower left
  // corner together show that the quad fills the view. Expected values have a zero top byte
  // because pixel() returns no alpha.
  EXPECT_EQ(pixel(size / 2, size / 2), 0xFF0000u);
  EXPECT_EQ(pixel(2, size - 3), 0xFF0000u);

  // Lit: the key light, fill and rim change the shade, not the hue.
  draw_facing_quad(materials->get(L"red_lit"));
  const D3DCOLOR c = pixel(size / 2, size / 2);
  const int r = int(c >> 16 & 255), g = int(c >> 8 & 255), b = int(c & 255);
  // Only rough bounds are set, so the lighting may be retuned as long as red stays clearly visible
  // and more than twice as strong as green and blue.
  EXPECT_GT(r, 60);
  EXPECT_GT(r, 2 * g);
  EXPECT_GT(r, 2 * b);

  // The texture multiplies the white diffuse: its left half green, right blue.
  draw_facing_quad(materials->get(L"halves"));
  // Pixel 6 of 32 has its centre at u = 6.5 / 32, about 0.2, which is texel 1.6 of 8 and well
  // inside green; pixel 25 lands at texel 6.4 in blue. Both keep clear of the middle, and of the
  // outer edges where wrapped filtering could mix the halves.
  EXPECT_EQ(pixel(6, size / 2), 0x00FF00u);
  EXPECT_EQ(pixel(size - 7, size / 2), 0x0000FFu);
}

// The modes under test are 0 for opaque, 1 for blending over and 2 for adding. The second colour,
// 0x800000FF, is blue with alpha 128, so its blue contributes 255 * 128 / 255 = 128 in either
// blending mode.
TEST_F(material_test, blend_modes_change_between_draws_of_one_pass_loop) {
  materials->parse_config(parse_text(R"(
    red { effect "mesh" efx_const { c_diffuse 0xFFFF0000 f_lit 0 i_blend_mode 0 } }
    half_blue_add { effect "mesh" efx_const { c_diffuse 0x800000FF f_lit 0 i_blend_mode 2 } }
    half_blue_over { effect "mesh" efx_const { c_diffuse 0x800000FF f_lit 0 i_blend_mode 1 } }
  )"));
  const krel::material* red = materials->get(L"red");
  // Additive over the red: both stay.
  draw_facing_quads({red, materials->get(L"half_blue_add")});
  D3DCOLOR c = pixel(size / 2, size / 2);
  EXPECT_EQ(c >> 16 & 255, 255u);
  EXPECT_NEAR(int(c & 255), 128, 2);
  // Blended over the red: half of each.
  draw_facing_quads({red, materials->get(L"half_blue_over")});
  c = pixel(size / 2, size / 2);
  // Blending over keeps 1 - 128/255 of the red, which is 127. The tolerance of 2 allows for
  // rounding in the device.
  EXPECT_NEAR(int(c >> 16 & 255), 127, 2);
  EXPECT_NEAR(int(c & 255), 128, 2);
  // And back to opaque within the same loop.
  draw_facing_quads({materials->get(L"half_blue_add"), red});
  // If the additive state of the first quad stuck, its blue would still show under the red.
  EXPECT_EQ(pixel(size / 2, size / 2), 0xFF0000u);
}

// The shipped materials.sp with the shipped effects and generated textures:
// every material the game names by itself exists, and nothing falls back.
class shipped_materials_test : public loader_device_test {};

TEST_F(shipped_materials_test, every_fixed_material_loads_its_effect_and_textures) {
  const std::string run = KREL_RUN_DIR;
  // These two files stand for the whole generated content: without either one the test goes
  // through SKIP_OR_FAIL instead of reporting many missing textures.
  if (!std::filesystem::exists(run + "/data/texture/fx/soft_shadow.png") ||
      !std::filesystem::exists(run + "/shader/mesh.fx"))
    SKIP_OR_FAIL("no generated content in " + run);
  // Declared outside the inner block, so the files stay mounted until the caches and loaders in it
  // are destroyed.
  krel::testing::vfs_mount run_data, run_shaders;
  ASSERT_TRUE(run_data.mount(run + "/data", nullptr)) << krel::testing::vfs_mount::error();
  ASSERT_TRUE(run_shaders.mount(run + "/shader", "shader")) << krel::testing::vfs_mount::error();
  std::ifstream in(run + "/config/materials.sp", std::ios::binary);
  ASSERT_TRUE(in) << "materials.sp is not in the run folder";
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  {
    // Declaration order matters: locals are destroyed in reverse, so the manager goes before the
    // caches and the caches before the loaders, all while dx is still alive.
    krel::effect_loader effect_files(dx, krel::to_wide(run + "/shader/"), L".fx");
    krel::texture_loader texture_files(dx, L"texture/", L".tga:.png:.dds");
    krel::cube_texture_loader cube_files(dx, L"cube_texture/", L".dds");
    krel::effect_cache effects(dx, &effect_files);
    krel::texture_cache<IDirect3DTexture9> textures(dx, &texture_files);
    krel::texture_cache<IDirect3DCubeTexture9> cubes(dx, &cube_files);
    krel::mmgr materials(krel::material_caches{&textures, &cubes, &effects});
    materials.parse_config(parse_text(text));
    // skin_mesh.fx may be absent from the run folder. Materials with an effect other than "mesh"
    // then only have to exist, while those using "mesh" are always checked for a real effect.
    const bool skinned_effect = std::filesystem::exists(run + "/shader/skin_mesh.fx");
    // The names the game's code and configuration use; levels add their own.
    for (const wchar_t* name :
         {L"ball.shadow", L"ball.gloss", L"ball.chrome", L"skin.skin_tex0", L"skin.bonus_carrier",
          L"surrounding.shadow", L"surrounding.alpha", L"surrounding.add", L"brick.glass", L"brick.crystal",
          L"brick.stone", L"brick.cracked_stone", L"brick.metal", L"brick.armoured", L"brick.spinner",
          L"brick.pulsar"}) {
      const krel::material* m = materials.get(name);
      ASSERT_NE(m, materials.get(L"__default")) << krel::to_narrow(name);
      if (m->effect.key().name == L"mesh" || skinned_effect) {
        EXPECT_NE(m->effect.get(), effect_files.err_effect()) << krel::to_narrow(name);
      }
    }
    // An unknown name draws with the shipped error look, not err_effect.
    EXPECT_NE(materials.get(L"no.such.material")->effect.get(), effect_files.err_effect());
    // Checked once after all lookups, so a texture that failed for any of the materials above is
    // caught here.
    EXPECT_FALSE(logs.has("resource", "err_texture"));
    EXPECT_FALSE(logs.has("warning", "Invalid config"));
  }
}
