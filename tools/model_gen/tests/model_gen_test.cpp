// The generator's descriptions and its output read back through the game's
// own loaders: the bat's skeleton, timeline and size, and the bat drawn at
// three times of its timeline through the skinned material effect.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/skin/mesh_hierarchy.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "engine/gfx/skin/skin_mesh_loader.h"
#include "engine/gfx/testing/open_real_device.h"
#include "model.h"
#include "port/d3dx9.h"
#include "port/win32.h"

namespace {

// A file that cannot be opened gives an empty string, which the callers notice through a parse
// error or an explicit check.
std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Uses EXPECT because ASSERT cannot return from a function with a result; a failed parse is
// reported with its message and the test goes on.
model_gen::model bat_model() {
  model_gen::model m;
  std::string error;
  EXPECT_TRUE(model_gen::parse_model(read_file(KREL_SOURCE_DIR "/content/model/bat/simple_bat.model"), m, error))
      << error;
  return m;
}

// Compares the whole message, so both the line number and the wording are fixed here. In the "no
// part" case the fault shows only at the end of the text and is reported at the last line read.
TEST(model_gen_description, mistakes_are_reported_with_their_line) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"bone a - 0 0 0\nbox b 0 0 0 1 1 1 0 0 1 1\n", "line 2: unknown bone 'b'"},
      {"bone a x 0 0 0\n", "line 1: unknown parent 'x'"},
      {"bone a - 0 0 0\nbone a - 0 0 0\n", "line 2: bone 'a' twice"},
      {"bone a - 0 0 0\nbox a 0 0 0 1 0 1 0 0 1 1\n", "line 2: box sizes must be positive"},
      {"bone a - 0 0 0\nbox a 0 0 0 1 1 1 0 0 1 1\nkey a 1\nkey a 0.5\n",
       "line 4: keys of 'a' must go forward in time"},
      {"bone a - 0 0 0\nbox a 0 0 0 1 1 1 0 0 1 1\nkey a 0 spin 1 2 3\n", "line 3: unknown key value 'spin'"},
      {"bone a - 0 0 0\n", "line 1: no part"},
      {"# nothing\nshape\n", "line 2: unknown word 'shape'"},
  };
  for (const auto& c : cases) {
    model_gen::model m;
    std::string error;
    EXPECT_FALSE(model_gen::parse_model(c.text, m, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

// Gives each test the mounted content directory, a real device and a wrapper around it. The raw
// pointers are copies of those in gpu_, which is closed in TearDown.
class bat_model_test : public ::testing::Test {
 protected:
  static constexpr int width = 512, height = 384;
  void SetUp() override {
    ASSERT_TRUE(content_mount_.mount(content_, nullptr)) << krel::testing::vfs_mount::error();
    open_real_device(gpu_, port::testing::device_request::of_size(width, height), factory);
    // A skip or fatal failure inside the helper only leaves the helper, so it has to be checked
    // here before the device is used.
    if (IsSkipped() || HasFatalFailure()) return;
    direct3d = gpu_.direct3d;
    device = gpu_.device;
    hwnd = gpu_.hwnd;
    dx = new krel::dx9_device(device, &factory);
  }
  // Also runs after a skipped or failed SetUp, when dx may still be null, which delete accepts.
  // The wrapper goes before the device it was built on.
  void TearDown() override {
    delete dx;
    gpu_.close();
    content_mount_.unmount();
  }

  // Builds the bat in memory from its description, without the .x file made by the build. The text
  // is a member, so the bytes passed on outlive this call. Null means the hierarchy did not load.
  krel::skin_mesh_entry* load_bat() {
    text = model_gen::skinned_x_text(bat_model());
    auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    auto h = krel::load_mesh_hierarchy({p, p + text.size()}, device);
    return h ? krel::make_skin_mesh_entry(*h, dx, 0, krel::skin_build_allow_software) : nullptr;
  }

  log_capture logs;
  std::string text;
  IDirect3D9* direct3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  krel::dx9_device_factory factory;
  krel::dx9_device* dx = nullptr;
  HWND hwnd = nullptr;

 private:
  std::string content_ = KREL_SOURCE_DIR "/content";
  krel::testing::default_openers openers_;
  krel::testing::vfs_mount content_mount_;
  port::testing::hidden_window_device gpu_;
};

// Releases the entry at the end of the test, also when an ASSERT leaves early. The handle points
// at slot, so this object must outlive the handles taken from it.
struct held {
  krel::skin_mesh_entry* entry;
  std::pair<const krel::resource_key, krel::skin_mesh_entry*> slot;
  explicit held(krel::skin_mesh_entry* e) : entry(e), slot{krel::resource_key{0, L"bat/simple_bat"}, e} {}
  ~held() { krel::release_skin_mesh_entry(entry); }
  krel::skin_mesh_handle handle() { return krel::skin_mesh_handle(&slot); }
};

// With row vectors the translation is in the fourth row.
D3DXVECTOR3 origin_of(const D3DXMATRIX& m) { return {m._41, m._42, m._43}; }

}  // namespace

TEST_F(bat_model_test, the_bat_has_its_bones_timeline_and_width) {
  held bat(load_bat());
  ASSERT_NE(bat.entry, nullptr);
  const krel::skin_mesh& mesh = *bat.entry->mesh;
  const int bat_bone = mesh.find_bone("bat"), power_up = mesh.find_bone("powerUp");
  ASSERT_GE(bat_bone, 0);
  ASSERT_GE(power_up, 0);
  EXPECT_EQ(mesh.bones().size(), 2u);  // the mesh's own frame is no bone
  // 7.4375 s is exactly 35700 ticks, so rounding to ticks loses nothing.
  EXPECT_FLOAT_EQ(bat.entry->anim->period(), 7.4375f);

  // At rest the hull spans x from -2.15 to 2.15.
  float lo = 1e9f, hi = -1e9f;
  // The stride is asked from the mesh, as the loader decides the vertex layout. The loop takes the
  // first four bytes of each vertex as x, so the position has to come first.
  const DWORD stride = mesh.mesh()->GetNumBytesPerVertex();
  const std::uint8_t* vb = nullptr;
  ASSERT_EQ(mesh.mesh()->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vb), D3D_OK);
  for (DWORD v = 0; v < mesh.mesh()->GetNumVertices(); ++v) {
    float x;
    std::memcpy(&x, vb + std::size_t(v) * stride, 4);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  mesh.mesh()->UnlockVertexBuffer();
  EXPECT_NEAR(lo, -2.15f, 1e-4f);
  EXPECT_NEAR(hi, 2.15f, 1e-4f);

  // Clip starts and ends are at rest; the clips move in between.
  std::vector<D3DXMATRIX> palette;
  // The last time stays just inside the period. At each of these times the bone's x axis must be
  // unturned and both bones at their rest heights, 0 and 0.45.
  for (float t : {0.0f, 2.25f, 2.28125f, 4.96875f, 5.0f, 7.4375f - 1e-4f}) {
    krel::skin_mesh::compute_palette(bat.handle(), t, palette);
    D3DXVECTOR3 x(1, 0, 0), turned;
    D3DXVec3TransformNormal(&turned, &x, &palette[std::size_t(bat_bone)]);
    EXPECT_NEAR(turned.x, 1.0f, 2e-3f) << t;
    EXPECT_NEAR(origin_of(palette[std::size_t(bat_bone)]).y, 0.0f, 1e-3f) << t;
    EXPECT_NEAR(origin_of(palette[std::size_t(power_up)]).y, 0.45f, 1e-3f) << t;
  }
  krel::skin_mesh::compute_palette(bat.handle(), 3.0f, palette);  // upside down in the roll
  D3DXVECTOR3 up(0, 1, 0), turned;
  D3DXVec3TransformNormal(&turned, &up, &palette[std::size_t(bat_bone)]);
  // Below -0.9 means within about 26 degrees of fully upside down.
  EXPECT_LT(turned.y, -0.9f);
  krel::skin_mesh::compute_palette(bat.handle(), 5.8f, palette);  // top of the hop
  EXPECT_NEAR(origin_of(palette[std::size_t(bat_bone)]).y, 0.8f, 1e-3f);
  // The second bone rises with the first: 0.45 at rest plus the hop of 0.8 gives 1.25.
  EXPECT_NEAR(origin_of(palette[std::size_t(power_up)]).y, 1.25f, 1e-3f);
}

// Runs the whole path from description to pixels. It only checks that something bright appears in
// each strip, not the exact picture.
TEST_F(bat_model_test, the_bat_is_drawn_at_three_times_of_its_timeline) {
  held bat(load_bat());
  ASSERT_NE(bat.entry, nullptr);
  const model_gen::model m = bat_model();
  // The texture goes through the PNG writer and is decoded again by D3DX, so the encoding is
  // tested as well.
  const auto png = content_gen::png_bytes(model_gen::texture_image(m));
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, png.data(), UINT(png.size()), &tex), D3D_OK);
  // A handle points at a pair of key and resource, so this pair has to live until the last draw.
  std::pair<const krel::resource_key, IDirect3DTexture9*> tex_slot{krel::resource_key{0, L"bat"}, tex};

  krel::effect_loader effects(dx, krel::to_wide(KREL_SOURCE_DIR "/content/shader/"), L".fx");
  effects.macros.emplace_back("SKIN_MATRIX_ARRAY_SIZE", "30");
  ID3DXEffect* fx = effects.load(L"skin_mesh", 0);
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(logs.has("error", "Returning err_effect"));
  std::pair<const krel::resource_key, ID3DXEffect*> fx_slot{krel::resource_key{0, L"skin_mesh"}, fx};

  krel::camera_matrices camera{};
  D3DXMATRIX projection, view, inverse_view;
  const D3DXVECTOR3 eye(0, 1.6f, -4.0f), at(0, 0.15f, 0), up(0, 1, 0);
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  D3DXMatrixInverse(&inverse_view, nullptr, &view);
  // The aspect ratio is that of one strip, 512 / 128 = 4, not of the whole target; otherwise the
  // bat would be stretched.
  D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 5, float(width) / float(height / 3), 0.1f, 50);
  krel::camera_matrices::set(camera, projection, view, inverse_view);

  // Three strips, one per time: idle, in the roll, in the hop.
  const float times[] = {0.5f, 3.1f, 5.5f};
  // Cleared once, before a strip's viewport is set, so the whole target gets the background and
  // later strips leave earlier ones alone.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0A0C1E, 1, 0), D3D_OK);
  std::vector<D3DXMATRIX> palette;
  int lit_strips = 0;
  for (int i = 0; i < 3; ++i) {
    // The strips start at rows 0, 128 and 256.
    D3DVIEWPORT9 vp{0, DWORD(i * height / 3), width, height / 3, 0, 1};
    device->SetViewport(&vp);
    device->BeginScene();
    krel::skin_mesh::compute_palette(bat.handle(), times[i], palette);
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    krel::skin_mesh::draw(camera, dx, world, krel::effect_handle(&fx_slot), palette, bat.handle(),
                          krel::texture_handle(&tex_slot));
    device->EndScene();
  }
  IDirect3DSurface9* bb = nullptr;
  device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  ASSERT_NE(bb, nullptr);
  if (const char* dir = std::getenv("ZENTAVIK_SHOT_DIR")) {
    // An old picture is removed first, so a failed save cannot leave it to be taken for a new one.
    std::remove((std::string(dir) + "/bat_timeline.png").c_str());
    D3DXSaveSurfaceToFileW(krel::to_wide(std::string(dir) + "/bat_timeline.png").c_str(), D3DXIFF_PNG, bb, nullptr,
                           nullptr);
  }
  // Each strip shows the bat: bright pixels well above the background.
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  std::vector<int> bright(3, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t c;
      // Rows are reached through Pitch, which may be larger than width * 4.
      std::memcpy(&c, static_cast<const char*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
      const int g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
      // The background has green 12 and blue 30, a sum of 42, far below the limit of 200. Red is
      // left out of the sum.
      if (g + b > 200) ++bright[std::size_t(std::min(2, y / (height / 3)))];
    }
  bb->UnlockRect();
  bb->Release();
  // More than 50 bright pixels count as a visible bat, so a few stray ones do not.
  for (int b : bright) lit_strips += b > 50;
  EXPECT_EQ(lit_strips, 3) << bright[0] << " " << bright[1] << " " << bright[2];
  fx->Release();
  tex->Release();
}

// Ties the file on disk to the current generator and description: if either changes without a
// rebuild, the comparison fails.
TEST_F(bat_model_test, the_built_bat_file_is_the_generators_output_and_loads_through_the_skinned_mesh_cache) {
  const std::string built = read_file(KREL_RUN_DIR "/data/skin_mesh/bat/simple_bat.x");
  // Checked first, so a missing file is reported as such and not as a long text difference.
  ASSERT_FALSE(built.empty()) << "the build makes data/skin_mesh/bat/simple_bat.x";
  EXPECT_EQ(built, model_gen::skinned_x_text(bat_model()));
  const std::string run_data = KREL_RUN_DIR "/data";
  krel::testing::vfs_mount shipped;
  ASSERT_TRUE(shipped.mount(run_data, nullptr)) << krel::testing::vfs_mount::error();
  {
    // Loads by name from the mounted run directory, unlike load_bat, which starts from text in
    // memory.
    krel::skin_mesh_loader loader(dx, L"skin_mesh/", 0);
    krel::skin_mesh_entry* entry = loader.load(L"bat/simple_bat", krel::skin_load_allow_software);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(logs.has("resource", " Load failed `bat/simple_bat'"));
    // Index 1 follows from the order of the bones in the file: powerUp is the second.
    EXPECT_EQ(entry->mesh->find_bone("powerUp"), 1);
    krel::release_skin_mesh_entry(entry);
  }
}
