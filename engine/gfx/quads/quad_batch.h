#pragma once
// Textured, coloured 2-D rectangles in screen pixels, written straight into
// a locked dynamic vertex buffer and drawn as few times as possible: one
// draw per run of quads that share a texture, a new run when the texture
// changes, the buffer fills up or the batch ends.
//
//   batch.begin();
//   batch.add_rect(rect, texture, uv, colour);   // any number
//   batch.end();                                 // once per frame or GUI pass
//
// The effect's first technique draws; its texture parameter is "tex_0" and
// its vertex shader reads the pixel-to-clip transform from register c0.
#include <cstdint>

#include "engine/core/resources/resource_handle.h"
#include "engine/gfx/device/device_listener.h"
#include "engine/gfx/quads/rects.h"
#include "port/d3d9.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;

class quad_batch final : public device_listener {
 public:
  static constexpr int capacity = 128;
  static constexpr UINT vertex_size = 20;
  static constexpr UINT quad_bytes = 4 * vertex_size;
  static constexpr UINT buffer_bytes = capacity * quad_bytes;

  // Registers with the device, which builds the vertex buffer at once when
  // the device works. Throws when the declaration cannot be made.
  quad_batch(dx9_device* device, resource_handle<ID3DXEffect> effect);
  ~quad_batch() override;
  quad_batch(const quad_batch&) = delete;
  quad_batch& operator=(const quad_batch&) = delete;

  void device_lost() override;
  void device_reset() override;

  // Starts a frame's quads. When the buffer cannot be locked the failure is
  // logged and every quad up to end is dropped.
  void begin();
  void add_rect(const pixel_rect& rect, const resource_handle<IDirect3DTexture9>& texture, const tex_rect& uv,
                D3DCOLOR colour);
  void add_quad(D3DCOLOR colour, const resource_handle<IDirect3DTexture9>& texture, float left, float top,
                float right, float bottom, float x, float y, float width, float height);
  // Draws what is queued and goes on appending after it.
  void flush();
  // Draws what is queued and unlocks.
  void end();

  dx9_device* device() const { return device_; }
  const resource_handle<ID3DXEffect>& effect() const { return effect_; }

 private:
  void draw_run();
  void relock();

  dx9_device* device_;
  IDirect3DVertexBuffer9* vertex_buffer_ = nullptr;
  IDirect3DVertexDeclaration9* declaration_ = nullptr;
  IDirect3DIndexBuffer9* index_buffer_ = nullptr;
  resource_handle<ID3DXEffect> effect_;
  std::uint8_t* write_ = nullptr;  // null: nothing locked, quads are dropped
  int base_ = 0;
  int count_ = 0;
  // A run is open from its first quad to its draw; an untextured run is a
  // run too, so it never takes in a textured quad.
  bool run_open_ = false;
  resource_handle<IDirect3DTexture9> texture_;
};

}  // namespace krel
