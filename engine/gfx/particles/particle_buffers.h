#pragma once
// The vertex and index buffers every particle layer draws through: room for
// 3072 camera-independent quads, rebuilt across device resets.
#include <cstdint>

#include "engine/gfx/device/device_listener.h"
#include "port/d3d9.h"

namespace krel {

class dx9_device;

// One corner of a particle's quad; the vertex shader expands and orients it.
struct particle_vertex {
  float position[3];  // the particle's centre in world space
  std::uint32_t color;  // A8R8G8B8
  float corner[4];      // corner x, corner y, sin rotation, cos rotation
  float uv[2];
};
static_assert(sizeof(particle_vertex) == 40);

constexpr DWORD particle_fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE4(0) | D3DFVF_TEXCOORDSIZE2(1);
static_assert(particle_fvf == 0x20242);

class particle_buffers final : public device_listener {
 public:
  static constexpr int capacity = 3072;

  // Registers with the device, which builds the buffers at once while it works.
  explicit particle_buffers(dx9_device* device);
  ~particle_buffers() override;
  particle_buffers(const particle_buffers&) = delete;
  particle_buffers& operator=(const particle_buffers&) = delete;

  void device_lost() override;
  void device_reset() override;

  dx9_device* device() const { return device_; }
  // Null while the device is lost.
  IDirect3DVertexBuffer9* vertices() const { return vertices_; }
  IDirect3DIndexBuffer9* indices() const { return indices_; }

 private:
  void release();

  dx9_device* device_;
  IDirect3DVertexBuffer9* vertices_ = nullptr;
  IDirect3DIndexBuffer9* indices_ = nullptr;
};

}  // namespace krel
