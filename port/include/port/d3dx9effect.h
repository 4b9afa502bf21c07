/*
 * Declares how a caller compiles an effect, sets its parameters and draws with its techniques. A
 * creation call yields an ID3DXEffect; handles from its lookup methods then name parameters,
 * techniques and passes in the other calls. Drawing nests: SetTechnique, Begin, a BeginPass and
 * EndPass pair around the draws of each pass, then End. Effects created with the same pool share
 * the parameters marked for it.
 */
#pragma once
// Effects: parameters, techniques and passes compiled from our effect-file
// language (docs/effects.md), and the pool through which effects share
// parameters marked `shared`.
#include "port/d3dx9shader.h"

// The three save flags are single bits for the flags argument of Begin, so they combine with |:
// the first and third together give 5.
constexpr DWORD D3DXFX_DONOTSAVESTATE = 1 << 0;
constexpr DWORD D3DXFX_DONOTSAVESHADERSTATE = 1 << 1;
constexpr DWORD D3DXFX_DONOTSAVESAMPLERSTATE = 1 << 2;
// This bit (0x800) and the next (0x20000) are creation flags, clear of the low bits Begin takes.
constexpr DWORD D3DXFX_NOT_CLONEABLE = 1 << 11;
constexpr DWORD D3DXFX_LARGEADDRESSAWARE = 1 << 17;

// Bits of D3DXPARAMETER_DESC::Flags; one parameter can carry several, so test with & and not with
// ==.
constexpr DWORD D3DXPARAMETER_SHARED = 1;
constexpr DWORD D3DXPARAMETER_LITERAL = 2;
constexpr DWORD D3DXPARAMETER_ANNOTATION = 4;

struct D3DXEFFECT_DESC {
  LPCSTR Creator;
  UINT Parameters;
  UINT Techniques;
  UINT Functions;
};

// By D3DX convention Elements is 0, not 1, for a parameter that is no array, so a loop over
// elements must treat that case apart.
struct D3DXPARAMETER_DESC {
  LPCSTR Name;
  LPCSTR Semantic;
  D3DXPARAMETER_CLASS Class;
  D3DXPARAMETER_TYPE Type;
  UINT Rows;
  UINT Columns;
  UINT Elements;
  UINT Annotations;
  UINT StructMembers;
  DWORD Flags;
  UINT Bytes;
};

struct D3DXTECHNIQUE_DESC {
  LPCSTR Name;
  UINT Passes;
  UINT Annotations;
};

struct D3DXPASS_DESC {
  LPCSTR Name;
  UINT Annotations;
  const DWORD* pVertexShaderFunction;
  const DWORD* pPixelShaderFunction;
};

// Declarations are enough here because the interface only passes pointers; code that fills or
// reads the values needs the full types from d3dx9math.h.
struct D3DXMATRIX;
struct D3DXVECTOR4;

extern const IID IID_ID3DXEffectPool;
extern const IID IID_ID3DXEffect;

// Adds nothing to IUnknown: callers only hold the pool, pass it to the creation calls and release
// it.
struct ID3DXEffectPool : IUnknown {
 protected:
  // Protected, so delete through an interface pointer does not compile; lifetime goes through
  // Release.
  ~ID3DXEffectPool() = default;
};
using LPD3DXEFFECTPOOL = ID3DXEffectPool*;

// Parameters are named by handle or by name (a D3DXHANDLE may be the
// parameter's name); setting a name the effect lacks fails harmlessly with
// D3DERR_INVALIDCALL.
struct ID3DXEffect : IUnknown {
  virtual HRESULT GetDesc(D3DXEFFECT_DESC* desc) = 0;
  virtual HRESULT GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc) = 0;
  virtual HRESULT GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc) = 0;
  virtual HRESULT GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc) = 0;
  // A null parent selects the effect's top-level parameters; a parameter handle as parent reaches
  // the members of a structure.
  virtual D3DXHANDLE GetParameter(D3DXHANDLE parent, UINT index) = 0;
  virtual D3DXHANDLE GetParameterByName(D3DXHANDLE parent, LPCSTR name) = 0;
  virtual D3DXHANDLE GetParameterElement(D3DXHANDLE parameter, UINT index) = 0;
  virtual D3DXHANDLE GetTechnique(UINT index) = 0;
  virtual D3DXHANDLE GetTechniqueByName(LPCSTR name) = 0;
  virtual D3DXHANDLE GetPass(D3DXHANDLE technique, UINT index) = 0;
  virtual D3DXHANDLE GetPassByName(D3DXHANDLE technique, LPCSTR name) = 0;

  // Untyped access: bytes gives the size of the caller's buffer, which must match the parameter's
  // layout.
  virtual HRESULT SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) = 0;
  virtual HRESULT GetValue(D3DXHANDLE parameter, LPVOID data, UINT bytes) = 0;
  virtual HRESULT SetBool(D3DXHANDLE parameter, BOOL value) = 0;
  virtual HRESULT GetBool(D3DXHANDLE parameter, BOOL* value) = 0;
  virtual HRESULT SetBoolArray(D3DXHANDLE parameter, const BOOL* values, UINT count) = 0;
  virtual HRESULT SetInt(D3DXHANDLE parameter, INT value) = 0;
  virtual HRESULT GetInt(D3DXHANDLE parameter, INT* value) = 0;
  virtual HRESULT SetIntArray(D3DXHANDLE parameter, const INT* values, UINT count) = 0;
  virtual HRESULT SetFloat(D3DXHANDLE parameter, FLOAT value) = 0;
  virtual HRESULT GetFloat(D3DXHANDLE parameter, FLOAT* value) = 0;
  virtual HRESULT SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) = 0;
  virtual HRESULT GetFloatArray(D3DXHANDLE parameter, FLOAT* values, UINT count) = 0;
  virtual HRESULT SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) = 0;
  virtual HRESULT GetVector(D3DXHANDLE parameter, D3DXVECTOR4* vector) = 0;
  virtual HRESULT SetVectorArray(D3DXHANDLE parameter, const D3DXVECTOR4* vectors, UINT count) = 0;
  virtual HRESULT SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT GetMatrix(D3DXHANDLE parameter, D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetMatrixArray(D3DXHANDLE parameter, const D3DXMATRIX* matrices, UINT count) = 0;
  virtual HRESULT GetMatrixArray(D3DXHANDLE parameter, D3DXMATRIX* matrices, UINT count) = 0;
  // Takes the matrix with rows and columns swapped relative to SetMatrix: the argument's _12 lands
  // where SetMatrix would put _21.
  virtual HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const D3DXMATRIX* matrix) = 0;
  virtual HRESULT SetString(D3DXHANDLE parameter, LPCSTR text) = 0;
  virtual HRESULT GetString(D3DXHANDLE parameter, LPCSTR* text) = 0;
  virtual HRESULT SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT GetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9** texture) = 0;

  virtual HRESULT GetPool(ID3DXEffectPool** pool) = 0;
  virtual HRESULT SetTechnique(D3DXHANDLE technique) = 0;
  virtual D3DXHANDLE GetCurrentTechnique() = 0;
  virtual HRESULT ValidateTechnique(D3DXHANDLE technique) = 0;
  // next receives the first valid technique after `technique` (from the start
  // when it is null); S_FALSE with null when there is none.
  virtual HRESULT FindNextValidTechnique(D3DXHANDLE technique, D3DXHANDLE* next) = 0;
  virtual BOOL IsParameterUsed(D3DXHANDLE parameter, D3DXHANDLE technique) = 0;

  // passes receives the pass count of the current technique. With 2 passes the order is
  // BeginPass(0), EndPass, BeginPass(1), EndPass, End.
  virtual HRESULT Begin(UINT* passes, DWORD flags) = 0;
  virtual HRESULT BeginPass(UINT pass) = 0;
  // Needed when a parameter is set between BeginPass and EndPass: without it the next draw may
  // still use the old value.
  virtual HRESULT CommitChanges() = 0;
  virtual HRESULT EndPass() = 0;
  virtual HRESULT End() = 0;

  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  // Belongs before the device's Reset, and OnResetDevice after Reset has succeeded.
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  ~ID3DXEffect() = default;
};
using LPD3DXEFFECT = ID3DXEffect*;

// Create the pool first, then pass it to the creation call of every effect that is to share
// values.
HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool);

// Compiles an effect from source bytes. errors (optional) receives the
// compiler's messages as zero-terminated text ("file(line): error: ...").
HRESULT D3DXCreateEffect(IDirect3DDevice9* device, LPCVOID data, UINT bytes, const D3DXMACRO* defines,
                         ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                         ID3DXBuffer** errors);
// The same from a file of the native file system (relative to the working
// folder); its includes still go through the handler.
HRESULT D3DXCreateEffectFromFileW(IDirect3DDevice9* device, LPCWSTR file, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
// The same with the path as narrow characters.
HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* device, LPCSTR file, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD flags, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors);
