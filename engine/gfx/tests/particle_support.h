/*
 * Turns text into property tables and builds a particle manager on the device that the base
 * fixture provides. Loaders feed the two caches, and the caches feed the manager. They are linked
 * by raw pointers, so SetUp builds from the loaders up and TearDown goes the other way. add_effect
 * puts layers and an effect straight into the manager, after which a test can create that effect
 * by name without a particle file.
 */
#pragma once
// Particle test helpers: layer files from text, and a device with the
// particle effect compiled from the project's own shader folder and white
// textures made on request.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/props/props_loader.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/resources/effect_cache.h"
#include "engine/gfx/resources/texture_cache.h"
#include "loader_device_fixture.h"

inline krel::props::props_composite parse_props(const std::string& text) {
  krel::props::props_composite out;
  std::wstring errors;
  const auto* b = reinterpret_cast<const std::uint8_t*>(text.data());
  // A parse error fails the test but does not stop it: the caller still gets whatever was read up
  // to then.
  EXPECT_TRUE(krel::props::append_from_range(b, b + text.size(), out, errors, L"test")) << krel::to_narrow(errors);
  return out;
}

// Every texture is 4 x 4 opaque white.
class white_texture_loader final : public krel::resource_loader<IDirect3DTexture9> {
 public:
  explicit white_texture_loader(IDirect3DDevice9* device) : device_(device) {}
  // Name and flags are ignored, so each call creates a new texture, and its reference passes to
  // the caller.
  IDirect3DTexture9* load(const std::wstring&, int) override {
    IDirect3DTexture9* t = nullptr;
    if (FAILED(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return nullptr;
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    // Rows are stepped by the pitch in bytes, since a locked row may be longer than its 16 bytes
    // of pixels.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) reinterpret_cast<std::uint32_t*>(static_cast<char*>(lr.pBits) + y * lr.Pitch)[x] = 0xFFFFFFFFu;
    t->UnlockRect(0);
    return t;
  }

 private:
  // Borrowed: no reference is taken, so the device must outlive the loader.
  IDirect3DDevice9* device_;
};

class particle_device_test : public loader_device_test {
 protected:
  void SetUp() override {
    loader_device_test::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // here before dx is used. TearDown still runs and then resets empty pointers.
    if (IsSkipped() || HasFatalFailure()) return;
    effects_loader = std::make_unique<krel::effect_loader>(dx, krel::to_wide(KREL_SOURCE_DIR "/content/shader/"), L".fx");
    textures_loader = std::make_unique<white_texture_loader>(device);
    effects = std::make_unique<krel::effect_cache>(dx, effects_loader.get());
    textures = std::make_unique<krel::texture_cache<IDirect3DTexture9>>(dx, textures_loader.get());
    particles = std::make_unique<krel::particle_manager>(dx, effects.get(), textures.get(), nullptr);
  }
  void TearDown() override {
    particles.reset();
    textures.reset();
    effects.reset();
    textures_loader.reset();
    effects_loader.reset();
    loader_device_test::TearDown();
  }
  // Registers the layers of text under name and an effect "name" of one part.
  void add_effect(const std::wstring& name, const std::string& layers, int layer = 0) {
    auto file = parse_props(layers);
    // emplace keeps an entry that already exists, so each effect needs a name of its own.
    particles->library().layers.emplace(
        name, std::make_shared<krel::particle_layers>(krel::read_particle_layers(file, name)));
    // For blend0 and layer 0 the text is blend0 { particle_a { system "blend0" layer 0 } }. The
    // part's key has to begin with "particle" to count as a part.
    particles->parse_file(parse_props(krel::to_narrow(name) + " { particle_a { system \"" + krel::to_narrow(name) +
                                      "\" layer " + std::to_string(layer) + " } }"));
  }

  std::unique_ptr<krel::effect_loader> effects_loader;
  std::unique_ptr<white_texture_loader> textures_loader;
  std::unique_ptr<krel::effect_cache> effects;
  std::unique_ptr<krel::texture_cache<IDirect3DTexture9>> textures;
  std::unique_ptr<krel::particle_manager> particles;
};
