// The device factory driven by a Direct3D object that offers chosen
// adapters, formats and modes.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/testing/log_capture.h"
#include "engine/gfx/device/device_factory.h"

namespace {

// Builds dx9_device_factory objects on an in-memory IDirect3D9 and checks the settings they pick
// and the lines they log. The Direct3D object answers from its public fields, so whatever the
// factory constructor reads, such as the desktop mode and the mode lists, has to be set before the
// factory is built. The tests then call the search, setup, depth and creation methods, which leave
// their results in present_parameters, fullscreen and behaviour_flags.
class fake_direct3d final : public IDirect3D9 {
 public:
  UINT adapter_count = 1;
  HRESULT display_mode_result = D3D_OK;
  D3DDISPLAYMODE desktop{1280, 1024, 60, D3DFMT_X8R8G8B8};
  // Keyed by format. A format without an entry counts as zero modes, so the factory sees it as not
  // offered.
  std::map<DWORD, std::vector<D3DDISPLAYMODE>> modes;
  std::set<DWORD> depth_formats;    // pass CheckDeviceFormat
  std::set<DWORD> matching_depths;  // pass CheckDepthStencilMatch (all when empty)
  std::set<DWORD> refused_device_types;
  D3DCAPS9 caps{};
  HRESULT create_result = D3D_OK;
  // Holds one copy per CreateDevice call, failed calls included, showing the parameters as they
  // stood at the call.
  std::vector<D3DPRESENT_PARAMETERS> created;

  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The counts are constant because the object belongs to the fixture: a Release must not destroy
  // it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT RegisterSoftwareDevice(void*) override { return D3DERR_INVALIDCALL; }
  UINT GetAdapterCount() override { return adapter_count; }
  HRESULT GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER9* id) override {
    *id = {};
    std::snprintf(id->DeviceName, sizeof id->DeviceName, "DISPLAY1");
    std::snprintf(id->Description, sizeof id->Description, "Test adapter");
    std::snprintf(id->Driver, sizeof id->Driver, "test.drv");
    return D3D_OK;
  }
  UINT GetAdapterModeCount(UINT, D3DFORMAT f) override {
    auto it = modes.find(f);
    return it == modes.end() ? 0 : static_cast<UINT>(it->second.size());
  }
  // Both at calls throw std::out_of_range, for a format without modes or an index past the mode
  // count, so a caller that overruns the list fails its test.
  HRESULT EnumAdapterModes(UINT, D3DFORMAT f, UINT i, D3DDISPLAYMODE* out) override {
    *out = modes.at(f).at(i);
    return D3D_OK;
  }
  // Fills in the mode even when display_mode_result is a failure, so only the returned code tells
  // the caller that something went wrong.
  HRESULT GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* out) override {
    *out = desktop;
    return display_mode_result;
  }
  HRESULT CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT f, D3DFORMAT, BOOL) override {
    return refused_device_types.count(f) ? D3DERR_NOTAVAILABLE : D3D_OK;
  }
  HRESULT CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD usage, D3DRESOURCETYPE, D3DFORMAT f) override {
    if (usage & D3DUSAGE_DEPTHSTENCIL) return depth_formats.count(f) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return D3D_OK;
  }
  HRESULT CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE, DWORD*) override {
    return D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT f) override {
    return matching_depths.empty() || matching_depths.count(f) ? D3D_OK : D3DERR_NOTAVAILABLE;
  }
  HRESULT CheckDeviceFormatConversion(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT) override { return D3D_OK; }
  HRESULT GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS9* out) override {
    *out = caps;
    return D3D_OK;
  }
  HMONITOR GetAdapterMonitor(UINT) override { return nullptr; }
  HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS* p, IDirect3DDevice9** device) override {
    created.push_back(*p);
    *device = nullptr;
    return create_result;
  }
};

std::vector<D3DDISPLAYMODE> modes_of(D3DFORMAT f, std::initializer_list<std::array<UINT, 3>> list) {
  std::vector<D3DDISPLAYMODE> out;
  for (const auto& m : list) out.push_back({m[0], m[1], m[2], f});
  return out;
}

class device_factory : public ::testing::Test {
 protected:
  // These caps lead to hardware processing on a pure device. A test that needs other caps can
  // change f.caps after construction and select the flags again.
  device_factory() {
    d3d.caps.DevCaps = D3DDEVCAPS_PUREDEVICE | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    d3d.caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    d3d.caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
  }
  log_capture log;
  fake_direct3d d3d;
};

TEST_F(device_factory, construction_reads_the_desktop_and_applies_defaults) {
  d3d.modes[D3DFMT_X8R8G8B8] = modes_of(D3DFMT_X8R8G8B8, {{800, 600, 60}, {1024, 768, 60}});
  krel::dx9_device_factory f(&d3d);
  EXPECT_EQ(f.desktop_mode.Width, 1280u);
  ASSERT_EQ(f.adapters.size(), 1u);
  // One entry although two modes are offered: the list is grouped by format, and both modes are
  // D3DFMT_X8R8G8B8.
  EXPECT_EQ(f.adapters[0]->modes.size(), 1u);
  const D3DPRESENT_PARAMETERS& p = f.present_parameters;
  EXPECT_EQ(p.BackBufferWidth, 0u);
  EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(p.BackBufferCount, 1u);
  EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(p.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(p.Windowed, TRUE);
  EXPECT_FALSE(f.fullscreen);
  // 0x50 is D3DCREATE_HARDWARE_VERTEXPROCESSING (0x40) together with D3DCREATE_PUREDEVICE (0x10).
  EXPECT_EQ(f.behaviour_flags, 0x50u);
  EXPECT_TRUE(log.has("gfx", "Adapter 0: DISPLAY1"));
  EXPECT_TRUE(log.has("gfx", "  Vertex Shader: 3.0"));
  EXPECT_TRUE(log.has("gfx", "  Pixel Shader: 2.0"));
  EXPECT_TRUE(log.has("gfx", "  Fullscreen Formats: 1"));
  EXPECT_TRUE(log.has("gfx", "D3DFMT_X8R8G8B8:"));
  EXPECT_TRUE(log.has("gfx", "       800x600@60, 1024x768@60"));
}

TEST_F(device_factory, failing_desktop_mode_throws_with_the_error_name) {
  d3d.display_mode_result = D3DERR_NOTAVAILABLE;
  try {
    krel::dx9_device_factory f(&d3d);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Failed to get current display mode (D3DERR_NOTAVAILABLE: This device does not support the queried "
                 "technique.)");
  }
}

TEST_F(device_factory, long_mode_lists_are_logged_twelve_to_a_line) {
  // Counts around the limit: (count + 11) / 12 rounds up, so 12 gives 23 / 12 = 1 line, 13 gives
  // 24 / 12 = 2 and 25 gives 36 / 12 = 3.
  for (UINT count : {12u, 13u, 25u}) {
    log_capture fresh;
    std::vector<D3DDISPLAYMODE> list;
    for (UINT i = 0; i < count; ++i) list.push_back({640 + i, 480, 60, D3DFMT_R5G6B5});
    d3d.modes.clear();
    d3d.modes[D3DFMT_R5G6B5] = list;
    krel::dx9_device_factory f(&d3d);
    // Widths run from 640 to at most 664, so the indent followed by a 6 matches the start of each
    // mode line.
    const auto lines = fresh.find("gfx", "       6");
    EXPECT_EQ(lines.size(), (count + 11) / 12) << count;
    EXPECT_TRUE(fresh.has("gfx", "640x480@60, 641x480@60"));
    // The thirteenth mode has i = 12 and so width 652; with the indent in front of it, it must
    // open the second line.
    if (count == 13) {
      EXPECT_TRUE(fresh.has("gfx", "       652x480@60"));
    }
  }
}

TEST_F(device_factory, mode_search_prefers_the_lowest_format_then_the_highest_rate) {
  d3d.modes[D3DFMT_X8R8G8B8] = modes_of(D3DFMT_X8R8G8B8, {{1024, 768, 60}, {1024, 768, 75}, {800, 600, 85}});
  d3d.modes[D3DFMT_R5G6B5] = modes_of(D3DFMT_R5G6B5, {{1024, 768, 100}});
  krel::dx9_device_factory f(&d3d);
  D3DDISPLAYMODE m = f.find_format_by_resolution(1024, 768, -1);
  EXPECT_EQ(m.Format, D3DFMT_X8R8G8B8);  // 22 before 23, although 23 offers 100 Hz
  EXPECT_EQ(m.RefreshRate, 75u);
  // The 3 counts matches over both formats: 60 and 75 Hz in one, 100 Hz in the other. The 800x600
  // mode is not among them.
  EXPECT_TRUE(log.has("gfx", "dx9_device_factory::find_format_by_resolution(0): 1024 x 768 @ -1 : 3"));
  m = f.find_format_by_resolution(1024, 768, 60);
  EXPECT_EQ(m.RefreshRate, 60u);
  m = f.find_format_by_resolution(1024, 768, 50);  // below every listed rate
  // A search without a match returns a zeroed mode instead of throwing, so callers have to test
  // Format or Width before using it.
  EXPECT_EQ(m.Format, 0u);
  EXPECT_EQ(m.Width, 0u);
  // A format the device refuses for full screen is skipped.
  d3d.refused_device_types.insert(D3DFMT_X8R8G8B8);
  // The refusal was added after construction and still counts, so the device type is checked
  // during the search and not remembered from the constructor.
  m = f.find_format_by_resolution(1024, 768, -1);
  EXPECT_EQ(m.Format, D3DFMT_R5G6B5);
}

TEST_F(device_factory, fullscreen_setup_takes_the_mode_and_a_failure_leaves_the_factory_windowed) {
  d3d.modes[D3DFMT_X8R8G8B8] = modes_of(D3DFMT_X8R8G8B8, {{1024, 768, 60}});
  krel::dx9_device_factory f(&d3d);
  ASSERT_TRUE(f.setup_fullscreen(1024, 768, 60));
  EXPECT_TRUE(f.fullscreen);
  EXPECT_EQ(f.present_parameters.Windowed, FALSE);
  EXPECT_EQ(f.present_parameters.BackBufferWidth, 1024u);
  EXPECT_EQ(f.present_parameters.FullScreen_RefreshRateInHz, 60u);
  EXPECT_TRUE(log.has("gfx", "Fullscreen selected: 1024x768@60:D3DFMT_X8R8G8B8:"));
  ASSERT_TRUE(f.setup_windowed());

  // The start-up's chain: the desktop rate, then any rate, then windowed.
  EXPECT_FALSE(f.setup_fullscreen(1600, 1200, 60));
  EXPECT_FALSE(f.fullscreen);
  EXPECT_EQ(f.present_parameters.Windowed, TRUE);
  // Leaving the rate open does not help, as no 1600x1200 mode is offered at any rate.
  EXPECT_FALSE(f.setup_fullscreen(1600, 1200, -1));
  EXPECT_FALSE(f.fullscreen);
}

TEST_F(device_factory, without_adapters_the_search_finds_nothing_and_full_screen_falls_back) {
  // The desktop mode can still be read without adapters, so construction succeeds and only the
  // mode search comes up empty.
  d3d.adapter_count = 0;
  krel::dx9_device_factory f(&d3d);
  const D3DDISPLAYMODE m = f.find_format_by_resolution(800, 600, -1);
  EXPECT_EQ(m.Width, 0u);
  EXPECT_EQ(m.Format, 0u);
  EXPECT_FALSE(f.setup_fullscreen(800, 600, -1));
  EXPECT_FALSE(f.fullscreen);
  EXPECT_TRUE(f.setup_windowed());
}

struct depth_case {
  const char* name;
  std::vector<DWORD> offered;
  D3DFORMAT chosen;  // D3DFMT_UNKNOWN: none
  // Log text after the label, deepest formats first, with a space after each name including the
  // last.
  const char* listed;
};

class device_factory_depth : public device_factory, public ::testing::WithParamInterface<depth_case> {};

// D3DFMT_D16 wins in the cases that offer it, even against seven other formats. Without it the
// first entry of the sorted list is taken, so D24S8 and D32 together give D32. The offers go into
// a std::set, so their order in a case has no effect.
TEST_P(device_factory_depth, chooses_sixteen_bits_first_and_falls_back_to_the_deepest) {
  const depth_case& c = GetParam();
  d3d.depth_formats.insert(c.offered.begin(), c.offered.end());
  krel::dx9_device_factory f(&d3d);
  const bool found = f.select_depth_stencil();
  // When nothing fits, the method returns false and leaves the automatic depth buffer off instead
  // of throwing.
  EXPECT_EQ(found, c.chosen != D3DFMT_UNKNOWN);
  EXPECT_EQ(f.present_parameters.EnableAutoDepthStencil, found ? TRUE : FALSE);
  if (found) {
    EXPECT_EQ(f.present_parameters.AutoDepthStencilFormat, c.chosen);
  }
  EXPECT_TRUE(log.has("gfx", std::string("   Z/Stencil: ") + c.listed)) << c.name;
}

// The last argument names each test after its case, so case names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    offers, device_factory_depth,
    ::testing::Values(
        depth_case{"d16_and_lockable", {D3DFMT_D16, D3DFMT_D16_LOCKABLE}, D3DFMT_D16, "D3DFMT_D16 D3DFMT_D16_LOCKABLE "},
        // Only deeper formats: the first of the sorted list, not none.
        depth_case{"d24s8_and_d32", {D3DFMT_D24S8, D3DFMT_D32}, D3DFMT_D32, "D3DFMT_D32 D3DFMT_D24S8 "},
        depth_case{"d24s8_only", {D3DFMT_D24S8}, D3DFMT_D24S8, "D3DFMT_D24S8 "},
        depth_case{"all",
                   {D3DFMT_D16_LOCKABLE, D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D24X4S4,
                    D3DFMT_D24FS8, D3DFMT_D16},
                   D3DFMT_D16,
                   "D3DFMT_D32 D3DFMT_D24FS8 D3DFMT_D24S8 D3DFMT_D24X4S4 D3DFMT_D24X8 D3DFMT_D16 D3DFMT_D16_LOCKABLE "
                   "D3DFMT_D15S1 "},
        depth_case{"none", {}, D3DFMT_UNKNOWN, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(device_factory, depth_candidates_must_also_match_the_back_buffer) {
  d3d.depth_formats = {D3DFMT_D16, D3DFMT_D24S8};
  // D3DFMT_D16 passes CheckDeviceFormat but fails CheckDepthStencilMatch, so the usual preference
  // for sixteen bits gives way to D24S8.
  d3d.matching_depths = {D3DFMT_D24S8};
  krel::dx9_device_factory f(&d3d);
  ASSERT_TRUE(f.select_depth_stencil());
  EXPECT_EQ(f.present_parameters.AutoDepthStencilFormat, D3DFMT_D24S8);
}

TEST_F(device_factory, behaviour_flags_follow_the_caps) {
  krel::dx9_device_factory f(&d3d);
  EXPECT_EQ(f.behaviour_flags, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE);
  // Hardware transform without the pure device cap is not enough for hardware processing. The new
  // caps take effect once select_behaviour_flags runs again.
  f.caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  f.select_behaviour_flags();
  EXPECT_EQ(f.behaviour_flags, D3DCREATE_SOFTWARE_VERTEXPROCESSING);  // mixed not yet allowed
  f.allow_mixed = true;
  f.select_behaviour_flags();
  EXPECT_EQ(f.behaviour_flags, D3DCREATE_MIXED_VERTEXPROCESSING);
  f.caps.DevCaps = D3DDEVCAPS_PUREDEVICE;
  // Vertex shader version 0.0 means no support. allow_mixed is still true here, yet software
  // processing is chosen.
  f.caps.VertexShaderVersion = D3DVS_VERSION(0, 0);
  f.select_behaviour_flags();
  EXPECT_EQ(f.behaviour_flags, D3DCREATE_SOFTWARE_VERTEXPROCESSING);
}

TEST_F(device_factory, create_device_logs_and_throws_on_failure) {
  krel::dx9_device_factory f(&d3d);
  // Direct3D accepts only a zero rate for a windowed device, so create_device has to clear this
  // value before the call.
  f.present_parameters.FullScreen_RefreshRateInHz = 75;
  d3d.create_result = D3DERR_NOTAVAILABLE;
  const HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
  EXPECT_THROW(f.create_device(window), std::runtime_error);
  ASSERT_EQ(d3d.created.size(), 1u);
  EXPECT_EQ(d3d.created[0].FullScreen_RefreshRateInHz, 0u);  // windowed
  EXPECT_EQ(d3d.created[0].hDeviceWindow, window);
  // This line is logged for the attempt, whatever its result; the failure shows in the error line
  // and in the absence of "Device created".
  EXPECT_TRUE(log.has("gfx", "Created device: fullscreen:0 type:D3DDEVTYPE_HAL hwnd:0x1234 "
                             "behaviour_flags_:D3DCREATE_HARDWARE_VERTEXPROCESSING|D3DCREATE_PUREDEVICE"));
  EXPECT_TRUE(log.has("error", "Cannot create Direct3D9 device (D3DERR_NOTAVAILABLE: "));
  EXPECT_FALSE(log.has("gfx", "Device created"));
}

TEST(device_factory_names, format_and_flag_names) {
  EXPECT_EQ(krel::d3d_format_name(D3DFMT_X8R8G8B8), L"D3DFMT_X8R8G8B8");
  EXPECT_EQ(krel::d3d_format_name(D3DFMT_DXT5), L"D3DFMT_DXT5");
  EXPECT_EQ(krel::d3d_format_name(D3DFMT_UNKNOWN), L"D3DFMT_UNKNOWN");
  // A number outside the known formats gets the same name as D3DFMT_UNKNOWN, so the name cannot be
  // turned back into the value.
  EXPECT_EQ(krel::d3d_format_name(static_cast<D3DFORMAT>(12345)), L"D3DFMT_UNKNOWN");
  EXPECT_EQ(krel::d3d_create_flag_names(0x50), "D3DCREATE_HARDWARE_VERTEXPROCESSING|D3DCREATE_PUREDEVICE");
  EXPECT_EQ(krel::d3d_create_flag_names(0), "");
  // The bit 0x1 has no name and is dropped without leaving a separator behind.
  EXPECT_EQ(krel::d3d_create_flag_names(0x80 | 0x1), "D3DCREATE_MIXED_VERTEXPROCESSING");
  std::ostringstream out;
  krel::format_display_mode(out, {800, 600, 60, D3DFMT_R5G6B5});
  EXPECT_EQ(out.str(), "800x600@60:D3DFMT_R5G6B5:");
}

}  // namespace
