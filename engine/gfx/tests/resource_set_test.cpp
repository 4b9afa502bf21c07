// The resource set: its caches and texture loaders listen to the device
// while it lives, each preload kind letter reaches its own cache, and a kind
// this build has no loader for is refused by name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/testing/vfs_fixture.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/resources/resource_set.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"
#include "fake_device.h"
#include "real_device_fixture.h"

namespace {

std::string error_of(krel::resource_set& set, int kind) {
  try {
    set.load_list_entry(kind, L"x", 0);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "no exception";
}

TEST(resource_set_test, caches_listen_while_the_set_lives) {
  fake_device device;
  krel::dx9_device_factory factory;
  krel::dx9_device dx(&device, &factory);
  std::vector<const krel::device_listener*> listeners;
  {
    krel::resource_set set(&dx, nullptr, L"", krel::resource_folders{});
    listeners = {set.effects.get(), set.textures.get(), set.cube_textures.get()};
    for (const auto* l : listeners) EXPECT_TRUE(dx.has_listener(l));
    EXPECT_EQ(set.static_meshes->kind(), L"static mesh");
    EXPECT_EQ(set.streaming_sounds->kind(), L"streaming sound");
  }
  for (const auto* l : listeners) EXPECT_FALSE(dx.has_listener(l));
}

using resource_set_device_test = real_device_fixture;

// Missing content gives each loader's error resource, so every letter
// leaves one entry in exactly its own cache.
TEST_F(resource_set_device_test, each_kind_letter_reaches_its_cache) {
  ASSERT_TRUE(krel::testing::start_vfs());  // nothing mounted: every file is missing
  krel::dx9_device dx(device, &factory);
  krel::resource_folders folders;
  folders.mesh = L"mesh/";
  folders.texture = L"texture/";
  folders.cube_texture = L"cube_texture/";
  folders.shader = L"no-such-shader-folder/";
  folders.sound = L"sound/";
  folders.music = L"sound/music/";
  {
    krel::resource_set set(&dx, nullptr, L"absent/", folders);
    const auto sizes = [&] {
      return std::vector<std::size_t>{set.cube_textures->size(), set.effects->size(), set.static_meshes->size(),
                                      set.static_sounds->size(), set.textures->size(), set.skin_meshes->size()};
    };
    const char kinds[] = {'c', 'f', 'm', 's', 't', 'k'};
    for (std::size_t i = 0; i < sizeof kinds; ++i) {
      set.load_list_entry(kinds[i], L"x", 0);
      std::vector<std::size_t> expected(sizeof kinds, 0);
      for (std::size_t j = 0; j <= i; ++j) expected[j] = 1;
      EXPECT_EQ(sizes(), expected) << kinds[i];
    }
    EXPECT_NE(set.textures->get(L"x", 0).get(), nullptr);
    EXPECT_NE(set.cube_textures->get(L"x", 0).get(), nullptr);
    EXPECT_NE(set.static_meshes->get(L"x", 0).get(), nullptr);
    EXPECT_NE(set.effects->get(L"x", 0).get(), nullptr);
    EXPECT_NE(dynamic_cast<krel::null_sound*>(set.static_sounds->get(L"x", 0).get()), nullptr);  // no DirectSound

    EXPECT_NE(set.skin_meshes->get(L"x", 0).get(), nullptr);  // the placeholder
    for (int kind : {int('e'), int('p'), int('x'), 0}) EXPECT_EQ(error_of(set, kind), "Unknown resource-list id");

    // Textures come back after a loss; the set is torn down with the device
    // working, every default-pool object gone.
    krel::texture_handle t = set.textures->get(L"x", 0);
    port::d3d9::force_device_loss(device);
    dx.check_lost();
    EXPECT_FALSE(dx.lost());
    EXPECT_NE(t.get(), nullptr);
  }
}

TEST(resource_set_sound_test, sounds_without_directsound_are_silent_and_kept) {
  fake_device device;
  krel::dx9_device_factory factory;
  krel::dx9_device dx(&device, &factory);
  krel::sound_device audio(nullptr);
  krel::resource_set set(&dx, &audio, L"", krel::resource_folders{});
  krel::sound_handle music = set.streaming_sounds->get(L"menu", 0);
  EXPECT_NE(dynamic_cast<krel::null_sound*>(music.get()), nullptr);
  EXPECT_EQ(set.streaming_sounds->get(L"menu", 0), music);
}

}  // namespace
