/*
 * Checks packing float channels into 0xAARRGGBB: values outside 0 to 1 clamp, 0.5 gives 0x80.
 */
#include <gtest/gtest.h>

#include "game/app/argb_colour.h"

namespace krel {
namespace {

TEST(argb_colour, clear_colour_bytes) {
  EXPECT_EQ(colour_to_argb(48.0f / 255.0f, 96.0f / 255.0f, 144.0f / 255.0f, 1.0f), 0xFF306090u);
  EXPECT_EQ(colour_to_argb(2.0f, -1.0f, 0.5f, 0.0f), 0x00FF0080u);
}

}  // namespace
}  // namespace krel
