/*
 * Builds state blocks, fills them from the device and plays them back. A block covers the states
 * whose mask bit is set, whose map key is present or whose optional is engaged. The constructor
 * picks these for a typed block; the record_ methods add them one at a time to a recorded one.
 * Capture refreshes the values of that set and Apply sends them to the device. Stored objects pass
 * through hold, which keeps bind and unbind paired. The device calls at the end create blocks and
 * keep the recording one until EndStateBlock hands it over.
 */
#include "state_block.h"

#include "buffers.h"
#include "device.h"
#include "shaders.h"
#include "textures.h"
#include "vertex_declaration.h"

namespace port::d3d9 {

namespace {
// Splits render states between the partial blocks: those listed go into D3DSBT_PIXELSTATE blocks,
// every other existing one into D3DSBT_VERTEXSTATE blocks. Adding or removing an entry moves that
// state from one to the other and leaves D3DSBT_ALL unchanged.
constexpr DWORD pixel_render_states[] = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_ZFUNC, D3DRS_ALPHAREF, D3DRS_ALPHAFUNC, D3DRS_DITHERENABLE,
    D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY, D3DRS_ALPHABLENDENABLE, D3DRS_DEPTHBIAS, D3DRS_STENCILENABLE,
    D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS, D3DRS_STENCILFUNC, D3DRS_STENCILREF,
    D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_TEXTUREFACTOR, D3DRS_WRAP0, D3DRS_WRAP1, D3DRS_WRAP2,
    D3DRS_WRAP3, D3DRS_WRAP4, D3DRS_WRAP5, D3DRS_WRAP6, D3DRS_WRAP7, D3DRS_WRAP8, D3DRS_WRAP9, D3DRS_WRAP10,
    D3DRS_WRAP11, D3DRS_WRAP12, D3DRS_WRAP13, D3DRS_WRAP14, D3DRS_WRAP15, D3DRS_COLORWRITEENABLE,
    D3DRS_COLORWRITEENABLE1, D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3, D3DRS_BLENDOP,
    D3DRS_SCISSORTESTENABLE, D3DRS_SLOPESCALEDEPTHBIAS, D3DRS_ANTIALIASEDLINEENABLE, D3DRS_TWOSIDEDSTENCILMODE,
    D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS, D3DRS_CCW_STENCILFUNC,
    D3DRS_BLENDFACTOR, D3DRS_SRGBWRITEENABLE, D3DRS_SEPARATEALPHABLENDENABLE, D3DRS_SRCBLENDALPHA,
    D3DRS_DESTBLENDALPHA, D3DRS_BLENDOPALPHA};

bool is_pixel_render_state(DWORD s) {
  for (DWORD p : pixel_render_states)
    if (p == s) return true;
  return false;
}

// Render states that exist (the table has holes).
bool is_render_state(DWORD s) {
  // The switch names the holes inside the two used ranges, and its default drops the wide gap
  // between them: 60 and 128 pass, 61 and 127 do not.
  if (s < D3DRS_ZENABLE || s >= D3DRS_STATE_COUNT) return false;
  switch (s) {
    case 10: case 11: case 12: case 13: case 17: case 18: case 21: case 30: case 31: case 32: case 33:
    case 39: case 40: case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 49: case 50: case 51:
    case 138: case 144: case 149: case 150: case 153: case 164: case 169: case 177: case 196: case 197:
      return false;
    default:
      return s <= 60 || s >= 128;
  }
}

// Replaces the object in a slot; either side may be null. The new object is bound before the old
// one is unbound, so storing the same object again, as a repeated Capture does, never leaves it
// without this slot's binding in between.
template <class T>
void hold(T*& slot, T* value) {
  if (value) value->bind();
  if (slot) slot->unbind();
  slot = value;
}
}  // namespace

// Chooses the covered set, then lets the closing Capture fill in the values. The zeros, nulls and
// ones stored before that only mark membership.
state_block_impl::state_block_impl(device_impl* device, DWORD type) : device_(device) {
  // A recording block takes no device reference, because the device already points to it through
  // recording_ and the two would keep each other alive. hold_device takes it later.
  if (type == 0) return;  // recording
  device_->AddRef();
  holds_device_ = true;
  device_->add_reset_blocker(this, "state block");
  const bool all = type == D3DSBT_ALL;
  const bool pixel = all || type == D3DSBT_PIXELSTATE;
  const bool vertex = all || type == D3DSBT_VERTEXSTATE;
  for (DWORD s = 0; s < D3DRS_STATE_COUNT; ++s) {
    if (!is_render_state(s)) continue;
    // D3DSBT_ALL turns on both flags, so every existing state gets in. D3DRS_ZENABLE is in the
    // pixel list, so a pixel block takes it and a vertex block does not.
    const bool p = is_pixel_render_state(s);
    if ((p && pixel) || (!p && vertex)) render_mask_.set(s);
  }
  // Stage state types start at 1, as sampler types do, so bit 0 stays clear. Coordinate index and
  // transform flags count as vertex state, the rest as pixel state.
  for (DWORD st = 0; st < D3D_MAX_TEXTURE_STAGES; ++st)
    for (DWORD t = 1; t < D3DTSS_STATE_COUNT; ++t) {
      const bool vertex_stage = t == D3DTSS_TEXCOORDINDEX || t == D3DTSS_TEXTURETRANSFORMFLAGS;
      if ((vertex_stage && vertex) || (!vertex_stage && pixel)) stage_mask_[st].set(t);
    }
  if (pixel)
    for (auto& m : sampler_mask_)
      for (DWORD t = 1; t < D3DSAMP_STATE_COUNT; ++t) m.set(t);
  if (vertex) {
    for (DWORD i = 0; i < D3D_MAX_LIGHTS; ++i) {
      lights_[i] = {};
      light_enable_[i] = FALSE;
    }
    declaration_ = std::pair<vertex_declaration_impl*, DWORD>{nullptr, 0};
    // Assigning nullptr engages the optional with a null pointer: covered, but nothing held yet.
    // std::nullopt would take the shader out of the block.
    vertex_shader_ = nullptr;
    for (UINT i = 0; i < D3D_MAX_VERTEX_SHADER_CONSTANTS; ++i) vs_f_[i] = {};
    for (UINT i = 0; i < 16; ++i) {
      vs_i_[i] = {};
      vs_b_[i] = FALSE;
    }
  }
  if (pixel) {
    pixel_shader_ = nullptr;
    for (UINT i = 0; i < D3D_MAX_PIXEL_SHADER_CONSTANTS; ++i) ps_f_[i] = {};
    for (UINT i = 0; i < 16; ++i) {
      ps_i_[i] = {};
      ps_b_[i] = FALSE;
    }
  }
  if (all) {
    for (DWORD t : {DWORD{D3DTS_VIEW}, DWORD{D3DTS_PROJECTION}}) transforms_[t] = {};
    for (DWORD t = 0; t < 8; ++t) transforms_[D3DTS_TEXTURE0 + t] = {};
    // Direct3D numbers world matrices from 256, so these are the first four, 256 to 259.
    for (DWORD t = 0; t < 4; ++t) transforms_[256 + t] = {};
    viewport_ = D3DVIEWPORT9{};
    scissor_ = RECT{};
    material_ = D3DMATERIAL9{};
    for (DWORD i = 0; i < D3D_MAX_SAMPLERS; ++i) textures_[i] = nullptr;
    for (UINT i = 0; i < D3D_MAX_STREAMS; ++i) {
      streams_[i] = {};
      frequencies_[i] = 1;
    }
    for (DWORD i = 0; i < D3D_MAX_CLIP_PLANES; ++i) clip_planes_[i] = {};
    indices_ = nullptr;
  }
  Capture();
}

state_block_impl::~state_block_impl() {
  // Objects are unbound while the block's own reference still keeps the device alive, since the
  // Release below may be the last. A block that never got that reference skips the device part.
  release_objects();
  if (holds_device_) {
    device_->remove_reset_blocker(this);
    device_->Release();
  }
}

void state_block_impl::hold_device() {
  if (holds_device_) return;
  device_->AddRef();
  holds_device_ = true;
  device_->add_reset_blocker(this, "state block");
}

void state_block_impl::release_objects() {
  // The type is spelled out because it cannot be deduced from nullptr. Keys and engaged optionals
  // stay behind holding null, so a second call would unbind nothing.
  for (auto& [i, t] : textures_) hold<texture_base>(t, nullptr);
  for (auto& [i, s] : streams_) hold<vertex_buffer_impl>(s.buffer, nullptr);
  if (indices_) hold<index_buffer_impl>(*indices_, nullptr);
  if (declaration_) hold<vertex_declaration_impl>(declaration_->first, nullptr);
  if (vertex_shader_) hold<vertex_shader_impl>(*vertex_shader_, nullptr);
  if (pixel_shader_) hold<pixel_shader_impl>(*pixel_shader_, nullptr);
}

HRESULT state_block_impl::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDirect3DStateBlock9) {
    *out = static_cast<IDirect3DStateBlock9*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG state_block_impl::Release() {
  const ULONG r = --refs_;
  if (r == 0) delete this;
  return r;
}

HRESULT state_block_impl::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return D3D_OK;
}

HRESULT state_block_impl::Capture() {
  // Masks, keys and optionals decide what is read and are not extended here, so a block recorded
  // with one render state refreshes just that one.
  const device_state& s = device_->state();
  for (DWORD i = 0; i < D3DRS_STATE_COUNT; ++i)
    if (render_mask_.test(i)) render_[i] = s.render[i];
  for (DWORD st = 0; st < D3D_MAX_TEXTURE_STAGES; ++st)
    for (DWORD t = 0; t < D3DTSS_STATE_COUNT; ++t)
      if (stage_mask_[st].test(t)) stage_[st][t] = s.stage[st][t];
  for (DWORD sm = 0; sm < D3D_MAX_SAMPLERS; ++sm)
    for (DWORD t = 0; t < D3DSAMP_STATE_COUNT; ++t)
      if (sampler_mask_[sm].test(t)) sampler_[sm][t] = s.sampler[sm][t];
  for (auto& [t, m] : transforms_) device_->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(t), &m);
  if (viewport_) viewport_ = s.viewport;
  if (scissor_) scissor_ = s.scissor;
  if (material_) material_ = s.material;
  for (auto& [i, l] : lights_) l = s.lights[i];
  for (auto& [i, e] : light_enable_) e = s.light_enabled[i];
  for (auto& [i, t] : textures_) hold(t, s.textures[i]);
  for (auto& [i, st] : streams_) {
    hold(st.buffer, s.streams[i].buffer);
    st.offset = s.streams[i].offset;
    st.stride = s.streams[i].stride;
  }
  for (auto& [i, f] : frequencies_) f = s.streams[i].divider;
  for (auto& [i, c] : clip_planes_) c = s.clip_planes[i];
  if (indices_) hold(*indices_, s.indices);
  if (declaration_) {
    hold(declaration_->first, s.declaration);
    declaration_->second = s.fvf;
  }
  if (vertex_shader_) hold(*vertex_shader_, s.vertex_shader);
  if (pixel_shader_) hold(*pixel_shader_, s.pixel_shader);
  // The device keeps these constants in a flat array, four components to a register: register 5
  // comes from elements 20 to 23. Boolean constants take one element each.
  for (auto& [i, v] : vs_f_)
    for (int k = 0; k < 4; ++k) v[static_cast<std::size_t>(k)] = s.vs_f[i * 4 + static_cast<std::size_t>(k)];
  for (auto& [i, v] : ps_f_)
    for (int k = 0; k < 4; ++k) v[static_cast<std::size_t>(k)] = s.ps_f[i * 4 + static_cast<std::size_t>(k)];
  for (auto& [i, v] : vs_i_)
    for (int k = 0; k < 4; ++k) v[static_cast<std::size_t>(k)] = s.vs_i[i * 4 + static_cast<std::size_t>(k)];
  for (auto& [i, v] : ps_i_)
    for (int k = 0; k < 4; ++k) v[static_cast<std::size_t>(k)] = s.ps_i[i * 4 + static_cast<std::size_t>(k)];
  for (auto& [i, v] : vs_b_) v = s.vs_b[i];
  for (auto& [i, v] : ps_b_) v = s.ps_b[i];
  return D3D_OK;
}

HRESULT state_block_impl::Apply() {
  // States outside the set keep whatever the device has now. The stored values are only read, so a
  // block can be applied repeatedly.
  device_impl& d = *device_;
  for (DWORD i = 0; i < D3DRS_STATE_COUNT; ++i)
    if (render_mask_.test(i)) d.SetRenderState(static_cast<D3DRENDERSTATETYPE>(i), render_[i]);
  for (DWORD st = 0; st < D3D_MAX_TEXTURE_STAGES; ++st)
    for (DWORD t = 0; t < D3DTSS_STATE_COUNT; ++t)
      if (stage_mask_[st].test(t)) d.SetTextureStageState(st, static_cast<D3DTEXTURESTAGESTATETYPE>(t), stage_[st][t]);
  for (DWORD sm = 0; sm < D3D_MAX_SAMPLERS; ++sm)
    for (DWORD t = 0; t < D3DSAMP_STATE_COUNT; ++t)
      if (sampler_mask_[sm].test(t)) d.SetSamplerState(sm, static_cast<D3DSAMPLERSTATETYPE>(t), sampler_[sm][t]);
  for (const auto& [t, m] : transforms_) d.SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(t), &m);
  if (viewport_) d.SetViewport(&*viewport_);
  if (scissor_) d.SetScissorRect(&*scissor_);
  if (material_) d.SetMaterial(&*material_);
  for (const auto& [i, l] : lights_) d.SetLight(i, &l);
  for (const auto& [i, e] : light_enable_) d.LightEnable(i, e);
  for (const auto& [i, t] : textures_) {
    // The pointer must go down to the concrete class before it can go up to the interface, and
    // cube() says which class that is. A null entry is passed on as null to clear the stage.
    IDirect3DBaseTexture9* iface = nullptr;
    if (t)
      iface = t->cube() ? static_cast<IDirect3DBaseTexture9*>(static_cast<cube_texture_impl*>(t))
                        : static_cast<IDirect3DBaseTexture9*>(static_cast<texture_impl*>(t));
    d.SetTexture(i, iface);
  }
  for (const auto& [i, st] : streams_) d.SetStreamSource(i, st.buffer, st.offset, st.stride);
  for (const auto& [i, f] : frequencies_) d.SetStreamSourceFreq(i, f);
  for (const auto& [i, c] : clip_planes_) d.SetClipPlane(i, c.data());
  if (indices_) d.SetIndices(*indices_);
  if (declaration_) {
    if (declaration_->first)
      d.SetVertexDeclaration(declaration_->first);
    else
      d.SetVertexDeclaration(nullptr);
  }
  if (vertex_shader_) d.SetVertexShader(*vertex_shader_);
  if (pixel_shader_) d.SetPixelShader(*pixel_shader_);
  for (const auto& [i, v] : vs_f_) d.SetVertexShaderConstantF(i, v.data(), 1);
  for (const auto& [i, v] : ps_f_) d.SetPixelShaderConstantF(i, v.data(), 1);
  for (const auto& [i, v] : vs_i_) d.SetVertexShaderConstantI(i, v.data(), 1);
  for (const auto& [i, v] : ps_i_) d.SetPixelShaderConstantI(i, v.data(), 1);
  for (const auto& [i, v] : vs_b_) d.SetVertexShaderConstantB(i, &v, 1);
  for (const auto& [i, v] : ps_b_) d.SetPixelShaderConstantB(i, &v, 1);
  return D3D_OK;
}

// Recording a state twice keeps the last value. The state must be below D3DRS_STATE_COUNT, as
// bitset::set throws beyond it.
void state_block_impl::record_render(DWORD state, DWORD value) {
  render_mask_.set(state);
  render_[state] = value;
}
void state_block_impl::record_stage(DWORD stage, DWORD type, DWORD value) {
  stage_mask_[stage].set(type);
  stage_[stage][type] = value;
}
void state_block_impl::record_sampler(DWORD sampler, DWORD type, DWORD value) {
  sampler_mask_[sampler].set(type);
  sampler_[sampler][type] = value;
}
void state_block_impl::record_transform(DWORD state, const D3DMATRIX& m) { transforms_[state] = m; }
void state_block_impl::record_viewport(const D3DVIEWPORT9& v) { viewport_ = v; }
void state_block_impl::record_scissor(const RECT& r) { scissor_ = r; }
void state_block_impl::record_material(const D3DMATERIAL9& m) { material_ = m; }
void state_block_impl::record_light(DWORD index, const D3DLIGHT9& l) { lights_[index] = l; }
void state_block_impl::record_light_enable(DWORD index, BOOL enable) { light_enable_[index] = enable; }
void state_block_impl::record_texture(DWORD stage, texture_base* t) {
  // An existing entry is left in place so that hold can unbind its old texture; a new one starts
  // as null. Overwriting the pointer directly would lose that binding.
  auto [it, fresh] = textures_.try_emplace(stage, nullptr);
  hold(it->second, t);
}
void state_block_impl::record_stream(UINT stream, vertex_buffer_impl* b, UINT offset, UINT stride) {
  auto [it, fresh] = streams_.try_emplace(stream);
  hold(it->second.buffer, b);
  it->second.offset = offset;
  it->second.stride = stride;
}
void state_block_impl::record_indices(index_buffer_impl* b) {
  // Engages the optional on first use, since hold needs a slot to write to and an empty optional
  // must not be dereferenced. The declaration and shader recorders do the same.
  if (!indices_) indices_ = nullptr;
  hold(*indices_, b);
}
void state_block_impl::record_declaration(vertex_declaration_impl* d, DWORD fvf) {
  if (!declaration_) declaration_ = std::pair<vertex_declaration_impl*, DWORD>{nullptr, 0};
  hold(declaration_->first, d);
  declaration_->second = fvf;
}
void state_block_impl::record_vertex_shader(vertex_shader_impl* s) {
  if (!vertex_shader_) vertex_shader_ = nullptr;
  hold(*vertex_shader_, s);
}
void state_block_impl::record_pixel_shader(pixel_shader_impl* s) {
  if (!pixel_shader_) pixel_shader_ = nullptr;
  hold(*pixel_shader_, s);
}
HRESULT state_block_impl::record_vs_f(UINT start, const float* data, UINT count) {
  // A range that ends exactly at the limit is accepted. With start 2 and count 3, data[0] to
  // data[11] fill registers 2, 3 and 4; a count of 0 succeeds and records nothing.
  if (!data || start + count > D3D_MAX_VERTEX_SHADER_CONSTANTS) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < count; ++i) vs_f_[start + i] = {data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
  return D3D_OK;
}
void state_block_impl::record_stream_freq(UINT stream, UINT divider) { frequencies_[stream] = divider; }
void state_block_impl::record_clip_plane(DWORD index, const float* plane) {
  clip_planes_[index] = {plane[0], plane[1], plane[2], plane[3]};
}
HRESULT state_block_impl::record_vs_i(UINT start, const int* data, UINT count) {
  // The bound matches the 16 registers the constructor covers: start 14 allows a count of 2 but
  // not 3.
  if (!data || start + count > 16) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < count; ++i) vs_i_[start + i] = {data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
  return D3D_OK;
}
HRESULT state_block_impl::record_ps_i(UINT start, const int* data, UINT count) {
  if (!data || start + count > 16) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < count; ++i) ps_i_[start + i] = {data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
  return D3D_OK;
}
HRESULT state_block_impl::record_vs_b(UINT start, const BOOL* data, UINT count) {
  if (!data || start + count > 16) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < count; ++i) vs_b_[start + i] = data[i];
  return D3D_OK;
}
HRESULT state_block_impl::record_ps_b(UINT start, const BOOL* data, UINT count) {
  if (!data || start + count > 16) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < count; ++i) ps_b_[start + i] = data[i];
  return D3D_OK;
}
HRESULT state_block_impl::record_ps_f(UINT start, const float* data, UINT count) {
  if (!data || start + count > D3D_MAX_PIXEL_SHADER_CONSTANTS) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < count; ++i) ps_f_[start + i] = {data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]};
  return D3D_OK;
}

// The device's state-block calls.

HRESULT device_impl::CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) {
  if (!block) return D3DERR_INVALIDCALL;
  *block = nullptr;
  // Checked after the output is nulled, so a bad type or a call during recording leaves the caller
  // with a null pointer.
  if (type != D3DSBT_ALL && type != D3DSBT_PIXELSTATE && type != D3DSBT_VERTEXSTATE) return D3DERR_INVALIDCALL;
  if (recording_) return D3DERR_INVALIDCALL;
  *block = new state_block_impl(this, type);
  return D3D_OK;
}

HRESULT device_impl::BeginStateBlock() {
  if (recording_) return D3DERR_INVALIDCALL;
  recording_ = new state_block_impl(this, 0);
  return D3D_OK;
}

HRESULT device_impl::EndStateBlock(IDirect3DStateBlock9** block) {
  if (!block || !recording_) return D3DERR_INVALIDCALL;
  // The block must hold the device before it leaves, since the caller may keep it past its own
  // device reference. The block's initial reference passes to the caller, so recording_ is cleared
  // without a Release.
  recording_->hold_device();
  *block = recording_;
  recording_ = nullptr;
  return D3D_OK;
}

}  // namespace port::d3d9
