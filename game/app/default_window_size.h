#pragma once
// The windowed size for a desktop: 78.125 % of its width, 4:3.
namespace krel {

struct window_size {
  int width;
  int height;
};

window_size default_window_size(int desktop_width, int desktop_height);

}  // namespace krel
