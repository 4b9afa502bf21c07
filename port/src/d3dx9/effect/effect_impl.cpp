// Effect creation, handles and parameter values.
#include "d3dx9/effect/effect_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "d3d9/shader_interface.h"
#include "d3dx9/effect/glsl_source.h"
#include "port/d3dx9math.h"

const IID IID_ID3DXEffect = {0xf6ceb4b3, 0x4e4c, 0x40dd, {0xb8, 0x83, 0x8d, 0x8d, 0xe5, 0xea, 0x0c, 0xd5}};

namespace port::d3dx::fx {

effect_impl::~effect_impl() {
  if (in_begin_) End();
  for (auto& s : shaders_)
    if (s.object) s.object->Release();
  if (device_) {
    if (!lost_) port::d3d9::unregister_reset_blocker(device_, this);
    device_->Release();
  }
  if (pool_) pool_->Release();
}

HRESULT effect_impl::create(IDirect3DDevice9* device, effect_desc desc, effect_pool* pool, const std::string& name,
                            effect_impl** out, std::string& error) {
  *out = nullptr;
  auto* e = new (std::nothrow) effect_impl();
  if (!e) return E_OUTOFMEMORY;
  e->desc_ = std::move(desc);
  e->name_ = name;
  e->device_ = device;
  device->AddRef();
  if (pool) {
    e->pool_ = pool;
    pool->AddRef();
  }
  D3DCAPS9 caps{};
  if (SUCCEEDED(device->GetDeviceCaps(&caps))) {
    e->max_stages_ = caps.MaxTextureBlendStages;
    e->max_textures_ = std::max<DWORD>(caps.MaxSimultaneousTextures, 1);
  }
  const effect_desc& d = e->desc_;
  // Parameter storage, shared through the pool where marked.
  std::vector<bool> stage_taken(16, false);
  for (const auto& p : d.parameters)
    if (p.sampler_register >= 0 && p.sampler_register < 16) stage_taken[std::size_t(p.sampler_register)] = true;
  int next_stage = 0;
  for (const auto& p : d.parameters) {
    param_rt rt;
    if (p.shared && pool) {
      rt.slot = pool->share(p);
      if (!rt.slot) {
        error = d.source.files[0] + "(0): error: shared parameter '" + p.name + "' is declared differently in another effect of the pool";
        e->Release();
        return D3DXERR_INVALIDDATA;
      }
    } else {
      rt.slot = std::make_shared<value_slot>();
      rt.slot->data = p.value;
      rt.slot->text = p.string_value;
      rt.slot->type = p.type;
    }
    if (p.is_sampler()) {
      if (p.sampler_register >= 0) {
        rt.sampler_stage = p.sampler_register;
      } else {
        while (next_stage < 16 && stage_taken[std::size_t(next_stage)]) ++next_stage;
        rt.sampler_stage = next_stage < 16 ? next_stage++ : 15;
      }
    }
    e->params_.push_back(std::move(rt));
  }
  // Shader blocks.
  for (std::size_t i = 0; i < d.shaders.size(); ++i) {
    glsl_block b;
    if (!build_glsl(d, int(i), b, error)) {
      e->Release();
      return D3DXERR_INVALIDDATA;
    }
    shader_rt rt;
    rt.vertex = d.shaders[i].vertex;
    rt.uses = b.uses;
    rt.samplers = b.samplers;
    rt.pushed.assign(b.uses.size(), 0);
    std::string log;
    HRESULT hr;
    if (rt.vertex) {
      IDirect3DVertexShader9* vs = nullptr;
      hr = port::d3d9::create_glsl_vertex_shader(device, b.source, &vs, &log);
      rt.object = vs;
    } else {
      IDirect3DPixelShader9* ps = nullptr;
      hr = port::d3d9::create_glsl_pixel_shader(device, b.source, &ps, &log);
      rt.object = ps;
    }
    if (FAILED(hr)) {
      std::string mapped = map_glsl_log(d, log);
      error = mapped.empty() ? d.source.where(d.shaders[i].first_line) + ": error: shader '" + d.shaders[i].name + "' does not compile"
                             : mapped;
      e->shaders_.push_back(std::move(rt));
      e->Release();
      return D3DXERR_INVALIDDATA;
    }
    rt.store = rt.vertex ? port::d3d9::shader_uniforms(static_cast<IDirect3DVertexShader9*>(rt.object))
                         : port::d3d9::shader_uniforms(static_cast<IDirect3DPixelShader9*>(rt.object));
    for (int p : rt.uses) rt.slots.push_back(port::d3d9::shader_uniform_slot(rt.store, d.parameters[std::size_t(p)].name.c_str()));
    // Samplers read their stage through the uniform.
    for (int sp : rt.samplers) {
      int stage = e->params_[std::size_t(sp)].sampler_stage;
      const std::string& n = d.parameters[std::size_t(sp)].name;
      port::d3d9::set_shader_uniform_i(rt.store, port::d3d9::shader_uniform_slot(rt.store, n.c_str()), &stage, 1);
      rt.bound_slots.push_back(port::d3d9::shader_uniform_slot(rt.store, ("krel_bound_" + n).c_str()));
      rt.bound.push_back(-1);
      const auto& sd = d.parameters[std::size_t(sp)];
      rt.sampler_textures.push_back(sd.sampler_texture.empty() ? -1 : d.find_parameter(sd.sampler_texture));
      bool follows = false;
      for (const auto& st : sd.sampler_states) follows = follows || st.value.kind != state_value::constant;
      rt.sampler_follows_params.push_back(follows);
      rt.sampler_applied.push_back(0);
    }
    e->shaders_.push_back(std::move(rt));
  }
  // Handles.
  for (std::size_t i = 0; i < d.parameters.size(); ++i) e->param_handles_.push_back(e->handle(token_kind::parameter, int(i)));
  for (std::size_t t = 0; t < d.techniques.size(); ++t) {
    e->technique_handles_.push_back(e->handle(token_kind::technique, int(t)));
    e->pass_handles_.emplace_back();
    for (std::size_t p = 0; p < d.techniques[t].passes.size(); ++p)
      e->pass_handles_.back().push_back(e->handle(token_kind::pass, int(t), int(p)));
  }
  e->technique_ = d.techniques.empty() ? -1 : 0;
  port::d3d9::register_reset_blocker(device, e, "effect " + name);
  *out = e;
  return S_OK;
}

D3DXHANDLE effect_impl::handle(token_kind kind, int index, int sub) {
  tokens_.push_back({kind, index, sub});
  const void* p = &tokens_.back();
  token_set_.insert(p);
  return static_cast<D3DXHANDLE>(p);
}

const effect_impl::token* effect_impl::find_token(D3DXHANDLE h) const {
  if (!h) return nullptr;
  const void* p = static_cast<const void*>(h);
  const void*& recent = recent_tokens_[(reinterpret_cast<std::uintptr_t>(p) / sizeof(token)) % recent_tokens_.size()];
  if (recent != p) {
    if (!token_set_.count(p)) return nullptr;
    recent = p;
  }
  return reinterpret_cast<const token*>(h);
}

bool effect_impl::resolve(D3DXHANDLE h, int& param, int& element) const {
  if (!h) return false;
  if (const token* t = find_token(h)) {
    if (t->kind == token_kind::parameter) { param = t->index; element = -1; return true; }
    if (t->kind == token_kind::element) { param = t->index; element = t->sub; return true; }
    return false;
  }
  std::string name(h);
  element = -1;
  auto br = name.find('[');
  if (br != std::string::npos && name.back() == ']') {
    char* end = nullptr;
    long v = std::strtol(name.c_str() + br + 1, &end, 10);
    if (*end != ']' || v < 0) return false;
    element = int(v);
    name.resize(br);
  }
  param = desc_.find_parameter(name);
  if (param < 0) return false;
  const auto& p = desc_.parameters[std::size_t(param)];
  if (element >= 0 && element >= p.elements) return false;
  return true;
}

int effect_impl::resolve_technique(D3DXHANDLE h) const {
  if (!h) return -1;
  if (const token* t = find_token(h)) return t->kind == token_kind::technique ? t->index : -1;
  for (std::size_t i = 0; i < desc_.techniques.size(); ++i)
    if (desc_.techniques[i].name == h) return int(i);
  return -1;
}

HRESULT effect_impl::GetDesc(D3DXEFFECT_DESC* desc) {
  if (!desc) return D3DERR_INVALIDCALL;
  *desc = {"zentavik effect compiler", UINT(desc_.parameters.size()), UINT(desc_.techniques.size()), 0};
  return S_OK;
}

HRESULT effect_impl::GetParameterDesc(D3DXHANDLE h, D3DXPARAMETER_DESC* out) {
  int p, el;
  if (!out || !resolve(h, p, el)) return D3DERR_INVALIDCALL;
  const auto& d = desc_.parameters[std::size_t(p)];
  D3DXPARAMETER_DESC r{};
  r.Name = d.name.c_str();
  r.Semantic = nullptr;
  r.Rows = UINT(d.rows);
  r.Columns = UINT(d.columns);
  r.Elements = el >= 0 ? 0 : UINT(d.elements);
  r.Flags = d.shared ? D3DXPARAMETER_SHARED : 0;
  switch (d.type) {
    case base_type::float_: r.Type = D3DXPT_FLOAT; break;
    case base_type::int_: r.Type = D3DXPT_INT; break;
    case base_type::bool_: r.Type = D3DXPT_BOOL; break;
    case base_type::texture: r.Type = D3DXPT_TEXTURE2D; break;
    case base_type::texture_cube: r.Type = D3DXPT_TEXTURECUBE; break;
    case base_type::sampler: r.Type = D3DXPT_SAMPLER2D; break;
    case base_type::sampler_cube: r.Type = D3DXPT_SAMPLERCUBE; break;
    case base_type::string: r.Type = D3DXPT_STRING; break;
  }
  if (d.is_texture() || d.is_sampler() || d.type == base_type::string) r.Class = D3DXPC_OBJECT;
  else if (d.rows > 1) r.Class = D3DXPC_MATRIX_ROWS;
  else if (d.columns > 1) r.Class = D3DXPC_VECTOR;
  else r.Class = D3DXPC_SCALAR;
  std::size_t elems = el >= 0 ? 1 : std::size_t(d.elements ? d.elements : 1);
  r.Bytes = r.Class == D3DXPC_OBJECT ? UINT(sizeof(void*)) : UINT(std::size_t(d.rows) * d.columns * elems * 4);
  *out = r;
  return S_OK;
}

HRESULT effect_impl::GetTechniqueDesc(D3DXHANDLE h, D3DXTECHNIQUE_DESC* out) {
  int t = resolve_technique(h);
  if (!out || t < 0) return D3DERR_INVALIDCALL;
  const auto& d = desc_.techniques[std::size_t(t)];
  *out = {d.name.c_str(), UINT(d.passes.size()), 0};
  return S_OK;
}

HRESULT effect_impl::GetPassDesc(D3DXHANDLE h, D3DXPASS_DESC* out) {
  const token* t = find_token(h);
  if (!out || !t || t->kind != token_kind::pass) return D3DERR_INVALIDCALL;
  *out = {desc_.techniques[std::size_t(t->index)].passes[std::size_t(t->sub)].name.c_str(), 0, nullptr, nullptr};
  return S_OK;
}

D3DXHANDLE effect_impl::GetParameter(D3DXHANDLE parent, UINT index) {
  if (parent || index >= param_handles_.size()) return nullptr;
  return param_handles_[index];
}

D3DXHANDLE effect_impl::GetParameterByName(D3DXHANDLE parent, LPCSTR name) {
  if (parent || !name) return nullptr;
  int p = desc_.find_parameter(name);
  return p < 0 ? nullptr : param_handles_[std::size_t(p)];
}

D3DXHANDLE effect_impl::GetParameterElement(D3DXHANDLE h, UINT index) {
  int p, el;
  if (!resolve(h, p, el) || el >= 0) return nullptr;
  if (int(index) >= desc_.parameters[std::size_t(p)].elements) return nullptr;
  for (const auto& t : tokens_)
    if (t.kind == token_kind::element && t.index == p && t.sub == int(index)) return reinterpret_cast<D3DXHANDLE>(&t);
  return handle(token_kind::element, p, int(index));
}

D3DXHANDLE effect_impl::GetTechnique(UINT index) {
  return index < technique_handles_.size() ? technique_handles_[index] : nullptr;
}

D3DXHANDLE effect_impl::GetTechniqueByName(LPCSTR name) {
  if (!name) return nullptr;
  for (std::size_t i = 0; i < desc_.techniques.size(); ++i)
    if (desc_.techniques[i].name == name) return technique_handles_[i];
  return nullptr;
}

D3DXHANDLE effect_impl::GetPass(D3DXHANDLE technique, UINT index) {
  int t = resolve_technique(technique);
  if (t < 0 || index >= pass_handles_[std::size_t(t)].size()) return nullptr;
  return pass_handles_[std::size_t(t)][index];
}

D3DXHANDLE effect_impl::GetPassByName(D3DXHANDLE technique, LPCSTR name) {
  int t = resolve_technique(technique);
  if (t < 0 || !name) return nullptr;
  const auto& ps = desc_.techniques[std::size_t(t)].passes;
  for (std::size_t i = 0; i < ps.size(); ++i)
    if (ps[i].name == name) return pass_handles_[std::size_t(t)][i];
  return nullptr;
}

// Values are kept as floats; ints and bools are whole numbers in them.
HRESULT effect_impl::store(D3DXHANDLE h, const float* values, std::size_t count, bool from_ints) {
  int p, el;
  if (!resolve(h, p, el)) return D3DERR_INVALIDCALL;
  return store_at(p, el, values, count, from_ints);
}

HRESULT effect_impl::store_at(int p, int el, const float* values, std::size_t count, bool from_ints) {
  const auto& d = desc_.parameters[std::size_t(p)];
  if (d.is_texture() || d.is_sampler() || d.type == base_type::string) return D3DERR_INVALIDCALL;
  value_slot& s = *params_[std::size_t(p)].slot;
  std::size_t per = std::size_t(d.rows) * d.columns;
  std::size_t start = el >= 0 ? std::size_t(el) * per : 0;
  std::size_t room = (el >= 0 ? per : s.data.size());
  std::size_t n = std::min(count, room);
  for (std::size_t i = 0; i < n; ++i) {
    float v = values[i];
    if (d.type == base_type::int_ && !from_ints) v = float(int(v));
    if (d.type == base_type::bool_) v = v != 0 ? 1.f : 0.f;
    s.data[start + i] = v;
  }
  ++s.version;
  return S_OK;
}

HRESULT effect_impl::load(D3DXHANDLE h, float* values, std::size_t count) const {
  int p, el;
  if (!resolve(h, p, el)) return D3DERR_INVALIDCALL;
  const auto& d = desc_.parameters[std::size_t(p)];
  if (d.is_texture() || d.is_sampler() || d.type == base_type::string) return D3DERR_INVALIDCALL;
  const value_slot& s = *params_[std::size_t(p)].slot;
  std::size_t per = std::size_t(d.rows) * d.columns;
  std::size_t start = el >= 0 ? std::size_t(el) * per : 0;
  std::size_t room = (el >= 0 ? per : s.data.size());
  for (std::size_t i = 0; i < count; ++i) values[i] = i < room ? s.data[start + i] : 0.f;
  return S_OK;
}

HRESULT effect_impl::SetValue(D3DXHANDLE h, LPCVOID data, UINT bytes) {
  int p, el;
  if (!data || !resolve(h, p, el)) return D3DERR_INVALIDCALL;
  const auto& d = desc_.parameters[std::size_t(p)];
  if (d.is_texture()) {
    if (bytes < sizeof(void*)) return D3DERR_INVALIDCALL;
    IDirect3DBaseTexture9* t = nullptr;
    std::memcpy(&t, data, sizeof t);
    return SetTexture(h, t);
  }
  std::vector<float> v(bytes / 4);
  if (d.type == base_type::float_) {
    std::memcpy(v.data(), data, v.size() * 4);
  } else {
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::int32_t x;
      std::memcpy(&x, static_cast<const char*>(data) + i * 4, 4);
      v[i] = float(x);
    }
  }
  return store(h, v.data(), v.size(), true);
}

HRESULT effect_impl::GetValue(D3DXHANDLE h, LPVOID data, UINT bytes) {
  int p, el;
  if (!data || !resolve(h, p, el)) return D3DERR_INVALIDCALL;
  const auto& d = desc_.parameters[std::size_t(p)];
  if (d.is_texture()) {
    if (bytes < sizeof(void*)) return D3DERR_INVALIDCALL;
    IDirect3DBaseTexture9* t = params_[std::size_t(p)].slot->texture;
    if (t) t->AddRef();
    std::memcpy(data, &t, sizeof t);
    return S_OK;
  }
  std::vector<float> v(bytes / 4);
  HRESULT hr = load(h, v.data(), v.size());
  if (FAILED(hr)) return hr;
  if (d.type == base_type::float_) {
    std::memcpy(data, v.data(), v.size() * 4);
  } else {
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::int32_t x = std::int32_t(v[i]);
      std::memcpy(static_cast<char*>(data) + i * 4, &x, 4);
    }
  }
  return S_OK;
}

HRESULT effect_impl::SetBool(D3DXHANDLE h, BOOL value) {
  float v = value ? 1.f : 0.f;
  return store(h, &v, 1, true);
}
HRESULT effect_impl::GetBool(D3DXHANDLE h, BOOL* value) {
  float v = 0;
  if (!value) return D3DERR_INVALIDCALL;
  HRESULT hr = load(h, &v, 1);
  *value = v != 0;
  return hr;
}
HRESULT effect_impl::SetBoolArray(D3DXHANDLE h, const BOOL* values, UINT count) {
  if (!values) return D3DERR_INVALIDCALL;
  std::vector<float> v(count);
  for (UINT i = 0; i < count; ++i) v[i] = values[i] ? 1.f : 0.f;
  return store(h, v.data(), count, true);
}
HRESULT effect_impl::SetInt(D3DXHANDLE h, INT value) {
  float v = float(value);
  return store(h, &v, 1, true);
}
HRESULT effect_impl::GetInt(D3DXHANDLE h, INT* value) {
  float v = 0;
  if (!value) return D3DERR_INVALIDCALL;
  HRESULT hr = load(h, &v, 1);
  *value = INT(v);
  return hr;
}
HRESULT effect_impl::SetIntArray(D3DXHANDLE h, const INT* values, UINT count) {
  if (!values) return D3DERR_INVALIDCALL;
  std::vector<float> v(values, values + count);
  return store(h, v.data(), count, true);
}
HRESULT effect_impl::SetFloat(D3DXHANDLE h, FLOAT value) { return store(h, &value, 1, false); }
HRESULT effect_impl::GetFloat(D3DXHANDLE h, FLOAT* value) { return value ? load(h, value, 1) : D3DERR_INVALIDCALL; }
HRESULT effect_impl::SetFloatArray(D3DXHANDLE h, const FLOAT* values, UINT count) {
  return values ? store(h, values, count, false) : D3DERR_INVALIDCALL;
}
HRESULT effect_impl::GetFloatArray(D3DXHANDLE h, FLOAT* values, UINT count) {
  return values ? load(h, values, count) : D3DERR_INVALIDCALL;
}
HRESULT effect_impl::SetVector(D3DXHANDLE h, const D3DXVECTOR4* v) {
  return v ? store(h, &v->x, 4, false) : D3DERR_INVALIDCALL;
}
HRESULT effect_impl::GetVector(D3DXHANDLE h, D3DXVECTOR4* v) { return v ? load(h, &v->x, 4) : D3DERR_INVALIDCALL; }
HRESULT effect_impl::SetVectorArray(D3DXHANDLE h, const D3DXVECTOR4* v, UINT count) {
  if (!v) return D3DERR_INVALIDCALL;
  int p, el;
  if (!resolve(h, p, el)) return D3DERR_INVALIDCALL;
  const auto& d = desc_.parameters[std::size_t(p)];
  // Each vector fills one element (its first `columns` components).
  std::vector<float> flat;
  for (UINT i = 0; i < count; ++i)
    for (int c = 0; c < d.columns * d.rows; ++c) flat.push_back(c < 4 ? (&v[i].x)[c] : 0.f);
  return store(h, flat.data(), flat.size(), false);
}
HRESULT effect_impl::SetMatrix(D3DXHANDLE h, const D3DXMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  int p, el;
  if (!resolve(h, p, el)) return D3DERR_INVALIDCALL;
  const auto& d = desc_.parameters[std::size_t(p)];
  float v[16];
  int k = 0;
  for (int r = 0; r < d.rows && r < 4; ++r)
    for (int c = 0; c < d.columns && c < 4; ++c) v[k++] = m->m[r][c];
  return store_at(p, el, v, std::size_t(k), false);
}
HRESULT effect_impl::GetMatrix(D3DXHANDLE h, D3DXMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  int p, el;
  if (!resolve(h, p, el)) return D3DERR_INVALIDCALL;
  const auto& d = desc_.parameters[std::size_t(p)];
  float v[16];
  HRESULT hr = load(h, v, std::size_t(d.rows) * d.columns);
  if (FAILED(hr)) return hr;
  D3DXMatrixIdentity(m);
  int k = 0;
  for (int r = 0; r < d.rows && r < 4; ++r)
    for (int c = 0; c < d.columns && c < 4; ++c) m->m[r][c] = v[k++];
  return S_OK;
}
HRESULT effect_impl::SetMatrixArray(D3DXHANDLE h, const D3DXMATRIX* m, UINT count) {
  if (!m) return D3DERR_INVALIDCALL;
  std::vector<float> flat(std::size_t(count) * 16);
  for (UINT i = 0; i < count; ++i) std::memcpy(&flat[std::size_t(i) * 16], &m[i].m[0][0], 64);
  int p, el;
  if (!resolve(h, p, el)) return D3DERR_INVALIDCALL;
  if (desc_.parameters[std::size_t(p)].rows != 4) return D3DERR_INVALIDCALL;
  return store(h, flat.data(), flat.size(), false);
}
HRESULT effect_impl::GetMatrixArray(D3DXHANDLE h, D3DXMATRIX* m, UINT count) {
  if (!m) return D3DERR_INVALIDCALL;
  std::vector<float> flat(std::size_t(count) * 16);
  HRESULT hr = load(h, flat.data(), flat.size());
  if (FAILED(hr)) return hr;
  for (UINT i = 0; i < count; ++i) std::memcpy(&m[i].m[0][0], &flat[std::size_t(i) * 16], 64);
  return S_OK;
}
HRESULT effect_impl::SetMatrixTranspose(D3DXHANDLE h, const D3DXMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  D3DXMATRIX t;
  D3DXMatrixTranspose(&t, m);
  return SetMatrix(h, &t);
}
HRESULT effect_impl::SetString(D3DXHANDLE h, LPCSTR text) {
  int p, el;
  if (!text || !resolve(h, p, el) || desc_.parameters[std::size_t(p)].type != base_type::string) return D3DERR_INVALIDCALL;
  params_[std::size_t(p)].slot->text = text;
  return S_OK;
}
HRESULT effect_impl::GetString(D3DXHANDLE h, LPCSTR* text) {
  int p, el;
  if (!text || !resolve(h, p, el) || desc_.parameters[std::size_t(p)].type != base_type::string) return D3DERR_INVALIDCALL;
  *text = params_[std::size_t(p)].slot->text.c_str();
  return S_OK;
}
HRESULT effect_impl::SetTexture(D3DXHANDLE h, IDirect3DBaseTexture9* texture) {
  int p, el;
  if (!resolve(h, p, el) || !desc_.parameters[std::size_t(p)].is_texture()) return D3DERR_INVALIDCALL;
  value_slot& s = *params_[std::size_t(p)].slot;
  if (texture) texture->AddRef();
  if (s.texture) s.texture->Release();
  s.texture = texture;
  ++s.version;
  return S_OK;
}
HRESULT effect_impl::GetTexture(D3DXHANDLE h, IDirect3DBaseTexture9** texture) {
  int p, el;
  if (!texture || !resolve(h, p, el) || !desc_.parameters[std::size_t(p)].is_texture()) return D3DERR_INVALIDCALL;
  *texture = params_[std::size_t(p)].slot->texture;
  if (*texture) (*texture)->AddRef();
  return S_OK;
}

HRESULT effect_impl::GetPool(ID3DXEffectPool** pool) {
  if (!pool) return D3DERR_INVALIDCALL;
  *pool = pool_;
  if (pool_) pool_->AddRef();
  return S_OK;
}

HRESULT effect_impl::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return S_OK;
}

// Effects hold no default-pool resources; the loss protocol still has to
// run, so the device refuses a Reset while an effect has not been told.
HRESULT effect_impl::OnLostDevice() {
  if (!lost_) port::d3d9::unregister_reset_blocker(device_, this);
  lost_ = true;
  return S_OK;
}

HRESULT effect_impl::OnResetDevice() {
  if (lost_) port::d3d9::register_reset_blocker(device_, this, "effect " + name_);
  lost_ = false;
  return S_OK;
}

}  // namespace port::d3dx::fx
