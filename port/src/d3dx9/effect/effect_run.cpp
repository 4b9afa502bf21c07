// Techniques and passes: choosing, validating, applying states to the
// device, and saving and restoring what a technique touches.
#include <algorithm>
#include <array>
#include <functional>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "d3d9/shader_interface.h"
#include "d3dx9/effect/effect_impl.h"

namespace port::d3dx::fx {


// Refused between Begin and End: save_states records only what the current technique sets, so a
// switch there would make End restore the wrong set.
HRESULT effect_impl::SetTechnique(D3DXHANDLE h) {
  int t = resolve_technique(h);
  if (t < 0 || in_begin_) return D3DERR_INVALIDCALL;
  technique_ = t;
  return S_OK;
}

D3DXHANDLE effect_impl::GetCurrentTechnique() {
  return technique_ < 0 ? nullptr : technique_handles_[std::size_t(technique_)];
}

// A technique is valid when every stage it addresses exists on the device.
bool effect_impl::technique_valid(int t) const {
  for (const auto& pass : desc_.techniques[std::size_t(t)].passes)
    for (const auto& a : pass.states) {
      if (a.target == state_target::texture_stage && a.index >= max_stages_) return false;
      // Sampler stages reach at least 16 whatever max_textures_ holds, while plain texture
      // bindings are held to max_textures_ by the check below. With the default of 8, sampler
      // index 15 passes and texture index 8 fails.
      if ((a.target == state_target::texture || a.target == state_target::sampler ||
           a.target == state_target::sampler_bind) && a.index >= std::max<DWORD>(max_textures_, 16))
        return false;
      if (a.target == state_target::texture && a.index >= max_textures_) return false;
    }
  return true;
}

HRESULT effect_impl::ValidateTechnique(D3DXHANDLE h) {
  int t = resolve_technique(h);
  if (t < 0) return D3DERR_INVALIDCALL;
  return technique_valid(t) ? S_OK : D3DERR_INVALIDCALL;
}

// Searches in index order from the technique after h, or from the first when h is null. Running
// out gives S_FALSE with *next null; SUCCEEDED accepts that code, so a caller has to test for S_OK
// or look at *next.
HRESULT effect_impl::FindNextValidTechnique(D3DXHANDLE h, D3DXHANDLE* next) {
  if (!next) return D3DERR_INVALIDCALL;
  *next = nullptr;
  int start = 0;
  if (h) {
    int t = resolve_technique(h);
    if (t < 0) return D3DERR_INVALIDCALL;
    start = t + 1;
  }
  for (int t = start; t < int(desc_.techniques.size()); ++t)
    if (technique_valid(t)) {
      *next = technique_handles_[std::size_t(t)];
      return S_OK;
    }
  return S_FALSE;
}

// Answers for all values the parameters could take, not just the current ones: every option of a
// choice is searched, as is each shader an option names. An unknown parameter or technique gives
// FALSE.
BOOL effect_impl::IsParameterUsed(D3DXHANDLE h, D3DXHANDLE technique) {
  int p, el, t = resolve_technique(technique);
  if (!resolve(h, p, el) || t < 0) return FALSE;
  const std::string& n = desc_.parameters[std::size_t(p)].name;
  // A std::function because the lambda calls itself for nested options.
  std::function<bool(const state_value&)> refers = [&](const state_value& v) {
    if ((v.kind == state_value::parameter || v.kind == state_value::choice) && v.name == n) return true;
    if (v.kind == state_value::shader) {
      const auto& s = shaders_[std::size_t(v.shader_index)];
      if (std::find(s.uses.begin(), s.uses.end(), p) != s.uses.end()) return true;
      // A texture has no uniform of its own in a shader, so it counts as used when one of the
      // shader's samplers reads from it.
      for (int sp : s.samplers)
        if (sp == p || desc_.parameters[std::size_t(sp)].sampler_texture == n) return true;
    }
    // The same indirection for a sampler named directly by a state: its texture counts as used as
    // well.
    if (v.kind == state_value::parameter && desc_.find_parameter(v.name) >= 0 &&
        desc_.parameters[std::size_t(desc_.find_parameter(v.name))].sampler_texture == n)
      return true;
    for (const auto& o : v.options)
      if (refers(o)) return true;
    return false;
  };
  for (const auto& pass : desc_.techniques[std::size_t(t)].passes)
    for (const auto& a : pass.states)
      if (refers(a.value)) return TRUE;
  return FALSE;
}

// Turns a state value into the DWORD the device setters take. Parameters are read at call time,
// which is why CommitChanges can pick up new values by evaluating the same assignment again.
DWORD effect_impl::evaluate(const state_assignment& a, const state_value& v) const {
  switch (v.kind) {
    case state_value::constant: return v.bits;
    case state_value::choice: {
      int p = desc_.find_parameter(v.name);
      int i = int(params_[std::size_t(p)].slot->data[0]);
      // The parameter's value is an index into the options, clamped to the ends: with three
      // options, 7 selects the last and -1 the first.
      i = std::clamp(i, 0, int(v.options.size()) - 1);
      return evaluate(a, v.options[std::size_t(i)]);
    }
    case state_value::parameter: {
      int p = desc_.find_parameter(v.name);
      const auto& d = desc_.parameters[std::size_t(p)];
      const auto& data = params_[std::size_t(p)].slot->data;
      if (data.empty()) return 0;
      // Float-valued states travel through the DWORD argument as raw bits, so 1.0 has to become
      // 0x3F800000 and not 1.
      if (a.kind == value_kind::floating) {
        float f = data[0];
        DWORD bits;
        std::memcpy(&bits, &f, 4);
        return bits;
      }
      // Components are stored as r, g, b, a and packed as ARGB, each clamped to 0..1 and rounded.
      // For example (1, 0.5, 0, 1) gives 255, 128, 0 and alpha 255, that is 0xFFFF8000.
      if (d.type == base_type::float_ && d.columns == 4 && d.rows == 1) {  // a colour
        auto byte = [](float c) { return DWORD(c >= 1 ? 255 : c <= 0 ? 0 : DWORD(c * 255 + 0.5f)); };
        return byte(data[3]) << 24 | byte(data[0]) << 16 | byte(data[1]) << 8 | byte(data[2]);
      }
      // Going through a signed 64-bit integer keeps negative values defined: -1 becomes
      // 0xFFFFFFFF, whereas converting a negative float straight to an unsigned type is undefined.
      return DWORD(std::int64_t(data[0]));
    }
    default: return 0;
  }
}

// Follows choices, nested ones included, down to an index into shaders_. The result is -1 when the
// value names no shader, and apply_pass then sets a null shader on the device.
int effect_impl::pick_shader(const state_value& v) const {
  if (v.kind == state_value::shader) return v.shader_index;
  if (v.kind == state_value::choice) {
    int p = desc_.find_parameter(v.name);
    int i = std::clamp(int(params_[std::size_t(p)].slot->data[0]), 0, int(v.options.size()) - 1);
    return pick_shader(v.options[std::size_t(i)]);
  }
  return -1;
}

// Applies a sampler bound by a pass state to the stage given there. Samplers read by a shader go
// through push_uniforms instead, which uses the parameter's own sampler_stage and skips unchanged
// work.
void effect_impl::apply_sampler(int param, DWORD stage) {
  const auto& d = desc_.parameters[std::size_t(param)];
  IDirect3DBaseTexture9* tex = nullptr;
  if (!d.sampler_texture.empty()) tex = params_[std::size_t(desc_.find_parameter(d.sampler_texture))].slot->texture;
  device_->SetTexture(stage, tex);
  for (const auto& s : d.sampler_states)
    device_->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(s.state), evaluate(s, s.value));
}

// Brings one shader's inputs up to date. What was last sent is remembered per shader, since
// ordinary uniforms live in that shader's own store and survive passes that use another shader.
void effect_impl::push_uniforms(int si, bool commit) {
  shader_rt& s = shaders_[std::size_t(si)];
  for (std::size_t k = 0; k < s.uses.size(); ++k) {
    int p = s.uses[k];
    const auto& d = desc_.parameters[std::size_t(p)];
    const value_slot& v = *params_[std::size_t(p)].slot;
    // Versions are compared instead of values, so an unchanged parameter costs one test. BeginPass
    // zeroes the entry for register-bound parameters to force a write, which relies on live
    // versions differing from 0.
    if (s.pushed[k] == v.version) continue;
    s.pushed[k] = v.version;
    if (d.vs_register >= 0 && s.vertex) {
      // Registers are device state: written at every pass start and when the
      // value changed, never over a value the caller put there in between.
      float regs[4 * 4];
      const int rows = std::min(d.rows, 4);
      // The device takes whole registers of four floats, so components the parameter lacks are
      // sent as 0: a float3 (1, 2, 3) goes out as (1, 2, 3, 0).
      std::fill(regs, regs + rows * 4, 0.f);
      // Values are stored tightly by column count but registers are four wide. With three columns,
      // row 1 is read from data[3..5] and lands in regs[4..6].
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < d.columns; ++c) regs[r * 4 + c] = v.data[std::size_t(r) * d.columns + c];
      device_->SetVertexShaderConstantF(UINT(d.vs_register), regs, UINT(rows));
      continue;
    }
    if (d.type == base_type::float_) {
      port::d3d9::set_shader_uniform_f(s.store, s.slots[k], v.data.data(), unsigned(v.data.size()));
    } else {
      // Slots hold floats even for int and bool parameters, so they are converted here. The member
      // vector is reused to avoid an allocation per uniform.
      ints_.assign(v.data.begin(), v.data.end());
      port::d3d9::set_shader_uniform_i(s.store, s.slots[k], ints_.data(), unsigned(ints_.size()));
    }
  }
  for (std::size_t k = 0; k < s.samplers.size(); ++k) {
    const int sp = s.samplers[k];
    const int tp = s.sampler_textures[k];
    // Changes are tracked on the texture parameter's slot, not the sampler's, because setting a
    // texture bumps the version there. A sampler without a texture parameter uses version 0 and a
    // null texture.
    const value_slot* ts = tp >= 0 ? params_[std::size_t(tp)].slot.get() : nullptr;
    const std::uint64_t version = ts ? ts->version : 0;
    // A pass start applies the whole sampler; a commit only a changed
    // texture and the states that follow parameters.
    if (!commit || s.sampler_applied[k] != version || s.sampler_follows_params[k]) {
      const DWORD stage = DWORD(params_[std::size_t(sp)].sampler_stage);
      if (!commit || s.sampler_applied[k] != version) device_->SetTexture(stage, ts ? ts->texture : nullptr);
      // On a commit constant states are skipped, while states that read a parameter are evaluated
      // again even if the texture is the same.
      for (const auto& st : desc_.parameters[std::size_t(sp)].sampler_states)
        if (!commit || st.value.kind != state_value::constant)
          device_->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(st.state), evaluate(st, st.value));
      s.sampler_applied[k] = version;
    }
    // krel_bound_<sampler> tells the shader whether a texture is there.
    const int bound = ts && ts->texture ? 1 : 0;
    // The flag persists in the shader's store, so it is sent only on change. The initial -1
    // matches neither 0 nor 1, which guarantees the first send.
    if (s.bound[k] == bound) continue;
    s.bound[k] = bound;
    port::d3d9::set_shader_uniform_i(s.store, s.bound_slots[k], &bound, 1);
  }
}

// Runs for both BeginPass (everything) and CommitChanges (params_only). States and shaders are set
// first and uniforms pushed last, because only after the loop is it known which shaders the pass
// ended up with.
HRESULT effect_impl::apply_pass(bool params_only) {
  const pass_desc& pass = desc_.techniques[std::size_t(technique_)].passes[std::size_t(pass_)];
  // Kept to detect a choice that selects a different shader during a commit.
  const int vs_before = vs_current_, ps_before = ps_current_;
  for (const auto& a : pass.states) {
    bool depends = a.value.kind == state_value::parameter || a.value.kind == state_value::choice;
    // Constant states were set when the pass began and cannot have changed, so a commit leaves
    // them alone, along with anything the caller set over them. Texture and sampler bindings are
    // repeated, since their contents come from parameters.
    if (params_only && !depends && a.target != state_target::texture && a.target != state_target::sampler_bind) continue;
    switch (a.target) {
      case state_target::render:
        device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(a.state), evaluate(a, a.value));
        break;
      case state_target::texture_stage:
        device_->SetTextureStageState(a.index, static_cast<D3DTEXTURESTAGESTATETYPE>(a.state), evaluate(a, a.value));
        break;
      case state_target::sampler:
        device_->SetSamplerState(a.index, static_cast<D3DSAMPLERSTATETYPE>(a.state), evaluate(a, a.value));
        break;
      case state_target::texture:
        device_->SetTexture(a.index, params_[std::size_t(desc_.find_parameter(a.value.name))].slot->texture);
        break;
      case state_target::sampler_bind:
        if (a.value.kind == state_value::parameter) apply_sampler(desc_.find_parameter(a.value.name), a.index);
        break;
      case state_target::transform: {
        const auto& data = params_[std::size_t(desc_.find_parameter(a.value.name))].slot->data;
        D3DMATRIX m{};
        // Missing entries become 0, so a parameter with fewer than 16 values does not read past
        // its data.
        for (int i = 0; i < 16; ++i) (&m._11)[i] = i < int(data.size()) ? data[std::size_t(i)] : 0.f;
        device_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(a.state), &m);
        break;
      }
      case state_target::vertex_shader: {
        int s = pick_shader(a.value);
        // A commit sets the shader only when the choice now yields another one, avoiding a
        // redundant device call.
        if (!params_only || s != vs_current_) {
          device_->SetVertexShader(s < 0 ? nullptr : static_cast<IDirect3DVertexShader9*>(shaders_[std::size_t(s)].object));
          vs_current_ = s;
        }
        break;
      }
      case state_target::pixel_shader: {
        int s = pick_shader(a.value);
        if (!params_only || s != ps_current_) {
          device_->SetPixelShader(s < 0 ? nullptr : static_cast<IDirect3DPixelShader9*>(shaders_[std::size_t(s)].object));
          ps_current_ = s;
        }
        break;
      }
    }
  }
  // A shader switched in by a commit gets its samplers whole.
  if (vs_current_ >= 0) push_uniforms(vs_current_, params_only && vs_current_ == vs_before);
  // Uniforms are pushed only for shaders this pass assigned; BeginPass resets both indices to -1.
  if (ps_current_ >= 0) push_uniforms(ps_current_, params_only && ps_current_ == ps_before);
  return S_OK;
}

// Records the device's values for what any pass of the technique may touch. It has to run before
// the first pass is applied, and each key is read once however many passes set it.
void effect_impl::save_states() {
  saved_ = std::make_unique<saved_state>();
  saved_state& s = *saved_;
  std::set<int> shaders;
  // All options of a choice are gathered, because a parameter change before End may switch to a
  // shader that is not selected now.
  std::function<void(const state_value&)> collect = [&](const state_value& v) {
    if (v.kind == state_value::shader) shaders.insert(v.shader_index);
    for (const auto& o : v.options) collect(o);
  };
  auto save_stage_sampler = [&](int sp, DWORD stage) {
    // GetTexture adds a reference that the snapshot owns and its destructor releases. Fetching a
    // stage twice would overwrite the pointer and leak the first reference.
    if (!s.textures.count(stage)) {
      IDirect3DBaseTexture9* t = nullptr;
      device_->GetTexture(stage, &t);
      s.textures[stage] = t;
    }
    for (const auto& st : desc_.parameters[std::size_t(sp)].sampler_states) {
      auto key = std::make_pair(stage, st.state);
      if (!s.sampler.count(key)) device_->GetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(st.state), &s.sampler[key]);
    }
  };
  for (const auto& pass : desc_.techniques[std::size_t(technique_)].passes)
    for (const auto& a : pass.states) {
      switch (a.target) {
        case state_target::render:
          if (!s.render.count(a.state)) device_->GetRenderState(static_cast<D3DRENDERSTATETYPE>(a.state), &s.render[a.state]);
          break;
        case state_target::texture_stage: {
          auto key = std::make_pair(DWORD(a.index), a.state);
          if (!s.stage.count(key))
            device_->GetTextureStageState(a.index, static_cast<D3DTEXTURESTAGESTATETYPE>(a.state), &s.stage[key]);
          break;
        }
        case state_target::sampler: {
          auto key = std::make_pair(DWORD(a.index), a.state);
          if (!s.sampler.count(key))
            device_->GetSamplerState(a.index, static_cast<D3DSAMPLERSTATETYPE>(a.state), &s.sampler[key]);
          break;
        }
        case state_target::texture:
          if (!s.textures.count(a.index)) {
            IDirect3DBaseTexture9* t = nullptr;
            device_->GetTexture(a.index, &t);
            s.textures[a.index] = t;
          }
          break;
        case state_target::sampler_bind:
          if (a.value.kind == state_value::parameter) save_stage_sampler(desc_.find_parameter(a.value.name), a.index);
          break;
        case state_target::transform:
          if (!s.transforms.count(a.state))
            device_->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(a.state), &s.transforms[a.state]);
          break;
        case state_target::vertex_shader:
        case state_target::pixel_shader:
          // Either kind of shader assignment saves and restores both shaders.
          s.shaders = true;
          collect(a.value);
          break;
      }
    }
  if (s.shaders) {
    device_->GetVertexShader(&s.vs);
    device_->GetPixelShader(&s.ps);
  }
  for (int si : shaders) {
    const shader_rt& sh = shaders_[std::size_t(si)];
    for (int sp : sh.samplers) save_stage_sampler(sp, DWORD(params_[std::size_t(sp)].sampler_stage));
    for (int p : sh.uses) {
      const auto& d = desc_.parameters[std::size_t(p)];
      // One register is saved per row, so a 4x4 value bound at 10 covers registers 10 to 13.
      // Parameters without a register, and pixel shaders, leave the loop at once.
      for (int r = 0; d.vs_register >= 0 && sh.vertex && r < d.rows; ++r) {
        UINT reg = UINT(d.vs_register + r);
        if (!s.constants.count(reg)) device_->GetVertexShaderConstantF(reg, s.constants[reg].data(), 1);
      }
    }
  }
}

void effect_impl::restore_states() {
  // Nothing was saved when Begin got D3DXFX_DONOTSAVESTATE; the technique's states then stay on
  // the device.
  if (!saved_) return;
  saved_state& s = *saved_;
  for (auto& [k, v] : s.render) device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(k), v);
  for (auto& [k, v] : s.stage) device_->SetTextureStageState(k.first, static_cast<D3DTEXTURESTAGESTATETYPE>(k.second), v);
  for (auto& [k, v] : s.sampler) device_->SetSamplerState(k.first, static_cast<D3DSAMPLERSTATETYPE>(k.second), v);
  for (auto& [k, v] : s.textures) device_->SetTexture(k, v);
  for (auto& [k, v] : s.transforms) device_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(k), &v);
  for (auto& [k, v] : s.constants) device_->SetVertexShaderConstantF(k, v.data(), 1);
  if (s.shaders) {
    device_->SetVertexShader(s.vs);
    device_->SetPixelShader(s.ps);
  }
  // Comes last, as it drops the snapshot's references to textures and shaders; by now the device
  // holds its own.
  saved_.reset();
}

HRESULT effect_impl::Begin(UINT* passes, DWORD flags) {
  if (in_begin_ || technique_ < 0) return D3DERR_INVALIDCALL;
  in_begin_ = true;
  pass_ = -1;
  // Done before any BeginPass can change the device, so the snapshot holds the caller's state.
  if (!(flags & D3DXFX_DONOTSAVESTATE)) save_states();
  if (passes) *passes = UINT(desc_.techniques[std::size_t(technique_)].passes.size());
  return S_OK;
}

HRESULT effect_impl::BeginPass(UINT pass) {
  // Only one pass may be open at a time, so EndPass has to come between two calls.
  if (!in_begin_ || pass_ >= 0 || pass >= desc_.techniques[std::size_t(technique_)].passes.size())
    return D3DERR_INVALIDCALL;
  pass_ = int(pass);
  // Without this, a pass that assigns no shader would push uniforms for the previous pass's
  // shader.
  vs_current_ = ps_current_ = -1;
  // Constant registers are shared by all vertex shaders and the caller, so what was written
  // earlier may be gone. Ordinary uniforms keep their recorded versions.
  for (auto& sh : shaders_)
    for (std::size_t k = 0; k < sh.uses.size(); ++k)
      if (sh.vertex && desc_.parameters[std::size_t(sh.uses[k])].vs_register >= 0) sh.pushed[k] = 0;
  return apply_pass(false);
}

HRESULT effect_impl::CommitChanges() {
  if (!in_begin_ || pass_ < 0) return D3DERR_INVALIDCALL;
  return apply_pass(true);
}

// Only closes the pass. Its states remain on the device until another pass replaces them or End
// restores the snapshot.
HRESULT effect_impl::EndPass() {
  if (!in_begin_ || pass_ < 0) return D3DERR_INVALIDCALL;
  pass_ = -1;
  return S_OK;
}

HRESULT effect_impl::End() {
  if (!in_begin_) return D3DERR_INVALIDCALL;
  // A pass still open is closed here, so End works without a preceding EndPass.
  pass_ = -1;
  in_begin_ = false;
  restore_states();
  return S_OK;
}

}  // namespace port::d3dx::fx
