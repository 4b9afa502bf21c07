/*
 * Lets a test watch how a quad batch uses its vertex buffer while the pixels still come from a
 * real device. The fixture puts a recording device in front of the real one, and the dx9_device
 * handed to the batch talks to that recorder. A vertex buffer created through it comes back
 * wrapped; each lock is noted in the recorder's list and then passed on or refused, and the
 * wrapper is taken off again when the buffer is bound. Effects and textures are made on the real
 * device and leave no trace in the lock list. Wrapped buffers point into the recorder, so they
 * must be released before it goes.
 */
#pragma once
// A real device seen through a counting_device whose vertex buffers record
// their locks (and can be told to refuse them), the "igui" effect of our
// content, and solid-colour textures by name ("ff0000" is opaque red).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "counting_device.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/resources/effect_cache.h"
#include "engine/gfx/resources/texture_cache.h"
#include "loader_device_fixture.h"

// The arguments of one Lock call as the caller gave them; equality lets a test compare whole
// lists.
struct recorded_lock {
  UINT offset, size;
  DWORD flags;
  friend bool operator==(const recorded_lock&, const recorded_lock&) = default;
};

// Takes over the creator's single reference to the inner buffer and counts its own references from
// 1. The private destructor leaves Release as the way to destroy it.
class recording_vertex_buffer final : public IDirect3DVertexBuffer9 {
 public:
  recording_vertex_buffer(IDirect3DVertexBuffer9* inner, std::vector<recorded_lock>* locks, const bool* fail)
      : inner_(inner), locks_(locks), fail_(fail) {}
  HRESULT QueryInterface(REFIID id, void** out) override { return inner_->QueryInterface(id, out); }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied first, because the member is gone after delete this.
    const ULONG r = --refs_;
    if (r == 0) {
      inner_->Release();
      delete this;
    }
    return r;
  }
  HRESULT GetDevice(IDirect3DDevice9** d) override { return inner_->GetDevice(d); }
  DWORD SetPriority(DWORD p) override { return inner_->SetPriority(p); }
  DWORD GetPriority() override { return inner_->GetPriority(); }
  void PreLoad() override { inner_->PreLoad(); }
  D3DRESOURCETYPE GetType() override { return inner_->GetType(); }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override {
    // Noted before the refusal below, so refused locks appear in the list too.
    locks_->push_back({offset, size, flags});
    if (*fail_) return D3DERR_INVALIDCALL;
    return inner_->Lock(offset, size, data, flags);
  }
  HRESULT Unlock() override { return inner_->Unlock(); }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) override { return inner_->GetDesc(desc); }
  // Borrowed: no reference is added.
  IDirect3DVertexBuffer9* inner() const { return inner_; }

 private:
  ~recording_vertex_buffer() = default;
  IDirect3DVertexBuffer9* inner_;
  std::vector<recorded_lock>* locks_;
  // Read at each Lock, so a test can switch refusal on and off after the buffer exists.
  const bool* fail_;
  ULONG refs_ = 1;
};

class recording_device final : public counting_device {
 public:
  using counting_device::counting_device;
  std::vector<recorded_lock> vertex_locks;
  bool fail_vertex_locks = false;

  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             HANDLE* shared) override {
    IDirect3DVertexBuffer9* real = nullptr;
    const HRESULT hr = inner->CreateVertexBuffer(length, usage, fvf, pool, &real, shared);
    // On failure no wrapper is made and the caller's pointer is left as it was.
    if (FAILED(hr)) return hr;
    *buffer = new recording_vertex_buffer(real, &vertex_locks, &fail_vertex_locks);
    return hr;
  }
  // The real device must see the real buffer.
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override {
    // The cast gives null for a null buffer or one that was not wrapped here, and both are then
    // passed on unchanged.
    auto* recorded = dynamic_cast<recording_vertex_buffer*>(buffer);
    return inner->SetStreamSource(stream, recorded ? recorded->inner() : buffer, offset, stride);
  }
};

// Solid textures named by their RGB colour in hexadecimal, 4 x 4 unless a
// size follows ("ff0000_64x32"); a leading "font/" is passed over.
class solid_texture_loader final : public krel::resource_loader<IDirect3DTexture9> {
 public:
  explicit solid_texture_loader(IDirect3DDevice9* device) : device_(device) {}
  // The flags are ignored. A name that does not start with a hexadecimal number makes stoul throw
  // instead of returning null.
  IDirect3DTexture9* load(const std::wstring& full_name, int) override {
    const std::wstring name = full_name.rfind(L"font/", 0) == 0 ? full_name.substr(5) : full_name;
    // Parsing stops at the underscore, so "ff0000_64x32" gives 0xff0000; the alpha is then forced
    // to opaque.
    const D3DCOLOR colour = 0xFF000000u | static_cast<D3DCOLOR>(std::stoul(name, nullptr, 16));
    UINT w = 4, h = 4;
    if (const auto us = name.find(L'_'); us != std::wstring::npos) {
      // Decimal this time, and it stops at the x: "64x32" gives 64, and the text after the x gives
      // 32.
      w = static_cast<UINT>(std::stoul(name.substr(us + 1)));
      h = static_cast<UINT>(std::stoul(name.substr(name.find(L'x', us) + 1)));
    }
    IDirect3DTexture9* t = nullptr;
    if (FAILED(device_->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr))) return nullptr;
    D3DLOCKED_RECT lr{};
    t->LockRect(0, &lr, nullptr, 0);
    // Pitch is in bytes and may be larger than a row of texels, so rows are stepped by Pitch / 4
    // texels rather than by w.
    for (UINT y = 0; y < h; ++y)
      for (UINT x = 0; x < w; ++x) static_cast<D3DCOLOR*>(lr.pBits)[y * lr.Pitch / 4 + x] = colour;
    t->UnlockRect(0);
    return t;
  }

 private:
  IDirect3DDevice9* device_;
};

class quad_device_test : public loader_device_test {
 protected:
  void SetUp() override {
    loader_device_test::SetUp();
    // Without a device there is nothing to build on; the pointers stay empty, which the resets in
    // TearDown accept.
    if (IsSkipped() || HasFatalFailure()) return;
    recorder = std::make_unique<recording_device>(device);
    rdx = std::make_unique<krel::dx9_device>(recorder.get(), &factory);
    // Effects are the layer's own objects on the real device.
    effects_loader = std::make_unique<krel::effect_loader>(
        dx, krel::to_wide(KREL_SOURCE_DIR "/content/shader/"), L".fx");
    effects = std::make_unique<krel::effect_cache>(dx, effects_loader.get());
    textures_loader = std::make_unique<solid_texture_loader>(device);
    textures = std::make_unique<krel::texture_cache<IDirect3DTexture9>>(dx, textures_loader.get());
    igui = effects->get(L"igui");
  }
  void TearDown() override {
    // Users go before what they point to: caches before their loaders, rdx before the recorder it
    // wraps, and all of them before the base closes the real device.
    textures.reset();
    effects.reset();
    effects_loader.reset();
    rdx.reset();
    recorder.reset();
    loader_device_test::TearDown();
  }
  // Goes straight to the real device, not through the recorder.
  void clear_black() { device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0); }

  std::unique_ptr<recording_device> recorder;
  std::unique_ptr<krel::dx9_device> rdx;
  std::unique_ptr<krel::effect_loader> effects_loader;
  std::unique_ptr<krel::effect_cache> effects;
  std::unique_ptr<solid_texture_loader> textures_loader;
  std::unique_ptr<krel::texture_cache<IDirect3DTexture9>> textures;
  krel::resource_handle<ID3DXEffect> igui;
};
