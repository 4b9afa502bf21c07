// Effects through the engine: the loader's fallbacks, macros, includes
// through the data-file layer, err_effect drawing flat red, the pass scope
// with and without passes, the technique scope.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/gfx/effects/effect_include.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/effects/effect_pass_scope.h"
#include "engine/gfx/effects/err_effect.h"
#include "engine/gfx/effects/technique_scope.h"
#include "counting_device.h"
#include "loader_device_fixture.h"

namespace {

// A one-entry cache stand-in so the pass scope reads through a handle.
struct single_entry {
  krel::resource_entry<ID3DXEffect> entry;
  explicit single_entry(ID3DXEffect* e) : entry(krel::resource_key{0, L"test"}, e) {}
  krel::resource_handle<ID3DXEffect> handle() { return krel::resource_handle<ID3DXEffect>(&entry); }
};

}  // namespace

TEST_F(loader_device_test, effects_that_fail_in_any_way_give_one_err_effect) {
  krel::effect_loader loader(dx, shader_folder, L".fx");
  EXPECT_TRUE(logs.has("gfx", "Creating pool to share effect params"));
  ID3DXEffect* good = loader.load(L"good", 0);
  ASSERT_NE(good, nullptr);
  EXPECT_NE(good, loader.err_effect());
  EXPECT_EQ(good->GetCurrentTechnique(), good->GetTechniqueByName("usable"));  // the first valid one
  const wchar_t* failing[] = {L"no_valid", L"bad", L"absent", L"missing_include"};
  ID3DXEffect* first_fallback = nullptr;
  for (const wchar_t* name : failing) {
    ID3DXEffect* e = loader.load(name, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e, loader.err_effect()) << krel::to_narrow(name);
    if (!first_fallback) first_fallback = e;
    EXPECT_EQ(e, first_fallback);
    e->Release();
  }
  EXPECT_TRUE(logs.has("error", "No valid techniques found."));
  EXPECT_TRUE(logs.has("error", "Failed to load effect: "));
  EXPECT_TRUE(logs.has("error", "bad.fx(2): error"));
  EXPECT_TRUE(logs.has("error", "  Returning err_effect"));
  good->Release();
}

TEST_F(loader_device_test, includes_nest_through_the_data_files_and_macros_reach_the_effect) {
  krel::effect_loader loader(dx, shader_folder, L".fx");
  ID3DXEffect* inc = loader.load(L"includer", 0);
  float f = 0;
  EXPECT_EQ(inc->GetFloat("from_b", &f), S_OK);
  EXPECT_EQ(f, 2.0f);
  inc->Release();
  ID3DXEffect* without = loader.load(L"skinned", 0);
  EXPECT_EQ(without, loader.err_effect());
  without->Release();
  loader.macros.emplace_back("SKIN_MATRIX_ARRAY_SIZE", "30");
  ID3DXEffect* with = loader.load(L"skinned", 0);
  EXPECT_NE(with, loader.err_effect());
  D3DXPARAMETER_DESC d{};
  ASSERT_EQ(with->GetParameterDesc("bones", &d), S_OK);
  EXPECT_EQ(d.Elements, 30u);
  with->Release();
}

namespace {

// A device that claims mixed vertex processing: it keeps the software flag
// itself, lists every switch and notes the flag when an effect reads the
// caps as it is created.
struct mixed_device : counting_device {
  using counting_device::counting_device;
  BOOL software = FALSE;
  std::vector<BOOL> switches;
  std::vector<BOOL> software_at_caps;
  HRESULT SetSoftwareVertexProcessing(BOOL on) override {
    switches.push_back(on);
    software = on;
    return D3D_OK;
  }
  BOOL GetSoftwareVertexProcessing() override { return software; }
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override {
    software_at_caps.push_back(software);
    return inner->GetDeviceCaps(caps);
  }
};

}  // namespace

// Flags 1 compiles with software vertex processing on a mixed device and
// switches it off again; flags 0, or a device that is not mixed, leave the
// device alone.
TEST_F(loader_device_test, flags_1_compiles_with_software_vertex_processing_on_a_mixed_device) {
  struct case_ {
    DWORD behaviour;
    int flags;
    std::vector<BOOL> switches, software_at_caps;
  } cases[] = {
      {D3DCREATE_MIXED_VERTEXPROCESSING, 1, {TRUE, FALSE}, {TRUE}},
      {D3DCREATE_MIXED_VERTEXPROCESSING, 0, {}, {FALSE}},
      {D3DCREATE_HARDWARE_VERTEXPROCESSING, 1, {}, {FALSE}},
  };
  for (const case_& c : cases) {
    mixed_device fake(device);
    krel::dx9_device_factory mixed_factory;
    mixed_factory.behaviour_flags = c.behaviour;
    krel::dx9_device engine_device(&fake, &mixed_factory);
    krel::effect_loader loader(&engine_device, shader_folder, L".fx");
    fake.software_at_caps.clear();
    ID3DXEffect* e = loader.load(L"good", c.flags);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e, loader.err_effect());
    EXPECT_EQ(fake.switches, c.switches) << c.behaviour << " flags " << c.flags;
    ASSERT_FALSE(fake.software_at_caps.empty());
    EXPECT_EQ(fake.software_at_caps.front(), c.software_at_caps.front()) << c.behaviour << " flags " << c.flags;
    EXPECT_FALSE(fake.software);
    e->Release();
  }
}

TEST_F(loader_device_test, an_include_open_twice_gets_two_records) {
  krel::effect_include inc(L"");
  LPCVOID a = nullptr, b1 = nullptr, b2 = nullptr;
  UINT n = 0;
  ASSERT_EQ(inc.Open(D3DXINC_LOCAL, "inc/a.fxh", nullptr, &a, &n), S_OK);
  ASSERT_EQ(inc.Open(D3DXINC_LOCAL, "b.fxh", a, &b1, &n), S_OK);        // inc/ + b.fxh, relative to a
  ASSERT_EQ(inc.Open(D3DXINC_LOCAL, "inc/b.fxh", nullptr, &b2, &n), S_OK);  // the same file once more
  EXPECT_EQ(inc.Open(D3DXINC_LOCAL, "b.fxh", nullptr, &b2, &n), D3DERR_NOTFOUND);  // not at the root
  EXPECT_NE(b1, b2);
  EXPECT_EQ(inc.open_count(), 3u);
  inc.Close(b1);
  EXPECT_EQ(inc.open_count(), 2u);
  inc.Close(b2);
  inc.Close(a);
  EXPECT_EQ(inc.open_count(), 0u);
  EXPECT_EQ(inc.Close(a), S_OK);  // closing again is harmless
}

TEST_F(loader_device_test, err_effect_draws_flat_red_in_both_passes) {
  ID3DXEffect* e = krel::make_err_effect(device);
  ASSERT_NE(e, nullptr);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  e->SetMatrix("matrix_world_view_projection", &identity);
  device->SetTransform(D3DTS_WORLD, &identity);
  device->SetTransform(D3DTS_VIEW, &identity);
  device->SetTransform(D3DTS_PROJECTION, &identity);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  // Clockwise on screen, so CullMode CCW keeps it.
  const float v[4][3] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {1, -1, 0.5f}, {-1, -1, 0.5f}};
  const WORD idx[6] = {0, 1, 2, 0, 2, 3};
  single_entry holder(e);  // the scope's handle points into it
  for (UINT only : {0u, 1u}) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1, 0);
    device->BeginScene();
    krel::effect_pass_scope scope(holder.handle());
    EXPECT_EQ(scope.pass_count, 2u);
    for (; scope.pass_index < scope.pass_count; scope.next())
      if (scope.pass_index == only) {
        device->SetFVF(D3DFVF_XYZ);
        device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, idx, D3DFMT_INDEX16, v, 12);
      }
    scope.end();
    device->EndScene();
    EXPECT_EQ(pixel(16, 16), 0xC03030u) << "pass " << only;
  }
  e->Release();
}

TEST_F(loader_device_test, a_technique_without_passes_draws_nothing_and_begins_no_pass) {
  const char text[] = "technique empty { }\ntechnique one { pass p { } }";
  ID3DXEffect* e = nullptr;
  ASSERT_EQ(D3DXCreateEffect(device, text, sizeof text, nullptr, nullptr, 0, nullptr, &e, nullptr), S_OK);
  single_entry holder(e);
  int draws = 0;
  {
    krel::effect_pass_scope scope(holder.handle());  // BeginPass(0) would fail here
    for (; scope.pass_index < scope.pass_count; scope.next()) ++draws;
    scope.end();
  }
  EXPECT_EQ(draws, 0);
  {
    krel::technique_scope ts(e, "one");
    EXPECT_EQ(e->GetCurrentTechnique(), e->GetTechniqueByName("one"));
    krel::effect_pass_scope scope(holder.handle());
    for (; scope.pass_index < scope.pass_count; scope.next()) ++draws;
    scope.end();
  }
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(e->GetCurrentTechnique(), e->GetTechniqueByName("empty"));
  {
    krel::technique_scope ts(e, "no_such_technique");
    EXPECT_EQ(e->GetCurrentTechnique(), e->GetTechniqueByName("empty"));
  }
  EXPECT_EQ(e->GetCurrentTechnique(), e->GetTechniqueByName("empty"));
  e->Release();
}

// The shipped copy of err_effect (content/shader) is the built-in text.
TEST(err_effect_source, matches_the_shipped_file) {
  std::ifstream f(KREL_SOURCE_DIR "/content/shader/err_effect.fx", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str(), std::string(krel::err_effect_source));
  EXPECT_EQ(krel::err_effect_source_size, ss.str().size() + 1);
}
