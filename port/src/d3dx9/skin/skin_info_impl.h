/*
 * Keeps a mesh's skinning data by bone and answers queries about it by vertex or by face. An
 * object comes from create(), which fixes the vertex count, format and number of bones; the
 * setters then fill in the bones. influences() turns the bone lists into a per-vertex table, on
 * which the maximum counts and UpdateSkinnedMesh are built. That table is computed on request and
 * not stored, so a changed influence shows up in the next call.
 */
#pragma once
// The skin information object: bones with names, offset matrices and
// influences over the vertices of one mesh.
#include <string>
#include <vector>

#include "d3dx9/core/com_object.h"
#include "port/d3dx9skin.h"

namespace port::d3dx {

class skin_info_impl final : public com_object<ID3DXSkinInfo> {
 public:
  // Null for a vertex format the skin cannot describe.
  static skin_info_impl* create(DWORD vertices, DWORD fvf, DWORD bones);

  HRESULT SetBoneInfluence(DWORD bone, DWORD count, const DWORD* vertices, const FLOAT* weights) override;
  DWORD GetNumBoneInfluences(DWORD bone) override;
  HRESULT GetBoneInfluence(DWORD bone, DWORD* vertices, FLOAT* weights) override;
  HRESULT GetMaxVertexInfluences(DWORD* max) override;
  DWORD GetNumBones() override { return DWORD(bones_.size()); }
  HRESULT GetMaxFaceInfluences(IDirect3DIndexBuffer9* indices, DWORD faces, DWORD* max) override;
  HRESULT SetBoneName(DWORD bone, LPCSTR name) override;
  LPCSTR GetBoneName(DWORD bone) override;
  HRESULT SetBoneOffsetMatrix(DWORD bone, const D3DXMATRIX* offset) override;
  D3DXMATRIX* GetBoneOffsetMatrix(DWORD bone) override;
  DWORD GetFVF() override { return fvf_; }
  HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) override;
  HRESULT UpdateSkinnedMesh(const D3DXMATRIX* bone_transforms, const D3DXMATRIX* inverse_transposes, LPCVOID src,
                            PVOID dst) override;
  HRESULT ConvertToBlendedMesh(ID3DXMesh* mesh, DWORD options, const DWORD* adjacency_in, DWORD* adjacency_out,
                               DWORD* face_remap, ID3DXBuffer** vertex_remap, DWORD* max_face_influences,
                               DWORD* combination_count, ID3DXBuffer** combinations, ID3DXMesh** out) override;
  HRESULT ConvertToIndexedBlendedMesh(ID3DXMesh* mesh, DWORD options, DWORD palette_size, const DWORD* adjacency_in,
                                      DWORD* adjacency_out, DWORD* face_remap, ID3DXBuffer** vertex_remap,
                                      DWORD* max_vertex_influences, DWORD* combination_count,
                                      ID3DXBuffer** combinations, ID3DXMesh** out) override;

  // vertices and weights run in parallel: weights[i] belongs to vertices[i]. Both must keep the
  // same length, because influences() walks them with one index.
  struct bone {
    std::string name;
    D3DXMATRIX offset;
    std::vector<DWORD> vertices;
    std::vector<float> weights;
  };
  // Per vertex: (bone, weight) pairs with a positive weight.
  std::vector<std::vector<std::pair<DWORD, float>>> influences() const;

 protected:
  // Protected, so outside code cannot delete the object directly.
  ~skin_info_impl() override = default;
  bool accepts(REFIID riid) const override;

 private:
  // Private, so that outside code goes through create(), which checks the arguments and sizes the
  // bone list.
  skin_info_impl() = default;
  HRESULT convert(bool indexed, ID3DXMesh* mesh, DWORD options, DWORD palette_size, const DWORD* adjacency_in,
                  DWORD* adjacency_out, DWORD* face_remap, ID3DXBuffer** vertex_remap, DWORD* max_influences,
                  DWORD* combination_count, ID3DXBuffer** combinations, ID3DXMesh** out);

  // vertices_ is the bound for each index stored in a bone; influences() relies on it when it
  // indexes its table without a check.
  DWORD vertices_ = 0, fvf_ = 0;
  // The position in this vector is the bone number that the methods take.
  std::vector<bone> bones_;
};

}  // namespace port::d3dx
