/*
 * Gives the level tests props parsed from a string, a conversion from seconds and a fixture whose
 * context names a folder in the mounted tree.
 */
#pragma once
// The game's own configuration mounted for an arena, and props text parsed
// in place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/props/props_loader.h"
#include "engine/core/testing/vfs_fixture.h"
#include "game/play/arena/arena.h"
#include "game/play/common/sound_slots.h"

namespace krel::level_testing {

inline props::props_composite parse(const char* text) {
  props::props_composite root;
  std::wstring errors;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text);
  EXPECT_TRUE(props::append_from_range(p, p + std::strlen(text), root, errors, L"test"));
  return root;
}

// A time_stamp has 2^32 ticks to the second, so seconds(0.5) is 2147483648.
inline time_stamp seconds(double s) { return static_cast<time_stamp>(s * 4294967296.0); }

class arena_fixture : public krel::testing::vfs_fixture {
 protected:
  arena_fixture() : vfs_fixture(KREL_SOURCE_DIR "/content/config", "/level_config") {}

  play::arena_context context() {
    play::arena_context c;
    // Points into the fixture, so an arena must not outlive its test.
    c.slots = &slots;
    c.config_folder = L"level_config/";
    return c;
  }

  play::sound_slots slots;
};

}  // namespace krel::level_testing
