/*
 * Stores which states a block covers next to their values. Render, stage and sampler states use
 * mask bits beside fixed arrays; for the others a map key or an engaged optional is itself the
 * mark. The constructor or the record_ methods settle the set, Capture overwrites the values in
 * it, and Apply reads them. Stored objects are held by bind and unbind, apart from the block's own
 * reference count in refs_.
 */
#pragma once
// State blocks: a chosen set of device states with values, captured from
// the device or recorded between BeginStateBlock and EndStateBlock, and
// applied back through the device's own Set calls.
#include <array>
#include <bitset>
#include <map>
#include <optional>

#include "device_state.h"

namespace port::d3d9 {

class device_impl;

class state_block_impl final : public IDirect3DStateBlock9 {
 public:
  // A block of the given kind with the device's current values, or (type 0)
  // an empty one for recording.
  state_block_impl(device_impl* device, DWORD type);
  ~state_block_impl();
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT Capture() override;
  HRESULT Apply() override;

  void record_render(DWORD state, DWORD value);
  void record_stage(DWORD stage, DWORD type, DWORD value);
  void record_sampler(DWORD sampler, DWORD type, DWORD value);
  void record_transform(DWORD state, const D3DMATRIX& m);
  void record_viewport(const D3DVIEWPORT9& v);
  void record_scissor(const RECT& r);
  void record_material(const D3DMATERIAL9& m);
  void record_light(DWORD index, const D3DLIGHT9& l);
  void record_light_enable(DWORD index, BOOL enable);
  void record_texture(DWORD stage, texture_base* t);
  void record_stream(UINT stream, vertex_buffer_impl* b, UINT offset, UINT stride);
  void record_indices(index_buffer_impl* b);
  void record_declaration(vertex_declaration_impl* d, DWORD fvf);
  void record_vertex_shader(vertex_shader_impl* s);
  void record_pixel_shader(pixel_shader_impl* s);
  void record_stream_freq(UINT stream, UINT divider);
  void record_clip_plane(DWORD index, const float* plane);
  HRESULT record_vs_f(UINT start, const float* data, UINT count);
  HRESULT record_ps_f(UINT start, const float* data, UINT count);
  HRESULT record_vs_i(UINT start, const int* data, UINT count);
  HRESULT record_ps_i(UINT start, const int* data, UINT count);
  HRESULT record_vs_b(UINT start, const BOOL* data, UINT count);
  HRESULT record_ps_b(UINT start, const BOOL* data, UINT count);
  // Gives the block its owner's reference once recording ends.
  void hold_device();

 private:
  void release_objects();
  device_impl* device_;
  // Set together with the device reference and the reset-blocker entry; the destructor gives both
  // back only when it is true.
  bool holds_device_ = false;
  // Starts at 1, the reference of whoever created the block.
  ULONG refs_ = 1;
  // Says which slots of render_ count. A slot whose bit is clear holds no captured value, even
  // though it reads as zero.
  std::bitset<D3DRS_STATE_COUNT> render_mask_;
  std::array<DWORD, D3DRS_STATE_COUNT> render_{};
  std::array<std::bitset<D3DTSS_STATE_COUNT>, D3D_MAX_TEXTURE_STAGES> stage_mask_{};
  std::array<std::array<DWORD, D3DTSS_STATE_COUNT>, D3D_MAX_TEXTURE_STAGES> stage_{};
  std::array<std::bitset<D3DSAMP_STATE_COUNT>, D3D_MAX_SAMPLERS> sampler_mask_{};
  std::array<std::array<DWORD, D3DSAMP_STATE_COUNT>, D3D_MAX_SAMPLERS> sampler_{};
  std::map<DWORD, D3DMATRIX> transforms_;
  std::optional<D3DVIEWPORT9> viewport_;
  std::optional<RECT> scissor_;
  std::optional<D3DMATERIAL9> material_;
  std::map<DWORD, D3DLIGHT9> lights_;
  std::map<DWORD, BOOL> light_enable_;
  // Pointers here and in the members below are bound while stored, so replace them through hold,
  // not by plain assignment.
  std::map<DWORD, texture_base*> textures_;
  std::map<UINT, stream_source> streams_;
  // Empty means not covered, while an engaged null means covered with no index buffer set, which
  // Apply passes on as null.
  std::optional<index_buffer_impl*> indices_;
  // The second value is the FVF code that the device state held with the declaration.
  std::optional<std::pair<vertex_declaration_impl*, DWORD>> declaration_;
  std::optional<vertex_shader_impl*> vertex_shader_;
  std::optional<pixel_shader_impl*> pixel_shader_;
  // Keyed by register number, with the four components of that register as the value.
  std::map<UINT, std::array<float, 4>> vs_f_;
  std::map<UINT, std::array<float, 4>> ps_f_;
  std::map<UINT, std::array<int, 4>> vs_i_, ps_i_;
  std::map<UINT, BOOL> vs_b_, ps_b_;
  std::map<UINT, UINT> frequencies_;
  std::map<DWORD, std::array<float, 4>> clip_planes_;
};

}  // namespace port::d3d9
