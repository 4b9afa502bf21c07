#pragma once
// Skin information: the bones of a skinned mesh (names, offset matrices and
// the vertices each one moves) and the conversions that turn a mesh and its
// skin into one the device blends with several world matrices.
#include "port/d3dx9math.h"
#include "port/d3dx9mesh.h"

// One subset of a blended mesh: its faces and vertices and the bones that
// move them (BoneId entries UINT_MAX where the subset uses fewer).
struct D3DXBONECOMBINATION {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
  DWORD* BoneId;
};
using LPD3DXBONECOMBINATION = D3DXBONECOMBINATION*;

extern const IID IID_ID3DXSkinInfo;

struct ID3DXSkinInfo : IUnknown {
  virtual HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const FLOAT* weights) = 0;
  virtual DWORD GetNumBoneInfluences(DWORD bone) = 0;
  virtual HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) = 0;
  // The most bones any one vertex is moved by.
  virtual HRESULT GetMaxVertexInfluences(DWORD* max) = 0;
  virtual DWORD GetNumBones() = 0;
  // The most distinct bones the three corners of one face are moved by;
  // the index buffer holds 16-bit indices.
  virtual HRESULT GetMaxFaceInfluences(IDirect3DIndexBuffer9* indices, DWORD faces, DWORD* max) = 0;
  virtual HRESULT SetBoneName(DWORD bone, LPCSTR name) = 0;
  virtual LPCSTR GetBoneName(DWORD bone) = 0;
  virtual HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* offset) = 0;
  virtual D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) = 0;
  virtual DWORD GetFVF() = 0;
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) = 0;
  // Software skinning: positions (and normals) of src moved by the bone
  // matrices into dst; both in the skin's vertex format.
  virtual HRESULT UpdateSkinnedMesh(const D3DXMATRIX* bone_transforms, const D3DXMATRIX* inverse_transposes,
                                    LPCVOID src, PVOID dst) = 0;
  // A mesh whose vertices carry max_face_influences - 1 blend weights
  // (D3DFVF_XYZB1..3), split into bone combinations of at most that many
  // bones each; the result's attribute ids are the combination indices, so
  // DrawSubset(i) draws combination i.
  virtual HRESULT ConvertToBlendedMesh(ID3DXMesh* mesh, DWORD options, const DWORD* adjacency_in,
                                       DWORD* adjacency_out, DWORD* face_remap, ID3DXBuffer** vertex_remap,
                                       DWORD* max_face_influences, DWORD* combination_count,
                                       ID3DXBuffer** combinations, ID3DXMesh** out) = 0;
  // As above with a palette: each vertex carries its own weights and, in
  // its last (UBYTE4) blend weight, the palette slots of its bones.
  virtual HRESULT ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD palette_size,
                                              const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                                              ID3DXBuffer** vertex_remap, DWORD* max_vertex_influences,
                                              DWORD* combination_count, ID3DXBuffer** combinations,
                                              ID3DXMesh** out) = 0;

 protected:
  ~ID3DXSkinInfo() = default;
};
using LPD3DXSKININFO = ID3DXSkinInfo*;

HRESULT D3DXCreateSkinInfoFVF(DWORD vertices, DWORD fvf, DWORD bones, ID3DXSkinInfo** skin_info);
