// The resource set: its caches listen to the device while it lives, each
// preload kind letter reaches its own cache, and kinds this build has no
// loader for are refused by name.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/device_factory.h"
#include "engine/gfx/resources/resource_set.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"
#include "fake_device.h"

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
  const krel::device_listener* listeners[3];
  {
    krel::resource_set set(&dx, nullptr, L"", krel::resource_folders{});
    listeners[0] = set.effects.get();
    listeners[1] = set.textures.get();
    listeners[2] = set.cube_textures.get();
    for (const auto* l : listeners) EXPECT_TRUE(dx.has_listener(l));
    EXPECT_EQ(set.static_meshes->kind(), L"static mesh");
    EXPECT_EQ(set.streaming_sounds->kind(), L"streaming sound");
  }
  for (const auto* l : listeners) EXPECT_FALSE(dx.has_listener(l));
}

// Each letter is told apart by its cache: graphics kinds not loadable in
// this build name themselves in the refusal; sounds load.
TEST(resource_set_test, each_kind_letter_reaches_its_cache) {
  fake_device device;
  krel::dx9_device_factory factory;
  krel::dx9_device dx(&device, &factory);
  krel::resource_set set(&dx, nullptr, L"", krel::resource_folders{});
  const struct {
    int kind;
    const char* cache;
  } refused[] = {{'c', "cube texture"}, {'f', "effect"}, {'k', "skinned mesh"}, {'m', "static mesh"}, {'t', "texture"}};
  for (const auto& c : refused)
    EXPECT_EQ(error_of(set, c.kind), std::string("No ") + c.cache + " loader in this build: cannot load " + c.cache + " 'x'");
  for (int kind : {int('e'), int('p'), int('x'), 0}) EXPECT_EQ(error_of(set, kind), "Unknown resource-list id");

  set.load_list_entry('s', L"click", 3);
  ASSERT_EQ(set.static_sounds->size(), 1u);
  EXPECT_EQ(set.streaming_sounds->size(), 0u);
  krel::sound* s = set.static_sounds->get(L"click", 3).get();
  EXPECT_NE(dynamic_cast<krel::null_sound*>(s), nullptr);  // no DirectSound: silent
}

TEST(resource_set_test, sounds_without_directsound_are_silent_and_owned_by_the_set) {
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
