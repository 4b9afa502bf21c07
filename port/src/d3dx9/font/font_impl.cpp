// ID3DXFont: a face found by name, its glyphs cached in textures, text drawn
// as textured screen quads with the caller's device state put back after.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "d3d9/shader_interface.h"
#include "d3dx9/core/com_object.h"
#include "d3dx9/font/face_match.h"
#include "d3dx9/font/glyph_cache.h"
#include "d3dx9/font/text_layout.h"
#include "port/d3dx9.h"
#include "port/text.h"

const IID IID_ID3DXFont = {0xd79dbb70, 0x5f21, 0x4d36, {0xbb, 0xc2, 0xff, 0x52, 0x5c, 0x21, 0x3c, 0xdc}};

namespace port::d3dx::font {

namespace {

// The member order is fixed by text_fvf: position with rhw, then diffuse colour, then one texture
// coordinate pair. Changing one without the other makes the device misread the vertices. XYZRHW
// positions are already in screen pixels and skip the transforms.
struct text_vertex {
  float x, y, z, rhw;
  D3DCOLOR colour;
  float u, v;
};
constexpr DWORD text_fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Holds a reference on the device for its whole life. The reset blocker is registered exactly
// while lost_ is false, and the constructor, OnLostDevice, OnResetDevice and the destructor all
// keep to that rule.
class font_impl final : public com_object<ID3DXFont> {
 public:
  font_impl(IDirect3DDevice9* device, const D3DXFONT_DESCW& desc, std::unique_ptr<glyph_cache> glyphs,
            std::string name)
      : device_(device), desc_(desc), glyphs_(std::move(glyphs)), name_(std::move(name)) {
    device_->AddRef();
    port::d3d9::register_reset_blocker(device_, this, "font " + name_);
  }

  HRESULT GetDevice(IDirect3DDevice9** device) override {
    if (device == nullptr) return D3DERR_INVALIDCALL;
    // The caller gets its own reference and must release it.
    device_->AddRef();
    *device = device_;
    return S_OK;
  }
  HRESULT GetDescW(D3DXFONT_DESCW* desc) override {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return S_OK;
  }
  HRESULT PreloadTextW(const WCHAR* text, INT count) override {
    if (text == nullptr) return D3DERR_INVALIDCALL;
    glyphs_->prepare(to_code_points(text, count));
    return S_OK;
  }
  INT DrawTextW(LPD3DXSPRITE sprite, const WCHAR* text, INT count, RECT* rect, DWORD format,
                D3DCOLOR colour) override;
  // Drops the state block, because Direct3D 9 can't reset a device while one exists, and withdraws
  // the blocker. The lost_ test makes repeated calls harmless.
  HRESULT OnLostDevice() override {
    if (!lost_) port::d3d9::unregister_reset_blocker(device_, this);
    lost_ = true;
    if (state_) {
      state_->Release();
      state_ = nullptr;
    }
    return S_OK;
  }
  // Registers again only after a loss, so a call without one doesn't register twice. The state
  // block isn't rebuilt here; the next draw creates it.
  HRESULT OnResetDevice() override {
    if (lost_) port::d3d9::register_reset_blocker(device_, this, "font " + name_);
    lost_ = false;
    return S_OK;
  }

 protected:
  ~font_impl() override {
    if (!lost_) port::d3d9::unregister_reset_blocker(device_, this);
    if (state_) state_->Release();
    // Freed by hand because members are destroyed only after this body, which would be after the
    // device reference is given up.
    glyphs_.reset();
    device_->Release();
  }
  bool accepts(REFIID riid) const override { return riid == IID_ID3DXFont; }

 private:
  void draw(const text_layout& layout, const RECT& clip, bool clipped, D3DCOLOR colour);
  void set_text_state(IDirect3DTexture9* page);

  IDirect3DDevice9* device_;
  D3DXFONT_DESCW desc_;
  std::unique_ptr<glyph_cache> glyphs_;
  std::string name_;
  // Created by the first draw that has something to show, then kept and captured anew on each
  // draw.
  IDirect3DStateBlock9* state_ = nullptr;
  bool lost_ = false;
};

// Prepares the glyphs, lays the text out, then either measures or draws. Both ways return the
// layout height.
INT font_impl::DrawTextW(LPD3DXSPRITE sprite, const WCHAR* text, INT count, RECT* rect, DWORD format,
                         D3DCOLOR colour) {
  if (sprite != nullptr || text == nullptr) return 0;
  const std::u32string codes = to_code_points(text, count);
  glyphs_->prepare(codes);
  // Without a rectangle the text is laid out from an empty one at the origin and isn't clipped.
  RECT area = rect != nullptr ? *rect : RECT{0, 0, 0, 0};
  text_layout layout = lay_out(codes, area, format, *glyphs_);
  // Measuring returns before the lost_ test, so it still gives a height between OnLostDevice and
  // OnResetDevice. Only this path writes to the caller's rectangle.
  if ((format & DT_CALCRECT) != 0) {
    if (rect != nullptr) *rect = layout.bounds;
    return layout.height;
  }
  if (lost_) return 0;
  draw(layout, area, rect != nullptr && (format & DT_NOCLIP) == 0, colour);
  return layout.height;
}

// Overwrites the caller's device state, so draw must capture it first.
void font_impl::set_text_state(IDirect3DTexture9* page) {
  IDirect3DDevice9* d = device_;
  d->SetVertexShader(nullptr);
  d->SetPixelShader(nullptr);
  d->SetFVF(text_fvf);
  d->SetTexture(0, page);
  d->SetTexture(1, nullptr);
  // Colour and alpha are both texture times vertex colour, so the text colour tints the glyph and
  // its alpha fades it.
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
  d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  d->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
  // Point sampling goes with the half-pixel shift in draw: each texel reaches one pixel unblended.
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  d->SetRenderState(D3DRS_ZENABLE, FALSE);
  d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  d->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, FALSE);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  d->SetRenderState(D3DRS_FOGENABLE, FALSE);
  d->SetRenderState(D3DRS_LIGHTING, FALSE);
  d->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
  d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
}

// Builds all quads first, grouped by texture page, so that each page needs one draw call and the
// device is left alone when nothing is visible.
void font_impl::draw(const text_layout& layout, const RECT& clip, bool clipped, D3DCOLOR colour) {
  // Quads per page, clipped to the rectangle unless DT_NOCLIP.
  std::vector<std::vector<text_vertex>> per_page;
  const float inv = 1.0f / glyph_cache::page_size;
  for (const laid_line& line : layout.lines) {
    for (const laid_glyph& lg : line.glyphs) {
      const cached_glyph& g = glyphs_->get(lg.code);
      // A negative page means there is nothing to draw. Skipping it doesn't move later glyphs, as
      // their pen positions come from the layout.
      if (g.page < 0) continue;
      int x0 = line.left + lg.pen_x + g.left, y0 = line.baseline - g.top;
      int x1 = x0 + g.width, y1 = y0 + g.height;
      int tx0 = g.x, ty0 = g.y;
      if (clipped) {
        const int cx0 = std::max(x0, static_cast<int>(clip.left)), cy0 = std::max(y0, static_cast<int>(clip.top));
        const int cx1 = std::min(x1, static_cast<int>(clip.right)), cy1 = std::min(y1, static_cast<int>(clip.bottom));
        if (cx0 >= cx1 || cy0 >= cy1) continue;
        // The texture origin moves by as much as the left or top edge was cut. With x0 = 10, width
        // 8, tx0 = 32 and clip.left = 13, x0 becomes 13 and tx0 35; the quad is 5 wide and still
        // ends at texel 40.
        tx0 += cx0 - x0;
        ty0 += cy0 - y0;
        x0 = cx0;
        y0 = cy0;
        x1 = cx1;
        y1 = cy1;
      }
      const float u0 = tx0 * inv, v0 = ty0 * inv, u1 = (tx0 + x1 - x0) * inv, v1 = (ty0 + y1 - y0) * inv;
      // Half a pixel back so texels land on pixels one to one.
      const float fx0 = x0 - 0.5f, fy0 = y0 - 0.5f, fx1 = x1 - 0.5f, fy1 = y1 - 0.5f;
      // Grows to the highest page seen, so pages in between may stay empty; the draw loop skips
      // those.
      if (per_page.size() <= static_cast<std::size_t>(g.page)) per_page.resize(static_cast<std::size_t>(g.page) + 1);
      auto& v = per_page[static_cast<std::size_t>(g.page)];
      // Two triangles, six vertices, sharing the diagonal from top left to bottom right.
      v.push_back({fx0, fy0, 0, 1, colour, u0, v0});
      v.push_back({fx1, fy0, 0, 1, colour, u1, v0});
      v.push_back({fx1, fy1, 0, 1, colour, u1, v1});
      v.push_back({fx0, fy0, 0, 1, colour, u0, v0});
      v.push_back({fx1, fy1, 0, 1, colour, u1, v1});
      v.push_back({fx0, fy1, 0, 1, colour, u0, v1});
    }
  }
  bool any = false;
  for (const auto& v : per_page) any = any || !v.empty();
  if (!any) return;
  if (state_ == nullptr && FAILED(device_->CreateStateBlock(D3DSBT_ALL, &state_))) state_ = nullptr;
  // Must run before set_text_state, or Apply would restore the text state instead of the caller's.
  if (state_) state_->Capture();
  for (std::size_t page = 0; page < per_page.size(); ++page) {
    const auto& v = per_page[page];
    if (v.empty()) continue;
    set_text_state(glyphs_->page(static_cast<int>(page)));
    device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(v.size() / 3), v.data(), sizeof(text_vertex));
  }
  if (state_) state_->Apply();
}

}  // namespace

}  // namespace port::d3dx::font

HRESULT D3DXCreateFontIndirectW(IDirect3DDevice9* device, const D3DXFONT_DESCW* desc, ID3DXFont** font) {
  using namespace port::d3dx::font;
  if (device == nullptr || desc == nullptr || font == nullptr) return D3DERR_INVALIDCALL;
  *font = nullptr;
  D3DXFONT_DESCW d = *desc;
  // Ends the name even if the caller filled the whole array; done on the copy, so the caller's
  // description isn't changed.
  d.FaceName[LF_FACESIZE - 1] = 0;
  std::wstring face_name(d.FaceName);
  const std::string family = port::utf16_to_utf8(face_name);
  face_match match;
  if (!match_face(family, d.Weight, d.Italic != FALSE, match)) return D3DXERR_INVALIDDATA;
  const bool antialiased = d.Quality != NONANTIALIASED_QUALITY;
  // The sign of Height picks the measure, and the other one is 0: -12 gives a character height of
  // 12, 20 a cell height of 20, and 0 a default cell height of 16.
  const int char_height = d.Height < 0 ? -d.Height : 0;
  const int cell_height = d.Height > 0 ? d.Height : (d.Height == 0 ? 16 : 0);
  std::unique_ptr<glyph_cache> glyphs =
      glyph_cache::open(device, match.file, match.index, char_height, cell_height, match.embolden, antialiased);
  if (!glyphs) return D3DXERR_INVALIDDATA;
  *font = new font_impl(device, d, std::move(glyphs), family);
  return S_OK;
}
