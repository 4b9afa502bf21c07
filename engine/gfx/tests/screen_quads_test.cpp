// The screen-space drawing helpers on a real device.
#include <stdexcept>

#include "engine/gfx/gui/layout.h"
#include "engine/gfx/quads/screen_quads.h"
#include "gui_device_fixture.h"

namespace {

class screen_quads : public gui_device_test {};

TEST_P(screen_quads, a_depth_rectangle_without_its_effect_is_an_error) {
  const krel::resource_handle<ID3DXEffect> none;
  EXPECT_THROW(krel::draw_zwrite_rect(*dx, krel::pixel_rect{0, 0, 4, 4}, none, 0.5f), std::logic_error);
}

INSTANTIATE_TEST_SUITE_P(sizes, screen_quads, ::testing::Values(screen_size{64, 48}),
                         [](const ::testing::TestParamInfo<screen_size>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
