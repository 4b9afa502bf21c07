// Caches by key: one load per (name, flags), warnings after preloading,
// failures, refusals without a loader, release at the end, and the texture
// and effect caches across a device reset.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "device_support.h"
#include "engine/core/resources/loading_finished.h"
#include "engine/core/resources/resource_cache.h"
#include "engine/core/testing/log_capture.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/resources/effect_cache.h"
#include "engine/gfx/resources/texture_cache.h"
#include "fake_device.h"
#include "fake_resources.h"

namespace {

using texture_cache = krel::texture_cache<IDirect3DTexture9>;
using plain_cache = krel::resource_cache<IDirect3DTexture9>;

// Valid only for textures made by the fake loader, since the cast is unchecked.
std::wstring name_of(IDirect3DTexture9* t) { return static_cast<fake_texture*>(t)->name; }

// Compares the number of live fake resources before and after each test. Caches local to a test
// body are destroyed before TearDown runs, so their releases are counted.
class resource_cache_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // A global shared by all tests, so it is cleared at both ends to keep one test's setting out
    // of the next.
    krel::loading_finished = false;
    live_at_start = live_fakes();
  }
  void TearDown() override {
    krel::loading_finished = false;
    EXPECT_EQ(live_fakes(), live_at_start) << "fake resources leaked or released twice";
  }
  // Returned as a temporary, so it is built directly in the caller's variable and no cache is
  // copied or moved.
  plain_cache make_cache() { return plain_cache(L"texture", &loader, &krel::release_com_resource<IDirect3DTexture9>); }

  log_capture logs;
  fake_texture_loader loader;
  int live_at_start = 0;
};

TEST_F(resource_cache_test, one_load_per_name_and_flags) {
  plain_cache cache(L"texture", &loader, &krel::release_com_resource<IDirect3DTexture9>);
  krel::resource_handle<IDirect3DTexture9> a, again, other_flags, other_case;
  cache.get(a, L"cgui/black", 0);
  cache.get(again, L"cgui/black", 0);
  cache.get(other_flags, L"cgui/black", 1);
  cache.get(other_case, L"cgui/Black", 0);

  // Four gets but three keys: the repeat is a hit, while other flags or another letter case each
  // make a separate entry.
  EXPECT_EQ(loader.requests.size(), 3u);
  EXPECT_TRUE(a == again);
  EXPECT_EQ(a.get(), again.get());
  EXPECT_FALSE(a == other_flags);
  EXPECT_NE(a.get(), other_flags.get());
  EXPECT_EQ(other_flags.key().flags, 1);
  EXPECT_EQ(other_flags.key().name, L"cgui/black");
  // Index 1 belongs to the third get, as the second never reached the loader.
  EXPECT_EQ(loader.requests[1].flags, 1);
  EXPECT_EQ(cache.size(), 3u);
}

TEST_F(resource_cache_test, keys_order_by_flags_then_code_units) {
  using krel::resource_key;
  // Flags are compared first and as signed numbers, so -1 with "z" still comes before 0 with "a".
  EXPECT_TRUE((resource_key{-1, L"z"} < resource_key{0, L"a"}));
  // No case folding: B is 0x42 and a is 0x61.
  EXPECT_TRUE((resource_key{0, L"B"} < resource_key{0, L"a"}));
  EXPECT_TRUE((resource_key{0, L"a"} < resource_key{0, L"ab"}));
  // Code units are compared by plain value, even for a lone surrogate; nothing is decoded to code
  // points.
  EXPECT_TRUE((resource_key{0, std::wstring(1, wchar_t(0xD800))} < resource_key{0, std::wstring(1, wchar_t(0xFFFD))}));
  // Equal keys must not be less than each other, as an ordered container requires of its
  // comparison.
  EXPECT_FALSE((resource_key{1, L"a"} < resource_key{1, L"a"}));
}

TEST_F(resource_cache_test, misses_warn_only_after_loading_finished) {
  plain_cache cache = make_cache();
  cache.get(L"early", 0);
  EXPECT_FALSE(logs.has("warning", "Loading resource"));

  krel::loading_finished = true;
  cache.get(L"early", 0);  // a hit
  EXPECT_FALSE(logs.has("warning", "Loading resource"));
  cache.get(L"late", 0);
  cache.get(L"late", 0);
  // Two gets of "late" but one warning: the second is a hit, and only a miss warns.
  EXPECT_EQ(logs.find("warning", "Loading resource (!)late").size(), 1u);
  EXPECT_EQ(loader.requests.size(), 2u);  // still loaded
}

TEST_F(resource_cache_test, a_null_load_logs_and_throws_and_leaves_the_cache) {
  plain_cache cache = make_cache();
  loader.fail = [](const std::wstring& n) { return n == L"broken"; };
  try {
    cache.get(L"broken", 5);
    // FAIL returns from the test rather than throwing, so the handler below cannot swallow it.
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Failed to load resource: broken|5");
  }
  EXPECT_TRUE(logs.has("resource", "Failed to load resource: broken|5"));
  // The failed key leaves no empty entry behind; otherwise the retry below would hit it and never
  // reach the loader.
  EXPECT_EQ(cache.size(), 0u);
  loader.fail = nullptr;
  EXPECT_NE(cache.get(L"broken", 5).get(), nullptr);  // asked again, loaded again
  // The refused request is counted as well as the one that succeeded.
  EXPECT_EQ(loader.requests.size(), 2u);
}

TEST_F(resource_cache_test, a_cache_without_loader_refuses_by_kind) {
  plain_cache cache(L"skinned mesh", nullptr, nullptr);
  try {
    cache.get(L"bat", 0);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // The kind given to the constructor appears twice in the text, which tells the reader which
    // loader is absent.
    EXPECT_STREQ(e.what(), "No skinned mesh loader in this build: cannot load skinned mesh 'bat'");
  }
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(resource_cache_test, handles_survive_later_inserts_and_the_cache_releases_once) {
  {
    plain_cache cache = make_cache();
    auto first = cache.get(L"a", 0);
    IDirect3DTexture9* a = first.get();
    // 200 distinct names spread over three flag values, so new keys land on both sides of the
    // first one in key order. The handle must not depend on where its entry is stored.
    for (int i = 0; i < 200; ++i) cache.get(L"n" + std::to_wstring(i), i % 3);
    EXPECT_EQ(first.get(), a);
    EXPECT_EQ(first.key().name, L"a");
    EXPECT_EQ(live_fakes(), live_at_start + 201);
  }
  // TearDown checks every fake went exactly once.
}

class device_cache_test : public resource_cache_test {
 protected:
  void SetUp() override {
    resource_cache_test::SetUp();
    factory.present_parameters.BackBufferWidth = 800;
    factory.present_parameters.BackBufferHeight = 600;
  }
  fake_device device;
  krel::dx9_device_factory factory;
  // Must stay declared after device and factory: members are built in this order and destroyed in
  // reverse, and dx holds pointers to both.
  krel::dx9_device dx{&device, &factory};
};

TEST_F(device_cache_test, texture_handles_follow_the_reload_after_a_reset) {
  {
    texture_cache cache(&dx, &loader);
    EXPECT_TRUE(dx.has_listener(&cache));
    auto b = cache.get(L"b", 0);
    auto a = cache.get(L"a", 1);
    auto a0 = cache.get(L"a", 0);
    // The number counts the loader's loads: b is 1, a with flags 1 is 2, a with flags 0 is 3. The
    // reload continues from 4.
    EXPECT_EQ(name_of(b.get()), L"b#1");

    dx.notify_lost();
    EXPECT_EQ(b.get(), nullptr);
    EXPECT_EQ(a.get(), nullptr);
    EXPECT_EQ(live_fakes(), live_at_start);  // all released

    ASSERT_TRUE(dx.reset_device());
    EXPECT_EQ(name_of(a0.get()), L"a#4");  // reloaded in key order: flags, then name
    EXPECT_EQ(name_of(b.get()), L"b#5");
    EXPECT_EQ(name_of(a.get()), L"a#6");
    EXPECT_EQ(loader.requests[5].flags, 1);
    // The reloaded entry is still found under its old key, and the old handle sees the same new
    // texture.
    EXPECT_EQ(cache.get(L"b", 0).get(), b.get());
  }
  EXPECT_FALSE(dx.has_listener(nullptr));
}

TEST_F(device_cache_test, a_texture_reload_that_gives_null_throws) {
  texture_cache cache(&dx, &loader);
  cache.get(L"gone", 2);
  dx.notify_lost();
  // Set only after the first load succeeded, so it is the reload inside reset_device that fails.
  loader.fail = [](const std::wstring&) { return true; };
  // The inner handler checks the message and throws again, so that the outer check still sees the
  // exception.
  EXPECT_THROW(
      {
        try {
          dx.reset_device();
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "Failed to load resource: gone|2");
          throw;
        }
      },
      std::runtime_error);
}

TEST_F(device_cache_test, the_effect_cache_passes_loss_and_reset_on) {
  fake_effect_loader effects;
  {
    krel::effect_cache cache(&dx, &effects);
    EXPECT_TRUE(dx.has_listener(&cache));
    // A raw pointer may be kept across the loss because effects are told about it, not released
    // and loaded again as textures are.
    auto* e = static_cast<fake_effect*>(cache.get(L"mesh", 0).get());
    // A second entry beside the first; the counts of 1 below show that each notification reaches e
    // once.
    cache.get(L"mesh", 1);
    dx.notify_lost();
    ASSERT_TRUE(dx.reset_device());
    EXPECT_EQ(e->lost_calls, 1);
    EXPECT_EQ(e->reset_calls, 1);

    e->lost_result = E_FAIL;
    try {
      dx.notify_lost();
      FAIL() << "no exception";
    } catch (const std::runtime_error& err) {
      // Tests only that the message starts with this text; what follows the code is left open.
      EXPECT_EQ(std::string(err.what()).rfind("Effect::OnLostDevice failed (E_FAIL: ", 0), 0u) << err.what();
    }
    // The effect must report success again before the reset, which then has to work even though
    // the last loss notification threw.
    e->lost_result = D3D_OK;
    ASSERT_TRUE(dx.reset_device());
  }
  EXPECT_EQ(live_fakes(), live_at_start);
}

}  // namespace
