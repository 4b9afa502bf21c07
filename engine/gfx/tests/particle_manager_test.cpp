// The particle manager: files and effects by name, handles, the per-frame
// update that drops unheld systems, and layers.
#include <gtest/gtest.h>

#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/particles/particle_system.h"
#include "fake_device.h"
#include "fake_resources.h"
#include "particle_support.h"

namespace {

using krel::particle_handle;
using krel::particle_manager;

// A lost device: the manager's buffers stay unbuilt and nothing draws, so
// the bookkeeping runs without a display.
class particle_manager_test : public krel::testing::vfs_fixture {
 protected:
  void SetUp() override {
    vfs_fixture::SetUp();
    dx.notify_lost();
    manager = std::make_unique<particle_manager>(&dx, &effects, &textures, nullptr);
  }
  void TearDown() override {
    manager.reset();
    vfs_fixture::TearDown();
  }
  void load_sparks(const std::wstring& entry = L"sparks.sp") {
    manager->load_file(entry, L"t/particles/particle/" + entry);
  }

  log_capture logs;
  fake_device device;
  krel::dx9_device_factory factory;
  krel::dx9_device dx{&device, &factory};
  fake_effect_loader effect_loader;
  fake_texture_loader texture_loader;
  krel::effect_cache effects{&dx, &effect_loader};
  krel::texture_cache<IDirect3DTexture9> textures{&dx, &texture_loader};
  std::unique_ptr<particle_manager> manager;
};

TEST_F(particle_manager_test, a_preload_entry_and_an_effect_file_meet_at_the_path_stem) {
  load_sparks();
  manager->load_files(L"t/particles/effect/*.sp");
  ASSERT_NE(manager->layers(L"sparks"), nullptr);
  EXPECT_EQ(manager->layers(L"sparks.sp"), nullptr);
  EXPECT_EQ((*manager->layers(L"sparks"))->size(), 2u);  // "_off" is no layer

  particle_handle h = manager->create(L"hit", 0);
  ASSERT_TRUE(h);
  const auto& parts = h.get()->components();
  ASSERT_EQ(parts.size(), 2u);  // "other" does not begin with "particle"
  EXPECT_EQ(parts[1]->emitters().size(), 2u);
  EXPECT_EQ(parts[1]->id(), 1);
  EXPECT_TRUE(parts[0]->emitters().empty());
  EXPECT_TRUE(logs.has("error", "particle_x01_component: no missing particle component"));
  // Each layer's texture by its name, the effect p1 compiled with flag 1.
  ASSERT_GE(texture_loader.requests.size(), 2u);
  EXPECT_EQ(texture_loader.requests[0].name, L"spark");
  EXPECT_EQ(effect_loader.requests.at(0).name, L"p1");
  EXPECT_EQ(effect_loader.requests.at(0).flags, 1);
}

TEST_F(particle_manager_test, files_and_effects_keep_their_first_definition_and_only_sp_files_count) {
  load_sparks();
  manager->load_file(L"sparks.sp", L"t/particles/particle/absent.sp");
  manager->load_file(L"absent.sp", L"t/particles/particle/absent.sp");
  EXPECT_EQ(manager->layers(L"absent"), nullptr);
  manager->load_files(L"t/particles/effect/*.sp");
  EXPECT_TRUE(manager->has_effect(L"_hidden"));  // in effect files '_' tables are effects too
  particle_handle h = manager->create(L"twice", 0);
  ASSERT_TRUE(h);
  EXPECT_EQ(h.get()->components().size(), 1u);  // a.sp is listed before b.sp
  EXPECT_TRUE(logs.has("debug", "effect: twice"));
  particle_handle none = manager->create(L"_hidden", 0);
  EXPECT_TRUE(none);  // an effect without parts runs and draws nothing
  EXPECT_TRUE(none.get()->components().empty());
}

TEST_F(particle_manager_test, unknown_names_give_the_empty_handle_on_which_everything_does_nothing) {
  particle_handle h = manager->create(L"nothing", 0);
  EXPECT_FALSE(h);
  EXPECT_TRUE(logs.has("warning", "No effect registered: nothing"));
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  h.set_transform(m);
  const int before = particle_handle().use_count();
  particle_handle e = manager->create(L"", 0);
  EXPECT_FALSE(e);
  EXPECT_FALSE(logs.has("warning", "No effect registered: \n"));
  EXPECT_EQ(particle_handle().use_count(), before + 1);
  EXPECT_EQ(manager->active_count(), 0u);
}

TEST_F(particle_manager_test, a_system_lives_while_somebody_besides_the_manager_holds_it) {
  load_sparks();
  manager->load_files(L"t/particles/effect/*.sp");
  particle_handle h = manager->create(L"hit", 0);
  EXPECT_EQ(h.use_count(), 2);
  particle_handle copy = h;
  copy = copy;  // keeps it valid
  EXPECT_EQ(h.use_count(), 3);
  copy.reset();
  manager->update(krel::one_second);
  EXPECT_EQ(manager->active_count(), 1u);
  EXPECT_GT(h.get()->components()[1]->emitters()[0]->live_count(), 0);

  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 1, 2, 3);
  h.set_transform(m);
  EXPECT_EQ(h.get()->world()._42, 2.0f);

  h.reset();
  EXPECT_EQ(manager->active_count(), 1u);  // drawn until the next update
  manager->update(krel::one_second * 2);
  EXPECT_EQ(manager->active_count(), 0u);
}

TEST_F(particle_manager_test, updates_run_on_time_since_the_effect_started) {
  load_sparks();
  manager->load_files(L"t/particles/effect/*.sp");
  const krel::time_stamp start = 5 * krel::one_second;
  particle_handle h = manager->create(L"hit", start);
  manager->update(start);
  // Layer "core": offset 1, length 0.5; its clock starts 0.49 s before the offset.
  const auto& core = *h.get()->components()[1]->emitters()[0];
  EXPECT_EQ(core.live_count(), 0);
  manager->update(start + krel::one_second);
  EXPECT_GT(core.live_count(), 0);
  EXPECT_NEAR(core.last_time(), 0.0, 1e-6);
}

}  // namespace
