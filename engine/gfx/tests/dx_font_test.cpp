// The D3DX font wrapper: size from points, the face name cut, text drawn
// where its measured rectangle says, and the loss protocol through the
// device's listeners.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/fonts/dx_font.h"
#include "real_device_fixture.h"

namespace {

class dx_font_test : public real_device_fixture {
 protected:
  // Bounding box of pixels brighter than the clear colour.
  RECT ink() {
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DSURFACE_DESC desc{};
    bb->GetDesc(&desc);
    RECT r{static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height), 0, 0};
    D3DLOCKED_RECT lr{};
    if (SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
      for (LONG y = 0; y < static_cast<LONG>(desc.Height); ++y)
        for (LONG x = 0; x < static_cast<LONG>(desc.Width); ++x) {
          D3DCOLOR c;
          std::memcpy(&c, static_cast<const char*>(lr.pBits) + y * lr.Pitch + x * 4, 4);
          if ((c & 0xFF) > 0x20) {
            r.left = std::min(r.left, x);
            r.top = std::min(r.top, y);
            r.right = std::max(r.right, x + 1);
            r.bottom = std::max(r.bottom, y + 1);
          }
        }
      bb->UnlockRect();
    }
    bb->Release();
    return r;
  }
};

TEST_F(dx_font_test, text_lands_where_its_measured_rectangle_says) {
  krel::dx9_device dx(device, &factory);
  krel::dx_font font(&dx, L"Arial", 12);
  EXPECT_EQ(font.pixel_height(), 16);
  D3DXFONT_DESCW desc{};
  font.get()->GetDescW(&desc);
  EXPECT_EQ(desc.Height, -16);
  EXPECT_EQ(desc.Weight, 700u);

  // As the frame-time overlay places itself: top right, 4 pixels in.
  const std::wstring text = L"123.45/8.10ms";
  RECT m{0, 0, 200, 200};
  font.measure(text, m);
  EXPECT_EQ(m.left, 0);
  EXPECT_EQ(m.top, 0);
  const LONG w = m.right - m.left, h = m.bottom - m.top;
  EXPECT_GT(w, 60);
  EXPECT_GE(h, 16);
  const LONG left = static_cast<LONG>(dx.viewport().Width) - w - 4;
  const RECT at{left, 2, left + w, h + 2};
  const float white[4] = {1, 1, 1, 1};
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  font.draw(white, at, text);
  device->EndScene();
  const RECT r = ink();
  ASSERT_LT(r.left, r.right) << "nothing drawn";
  EXPECT_GE(r.left, at.left);
  EXPECT_LE(r.right, at.right + 1);
  EXPECT_GE(r.top, at.top);
  EXPECT_LE(r.bottom, at.bottom);
  EXPECT_GE(r.right - r.left, w - 4);  // the whole text, not a part of it

  // The device resets with the font told first, and it draws afterwards.
  dx.notify_lost();
  EXPECT_TRUE(dx.reset_device());
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  device->BeginScene();
  font.draw(white, at, text);
  device->EndScene();
  EXPECT_LT(ink().left, ink().right);
}

TEST_F(dx_font_test, a_long_face_name_is_cut_to_31_characters) {
  krel::dx9_device dx(device, &factory);
  krel::dx_font font(&dx, L"A face name far longer than any LOGFONT holds", 8);
  D3DXFONT_DESCW desc{};
  font.get()->GetDescW(&desc);
  EXPECT_EQ(std::wstring(desc.FaceName), std::wstring(L"A face name far longer than any"));
  EXPECT_EQ(font.pixel_height(), 10);
}

}  // namespace
