/*
 * Wraps a D3DX font whose height comes from a point size and the screen's resolution. The font
 * registers with the device and passes loss and reset on to D3DX.
 */
#include "engine/gfx/fonts/dx_font.h"

#include "engine/core/com_holder.h"
#include "engine/gfx/device/hresult_error.h"
#include "engine/gfx/device/dx9_device.h"

namespace krel {

namespace {

int logical_pixels_y() {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi;
}

DWORD channel_byte(float c) {
  if (c >= 1.0f) return 255;
  if (c <= 0.0f) return 0;
  // Adding one half rounds to the nearest step: 0.5 gives 127.5 + 0.5, so 128.
  return static_cast<DWORD>(c * 255.0f + 0.5f);
}

}  // namespace

dx_font::dx_font(dx9_device* device, const std::wstring& face, int points)
    : device_(device), pixel_height_(logical_pixels_y() * points / 72) {
  D3DXFONT_DESCW desc{};
  // A negative height asks for the character height rather than the cell height.
  desc.Height = -pixel_height_;
  desc.Width = 0;
  desc.Weight = FW_BOLD;
  desc.MipLevels = 1;
  desc.Italic = FALSE;
  desc.CharSet = DEFAULT_CHARSET;
  desc.OutputPrecision = OUT_DEFAULT_PRECIS;
  desc.Quality = ANTIALIASED_QUALITY;
  desc.PitchAndFamily = 0;
  // copy adds no terminator; the zeroed descriptor supplies it.
  face.copy(desc.FaceName, LF_FACESIZE - 1);
  const HRESULT hr = D3DXCreateFontIndirectW(device_->device(), &desc, &font_);
  if (FAILED(hr)) throw_hresult_error(hr, L"D3DXCreateFontIndirectW: cannot create font " + face);
  // Comes after the font exists, because a working device calls device_reset at once.
  device_->add_listener(this);
}

dx_font::~dx_font() {
  device_->remove_listener(this);
  com_release(font_);
}

void dx_font::device_lost() { font_->OnLostDevice(); }

void dx_font::device_reset() { font_->OnResetDevice(); }

void dx_font::draw(const float colour[4], const RECT& rect, const std::wstring& text) {
  const D3DCOLOR argb = (channel_byte(colour[3]) << 24) | (channel_byte(colour[0]) << 16) |
                        (channel_byte(colour[1]) << 8) | channel_byte(colour[2]);
  RECT r = rect;
  font_->DrawTextW(nullptr, text.c_str(), static_cast<INT>(text.size()), &r, DT_SINGLELINE | DT_EXPANDTABS, argb);
}

void dx_font::measure(const std::wstring& text, RECT& out) {
  font_->DrawTextW(nullptr, text.c_str(), static_cast<INT>(text.size()), &out,
                   DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE, 0);
}

}  // namespace krel
