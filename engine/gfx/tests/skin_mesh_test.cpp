// Skinned meshes on a real device: the hierarchy's bone list and pruning,
// poses against hand-computed matrices, the placeholder for unusable files
// and the counted release of cache entries.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/gfx/resources/resource_set.h"
#include "engine/gfx/skin/mesh_hierarchy.h"
#include "engine/gfx/skin/skel_anim.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "engine/gfx/skin/skin_mesh_loader.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/effects/effect_loader.h"
#include "counting_device.h"
#include "loader_device_fixture.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

const std::string two_bone = read_file(KREL_TEST_DATA_DIR "/skin_mesh/two_bone.x");

krel::byte_range range_of(const std::string& s) {
  auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
  return {p, p + s.size()};
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
  const auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

void expect_matrix_near(const D3DXMATRIX& a, const D3DXMATRIX& b, const char* what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), 1e-4f) << what << " [" << r << "][" << c << "]";
}

D3DXMATRIX translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

D3DXMATRIX rotation_z(float degrees) {
  D3DXMATRIX m;
  D3DXMatrixRotationZ(&m, D3DXToRadian(degrees));
  return m;
}

// Passes everything on and notes every switch of software vertex
// processing.
struct switch_counting_device : counting_device {
  using counting_device::counting_device;
  std::vector<BOOL> switches;
  HRESULT SetSoftwareVertexProcessing(BOOL software) override {
    switches.push_back(software);
    return inner->SetSoftwareVertexProcessing(software);
  }
};

// An entry held the way the cache holds one, for the static calls.
struct held_entry {
  krel::skin_mesh_entry* entry = nullptr;
  std::pair<const krel::resource_key, krel::skin_mesh_entry*> slot{krel::resource_key{0, L""}, nullptr};
  explicit held_entry(krel::skin_mesh_entry* e) : entry(e), slot{krel::resource_key{0, L""}, e} {}
  ~held_entry() { krel::release_skin_mesh_entry(entry); }
  krel::skin_mesh_handle handle() { return krel::skin_mesh_handle(&slot); }
};

class skin_mesh_test : public loader_device_test {
 protected:
  krel::skin_mesh_entry* entry_from(const std::string& text) {
    auto h = krel::load_mesh_hierarchy(range_of(text), device);
    return h ? krel::make_skin_mesh_entry(*h, dx, 0, 0) : nullptr;
  }
};

}  // namespace

TEST_F(skin_mesh_test, a_mesh_below_a_mesh_less_root_loads_and_non_bone_chains_are_pruned) {
  auto h = krel::load_mesh_hierarchy(range_of(two_bone), device);
  ASSERT_TRUE(h);
  // "root" stays above the bones; the mesh frame, the tip and the helper
  // chain have no bone below them and go.
  ASSERT_EQ(h->bones.size(), 3u);
  const struct {
    const char* name;
    int parent, skin_bone;
  } expected[] = {{"root", -1, -1}, {"lower", 0, 0}, {"upper", 1, 1}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(h->bones[i].name, expected[i].name);
    EXPECT_EQ(h->bones[i].parent, expected[i].parent) << i;
    EXPECT_EQ(h->bones[i].skin_bone, expected[i].skin_bone) << i;
  }
  expect_matrix_near(h->bones[2].offset, translation(0, -1, 0), "upper offset");
  expect_matrix_near(h->bones[0].offset, translation(0, 0, 0), "root offset");
  EXPECT_EQ(h->adjacency.size(), std::size_t(h->mesh->GetNumFaces()) * 3);
  EXPECT_TRUE(logs.has("debug", "anim sets: 1"));
  EXPECT_TRUE(logs.has("debug", "  set 'bend', period: 1"));

  krel::skin_mesh mesh(dx, *h, 0, 0);
  EXPECT_EQ(mesh.find_bone("upper"), 2);
  EXPECT_EQ(mesh.find_bone("powerUp"), -1);
  EXPECT_EQ(mesh.find_bone("Upper"), -1);
  EXPECT_EQ(mesh.max_influences(), 2);
  // The upper quad needs both bones; the lower quad's one fits with them.
  ASSERT_EQ(mesh.groups().size(), 1u);
  EXPECT_EQ(mesh.groups()[0].bones, (std::vector<int>{1, 2}));
  EXPECT_EQ(mesh.groups()[0].skin_bones, (std::vector<int>{0, 1}));
  EXPECT_EQ(mesh.groups()[0].face_count, 4u);
  EXPECT_EQ(mesh.software_clone(), nullptr);
}

TEST_F(skin_mesh_test, palettes_match_hand_computed_poses) {
  held_entry e(entry_from(two_bone));
  ASSERT_NE(e.entry, nullptr);
  EXPECT_FLOAT_EQ(e.entry->anim->period(), 1.0f);
  EXPECT_TRUE(logs.has("gfx", "skel_anim: period: 1"));
  std::vector<D3DXMATRIX> palette;
  // The file's quaternion (cos 45, 0, 0, -sin 45) turns "upper" by +90
  // degrees about z, as D3DXMatrixRotationZ does, at the end of the set.
  // Half way the quaternion is the per-component mean, not normalised:
  // z = sin 45 / 2, w = (1 + cos 45) / 2, so the matrix is 1 - 2z^2 on the
  // diagonal and +-2zw off it.
  const float z = 0.353553f, w = 0.853553f;
  D3DXMATRIX half(1 - 2 * z * z, 2 * z * w, 0, 0, -2 * z * w, 1 - 2 * z * z, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1);
  const struct {
    float time;
    D3DXMATRIX upper;
  } cases[] = {{0.0f, translation(0, 1, 0)},
               {1.0f, translation(0, 1, 0)},  // wrapped by the period
               {0.5f, half},
               {1.5f, half},
               {0.9999999f, rotation_z(90) * translation(0, 1, 0)}};
  for (const auto& c : cases) {
    krel::skin_mesh::compute_palette(e.handle(), c.time, palette);
    ASSERT_EQ(palette.size(), 3u);
    expect_matrix_near(palette[0], translation(0, 0, 0), "root");
    expect_matrix_near(palette[1], translation(0, 0, 0), "lower");
    expect_matrix_near(palette[2], c.upper, "upper");
  }
}

TEST_F(skin_mesh_test, the_sampling_cache_gives_the_same_pose_forwards_backwards_and_after_jumps) {
  std::string many = two_bone;
  many = replaced(many, "AnimationKey { 0; 2; 0;4;1,0,0,0;;, 4800;4;0.707107,0,0,-0.707107;;; }",
                  "AnimationKey { 0; 5; 0;4;1,0,0,0;;, 1200;4;1,0,0,0;;, 2400;4;1,0,0,0;;, 3600;4;1,0,0,0;;, "
                  "4800;4;0.707107,0,0,-0.707107;;; }");
  many = replaced(many, "AnimationKey { 1; 2; 0;3;1,1,1;;, 4800;3;1,1,1;;; }",
                  "AnimationKey { 1; 5; 0;3;1,1,1;;, 1200;3;1,1,1;;, 2400;3;1,1,1;;, 3600;3;1,1,1;;, 4800;3;1,1,1;;; }");
  many = replaced(many, "AnimationKey { 2; 2; 0;3;0,1,0;;, 4800;3;0,1,0;;; }",
                  "AnimationKey { 2; 5; 0;3;0,1,0;;, 1200;3;0,2,0;;, 2400;3;0,3,0;;, 3600;3;0,4,0;;, "
                  "4800;3;0,5,0;;; }");
  held_entry e(entry_from(many));
  ASSERT_NE(e.entry, nullptr);
  const int upper = e.entry->mesh->find_bone("upper");
  const int track = e.entry->anim->bone_tracks()[std::size_t(upper)];
  for (float t : {0.1f, 0.3f, 0.6f, 0.95f, 0.2f, 0.74f, 0.0f, 0.5f, 0.26f}) {
    const float y = e.entry->anim->sample(std::size_t(track), t).translation.y;
    EXPECT_NEAR(y, 1 + t * 4, 1e-4f) << t;
  }
  EXPECT_FLOAT_EQ(e.entry->anim->sample(std::size_t(track), 7.0f).translation.y, 5.0f);
}

TEST_F(skin_mesh_test, a_period_of_zero_poses_at_zero) {
  // Every key at time 0: the period is 0 and the time must not wrap by it.
  std::string still = replaced(two_bone, "4800;4;0.707107,0,0,-0.707107;;;", "0;4;1,0,0,0;;;");
  still = replaced(still, "0;3;1,1,1;;, 4800;3;1,1,1;;;", "0;3;1,1,1;;, 0;3;1,1,1;;;");
  still = replaced(still, "0;3;0,1,0;;, 4800;3;0,1,0;;;", "0;3;0,1,0;;, 0;3;0,1,0;;;");
  held_entry e(entry_from(still));
  ASSERT_NE(e.entry, nullptr);
  EXPECT_EQ(e.entry->anim->period(), 0.0f);
  std::vector<D3DXMATRIX> palette;
  krel::skin_mesh::compute_palette(e.handle(), 3.5f, palette);
  expect_matrix_near(palette[2], translation(0, 1, 0), "upper");
}

TEST_F(skin_mesh_test, files_that_cannot_be_used_are_refused_with_their_reason) {
  const struct {
    const char* what;
    std::string text;
    const char* log;
  } cases[] = {
      {"no animation", two_bone.substr(0, two_bone.find("AnimTicksPerSecond")), "no animation controller"},
      {"fewer scale keys", replaced(two_bone, "AnimationKey { 1; 2; 0;3;1,1,1;;, 4800;3;1,1,1;;; }",
                                    "AnimationKey { 1; 1; 0;3;1,1,1;;; }"),
       "skel_anim: track 'upper' has 2 rotation, 1 scale and 2 translation keys"},
      {"no translation keys", replaced(two_bone, "AnimationKey { 2; 1; 0;3;0,0,0;;; }", ""),
       "skel_anim: track 'lower' has 1 rotation, 1 scale and 0 translation keys"},
      {"empty track", replaced(replaced(replaced(two_bone, "AnimationKey { 0; 1; 0;4;1,0,0,0;;; }", ""),
                                        "AnimationKey { 1; 1; 0;3;1,1,1;;; }", ""),
                               "AnimationKey { 2; 1; 0;3;0,0,0;;; }", ""),
       "skel_anim: track 'lower' has 0 rotation, 0 scale and 0 translation keys"},
      {"not a file", "xof 0303txt 0032\nFrame {", "failed to load the frame hierarchy"},
  };
  for (const auto& c : cases) {
    log_capture fresh;
    EXPECT_EQ(entry_from(c.text), nullptr) << c.what;
    EXPECT_TRUE(fresh.has("error", c.log)) << c.what;
  }
  // Without any skin weights there is no skinned frame.
  std::string unskinned = two_bone;
  unskinned.erase(unskinned.find("   XSkinMeshHeader"), unskinned.find("  }\n }\n Frame lower") -
                                                            unskinned.find("   XSkinMeshHeader"));
  log_capture fresh;
  EXPECT_EQ(entry_from(unskinned), nullptr);
  EXPECT_TRUE(fresh.has("error", "no frame with skin mesh"));
}

TEST_F(skin_mesh_test, missing_files_get_one_shared_placeholder_and_entries_are_counted) {
  krel::resource_folders folders;
  folders.skin_mesh = L"skin_mesh/";
  folders.skin_mesh_options = 0;
  krel::resource_set set(dx, nullptr, L"", folders);
  krel::skin_mesh_handle a = set.skin_meshes->get(L"bonus/absent", 0);
  krel::skin_mesh_handle b = set.skin_meshes->get(L"trophy/absent", 2);
  krel::skin_mesh_handle good = set.skin_meshes->get(L"two_bone", 2);
  EXPECT_TRUE(logs.has("resource", "Loading skin mesh `trophy/absent' : allow-sw-skinning=true"));
  EXPECT_EQ(logs.find("resource", " Load failed `").size(), 2u);
  EXPECT_EQ(logs.find("resource", " Returning the error skin mesh").size(), 2u);
  ASSERT_NE(a.get(), nullptr);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(a->count, 3);  // the loader's and two entries'
  EXPECT_NE(good.get(), a.get());
  EXPECT_EQ(good->count, 1);
  // One bone with its own two-second turn.
  ASSERT_EQ(a->mesh->bones().size(), 2u);  // its root and the bone
  EXPECT_EQ(a->mesh->find_bone("err_bone"), 1);
  EXPECT_FLOAT_EQ(a->anim->period(), 2.0f);
  std::vector<D3DXMATRIX> palette;
  krel::skin_mesh::compute_palette(a, 0.5f, palette);
  D3DXVECTOR3 x(1, 0, 0), out;
  D3DXVec3TransformNormal(&out, &x, &palette[1]);
  EXPECT_NEAR(out.z, -1.0f, 0.02f);  // a quarter turn about y
  // A hit adds nothing.
  EXPECT_EQ(set.skin_meshes->get(L"bonus/absent", 0), a);
  EXPECT_EQ(set.skin_meshes->size(), 3u);
}

namespace {

// Inside the two quads when "upper" sits 2 to the right of its rest place:
// the lower square [-0.5, 0.5] x [0, 1] and the parallelogram from its top
// edge to (1.5, 2)-(2.5, 2).
bool inside_posed(float x, float y) {
  if (x > -0.5f && x < 0.5f && y > 0 && y < 1) return true;
  return y > 1 && y < 2 && x - 2 * y > -2.5f && x - 2 * y < -1.5f;
}

}  // namespace

TEST_F(skin_mesh_test, a_posed_mesh_covers_exactly_its_pixels_through_an_effect_and_through_fixed_function) {
  held_entry e(entry_from(two_bone));
  ASSERT_NE(e.entry, nullptr);
  krel::effect_loader effects(dx, shader_folder, L".fx");
  // 8 units across 32 pixels, 4 pixels a unit, pixel centres on whole
  // pixel coordinates; the world moves it all down by one unit, and by half
  // a pixel more so that no edge runs through a pixel centre.
  krel::camera_matrices camera{};
  D3DXMATRIX projection, view = translation(0, 0, 5), inverse_view = translation(0, 0, -5);
  D3DXMatrixOrthoLH(&projection, 8, 8, 0.1f, 10);
  krel::camera_matrices::set(camera, projection, view, inverse_view);
  const D3DXMATRIX world = translation(0.125f, -1.125f, 0);
  const std::vector<D3DXMATRIX> palette{translation(0, 0, 0), translation(0, 0, 0), translation(2, 1, 0)};
  for (const wchar_t* name : {L"skin_flat", L"skin_fixed"}) {
    ID3DXEffect* fx = effects.load(name, 0);
    ASSERT_NE(fx, nullptr);
    std::pair<const krel::resource_key, ID3DXEffect*> slot{krel::resource_key{0, name}, fx};
    krel::effect_handle effect(&slot);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    krel::skin_mesh::draw(camera, dx, world, effect, palette, e.handle(), krel::texture_handle());
    device->EndScene();
    int wrong = 0, covered = 0;
    for (int py = 0; py < size; ++py)
      for (int px = 0; px < size; ++px) {
        const float x = px / 4.0f - 4.125f, y = 4 - py / 4.0f + 1.125f;
        const bool lit = pixel(px, py) == 0xFFFFFFu;
        covered += lit;
        if (lit != inside_posed(x, y)) {
          ++wrong;
          ADD_FAILURE() << krel::to_narrow(name) << " pixel " << px << "," << py << (lit ? " drawn" : " missing");
        }
        if (wrong > 8) return;
      }
    EXPECT_EQ(covered, 16 + 16) << krel::to_narrow(name);  // the square and the parallelogram, 16 pixels each
    fx->Release();
  }
  EXPECT_FALSE(logs.has("error", "Returning err_effect"));
}

TEST_F(skin_mesh_test, groups_of_as_many_bones_as_the_device_blends_are_drawn_from_the_software_clone) {
  const std::string text = read_file(KREL_TEST_DATA_DIR "/skin_mesh/four_bones.x");
  auto h = krel::load_mesh_hierarchy(range_of(text), device);
  ASSERT_TRUE(h);
  {
    krel::skin_mesh hardware(dx, *h, 0, 0);
    EXPECT_EQ(hardware.software_clone(), nullptr);
    EXPECT_EQ(hardware.software_split(), hardware.groups().size());
  }
  held_entry e(new krel::skin_mesh_entry{1, krel::make_skel_anim(*h).release(),
                                         new krel::skin_mesh(dx, *h, 0, krel::skin_build_allow_software)});
  const krel::skin_mesh& mesh = *e.entry->mesh;
  ASSERT_EQ(mesh.groups().size(), 2u);
  EXPECT_EQ(mesh.groups()[0].bones.size(), 1u);
  EXPECT_EQ(mesh.groups()[1].bones.size(), 4u);
  // MaxVertexBlendMatrices is 4: the four-bone group goes to the clone.
  EXPECT_EQ(mesh.software_split(), 1u);
  ASSERT_NE(mesh.software_clone(), nullptr);
  EXPECT_EQ(mesh.software_clone()->GetOptions() & D3DXMESH_SOFTWAREPROCESSING, DWORD(D3DXMESH_SOFTWAREPROCESSING));

  // Both halves appear. Software vertex processing is switched on for the
  // clone only where the device is mixed; the port's device is not, and
  // refuses the switch.
  krel::effect_loader effects(dx, shader_folder, L".fx");
  ID3DXEffect* fx = effects.load(L"skin_flat", 0);
  std::pair<const krel::resource_key, ID3DXEffect*> slot{krel::resource_key{0, L"skin_flat"}, fx};
  krel::camera_matrices camera{};
  D3DXMATRIX projection, view = translation(0, 0, 5), inverse_view = translation(0, 0, -5);
  D3DXMatrixOrthoLH(&projection, 8, 8, 0.1f, 10);
  krel::camera_matrices::set(camera, projection, view, inverse_view);
  std::vector<D3DXMATRIX> palette;
  krel::skin_mesh::compute_palette(e.handle(), 0, palette);
  for (DWORD behaviour : {DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING), DWORD(D3DCREATE_MIXED_VERTEXPROCESSING)}) {
    switch_counting_device counting(device);
    krel::dx9_device_factory f;
    f.behaviour_flags = behaviour;
    krel::dx9_device through(&counting, &f);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    device->BeginScene();
    krel::skin_mesh::draw(camera, &through, translation(0, 0, 0), krel::effect_handle(&slot), palette, e.handle(),
                          krel::texture_handle());
    device->EndScene();
    EXPECT_EQ(pixel(5, 17), 0xFFFFFFu);   // left triangle, at (-2.75, -0.25)
    EXPECT_EQ(pixel(21, 17), 0xFFFFFFu);  // right triangle, at (1.25, -0.25)
    EXPECT_EQ(pixel(16, 17), 0u);         // between them
    if (behaviour & D3DCREATE_MIXED_VERTEXPROCESSING)
      EXPECT_EQ(counting.switches, (std::vector<BOOL>{TRUE, FALSE}));
    else
      EXPECT_TRUE(counting.switches.empty());
  }
  fx->Release();
}
