// The Direct3D utilities: error texts, the quad index pattern, screen
// parameters.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/testing/log_capture.h"
#include "engine/gfx/device/buffers.h"
#include "engine/gfx/device/hresult_error.h"
#include "engine/gfx/quads/screen_quads.h"

namespace {

// Checks the text of thrown Direct3D errors, the index pattern that ib_lock writes for quads, and
// the four screen parameters. The index buffer keeps its contents in a vector and counts Lock and
// Unlock calls, so a test can compare the indexes and see whether the calls were paired. A test
// that wants a failing lock sets lock_result before calling ib_lock.
class fake_index_buffer final : public IDirect3DIndexBuffer9 {
 public:
  explicit fake_index_buffer(std::size_t count) : data(count, 0xBEEF) {}
  std::vector<std::uint16_t> data;
  HRESULT lock_result = D3D_OK;
  int locks = 0, unlocks = 0;

  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  // Ignores offset, size and flags and hands out the start of data, so the vector must already
  // hold six indexes for each quad to be written.
  HRESULT Lock(UINT, UINT, void** out, DWORD) override {
    ++locks;
    if (FAILED(lock_result)) return lock_result;
    *out = data.data();
    return D3D_OK;
  }
  HRESULT Unlock() override {
    ++unlocks;
    return D3D_OK;
  }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC*) override { return D3DERR_INVALIDCALL; }
};

TEST(direct3d_routines, error_text_names_and_describes_the_code) {
  log_capture log;
  try {
    krel::throw_hresult_error(D3DERR_INVALIDCALL, L"Failed to draw indexed primitive UP");
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to draw indexed primitive UP (D3DERR_INVALIDCALL: Invalid call.)");
  }
  EXPECT_TRUE(log.has("error", "Failed to draw indexed primitive UP (D3DERR_INVALIDCALL: Invalid call.)"));
}

// Two triangles per quad share the diagonal from its first to its third vertex. Quad q adds 4 * q,
// so quad 1 gives 4, 5, 6 and 4, 6, 7.
TEST(direct3d_routines, quad_pattern_uses_four_vertices_per_quad) {
  fake_index_buffer ib(12);
  krel::ib_lock(&ib, 2);
  const std::vector<std::uint16_t> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  EXPECT_EQ(ib.data, expected);
  EXPECT_EQ(ib.unlocks, 1);
}

TEST(direct3d_routines, quad_pattern_of_zero_quads_writes_nothing_and_still_unlocks) {
  fake_index_buffer ib(6);
  krel::ib_lock(&ib, 0);
  // The fill value 0xBEEF would show any index written by mistake.
  EXPECT_EQ(ib.data, std::vector<std::uint16_t>(6, 0xBEEF));
  EXPECT_EQ(ib.locks, 1);
  EXPECT_EQ(ib.unlocks, 1);
}

// Unlock may only follow a lock that succeeded.
TEST(direct3d_routines, failed_index_lock_throws_without_unlocking) {
  fake_index_buffer ib(6);
  ib.lock_result = D3DERR_INVALIDCALL;
  EXPECT_THROW(krel::ib_lock(&ib, 1), std::runtime_error);
  EXPECT_EQ(ib.unlocks, 0);
}

// Read as scale and offset, c maps pixel x = 0 to -1 - 1/1024. A pixel is 2/1024 wide in clip
// space, so the extra 1/1024 is half a pixel; y is negated because screen rows run downwards.
TEST(direct3d_routines, screen_params_shift_by_half_a_pixel) {
  float c[4];
  krel::compute_screen_params(c, 1024, 768);
  EXPECT_FLOAT_EQ(c[0], 2.0f / 1024);
  EXPECT_FLOAT_EQ(c[1], -2.0f / 768);
  EXPECT_FLOAT_EQ(c[2], -1.0f - 1.0f / 1024);
  EXPECT_FLOAT_EQ(c[3], 1.0f + 1.0f / 768);
}

}  // namespace
