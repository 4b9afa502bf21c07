// The device's life: loss and Reset, what Reset refuses, defaults after it,
// reference counts, the drawable-sized back buffer and GLSL shader objects.
#include <string>
#include <vector>

#include "d3d9_test_device.h"
#include "port/d3d9_hooks.h"
#include "port/dxerr.h"
#include "port/src/d3d9/shader_interface.h"

namespace {

// Keeps the lines the device layer logs, so that a test can check not just that a call was refused
// but which object was named as the reason. The hook goes in after the base SetUp, so lines logged
// while the device is created are not collected.
class d3d9_device : public d3d9_test::device_test {
 protected:
  void SetUp() override {
    device_test::SetUp();
    port::d3d9::set_log_hook([this](const std::string& line) { log.push_back(line); });
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it is cleared before the fixture goes; left in
    // place, a later log line would write into a dead vector.
    port::d3d9::set_log_hook({});
    device_test::TearDown();
  }
  std::vector<std::string> log;
};

TEST_F(d3d9_device, forced_loss_reports_lost_then_not_reset_until_reset) {
  EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
  port::d3d9::force_device_loss(dev);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // Drawing while lost succeeds and does nothing.
  EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
  // By now the loss has moved on to its second stage. Asking again does not move it further: the
  // device stays there until the Reset below succeeds.
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Reset may write the sizes and format it settled on into the structure, so it gets a copy and
  // the fixture's params stay as they were.
  D3DPRESENT_PARAMETERS p = params;
  ASSERT_EQ(dev->Reset(&p), D3D_OK);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// Puts one blocker after another in the way of Reset: a vertex buffer, the back buffer, a
// registered effect, a state block. Each goes before the next arrives, so every refusal has a
// single cause, and the same device must still reset at the end.
TEST_F(d3d9_device, reset_refuses_while_default_pool_objects_live_and_names_them) {
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(dev->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
  IDirect3DTexture9* managed = nullptr;
  // Lives through every Reset here, refused or not, and is released last; a managed texture
  // neither blocks one nor is named in the log.
  ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
  D3DPRESENT_PARAMETERS p = params;
  EXPECT_EQ(dev->Reset(&p), D3DERR_INVALIDCALL);
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("vertex buffer of 64 bytes"), std::string::npos) << log.back();
  EXPECT_EQ(log.back().find("texture 4x4"), std::string::npos) << "managed resources survive a reset";
  // A failed reset leaves the device waiting for one that works.
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

  // A held back buffer blocks it too, as does a registered effect.
  vb->Release();
  IDirect3DSurface9* bb = nullptr;
  dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
  EXPECT_EQ(dev->Reset(&p), D3DERR_INVALIDCALL);
  bb->Release();
  // Its address is the key: the blocker is registered and removed under the same pointer, so it
  // must stay in place between the two calls.
  int holder = 0;
  port::d3d9::register_reset_blocker(dev, &holder, "effect \"quad\"");
  EXPECT_EQ(dev->Reset(&p), D3DERR_INVALIDCALL);
  EXPECT_NE(log.back().find("effect \"quad\""), std::string::npos);
  port::d3d9::unregister_reset_blocker(dev, &holder);
  // State blocks must go before a reset; queries need not.
  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(dev->CreateStateBlock(D3DSBT_PIXELSTATE, &block), D3D_OK);
  IDirect3DQuery9* query = nullptr;
  ASSERT_EQ(dev->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
  EXPECT_EQ(dev->Reset(&p), D3DERR_INVALIDCALL);
  EXPECT_NE(log.back().find("state block"), std::string::npos) << log.back();
  // The last line lists what blocked this Reset. The query is alive too, and is released only
  // after the Reset that works, so it must be missing from the list.
  EXPECT_EQ(log.back().find("query"), std::string::npos) << log.back();
  block->Release();
  EXPECT_EQ(dev->Reset(&p), D3D_OK);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
  query->Release();
  managed->Release();
}

// Moves states, viewport and world matrix off their defaults first, so that each value read back
// after Reset shows an undoing and not a call that never took effect.
TEST_F(d3d9_device, reset_restores_the_default_states) {
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  dev->SetRenderState(D3DRS_LIGHTING, FALSE);
  dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
  dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  const D3DVIEWPORT9 vp{1, 2, 3, 4, 0.25f, 0.5f};
  dev->SetViewport(&vp);
  D3DMATRIX m{};
  m._11 = 2;
  dev->SetTransform(D3DTS_WORLD, &m);
  D3DPRESENT_PARAMETERS p = params;
  // A new size as well, since the default viewport follows the back buffer: it must come back as
  // 32x16 at the origin, not as the 3x4 one set above.
  p.BackBufferWidth = 32;
  p.BackBufferHeight = 16;
  ASSERT_EQ(dev->Reset(&p), D3D_OK);
  DWORD v = 0;
  dev->GetRenderState(D3DRS_CULLMODE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DCULL_CCW));
  dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(FALSE));
  dev->GetRenderState(D3DRS_LIGHTING, &v);
  EXPECT_EQ(v, static_cast<DWORD>(TRUE));
  // Neither this state nor stage 1's coordinate index was set above, so these two check the
  // default itself. Each stage starts with its own number as its index, hence 1 for stage 1.
  dev->GetRenderState(D3DRS_ZENABLE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DZB_TRUE));
  dev->GetTextureStageState(0, D3DTSS_COLOROP, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DTOP_MODULATE));
  dev->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &v);
  EXPECT_EQ(v, 1u);
  dev->GetSamplerState(0, D3DSAMP_MAGFILTER, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DTEXF_POINT));
  D3DVIEWPORT9 got{};
  dev->GetViewport(&got);
  EXPECT_EQ(got.X, 0u);
  EXPECT_EQ(got.Width, 32u);
  EXPECT_EQ(got.Height, 16u);
  EXPECT_EQ(got.MaxZ, 1.0f);
  dev->GetTransform(D3DTS_WORLD, &m);
  EXPECT_EQ(m._11, 1.0f);
  // And the new back buffer draws at its new size.
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0);
  const auto px = read_back_buffer();
  EXPECT_EQ(read_width, 32u);
  // The last pixel of a 32x16 target. Clear keeps to the viewport, and the old one covered only x
  // 1 to 3 and y 2 to 5, so a viewport left over from before the Reset would leave this pixel
  // uncoloured.
  EXPECT_EQ(rgb_at(px, 31, 15), 0x112233u);
}

TEST_F(d3d9_device, zero_sized_back_buffer_takes_the_drawable_size) {
  D3DPRESENT_PARAMETERS p = params;
  p.BackBufferWidth = 0;
  p.BackBufferHeight = 0;
  p.BackBufferFormat = D3DFMT_UNKNOWN;
  ASSERT_EQ(dev->Reset(&p), D3D_OK);
  int w = 0, h = 0;
  // The drawable is asked for, not the window: on a scaled display its size in pixels can differ
  // from the window's. Reset has written its choice into p, which is what gets compared.
  SDL_GL_GetDrawableSize(window, &w, &h);
  EXPECT_EQ(p.BackBufferWidth, static_cast<UINT>(w));
  EXPECT_EQ(p.BackBufferHeight, static_cast<UINT>(h));
  EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
}

TEST_F(d3d9_device, bound_objects_outlive_their_release_until_unbound) {
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  dev->SetTexture(0, tex);
  // The count returned is the callers' own and reaches 0, yet the binding to stage 0 keeps the
  // texture alive. GetTexture can therefore still hand it out, with a new reference that the test
  // has to release.
  EXPECT_EQ(tex->Release(), 0u);
  IDirect3DBaseTexture9* got = nullptr;
  ASSERT_EQ(dev->GetTexture(0, &got), D3D_OK);
  ASSERT_EQ(got, static_cast<IDirect3DBaseTexture9*>(tex));
  got->Release();
  dev->SetTexture(0, nullptr);  // frees it
  // Level surfaces share the texture's count.
  ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  IDirect3DSurface9* s = nullptr;
  tex->GetSurfaceLevel(0, &s);
  // Two references, the creator's and the surface's, less this one leaves 1. GetContainer raises
  // it to 2, its Release takes it back to 1, and the surface's Release ends at 0 and frees the
  // texture with its level.
  EXPECT_EQ(tex->Release(), 1u);
  IDirect3DTexture9* container = nullptr;
  ASSERT_EQ(s->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&container)), D3D_OK);
  EXPECT_EQ(container, tex);
  container->Release();
  EXPECT_EQ(s->Release(), 0u);
}

TEST_F(d3d9_device, invalid_calls_are_refused) {
  IDirect3DTexture9* tex = nullptr;
  EXPECT_EQ(dev->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3DERR_INVALIDCALL);
  // Render targets belong in the default pool, so asking for one in the managed pool is refused.
  // After all three refusals the output pointer must still be null.
  EXPECT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &tex, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(tex, nullptr);
  // Spans x from 60 to 70, which runs past the right edge of the render target.
  const D3DVIEWPORT9 outside{60, 0, 10, 10, 0, 1};
  EXPECT_EQ(dev->SetViewport(&outside), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);  // no declaration
  // Scenes must pair and do not nest: an end without a begin is refused here, and so is a second
  // begin below. The refused begin leaves the first scene open, so one EndScene closes it.
  EXPECT_EQ(dev->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->BeginScene(), D3D_OK);
  EXPECT_EQ(dev->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->EndScene(), D3D_OK);
  IDirect3DVertexBuffer9* vb = nullptr;
  ASSERT_EQ(dev->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
  void* p = nullptr;
  // Offset 8 plus 16 bytes ends at 24 in a buffer of 16. The refused lock leaves nothing locked,
  // which is why the Unlock after it is refused too.
  EXPECT_EQ(vb->Lock(8, 16, &p, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
  // A draw that would read past the buffer's end.
  dev->SetFVF(D3DFVF_XYZ);
  dev->SetStreamSource(0, vb, 0, 12);
  // Three vertices of 12 bytes need 36 and the buffer holds 16. The single point below needs just
  // 12, so the same buffer and stride are then accepted.
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3D_OK);
  dev->SetStreamSource(0, nullptr, 0, 0);
  vb->Release();
  EXPECT_EQ(dev->SetSoftwareVertexProcessing(TRUE), D3DERR_INVALIDCALL);  // not a mixed device
}

TEST_F(d3d9_device, state_blocks_capture_and_apply) {
  dev->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  IDirect3DStateBlock9* all = nullptr;
  // Takes its snapshot at creation: depth writes off, as just set, and the source blend still at
  // its default of D3DBLEND_ONE.
  ASSERT_EQ(dev->CreateStateBlock(D3DSBT_ALL, &all), D3D_OK);
  dev->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  ASSERT_EQ(dev->BeginStateBlock(), D3D_OK);
  dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);  // recorded, not applied
  IDirect3DStateBlock9* recorded = nullptr;
  ASSERT_EQ(dev->EndStateBlock(&recorded), D3D_OK);
  DWORD v = 0;
  dev->GetRenderState(D3DRS_SRCBLEND, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DBLEND_ONE));
  recorded->Apply();
  dev->GetRenderState(D3DRS_SRCBLEND, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DBLEND_SRCALPHA));
  // Brings back the whole snapshot, so the source blend that the recorded block changed returns to
  // D3DBLEND_ONE although this test never set that value itself.
  all->Apply();
  dev->GetRenderState(D3DRS_ZWRITEENABLE, &v);
  EXPECT_EQ(v, static_cast<DWORD>(FALSE));
  dev->GetRenderState(D3DRS_SRCBLEND, &v);
  EXPECT_EQ(v, static_cast<DWORD>(D3DBLEND_ONE));
  recorded->Release();
  all->Release();
}

// Every setter is recorded between BeginStateBlock and EndStateBlock, none
// changes the device until the block is applied.
TEST_F(d3d9_device, recorded_state_blocks_hold_every_setter_until_applied) {
  // Every value recorded differs from its default, so a setter that leaks through to the device,
  // or one the block forgets, shows up in one of the two checks.
  const int ints[4] = {1, 2, 3, 4};
  const BOOL yes = TRUE;
  const float plane[4] = {0, 1, 0, -2};
  ASSERT_EQ(dev->BeginStateBlock(), D3D_OK);
  EXPECT_EQ(dev->SetVertexShaderConstantI(2, ints, 1), D3D_OK);
  EXPECT_EQ(dev->SetPixelShaderConstantI(3, ints, 1), D3D_OK);
  EXPECT_EQ(dev->SetVertexShaderConstantB(4, &yes, 1), D3D_OK);
  EXPECT_EQ(dev->SetPixelShaderConstantB(5, &yes, 1), D3D_OK);
  EXPECT_EQ(dev->SetClipPlane(1, plane), D3D_OK);
  EXPECT_EQ(dev->SetStreamSourceFreq(0, 3), D3D_OK);
  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(dev->EndStateBlock(&block), D3D_OK);
  // Reads through the getters, which report the device's live state. Run once before Apply and
  // once after, with the defaults expected first: zeros and FALSE, but 1 for the stream divider.
  auto check = [&](bool applied) {
    int vi[4] = {}, pi[4] = {};
    BOOL vb = FALSE, pb = FALSE;
    float cp[4] = {};
    UINT divider = 0;
    dev->GetVertexShaderConstantI(2, vi, 1);
    dev->GetPixelShaderConstantI(3, pi, 1);
    dev->GetVertexShaderConstantB(4, &vb, 1);
    dev->GetPixelShaderConstantB(5, &pb, 1);
    dev->GetClipPlane(1, cp);
    dev->GetStreamSourceFreq(0, &divider);
    EXPECT_EQ(vi[3], applied ? 4 : 0);
    EXPECT_EQ(pi[0], applied ? 1 : 0);
    EXPECT_EQ(vb, applied ? TRUE : FALSE);
    EXPECT_EQ(pb, applied ? TRUE : FALSE);
    EXPECT_EQ(cp[3], applied ? -2.0f : 0.0f);
    EXPECT_EQ(divider, applied ? 3u : 1u);
  };
  check(false);
  ASSERT_EQ(block->Apply(), D3D_OK);
  check(true);
  block->Release();
}

// Palette matrices past the four that vertex blending reads are kept as set.
TEST_F(d3d9_device, world_matrices_past_four_read_back_as_set) {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 2.0f;
  m._41 = 7.0f;
  // The first index past the four, one in the middle and the last of the palette.
  for (UINT i : {4u, 100u, 255u}) {
    ASSERT_EQ(dev->SetTransform(D3DTS_WORLDMATRIX(i), &m), D3D_OK);
    D3DMATRIX out{};
    ASSERT_EQ(dev->GetTransform(D3DTS_WORLDMATRIX(i), &out), D3D_OK);
    EXPECT_EQ(out._41, 7.0f) << i;
  }
  D3DMATRIX out{};
  // Never set, though its neighbour 4 was: it must read as the identity, so a write to one matrix
  // may not spill into the next.
  EXPECT_EQ(dev->GetTransform(D3DTS_WORLDMATRIX(5), &out), D3D_OK);
  EXPECT_EQ(out._41, 0.0f);
  EXPECT_EQ(out._11, 1.0f);
  // World matrix i is transform state 256 + i, so 255 is state 511 and 512 is the first state past
  // the palette.
  EXPECT_EQ(dev->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(512), &m), D3DERR_INVALIDCALL);
  EXPECT_EQ(dev->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(512), &out), D3DERR_INVALIDCALL);
}

// The effect code's path: GLSL blocks compiled by the device, uniforms set by
// name, samplers on D3D's sampler indices, constants from the device.
TEST_F(d3d9_device, glsl_shader_objects_draw_with_uniforms_and_constants) {
  // The krel_ names are not declared in these blocks; the device layer has to supply them.
  // Position is scaled by the first two parts of c0 and shifted by the last two.
  const std::string vs_src =
      "void main() {\n"
      "  gl_Position = vec4(krel_in_position.xy * krel_vs_c[0].xy + krel_vs_c[0].zw, 0.5, 1.0);\n"
      "  krel_texcoord[0] = krel_in_texcoord0;\n"
      "}\n";
  const std::string ps_src =
      "uniform vec4 tint;\n"
      "uniform sampler2D tex_0;\n"
      "void main() { krel_frag_color = texture(tex_0, krel_texcoord[0].xy) * tint; }\n";
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  std::string log_text;
  ASSERT_EQ(port::d3d9::create_glsl_vertex_shader(dev, vs_src, &vs, &log_text), D3D_OK) << log_text;
  ASSERT_EQ(port::d3d9::create_glsl_pixel_shader(dev, ps_src, &ps, &log_text), D3D_OK) << log_text;
  IDirect3DPixelShader9* bad = nullptr;
  EXPECT_EQ(port::d3d9::create_glsl_pixel_shader(dev, "void main() { oops; }\n", &bad, &log_text), D3DERR_INVALIDCALL);
  EXPECT_NE(log_text.find("1"), std::string::npos) << "the error names the block's own line";

  // A single texel, so the colour sampled does not depend on texture coordinates or filtering.
  IDirect3DTexture9* tex = nullptr;
  ASSERT_EQ(dev->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr), D3D_OK);
  D3DLOCKED_RECT r{};
  tex->LockRect(0, &r, nullptr, 0);
  *static_cast<DWORD*>(r.pBits) = 0xFFFFFF00;  // yellow
  tex->UnlockRect(0);
  const float tint[4] = {1.0f, 0.5f, 1.0f, 1.0f};
  port::d3d9::set_shader_uniform_f(ps, "tint", tint, 4);
  // Points the shader's sampler at D3D sampler 3, where the texture is bound. Without it a GLSL
  // sampler uniform reads unit 0, which has no texture here.
  const int unit = 3;
  port::d3d9::set_shader_uniform_i(ps, "tex_0", &unit, 1);
  dev->SetTexture(3, tex);
  // Pixel-to-clip transform in c0, as the quad batch sets it.
  const float c0[4] = {2.0f / width, -2.0f / height, -1.0f - 1.0f / width, 1.0f + 1.0f / height};
  dev->SetVertexShaderConstantF(0, c0, 1);
  const D3DVERTEXELEMENT9 decl_elements[] = {{0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                             {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                             D3DDECL_END()};
  IDirect3DVertexDeclaration9* decl = nullptr;
  ASSERT_EQ(dev->CreateVertexDeclaration(decl_elements, &decl), D3D_OK);
  dev->SetVertexDeclaration(decl);
  dev->SetVertexShader(vs);
  dev->SetPixelShader(ps);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  const float quad[4][4] = {{2, 2, 0, 0}, {6, 2, 1, 0}, {6, 6, 1, 1}, {2, 6, 0, 1}};
  // The stride of 16 is four floats, matching the declaration: position at offset 0, texture
  // coordinate at offset 8.
  ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, 16), D3D_OK);
  const auto px = read_back_buffer();
  // Green is 255 * 0.5 = 127.5, stored as 0x80; blue stays 0 because the texel has none.
  EXPECT_EQ(rgb_at(px, 2, 2), 0xFF8000u);  // yellow * (1, 0.5, 1)
  EXPECT_EQ(rgb_at(px, 5, 5), 0xFF8000u);
  EXPECT_EQ(rgb_at(px, 6, 6), 0u);
  EXPECT_EQ(rgb_at(px, 1, 2), 0u);
  // The device holds on to what is bound, so everything is unbound before the releases below,
  // which can then free the objects.
  dev->SetVertexShader(nullptr);
  dev->SetPixelShader(nullptr);
  dev->SetVertexDeclaration(nullptr);
  dev->SetTexture(3, nullptr);
  decl->Release();
  tex->Release();
  vs->Release();
  ps->Release();
}

// Each program uploads only the registers written since it last drew, so one
// that sat out some writes (or too many to remember) must still get them.
TEST_F(d3d9_device, constant_writes_reach_programs_that_missed_them) {
  // Builds a program that shows one float register as its colour, or black when its boolean
  // register is false. The two made from it share c0 but read different colours and booleans, so
  // each can miss writes that matter to it.
  auto make_vs = [&](int colour_register, int bool_register) {
    const std::string src = "void main() {\n"
                            "  gl_Position = vec4(krel_in_position.xy * krel_vs_c[0].xy + krel_vs_c[0].zw, 0.5, 1.0);\n"
                            "  krel_color0 = krel_vs_b[" + std::to_string(bool_register) + "] ? krel_vs_c[" +
                            std::to_string(colour_register) + "] : vec4(0.0);\n"
                            "}\n";
    IDirect3DVertexShader9* vs = nullptr;
    std::string log_text;
    EXPECT_EQ(port::d3d9::create_glsl_vertex_shader(dev, src, &vs, &log_text), D3D_OK) << log_text;
    return vs;
  };
  IDirect3DVertexShader9* a = make_vs(5, 1);
  IDirect3DVertexShader9* b = make_vs(40, 9);
  ASSERT_TRUE(a && b);
  const float c0[4] = {2.0f / width, -2.0f / height, -1.0f - 1.0f / width, 1.0f + 1.0f / height};
  dev->SetVertexShaderConstantF(0, c0, 1);
  const BOOL on[16] = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
  dev->SetVertexShaderConstantB(0, on, 16);
  dev->SetFVF(D3DFVF_XYZ);
  dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  dev->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  auto set = [&](UINT reg, DWORD rgb) {
    const float v[4] = {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f,
                        float(rgb & 0xff) / 255.0f, 1.0f};
    dev->SetVertexShaderConstantF(reg, v, 1);
  };
  // Each draw fills its own 4x4 cell along the top edge, so one read-back at the end shows what
  // every draw saw, in order.
  auto draw = [&](IDirect3DVertexShader9* vs, int cell) {
    dev->SetVertexShader(vs);
    const float x = float(cell * 4);
    const float quad[4][3] = {{x, 0, 0}, {x + 4, 0, 0}, {x + 4, 4, 0}, {x, 4, 0}};
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, 12), D3D_OK);
  };
  set(5, 0xFF0000);
  set(40, 0x00FF00);
  // Both programs draw once here, so each has uploaded its registers; the cells after this test
  // only what is written later.
  draw(a, 0);
  draw(b, 1);
  set(40, 0x0000FF);  // written while a is current: b missed these two
  set(6, 0x123456);
  draw(a, 2);
  // The draw before this one, with a, came after the same writes. Had it marked them as done for
  // every program, b would still show green here instead of blue.
  draw(b, 3);
  for (int i = 0; i < 40; ++i) set(7, DWORD(i));  // more writes than the log keeps
  set(5, 0xFFFFFF);
  // The c7 writes concern neither program, but they crowd out the record of changes. Here b must
  // keep its blue, and a must still pick up the white written to c5 after them.
  draw(b, 4);
  draw(a, 5);
  const BOOL off = FALSE;
  // Only b reads this register, so a stays white in cell 6 and b turns black in cell 7.
  dev->SetVertexShaderConstantB(9, &off, 1);  // a boolean register b reads
  draw(a, 6);
  draw(b, 7);
  const auto px = read_back_buffer();
  const DWORD want[8] = {0xFF0000, 0x00FF00, 0xFF0000, 0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0};
  for (int cell = 0; cell < 8; ++cell) EXPECT_EQ(rgb_at(px, UINT(cell * 4 + 1), 1), want[cell]) << "cell " << cell;
  dev->SetVertexShader(nullptr);
  a->Release();
  b->Release();
}

TEST(dxerr, names_and_describes_the_layers_codes) {
  EXPECT_STREQ(DXGetErrorStringW(D3DERR_INVALIDCALL), L"D3DERR_INVALIDCALL");
  EXPECT_STREQ(DXGetErrorDescriptionW(D3DERR_INVALIDCALL), L"Invalid call.");
  EXPECT_STREQ(DXGetErrorStringW(D3DERR_DEVICELOST), L"D3DERR_DEVICELOST");
  EXPECT_STREQ(DXGetErrorStringW(E_OUTOFMEMORY), L"E_OUTOFMEMORY");
  // The D3DX code put together from its parts: failure bit, Direct3D's facility 0x876 and code
  // 2905.
  EXPECT_STREQ(DXGetErrorStringW(MAKE_HRESULT(1, 0x876, 2905)), L"D3DXERR_INVALIDDATA");
  // A code that is not in the table still gives text, never null, so callers can print the result
  // as it is.
  EXPECT_STREQ(DXGetErrorStringW(static_cast<HRESULT>(0x80ABCDEFu)), L"Unknown");
  EXPECT_STREQ(DXGetErrorDescriptionW(static_cast<HRESULT>(0x80ABCDEFu)), L"n/a");
}

}  // namespace

namespace {

// Differs from the base fixture in the Windowed flag alone, which decides whether focus matters to
// the device.
class d3d9_fullscreen_device : public d3d9_test::device_test {
 protected:
  D3DPRESENT_PARAMETERS default_params() override {
    D3DPRESENT_PARAMETERS p = device_test::default_params();
    p.Windowed = FALSE;
    return p;
  }
  // Hands the event straight to the device's own handler, so the tests need no window manager to
  // move the focus. It carries the window's ID, as a real event would.
  void window_event(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = what;
    static_cast<port::d3d9::device_impl*>(dev)->on_sdl_event(e);
  }
};

TEST_F(d3d9_fullscreen_device, losing_focus_loses_the_device_until_it_comes_back) {
  EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
  window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS p = params;
  // A Reset without focus is refused as lost, not as an invalid call, and changes nothing. Unlike
  // the forced loss, asking again does not move the device on; the focus has to return first.
  EXPECT_EQ(dev->Reset(&p), D3DERR_DEVICELOST);  // not yet
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  ASSERT_EQ(dev->Reset(&p), D3D_OK);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
  // Minimising and restoring take the same two steps as losing and regaining focus, starting from
  // a device that has just been reset.
  window_event(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
  window_event(SDL_WINDOWEVENT_RESTORED);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
}

// The counterpart to the fullscreen test: the same focus event, sent to a windowed device, leaves
// it usable with no Reset.
TEST_F(d3d9_device, a_windowed_device_keeps_working_without_focus) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  static_cast<port::d3d9::device_impl*>(dev)->on_sdl_event(e);
  EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
}

}  // namespace
