// Frame hierarchies through a caller's allocator, skin information and its
// blended conversions, and keyframed animation sets, all device-free.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "d3dx9/hierarchy/load_hierarchy.h"
#include "port/d3dx9.h"

namespace {

// Records what the loader asks for; frees everything it made.
struct recording_allocator final : ID3DXAllocateHierarchy {
  // The names are kept in creation order, which the tests compare with the order of the file. The
  // set below holds each node handed out and not yet destroyed, so an empty set means nothing
  // leaked.
  std::vector<std::string> frames, containers;
  std::set<void*> live;
  // Compared with the number of containers made so far; -1 matches no count, so by default nothing
  // is refused.
  int refuse_container = -1;  // the index of a container to refuse

  // Gives each node a name of its own, allocated with new[] and freed by delete[] in the destroy
  // methods. The string must not be null: an unnamed frame has to arrive as an empty string.
  static char* copy(LPCSTR s) {
    char* out = new char[std::strlen(s) + 1];
    std::strcpy(out, s);
    return out;
  }
  HRESULT CreateFrame(LPCSTR name, LPD3DXFRAME* f) override {
    frames.push_back(name);
    *f = new D3DXFRAME{};
    (*f)->Name = copy(name);
    live.insert(*f);
    return S_OK;
  }
  // Keeps the mesh and the skin by adding a reference to each, which DestroyMeshContainer gives
  // back. Materials, effects and adjacency are ignored, so the container's fields for them stay
  // zero.
  HRESULT CreateMeshContainer(LPCSTR name, const D3DXMESHDATA* data, const D3DXMATERIAL*, const D3DXEFFECTINSTANCE*,
                              DWORD, const DWORD*, ID3DXSkinInfo* skin, LPD3DXMESHCONTAINER* out) override {
    // The refusal comes before anything is recorded, allocated or referenced, so a refused
    // container leaves nothing behind to undo.
    if (int(containers.size()) == refuse_container) return E_FAIL;
    containers.push_back(name);
    auto* c = new D3DXMESHCONTAINER{};
    c->Name = copy(name);
    c->MeshData = *data;
    data->pMesh->AddRef();
    c->pSkinInfo = skin;
    // The skin is null for a mesh without weights, such as "second" in the test file.
    if (skin) skin->AddRef();
    live.insert(c);
    *out = c;
    return S_OK;
  }
  HRESULT DestroyFrame(LPD3DXFRAME f) override {
    // Erasing returns 0 for a pointer this allocator never made or has already destroyed, so the
    // check catches both before the memory is freed.
    EXPECT_EQ(live.erase(f), 1u);
    delete[] f->Name;
    delete f;
    return S_OK;
  }
  HRESULT DestroyMeshContainer(LPD3DXMESHCONTAINER c) override {
    EXPECT_EQ(live.erase(c), 1u);
    delete[] c->Name;
    c->MeshData.pMesh->Release();
    if (c->pSkinInfo) c->pSkinInfo->Release();
    delete c;
    return S_OK;
  }
};

// Loads into system memory with a null device, which keeps these tests device-free. The caller
// owns the frames and gives them back with D3DXFrameDestroy and the same allocator; the controller
// is optional and is released separately.
HRESULT load(const std::string& text, recording_allocator& a, LPD3DXFRAME* root,
             ID3DXAnimationController** controller = nullptr) {
  return port::d3dx::load_hierarchy_from_x(text.data(), DWORD(text.size()), D3DXMESH_SYSTEMMEM, nullptr, &a, root,
                                           controller);
}

// Three bones along x; each quad's left edge on one bone, right on the next.
const std::string strip = R"(xof 0303txt 0032
Mesh loose { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
Frame top {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; }
 Frame a { }
 Frame holder {
  Mesh strip {
   6; 0;0;0;, 0;1;0;, 1;0;0;, 1;1;0;, 2;0;0;, 2;1;0;;
   4; 3;0,1,3;, 3;0,3,2;, 3;2,3,5;, 3;2,5,4;;
   MeshNormals { 2; 0;0;-1;, 0;0;1;; 4; 3;0,0,0;, 3;0,0,0;, 3;1,1,1;, 3;1,1,1;; }
   SkinWeights { "b0"; 2; 0,1; 1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
   SkinWeights { "b1"; 4; 2,3,4,5; 1,1,0.25,0.25; 1,0,0,0, 0,1,0,0, 0,0,1,0, -1,0,0,1;; }
   SkinWeights { "b2"; 2; 4,5; 0.75,0.75; 1,0,0,0, 0,1,0,0, 0,0,1,0, -2,0,0,1;; }
  }
  Mesh second { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
 }
}
AnimTicksPerSecond { 100; }
AnimationSet first {
 Animation { {b1}
  AnimationKey { 0; 2; 0;4;0.5,0.5,0.5,0.5;;, 50;4;0,1,0,0;;; }
  AnimationKey { 2; 1; 0;3;1,2,3;;; }
 }
 Animation { {b2}
  AnimationKey { 4; 1; 200;16;2,0,0,0, 0,2,0,0, 0,0,2,0, 7,8,9,1;;; }
 }
}
AnimationSet second { }
)";

}  // namespace

TEST(d3dx9_hierarchy, frames_and_containers_come_from_the_allocator_and_go_back_to_it) {
  recording_allocator a;
  LPD3DXFRAME root = nullptr;
  ID3DXAnimationController* controller = nullptr;
  ASSERT_EQ(load(strip, a, &root, &controller), D3D_OK);
  // The loose mesh leads in an unnamed frame of its own.
  EXPECT_EQ(a.frames, (std::vector<std::string>{"", "top", "a", "holder"}));
  // Containers come in file order, and both meshes of "holder" hang on that one frame as a linked
  // list.
  EXPECT_EQ(a.containers, (std::vector<std::string>{"loose", "strip", "second"}));
  ASSERT_NE(root->pFrameSibling, nullptr);
  LPD3DXFRAME top = D3DXFrameFind(root, "top");
  ASSERT_EQ(top, root->pFrameSibling);
  EXPECT_EQ(top->TransformationMatrix._41, 5.0f);
  LPD3DXFRAME holder = D3DXFrameFind(root, "holder");
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->pMeshContainer, nullptr);
  ASSERT_NE(holder->pMeshContainer->pNextMeshContainer, nullptr);
  EXPECT_EQ(holder->pMeshContainer->pNextMeshContainer->pSkinInfo, nullptr);

  // The skin: bones by name with their offsets; the two normals of the
  // strip split its vertices, and every copy keeps its position's weights.
  ID3DXSkinInfo* skin = holder->pMeshContainer->pSkinInfo;
  ID3DXMesh* mesh = holder->pMeshContainer->MeshData.pMesh;
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->GetNumBones(), 3u);
  EXPECT_STREQ(skin->GetBoneName(2), "b2");
  EXPECT_EQ(skin->GetBoneOffsetMatrix(2)->_41, -2.0f);
  // Faces 0 and 1 use the first normal, faces 2 and 3 the second. The quads meet at positions 2
  // and 3, which therefore need a vertex for each normal: 6 + 2 = 8.
  EXPECT_EQ(mesh->GetNumVertices(), 8u);  // 2 and 3 twice
  // The file gives b1 four vertices, 2 to 5. Positions 2 and 3 now exist twice and each copy
  // carries the weight, so the count is 6.
  EXPECT_EQ(skin->GetNumBoneInfluences(1), 6u);
  DWORD max = 0;
  skin->GetMaxVertexInfluences(&max);
  // The vertices at x = 2 set the maximum, with 0.25 from b1 and 0.75 from b2; the others follow a
  // single bone.
  EXPECT_EQ(max, 2u);

  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetNumAnimationSets(), 2u);
  controller->Release();
  D3DXFrameDestroy(root, &a);
  // Empty only if the destruction reached the sibling frame, the child frames and the second
  // container in the list, each exactly once.
  EXPECT_TRUE(a.live.empty());
}

TEST(d3dx9_hierarchy, a_refusing_allocator_gets_back_what_it_made) {
  recording_allocator a;
  // The index counts from 0, so "loose" and "strip" are accepted and "second" is refused. The load
  // fails with containers already made, and these have to go back through the destroy methods.
  a.refuse_container = 2;
  LPD3DXFRAME root = nullptr;
  EXPECT_EQ(load(strip, a, &root), E_FAIL);
  EXPECT_EQ(root, nullptr);
  EXPECT_TRUE(a.live.empty());
  EXPECT_EQ(port::d3dx::last_hierarchy_error(), "the allocator refused mesh 'second'");
  // A header with no objects after it is an error of its own, not an empty hierarchy.
  EXPECT_EQ(load("xof 0303txt 0032\n", a, &root), D3DXERR_LOADEDMESHASNODATA);
}

TEST(d3dx9_animation, keyframed_sets_keep_the_files_keys) {
  recording_allocator a;
  LPD3DXFRAME root = nullptr;
  ID3DXAnimationController* controller = nullptr;
  ASSERT_EQ(load(strip, a, &root, &controller), D3D_OK);
  ID3DXAnimationSet* set = nullptr;
  ASSERT_EQ(controller->GetAnimationSetByName("first", &set), D3D_OK);
  ID3DXKeyframedAnimationSet* keyed = nullptr;
  // The key accessors are on the keyframed interface, not on the base set. The query adds a
  // reference, so both pointers are released at the end.
  ASSERT_EQ(set->QueryInterface(IID_ID3DXKeyframedAnimationSet, reinterpret_cast<void**>(&keyed)), S_OK);
  EXPECT_EQ(keyed->GetSourceTicksPerSecond(), 100.0);
  // The period is in seconds and comes from the last key of the whole set: tick 200 at 100 ticks a
  // second gives 2.0, although b1's own keys end at tick 50.
  EXPECT_DOUBLE_EQ(keyed->GetPeriod(), 2.0);  // the matrix key at tick 200
  UINT b1 = 9;
  ASSERT_EQ(keyed->GetAnimationIndexByName("b1", &b1), D3D_OK);
  LPCSTR name = nullptr;
  keyed->GetAnimationNameByIndex(b1, &name);
  EXPECT_STREQ(name, "b1");
  // The file's (w, x, y, z) = (0, 1, 0, 0) is kept as it stands.
  D3DXKEY_QUATERNION r{};
  ASSERT_EQ(keyed->GetRotationKey(b1, 1, &r), D3D_OK);
  // Key times stay in ticks; only the period and positions are in seconds.
  EXPECT_EQ(r.Time, 50.0f);
  // D3DXQUATERNION takes x, y, z, w, so the file's leading w of 0 moves to the end and its x of 1
  // comes first.
  EXPECT_EQ(r.Value, D3DXQUATERNION(1, 0, 0, 0));
  ASSERT_EQ(keyed->GetRotationKey(b1, 0, &r), D3D_OK);
  EXPECT_EQ(r.Value, D3DXQUATERNION(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(keyed->GetNumScaleKeys(b1), 0u);
  EXPECT_EQ(keyed->GetNumTranslationKeys(b1), 1u);
  r.Value = D3DXQUATERNION(0, 0, 1, 0);
  ASSERT_EQ(keyed->SetRotationKey(b1, 1, &r), D3D_OK);
  D3DXKEY_QUATERNION back{};
  keyed->GetRotationKey(b1, 1, &back);
  EXPECT_EQ(back.Value, r.Value);
  // b1 has two rotation keys, 0 and 1, so index 2 is the first one out of range.
  EXPECT_EQ(keyed->SetRotationKey(b1, 2, &r), D3DERR_INVALIDCALL);

  // A matrix key becomes one key of each kind at its time.
  UINT b2 = 9;
  ASSERT_EQ(keyed->GetAnimationIndexByName("b2", &b2), D3D_OK);
  D3DXKEY_VECTOR3 s{}, t{};
  ASSERT_EQ(keyed->GetScaleKey(b2, 0, &s), D3D_OK);
  ASSERT_EQ(keyed->GetTranslationKey(b2, 0, &t), D3D_OK);
  EXPECT_EQ(s.Time, 200.0f);
  // The matrix has 2 on its diagonal, which is the scale, and 7, 8, 9 in its last row, which is
  // the translation.
  EXPECT_EQ(s.Value, D3DXVECTOR3(2, 2, 2));
  EXPECT_EQ(t.Value, D3DXVECTOR3(7, 8, 9));
  EXPECT_EQ(keyed->GetNumRotationKeys(b2), 1u);
  // Positions wrap at the period: 5.0 less two periods of 2.0 leaves 1.0.
  EXPECT_DOUBLE_EQ(keyed->GetPeriodicPosition(5.0), 1.0);
  keyed->Release();
  set->Release();
  controller->Release();
  D3DXFrameDestroy(root, &a);
}

TEST(d3dx9_skin, blended_conversion_groups_faces_by_bones_and_weights_them) {
  recording_allocator a;
  LPD3DXFRAME root = nullptr;
  ASSERT_EQ(load(strip, a, &root), D3D_OK);
  const D3DXMESHCONTAINER* c = D3DXFrameFind(root, "holder")->pMeshContainer;
  ID3DXMesh* out = nullptr;
  ID3DXBuffer* table = nullptr;
  DWORD influences = 0, count = 0;
  std::vector<DWORD> face_remap(4);
  ASSERT_EQ(c->pSkinInfo->ConvertToBlendedMesh(c->MeshData.pMesh, D3DXMESH_SYSTEMMEM, nullptr, nullptr,
                                               face_remap.data(), nullptr, &influences, &count, &table, &out),
            D3D_OK);
  // The left quad uses b0 and b1, the right one b1 and b2: at most two
  // bones a face, so one weight a vertex and two combinations.
  EXPECT_EQ(influences, 2u);
  // With two influences just one weight is stored, since the last is implied as one minus the
  // others; hence XYZB1 and not XYZB2.
  EXPECT_EQ(out->GetFVF(), DWORD(D3DFVF_XYZB1 | D3DFVF_NORMAL));
  ASSERT_EQ(count, 2u);
  const auto* combos = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
  EXPECT_EQ(combos[0].BoneId[0], 0u);
  EXPECT_EQ(combos[0].BoneId[1], 1u);
  EXPECT_EQ(combos[1].BoneId[0], 1u);
  EXPECT_EQ(combos[1].BoneId[1], 2u);
  EXPECT_EQ(combos[1].FaceStart, 2u);
  EXPECT_EQ(combos[1].FaceCount, 2u);
  // The faces already lie grouped by bone pair, so the grouping leaves their order unchanged.
  EXPECT_EQ(face_remap, (std::vector<DWORD>{0, 1, 2, 3}));
  DWORD entries = 0;
  out->GetAttributeTable(nullptr, &entries);
  EXPECT_EQ(entries, 2u);
  // In the second combination b1 (its first bone) moves the vertices of
  // x = 1 alone and weighs those of x = 2 by 0.25; b2 takes the rest.
  const auto* vb = static_cast<const std::uint8_t*>(nullptr);
  ASSERT_EQ(out->LockVertexBuffer(D3DLOCK_READONLY, (void**)&vb), D3D_OK);
  bool found = false;
  // The loop stays within the second combination because the vertices at x = 1 exist in the first
  // one too. There the first bone is b0, so their stored weight would be 0 instead of 1.
  for (DWORD v = combos[1].VertexStart; v < combos[1].VertexStart + combos[1].VertexCount; ++v) {
    // Room for the position and the single stored weight, which follows it directly; the normal
    // comes after and is not read.
    float p[4];
    std::memcpy(p, vb + std::size_t(v) * out->GetNumBytesPerVertex(), sizeof p);
    if (p[0] == 1.0f) {
      EXPECT_FLOAT_EQ(p[3], 1.0f);
      found = true;
    } else {
      EXPECT_FLOAT_EQ(p[3], 0.25f);
    }
  }
  // Guards against a loop that meets no vertex at x = 1 and so passes without testing the weight
  // of 1.
  EXPECT_TRUE(found);
  out->UnlockVertexBuffer();
  out->Release();
  table->Release();

  // Indexed: each vertex carries its own bones as palette slots.
  ASSERT_EQ(c->pSkinInfo->ConvertToIndexedBlendedMesh(c->MeshData.pMesh, D3DXMESH_SYSTEMMEM, 2, nullptr, nullptr,
                                                      nullptr, nullptr, &influences, &count, &table, &out),
            D3D_OK);
  EXPECT_EQ(influences, 2u);
  // Two beta slots: one holds the explicit weight, the last the four bytes of palette indices. The
  // second weight is again implied.
  EXPECT_EQ(out->GetFVF(), DWORD(D3DFVF_XYZB2 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL));
  // The strip uses three bones and the palette holds two, so the faces still fall into two draws.
  EXPECT_EQ(count, 2u);
  combos = static_cast<const D3DXBONECOMBINATION*>(table->GetBufferPointer());
  EXPECT_EQ(combos[0].BoneId[1], 1u);
  out->Release();
  table->Release();
  // Each face depends on two bones, so a palette of one cannot hold even a single face, and the
  // conversion has to fail rather than drop an influence.
  EXPECT_EQ(c->pSkinInfo->ConvertToIndexedBlendedMesh(c->MeshData.pMesh, D3DXMESH_SYSTEMMEM, 1, nullptr, nullptr,
                                                      nullptr, nullptr, &influences, &count, &table, &out),
            D3DXERR_TOOMANYINFLUENCES);
  D3DXFrameDestroy(root, &a);
}

TEST(d3dx9_skin, software_skinning_moves_vertices_by_their_weights) {
  ID3DXSkinInfo* skin = nullptr;
  ASSERT_EQ(D3DXCreateSkinInfoFVF(2, D3DFVF_XYZ, 2, &skin), D3D_OK);
  const DWORD v0[] = {0, 1}, v1[] = {1};
  // Bone 0 holds vertex 0 fully and vertex 1 by half; bone 1 has the other half of vertex 1. The
  // weights of each vertex sum to 1.
  const float w0[] = {1, 0.5f}, w1[] = {0.5f};
  skin->SetBoneInfluence(0, 2, v0, w0);
  skin->SetBoneInfluence(1, 1, v1, w1);
  D3DXMATRIX m[2];
  D3DXMatrixTranslation(&m[0], 1, 0, 0);
  D3DXMatrixTranslation(&m[1], 0, 2, 0);
  const float src[] = {0, 0, 0, 1, 1, 1};
  float dst[6] = {};
  // The inverse transpose matrices serve to transform normals; this format has positions alone, so
  // null is passed.
  ASSERT_EQ(skin->UpdateSkinnedMesh(m, nullptr, src, dst), D3D_OK);
  // Vertex 1 starts at (1, 1, 1). Bone 0 takes it to (2, 1, 1) and bone 1 to (1, 3, 1); half of
  // each gives (1.5, 2, 1).
  EXPECT_EQ(std::vector<float>(dst, dst + 6), (std::vector<float>{1, 0, 0, 1.5f, 2, 1}));
  EXPECT_EQ(skin->SetBoneInfluence(0, 1, v1 + 0, w0), D3D_OK);
  const DWORD bad[] = {2};
  // The skin was created for two vertices, so 1 is the highest index accepted, as the call before
  // shows, and 2 is refused.
  EXPECT_EQ(skin->SetBoneInfluence(0, 1, bad, w0), D3DERR_INVALIDCALL);
  skin->Release();
}
