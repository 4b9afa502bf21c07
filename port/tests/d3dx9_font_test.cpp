// D3DX fonts: faces found by name, measured rectangles, real anti-aliased
// glyphs drawn inside them, alignment, and the device state put back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "d3dx9/font/face_match.h"
#include "port/d3dx9.h"
#include "port/testing/hidden_window_device.h"
#include "port/testing/skip_or_fail.h"
#include "port/win32.h"

namespace {

// The back buffer, the read-back array and the drawing rectangles share this size; read_green and
// ink index a packed width * height array by it.
constexpr int width = 160, height = 48;

// The negated height asks for character height without internal leading, where a positive one
// would mean the whole cell. A caller that wants the cell overwrites Height afterwards.
D3DXFONT_DESCW description(const wchar_t* face, int pixel_height, UINT weight = FW_BOLD) {
  D3DXFONT_DESCW d{};
  d.Height = -pixel_height;
  d.Weight = weight;
  d.MipLevels = 1;
  d.CharSet = DEFAULT_CHARSET;
  d.OutputPrecision = OUT_DEFAULT_PRECIS;
  d.Quality = ANTIALIASED_QUALITY;
  // The zeroed struct and the LF_FACESIZE - 1 limit together guarantee a terminator, even for a
  // face name that gets cut.
  std::wcsncpy(d.FaceName, face, LF_FACESIZE - 1);
  return d;
}

class d3dx9_font : public ::testing::Test {
 protected:
  void SetUp() override {
    auto request = port::testing::device_request::of_size(width, height);
    request.window_style = WS_OVERLAPPEDWINDOW;
    const HRESULT hr = gpu_.open(request);
    // Only a missing Direct3D object counts as having no display. With one present, a missing
    // window or a failed open is a test failure.
    if (!gpu_.direct3d) SKIP_OR_FAIL("no display");
    ASSERT_NE(gpu_.hwnd, nullptr);
    ASSERT_EQ(hr, D3D_OK);
    window = gpu_.hwnd;
    d3d = gpu_.direct3d;
    device = gpu_.device;
    pp = gpu_.params;
  }
  void TearDown() override {
    gpu_.close();
  }
  ID3DXFont* make(const wchar_t* face, int pixel_height) {
    ID3DXFont* f = nullptr;
    const D3DXFONT_DESCW d = description(face, pixel_height);
    EXPECT_EQ(D3DXCreateFontIndirectW(device, &d, &f), S_OK);
    return f;
  }
  // Green channel of every back-buffer pixel, row by row.
  std::vector<std::uint8_t> read_green() {
    // Starts zeroed, so a failed lock reads as a blank picture and ink reports nothing drawn.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height);
    IDirect3DSurface9* bb = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
    D3DLOCKED_RECT lr{};
    if (bb && SUCCEEDED(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY))) {
      // Rows lie lr.Pitch bytes apart, which may exceed width * 4. Byte 1 of each four-byte pixel
      // is green, the order in memory being B, G, R, A.
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          out[static_cast<std::size_t>(y) * width + x] = static_cast<const std::uint8_t*>(lr.pBits)[y * lr.Pitch + x * 4 + 1];
      bb->UnlockRect();
    }
    // GetBackBuffer adds a reference, and a back buffer still referenced would make a later Reset
    // fail.
    if (bb) bb->Release();
    return out;
  }
  // The bounding box of pixels with any green; empty when none.
  static RECT ink(const std::vector<std::uint8_t>& g) {
    // Starts inside out, so a blank picture returns left 160 and right 0; callers detect that by
    // comparing left with right or width. Right and bottom are exclusive, hence the x + 1 and y +
    // 1 below.
    RECT r{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (g[static_cast<std::size_t>(y) * width + x] > 0) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  // Opaque green on a black clear makes the green channel a direct reading of glyph coverage. The
  // rectangle is taken by value, so the caller's copy stays as it was; the result is the height
  // DrawTextW reports.
  INT draw(ID3DXFont* f, const wchar_t* text, RECT r, DWORD format) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    const INT h = f->DrawTextW(nullptr, text, -1, &r, format, 0xFF00FF00u);
    device->EndScene();
    return h;
  }

  port::testing::hidden_window_device gpu_;
  HWND window = nullptr;
  IDirect3D9* d3d = nullptr;
  IDirect3DDevice9* device = nullptr;
  D3DPRESENT_PARAMETERS pp{};
};

TEST(d3dx9_font_faces, a_well_known_family_finds_its_metric_compatible_face) {
  port::d3dx::font::face_match m;
  ASSERT_TRUE(port::d3dx::font::match_face("Arial", FW_BOLD, false, m));
  EXPECT_NE(m.file.find("LiberationSans-Bold"), std::string::npos) << m.file;
  ASSERT_TRUE(port::d3dx::font::match_face("Lucida", FW_BOLD, false, m));  // some face, never none
  EXPECT_FALSE(m.file.empty());
}

TEST_F(d3dx9_font, text_is_drawn_as_anti_aliased_glyphs_inside_its_measured_rectangle) {
  ID3DXFont* f = make(L"Arial", 32);
  // An empty rectangle: DT_CALCRECT keeps the left and top corner and extends right and bottom to
  // fit the text.
  RECT measured{10, 6, 10, 6};
  const INT h = f->DrawTextW(nullptr, L"HI", -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS, 0);
  EXPECT_EQ(measured.left, 10);
  EXPECT_EQ(measured.top, 6);
  EXPECT_EQ(measured.bottom - measured.top, h);
  EXPECT_GE(h, 32);
  EXPECT_LE(h, 40);
  EXPECT_GT(measured.right - measured.left, 20);

  // The rectangle passed here reaches to the buffer's far edges, so ink staying within the
  // measured one shows that the measurement is right, not that clipping hid an overrun.
  draw(f, L"HI", {10, 6, width, height}, DT_SINGLELINE | DT_EXPANDTABS);
  const std::vector<std::uint8_t> g = read_green();
  const RECT r = ink(g);
  ASSERT_LT(r.left, r.right) << "nothing drawn";
  EXPECT_GE(r.left, measured.left);
  EXPECT_LE(r.right, measured.right);
  EXPECT_GE(r.top, measured.top);
  EXPECT_LE(r.bottom, measured.bottom);
  // A capital's ink fills most of the em above the baseline.
  EXPECT_GE(r.bottom - r.top, 20);

  // Edges are blended, and an H has a gap between its stems: glyphs, not boxes.
  bool partial = false;
  for (std::uint8_t v : g) partial = partial || (v > 0 && v < 255);
  EXPECT_TRUE(partial);
  // A fifth of the way down lies above the crossbar of the H, so the row crosses two stems of H
  // and one of I. Halfway down, the bar would join the H into a single run.
  const int row = r.top + (r.bottom - r.top) / 5;
  int runs = 0;
  bool in = false;
  for (int x = r.left; x < r.right; ++x) {
    // The half-coverage threshold keeps faint blended edges from counting as runs.
    const bool on = g[static_cast<std::size_t>(row) * width + x] > 128;
    if (on && !in) ++runs;
    in = on;
  }
  EXPECT_EQ(runs, 3) << "stems of H and I on row " << row;
  f->Release();
}

TEST_F(d3dx9_font, alignment_and_clipping_follow_the_format) {
  ID3DXFont* f = make(L"Arial", 16);
  const RECT box{0, 0, width, height};
  struct align_case {
    DWORD format;
    bool right, centred_x, centred_y;
  };
  for (const align_case c : {align_case{DT_RIGHT | DT_SINGLELINE, true, false, false},
                             align_case{DT_CENTER | DT_VCENTER | DT_SINGLELINE, false, true, true}}) {
    RECT m = box;
    f->DrawTextW(nullptr, L"Wide text", -1, &m, c.format | DT_CALCRECT, 0);
    // Right alignment must hold the right edge at 160 and move the left one.
    if (c.right) {
      EXPECT_EQ(m.right, box.right);
    }
    if (c.centred_x) {
      // The sums are twice the centres, so a difference of 1 is half a pixel: text 75 wide at 42
      // to 117 sums to 159 against 160.
      EXPECT_LE(std::abs((m.left + m.right) - (box.left + box.right)), 1);
    }
    if (c.centred_y) {
      EXPECT_LE(std::abs((m.top + m.bottom) - (box.top + box.bottom)), 1);
    }
    draw(f, L"Wide text", box, c.format);
    const RECT r = ink(read_green());
    EXPECT_GE(r.left, m.left);
    EXPECT_LE(r.right, m.right + 1);  // the last glyph's ink may pass its advance by a pixel
    EXPECT_GE(r.top, m.top);
    EXPECT_LE(r.bottom, m.bottom);
  }
  // A rectangle narrower than the text cuts it off.
  draw(f, L"Wide text", {0, 0, 12, height}, DT_SINGLELINE);
  // The right edge is exclusive, so 12 means that column 11 is the last one touched.
  EXPECT_LE(ink(read_green()).right, 12);

  // A positive height asks for the cell: ascent plus descent.
  D3DXFONT_DESCW cell = description(L"Arial", 0);
  cell.Height = 24;
  ID3DXFont* by_cell = nullptr;
  ASSERT_EQ(D3DXCreateFontIndirectW(device, &cell, &by_cell), S_OK);
  RECT c{0, 0, 0, 0};
  const INT cell_height = by_cell->DrawTextW(nullptr, L"Cell", -1, &c, DT_CALCRECT | DT_SINGLELINE, 0);
  EXPECT_GE(cell_height, 23);
  EXPECT_LE(cell_height, 25);
  by_cell->Release();

  RECT plain{0, 0, 0, 0}, tabbed{0, 0, 0, 0};
  f->DrawTextW(nullptr, L"ab", -1, &plain, DT_CALCRECT | DT_SINGLELINE, 0);
  f->DrawTextW(nullptr, L"a\tb", -1, &tabbed, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS, 0);
  // The strings differ only by the tab, so the extra width is the advance to the next tab stop.
  EXPECT_GE(tabbed.right - plain.right, 30);
  f->Release();
}

TEST_F(d3dx9_font, drawing_puts_the_device_state_back_and_the_loss_protocol_holds) {
  ID3DXFont* f = make(L"Arial", 16);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  // Blended glyphs need this state on, so finding it still off afterwards shows a real restore.
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
  device->SetFVF(D3DFVF_XYZ);
  draw(f, L"State", {0, 0, width, height}, DT_SINGLELINE);
  DWORD v = 0;
  device->GetRenderState(D3DRS_ZENABLE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DZB_TRUE));
  device->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(FALSE));
  device->GetRenderState(D3DRS_CULLMODE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CW));
  device->GetFVF(&v);
  EXPECT_EQ(v, D3DFVF_XYZ);

  // Reset is refused while the font still holds device resources. OnLostDevice has to come before
  // the Reset that succeeds, and OnResetDevice after it, before the font draws again.
  EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
  f->OnLostDevice();
  EXPECT_EQ(device->Reset(&pp), D3D_OK);
  f->OnResetDevice();
  EXPECT_GT(draw(f, L"again", {0, 0, width, height}, DT_SINGLELINE), 0);
  // A blank picture would leave left equal to width.
  EXPECT_LT(ink(read_green()).left, width);
  f->Release();
}

}  // namespace
