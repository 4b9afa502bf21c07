// What the check learns from the loaders' own lines while a screen is built:
// each fallback with the name that fell back and the phase it happened in.
#include "tools/content_check/log_watch.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/testing/vfs_fixture.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/resources/resource_set.h"
#include "engine/gfx/testing/open_real_device.h"

namespace krel::content {
namespace {

class log_watch_test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::start_vfs());
    open_real_device(gpu_, port::testing::device_request::of_size(32, 32), factory_);
    // A skip or fatal failure inside open_real_device returns from that function only, so without
    // this test the lines below would run without a device.
    if (IsSkipped() || HasFatalFailure()) return;
    dx_ = std::make_unique<dx9_device>(gpu_.device, &factory_);
    resource_folders folders;
    folders.mesh = L"data/mesh/";
    folders.texture = L"data/texture/";
    folders.skin_mesh = L"data/skin_mesh/";
    set_ = std::make_unique<resource_set>(dx_.get(), nullptr, L"", folders);
    install_log_watch();
  }
  void TearDown() override {
    // Torn down in reverse order of creation: the resource set was given a raw pointer to dx_, and
    // dx_ was built on the device gpu_ opened.
    set_.reset();
    dx_.reset();
    gpu_.close();
  }

  testing::default_openers openers_;
  port::testing::hidden_window_device gpu_;
  dx9_device_factory factory_;
  std::unique_ptr<dx9_device> dx_;
  std::unique_ptr<resource_set> set_;
};

TEST_F(log_watch_test, names_each_fallback_of_a_phase_once) {
  log_watch& w = watch();
  // Asked for while no phase is set, so this fallback must stay out of the list.
  set_->textures->get(L"before/any_phase", 0);
  w.phase = "the screen";
  set_->textures->get(L"gone/texture", 0);
  // The same missing texture with another second argument must not add a second entry.
  set_->textures->get(L"gone/texture", 1);
  set_->static_meshes->get(L"gone/mesh", 0);
  set_->skin_meshes->get(L"gone/model", 0);
  w.phase.clear();

  // Fatal, because the lines below index three entries.
  ASSERT_EQ(w.fallbacks.size(), 3u);
  // The names differ in form by kind: textures carry their folder, meshes the folder and the .x
  // ending, skinned meshes just the name asked for.
  EXPECT_EQ(w.fallbacks[0].what, "texture 'data/texture/gone/texture'");
  EXPECT_EQ(w.fallbacks[1].what, "mesh 'data/mesh/gone/mesh.x'");
  EXPECT_EQ(w.fallbacks[2].what, "skinned mesh 'gone/model'");
  for (const fallback& f : w.fallbacks) EXPECT_EQ(f.phase, "the screen");
}

}  // namespace
}  // namespace krel::content
