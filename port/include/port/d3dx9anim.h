#pragma once
// Frame hierarchies and animation: .x files loaded as a tree of frames with
// mesh containers built by the caller's allocator, and their animation sets
// behind an animation controller. Keyframed sets hand out their scale,
// rotation and translation keys (times in the file's ticks) and take
// rotation keys back.
#include "port/d3dx9math.h"
#include "port/d3dx9mesh.h"
#include "port/d3dx9skin.h"

struct ID3DXPMesh;
struct ID3DXPatchMesh;

enum D3DXMESHDATATYPE : DWORD {
  D3DXMESHTYPE_MESH = 1,
  D3DXMESHTYPE_PMESH = 2,
  D3DXMESHTYPE_PATCHMESH = 3
};

struct D3DXMESHDATA {
  D3DXMESHDATATYPE Type;
  union {
    ID3DXMesh* pMesh;
    ID3DXPMesh* pPMesh;
    ID3DXPatchMesh* pPatchMesh;
  };
};
using LPD3DXMESHDATA = D3DXMESHDATA*;

struct D3DXMESHCONTAINER {
  LPSTR Name;
  D3DXMESHDATA MeshData;
  LPD3DXMATERIAL pMaterials;
  LPD3DXEFFECTINSTANCE pEffects;
  DWORD NumMaterials;
  DWORD* pAdjacency;
  ID3DXSkinInfo* pSkinInfo;
  D3DXMESHCONTAINER* pNextMeshContainer;
};
using LPD3DXMESHCONTAINER = D3DXMESHCONTAINER*;

struct D3DXFRAME {
  LPSTR Name;
  D3DXMATRIX TransformationMatrix;
  LPD3DXMESHCONTAINER pMeshContainer;
  D3DXFRAME* pFrameSibling;
  D3DXFRAME* pFrameFirstChild;
};
using LPD3DXFRAME = D3DXFRAME*;

// The caller's allocator: it makes (and may extend) every frame and mesh
// container of a loaded hierarchy, and frees them again. Not reference
// counted.
struct ID3DXAllocateHierarchy {
  virtual HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* new_frame) = 0;
  // adjacency: three entries per face; skin_info null for a mesh without
  // skin weights. The allocator adds its own references to what it keeps.
  virtual HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* mesh_data, const D3DXMATERIAL* materials,
                                      const D3DXEFFECTINSTANCE* effect_instances, DWORD material_count,
                                      const DWORD* adjacency, ID3DXSkinInfo* skin_info,
                                      LPD3DXMESHCONTAINER* new_mesh_container) = 0;
  virtual HRESULT DestroyFrame(LPD3DXFRAME frame) = 0;
  virtual HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER mesh_container) = 0;

 protected:
  ~ID3DXAllocateHierarchy() = default;
};
using LPD3DXALLOCATEHIERARCHY = ID3DXAllocateHierarchy*;

// User data in .x files is not read; the loader takes null here.
struct ID3DXLoadUserData;
using LPD3DXLOADUSERDATA = ID3DXLoadUserData*;

struct D3DXKEY_VECTOR3 {
  FLOAT Time;
  D3DXVECTOR3 Value;
};
using LPD3DXKEY_VECTOR3 = D3DXKEY_VECTOR3*;

struct D3DXKEY_QUATERNION {
  FLOAT Time;
  D3DXQUATERNION Value;
};
using LPD3DXKEY_QUATERNION = D3DXKEY_QUATERNION*;

enum D3DXPLAYBACK_TYPE : DWORD {
  D3DXPLAY_LOOP = 0,
  D3DXPLAY_ONCE = 1,
  D3DXPLAY_PINGPONG = 2
};

extern const IID IID_ID3DXAnimationSet;
extern const IID IID_ID3DXKeyframedAnimationSet;
extern const IID IID_ID3DXAnimationController;

struct ID3DXAnimationSet : IUnknown {
  virtual LPCSTR GetName() = 0;
  // Seconds: the last key's time over the ticks per second.
  virtual double GetPeriod() = 0;
  virtual double GetPeriodicPosition(double position) = 0;
  virtual UINT GetNumAnimations() = 0;
  // An animation is named after the frame it moves.
  virtual HRESULT GetAnimationNameByIndex(UINT index, LPCSTR* name) = 0;
  virtual HRESULT GetAnimationIndexByName(LPCSTR name, UINT* index) = 0;
  // The local transform at a periodic position (seconds), interpolated.
  virtual HRESULT GetSRT(double periodic_position, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                         D3DXVECTOR3* translation) = 0;

 protected:
  ~ID3DXAnimationSet() = default;
};
using LPD3DXANIMATIONSET = ID3DXAnimationSet*;

// Rotation keys hold the quaternion exactly as the file writes it: its
// (w, x, y, z) become Value.w, .x, .y, .z with no conjugation.
struct ID3DXKeyframedAnimationSet : ID3DXAnimationSet {
  virtual D3DXPLAYBACK_TYPE GetPlaybackType() = 0;
  virtual double GetSourceTicksPerSecond() = 0;
  virtual UINT GetNumScaleKeys(UINT animation) = 0;
  virtual HRESULT GetScaleKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) = 0;
  virtual HRESULT GetScaleKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) = 0;
  virtual HRESULT SetScaleKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) = 0;
  virtual UINT GetNumRotationKeys(UINT animation) = 0;
  virtual HRESULT GetRotationKeys(UINT animation, LPD3DXKEY_QUATERNION keys) = 0;
  virtual HRESULT GetRotationKey(UINT animation, UINT key, LPD3DXKEY_QUATERNION value) = 0;
  virtual HRESULT SetRotationKey(UINT animation, UINT key, LPD3DXKEY_QUATERNION value) = 0;
  virtual UINT GetNumTranslationKeys(UINT animation) = 0;
  virtual HRESULT GetTranslationKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) = 0;
  virtual HRESULT GetTranslationKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) = 0;
  virtual HRESULT SetTranslationKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) = 0;

 protected:
  ~ID3DXKeyframedAnimationSet() = default;
};
using LPD3DXKEYFRAMEDANIMATIONSET = ID3DXKeyframedAnimationSet*;

// Holds the file's animation sets in file order. Playback through the
// controller (tracks, time) is not offered: callers pose from the keys.
struct ID3DXAnimationController : IUnknown {
  virtual UINT GetMaxNumAnimationSets() = 0;
  virtual UINT GetNumAnimationSets() = 0;
  virtual HRESULT GetAnimationSet(UINT index, LPD3DXANIMATIONSET* set) = 0;
  virtual HRESULT GetAnimationSetByName(LPCSTR name, LPD3DXANIMATIONSET* set) = 0;

 protected:
  ~ID3DXAnimationController() = default;
};
using LPD3DXANIMATIONCONTROLLER = ID3DXAnimationController*;

// Loads the frames of a text .x file through the allocator. Every mesh is
// built in its frame's own space; skin weights become skin information. The
// animation controller is null when the file has no animation set.
HRESULT D3DXLoadMeshHierarchyFromXInMemory(LPCVOID data, DWORD bytes, DWORD options, IDirect3DDevice9* device,
                                           LPD3DXALLOCATEHIERARCHY allocator, LPD3DXLOADUSERDATA user_data,
                                           LPD3DXFRAME* root, LPD3DXANIMATIONCONTROLLER* controller);
// Frees a loaded tree (children, siblings, mesh containers) through the
// allocator that made it.
HRESULT D3DXFrameDestroy(LPD3DXFRAME root, LPD3DXALLOCATEHIERARCHY allocator);
LPD3DXFRAME D3DXFrameFind(const D3DXFRAME* root, LPCSTR name);
