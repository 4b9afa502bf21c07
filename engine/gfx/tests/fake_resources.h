/*
 * Lets resource code be tested for ownership and reload behaviour without real files or a device.
 * The loader answers each request with a new object whose name carries the number of the request,
 * or with null when the test's predicate says so. Each object starts with one reference, deletes
 * itself on the last Release and keeps a shared count of living objects up to date. A test can
 * compare that count before and after to see whether the references balanced.
 */
#pragma once
// Reference-counted stand-ins for a texture and an effect, and a loader
// that makes them on request and records what it was asked for.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/resources/resource_loader.h"
#include "port/d3d9.h"
#include "port/d3dx9.h"

// Counts the objects still alive, to catch leaks and double releases.
inline int& live_fakes() {
  // A static inside an inline function is one variable for the whole program, so all test sources
  // that include the header share it. It is returned by reference and is not synchronised between
  // threads.
  static int n = 0;
  return n;
}

// Supplies the IUnknown part and the live count for either interface. The count sits outside the
// template, so textures and effects add to the same number.
template <class Interface>
class fake_com : public Interface {
 public:
  // Inside the initialiser the bare name means the parameter, which is moved into the member of
  // the same name.
  explicit fake_com(std::wstring name) : name(std::move(name)) { ++live_fakes(); }
  // Has to be virtual: Release deletes through the base type, and the derived fake must still be
  // destroyed in full.
  virtual ~fake_com() { --live_fakes(); }
  std::wstring name;
  // The creator's reference, so an object that a loader returns needs one Release, not an AddRef
  // first.
  ULONG refs = 1;

  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Keeps the result in a local, since the member is gone after the delete. The live count drops
  // at that same moment, through the destructor.
  ULONG Release() override {
    const ULONG left = --refs;
    if (left == 0) delete this;
    return left;
  }
};

class fake_texture final : public fake_com<IDirect3DTexture9> {
 public:
  using fake_com::fake_com;
  HRESULT GetDevice(IDirect3DDevice9** device) override { return D3D_OK; }
  DWORD SetPriority(DWORD priority) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD SetLOD(DWORD lod) override { return 0; }
  DWORD GetLOD() override { return 0; }
  DWORD GetLevelCount() override { return 0; }
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) override { return D3D_OK; }
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_NONE; }
  void GenerateMipSubLevels() override {}
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return D3D_OK; }
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override { return D3D_OK; }
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override { return D3D_OK; }
  HRESULT UnlockRect(UINT level) override { return D3D_OK; }
  HRESULT AddDirtyRect(const RECT* rect) override { return D3D_OK; }
};

// Counts the two device-loss notifications, so a test can check that an effect was told of the
// loss and of the reset. The other effect calls do nothing.
class fake_effect final : public fake_com<ID3DXEffect> {
 public:
  using fake_com::fake_com;
  int lost_calls = 0;
  int reset_calls = 0;
  // Set it to a failure to see how the caller copes with an effect that refuses the notification;
  // the call is counted either way.
  HRESULT lost_result = D3D_OK;
  HRESULT OnLostDevice() override {
    ++lost_calls;
    return lost_result;
  }
  HRESULT OnResetDevice() override {
    ++reset_calls;
    return D3D_OK;
  }
  HRESULT GetDesc(D3DXEFFECT_DESC* desc) override { return D3D_OK; }
  HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) override { return D3D_OK; }
  HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) override { return D3D_OK; }
  HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) override { return D3D_OK; }
  D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) override { return nullptr; }
  D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) override { return nullptr; }
  D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) override { return nullptr; }
  // Technique, pass and parameter lookups all give null, so code that tests a handle takes its
  // not-found branch.
  D3DXHANDLE GetTechnique(UINT index) override { return nullptr; }
  D3DXHANDLE GetTechniqueByName(LPCSTR name) override { return nullptr; }
  D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) override { return nullptr; }
  D3DXHANDLE GetPassByName(D3DXHANDLE technique, LPCSTR name) override { return nullptr; }
  HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) override { return D3D_OK; }
  HRESULT GetValue(D3DXHANDLE parameter, LPVOID data, UINT bytes) override { return D3D_OK; }
  HRESULT SetBool(D3DXHANDLE parameter, BOOL value) override { return D3D_OK; }
  HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) override { return D3D_OK; }
  HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) override { return D3D_OK; }
  HRESULT SetInt(D3DXHANDLE parameter, INT value) override { return D3D_OK; }
  HRESULT GetInt(D3DXHANDLE parameter, INT* value) override { return D3D_OK; }
  HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) override { return D3D_OK; }
  HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) override { return D3D_OK; }
  HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* value) override { return D3D_OK; }
  HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) override { return D3D_OK; }
  HRESULT GetFloatArray(D3DXHANDLE parameter, FLOAT* values, UINT count) override { return D3D_OK; }
  HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override { return D3D_OK; }
  HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) override { return D3D_OK; }
  HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) override { return D3D_OK; }
  HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override { return D3D_OK; }
  HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) override { return D3D_OK; }
  HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) override { return D3D_OK; }
  HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) override { return D3D_OK; }
  HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override { return D3D_OK; }
  HRESULT SetString(D3DXHANDLE parameter, LPCSTR text) override { return D3D_OK; }
  HRESULT GetString(D3DXHANDLE parameter, LPCSTR* text) override { return D3D_OK; }
  HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override { return D3D_OK; }
  HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) override { return D3D_OK; }
  HRESULT GetPool(ID3DXEffectPool** pool) override { return D3D_OK; }
  HRESULT SetTechnique(D3DXHANDLE technique) override { return D3D_OK; }
  D3DXHANDLE GetCurrentTechnique() override { return nullptr; }
  HRESULT ValidateTechnique(D3DXHANDLE technique) override { return D3D_OK; }
  HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) override { return D3D_OK; }
  BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) override { return FALSE; }
  HRESULT Begin(UINT* passes, DWORD flags) override { return D3D_OK; }
  HRESULT BeginPass(UINT pass) override { return D3D_OK; }
  HRESULT CommitChanges() override { return D3D_OK; }
  HRESULT EndPass() override { return D3D_OK; }
  HRESULT End() override { return D3D_OK; }
  HRESULT GetDevice(IDirect3DDevice9** device) override { return D3D_OK; }
};

// Makes a new Fake per request; `fail` names requests that give null.
template <class Interface, class Fake>
class fake_loader final : public krel::resource_loader<Interface> {
 public:
  // What one call to load was given. The flags are only recorded and have no effect on the object
  // made.
  struct request {
    std::wstring name;
    int flags;
  };
  // In call order, failed requests included. Its size also numbers the names, so clearing it
  // starts again at 1.
  std::vector<request> requests;
  std::function<bool(const std::wstring& name)> fail;

  // Nothing is cached: asking twice for the same name makes two objects, and the caller owns the
  // one reference of each.
  Interface* load(const std::wstring& name, int flags) override {
    // Recorded before the failure check, so a refused request uses up a number: if the second of
    // three requests for "a" fails, the others are "a#1" and "a#3".
    requests.push_back({name, flags});
    // The first test is needed because calling an empty std::function throws; with no predicate
    // set, no request is refused.
    if (fail && fail(name)) return nullptr;
    // The number tells a reloaded object from the earlier one of the same name.
    return new Fake(name + L"#" + std::to_wstring(requests.size()));
  }
};

using fake_texture_loader = fake_loader<IDirect3DTexture9, fake_texture>;
using fake_effect_loader = fake_loader<ID3DXEffect, fake_effect>;
