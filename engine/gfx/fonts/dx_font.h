#pragma once
// A system font through D3DX, for the frame-time and message overlay and
// the visual-debugging overlay. Survives device loss as a listener.
#include <string>

#include "engine/gfx/device/device_listener.h"
#include "port/d3dx9.h"
#include "port/win32.h"

namespace krel {

class dx9_device;

class dx_font final : public device_listener {
 public:
  // Bold, anti-aliased, points at the screen's logical resolution; the face
  // name is cut to 31 characters. Throws when no font can be made.
  dx_font(dx9_device* device, const std::wstring& face, int points);
  ~dx_font() override;
  dx_font(const dx_font&) = delete;
  dx_font& operator=(const dx_font&) = delete;

  void device_lost() override;
  void device_reset() override;

  // One line in the rectangle; colour channels RGBA in 0..1.
  void draw(const float colour[4], const RECT& rect, const std::wstring& text);
  // The rectangle the line covers when drawn from out's top-left corner.
  void measure(const std::wstring& text, RECT& out);

  int pixel_height() const { return pixel_height_; }
  ID3DXFont* get() const { return font_; }

 private:
  dx9_device* device_;
  int pixel_height_;
  ID3DXFont* font_ = nullptr;
};

}  // namespace krel
