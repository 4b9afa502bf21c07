#pragma once
// The effect object: parameters (own or from the pool), compiled GLSL
// blocks, techniques and passes applied to the device with D3DX's
// save-and-restore of the states a technique sets.
#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "d3dx9/core/com_object.h"
#include "d3dx9/effect/effect_desc.h"
#include "d3dx9/effect/pool.h"
#include "port/d3dx9effect.h"
#include "d3d9/shader_interface.h"

namespace port::d3dx::fx {

class effect_impl final : public com_object<ID3DXEffect> {
 public:
  // Compiles the GLSL blocks on the device; error gets "file(line): error: ..".
  static HRESULT create(IDirect3DDevice9* device, effect_desc desc, effect_pool* pool, const std::string& name,
                        effect_impl** out, std::string& error);

  HRESULT GetDesc(D3DXEFFECT_DESC* desc) override;
  HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override;
  HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override;
  HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) override;
  D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override;
  D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override;
  D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) override;
  D3DXHANDLE GetTechnique(UINT index) override;
  D3DXHANDLE GetTechniqueByName(LPCSTR name) override;
  D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override;
  D3DXHANDLE GetPassByName(D3DXHANDLE technique, LPCSTR name) override;

  HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) override;
  HRESULT GetValue(D3DXHANDLE parameter, LPVOID data, UINT bytes) override;
  HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override;
  HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) override;
  HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) override;
  HRESULT SetInt(D3DXHANDLE parameter, INT value) override;
  HRESULT GetInt(D3DXHANDLE parameter, INT* value) override;
  HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) override;
  HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) override;
  HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* value) override;
  HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) override;
  HRESULT GetFloatArray(D3DXHANDLE parameter, FLOAT* values, UINT count) override;
  HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override;
  HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) override;
  HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) override;
  HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
  HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) override;
  HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override;
  HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override;
  HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
  HRESULT SetString(D3DXHANDLE parameter, LPCSTR text) override;
  HRESULT GetString(D3DXHANDLE parameter, LPCSTR* text) override;
  HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) override;

  HRESULT GetPool(ID3DXEffectPool** pool) override;
  HRESULT SetTechnique(D3DXHANDLE technique) override;
  D3DXHANDLE GetCurrentTechnique() override;
  HRESULT ValidateTechnique(D3DXHANDLE technique) override;
  HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) override;
  BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) override;

  HRESULT Begin(UINT* passes, DWORD flags) override;
  HRESULT BeginPass(UINT pass) override;
  HRESULT CommitChanges() override;
  HRESULT EndPass() override;
  HRESULT End() override;

  HRESULT GetDevice(IDirect3DDevice9** device) override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice() override;

 protected:
  ~effect_impl() override;
  bool accepts(REFIID riid) const override { return riid == IID_ID3DXEffect; }

 private:
  enum class token_kind { parameter, element, technique, pass };
  struct token {
    token_kind kind;
    int index;    // parameter or technique
    int sub = -1;  // element or pass
  };
  struct param_rt {
    std::shared_ptr<value_slot> slot;
    int sampler_stage = -1;
  };
  struct shader_rt {
    IUnknown* object = nullptr;  // IDirect3DVertexShader9 or IDirect3DPixelShader9
    bool vertex = true;
    std::vector<int> uses;      // parameters read as uniforms (or registers)
    std::vector<int> samplers;  // sampler parameters
    std::vector<std::uint64_t> pushed;  // slot version last given, per entry of uses
    port::d3d9::shader_object* store = nullptr;  // the object's uniform store
    std::vector<int> slots;                      // its slot per entry of uses
    std::vector<int> bound_slots;                // krel_bound_<sampler>, per entry of samplers
    std::vector<int> bound;                      // the value last given there (-1: none yet)
    std::vector<int> sampler_textures;           // the texture parameter per sampler, -1 for none
    std::vector<char> sampler_follows_params;    // a sampler state reads a parameter
    std::vector<std::uint64_t> sampler_applied;  // texture slot version last applied, per sampler
  };
  struct saved_state {
    std::map<DWORD, DWORD> render;
    std::map<std::pair<DWORD, DWORD>, DWORD> stage, sampler;
    std::map<DWORD, IDirect3DBaseTexture9*> textures;
    std::map<DWORD, D3DMATRIX> transforms;
    std::map<UINT, std::array<float, 4>> constants;
    bool shaders = false;
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ~saved_state() {
      for (auto& t : textures)
        if (t.second) t.second->Release();
      if (vs) vs->Release();
      if (ps) ps->Release();
    }
  };

  effect_impl() = default;
  D3DXHANDLE handle(token_kind kind, int index, int sub = -1);
  const token* find_token(D3DXHANDLE h) const;
  // Parameter index and element (-1: whole) for a handle or a name.
  bool resolve(D3DXHANDLE h, int& param, int& element) const;
  int resolve_technique(D3DXHANDLE h) const;
  // Writes count floats (converted to the parameter's type) at element.
  HRESULT store(D3DXHANDLE h, const float* values, std::size_t count, bool from_ints);
  HRESULT store_at(int param, int element, const float* values, std::size_t count, bool from_ints);
  HRESULT load(D3DXHANDLE h, float* values, std::size_t count) const;
  bool technique_valid(int t) const;
  DWORD evaluate(const state_assignment& a, const state_value& v) const;
  int pick_shader(const state_value& v) const;
  HRESULT apply_pass(bool params_only);
  void apply_sampler(int param, DWORD stage);
  // commit: from CommitChanges, where only what changed is applied.
  void push_uniforms(int shader, bool commit);
  void save_states();
  void restore_states();

  IDirect3DDevice9* device_ = nullptr;
  effect_pool* pool_ = nullptr;
  std::string name_;
  effect_desc desc_;
  std::vector<param_rt> params_;
  std::vector<shader_rt> shaders_;
  std::deque<token> tokens_;
  std::unordered_set<const void*> token_set_;
  // The handles resolved last, by their address: a per-object loop asks
  // for the same few every time, and tokens live as long as the effect.
  mutable std::array<const void*, 8> recent_tokens_{};
  std::vector<D3DXHANDLE> param_handles_, technique_handles_;
  std::vector<std::vector<D3DXHANDLE>> pass_handles_;
  int technique_ = -1;
  bool in_begin_ = false;
  int pass_ = -1;
  int vs_current_ = -1, ps_current_ = -1;
  std::vector<int> ints_;  // scratch for int uniforms
  std::unique_ptr<saved_state> saved_;
  bool lost_ = false;
  DWORD max_stages_ = 8, max_textures_ = 8;
};

}  // namespace port::d3dx::fx
