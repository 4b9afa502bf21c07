#pragma once
// Meshes: vertex and index data with per-face attribute ids, drawn by
// subset; .x loading from memory, box and sphere shapes, declaration helpers.
#include "port/d3dx9core.h"

constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_DONOTCLIP = 0x002;
constexpr DWORD D3DXMESH_POINTS = 0x004;
constexpr DWORD D3DXMESH_RTPATCHES = 0x008;
constexpr DWORD D3DXMESH_NPATCHES = 0x4000;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_VB_DYNAMIC = 0x080;
constexpr DWORD D3DXMESH_VB_SOFTWAREPROCESSING = 0x8000;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_IB_DYNAMIC = 0x800;
constexpr DWORD D3DXMESH_IB_SOFTWAREPROCESSING = 0x10000;
constexpr DWORD D3DXMESH_VB_SHARE = 0x1000;
constexpr DWORD D3DXMESH_USEHWONLY = 0x2000;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESH_WRITEONLY = 0x440;
constexpr DWORD D3DXMESH_DYNAMIC = 0x880;
constexpr DWORD D3DXMESH_SOFTWAREPROCESSING = 0x18000;

constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;
constexpr DWORD D3DXMESHOPT_IGNOREVERTS = 0x10000000;
constexpr DWORD D3DXMESHOPT_DONOTSPLIT = 0x20000000;
constexpr DWORD D3DXMESHOPT_DEVICEINDEPENDENT = 0x00400000;

constexpr DWORD MAX_FVF_DECL_SIZE = MAXD3DDECLLENGTH + 1;

struct D3DXATTRIBUTERANGE {
  DWORD AttribId;
  DWORD FaceStart;
  DWORD FaceCount;
  DWORD VertexStart;
  DWORD VertexCount;
};
using LPD3DXATTRIBUTERANGE = D3DXATTRIBUTERANGE*;

struct D3DXMATERIAL {
  D3DMATERIAL9 MatD3D;
  LPSTR pTextureFilename;
};
using LPD3DXMATERIAL = D3DXMATERIAL*;

enum D3DXEFFECTDEFAULTTYPE : DWORD {
  D3DXEDT_STRING = 1,
  D3DXEDT_FLOATS = 2,
  D3DXEDT_DWORD = 3
};

struct D3DXEFFECTDEFAULT {
  LPSTR pParamName;
  D3DXEFFECTDEFAULTTYPE Type;
  DWORD NumBytes;
  LPVOID pValue;
};

struct D3DXEFFECTINSTANCE {
  LPSTR pEffectFilename;
  DWORD NumDefaults;
  D3DXEFFECTDEFAULT* pDefaults;
};
using LPD3DXEFFECTINSTANCE = D3DXEFFECTINSTANCE*;

extern const IID IID_ID3DXBaseMesh;
extern const IID IID_ID3DXMesh;

struct ID3DXMesh;

struct ID3DXBaseMesh : IUnknown {
  virtual HRESULT DrawSubset(DWORD attribute_id) = 0;
  virtual DWORD GetNumFaces() = 0;
  virtual DWORD GetNumVertices() = 0;
  virtual DWORD GetFVF() = 0;
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) = 0;
  virtual DWORD GetNumBytesPerVertex() = 0;
  virtual DWORD GetOptions() = 0;
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT CloneMeshFVF(DWORD options, DWORD fvf, IDirect3DDevice9* device, ID3DXMesh** clone) = 0;
  virtual HRESULT CloneMesh(DWORD options, const D3DVERTEXELEMENT9* declaration, IDirect3DDevice9* device,
                            ID3DXMesh** clone) = 0;
  virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) = 0;
  virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) = 0;
  virtual HRESULT LockVertexBuffer(DWORD flags, LPVOID* data) = 0;
  virtual HRESULT UnlockVertexBuffer() = 0;
  virtual HRESULT LockIndexBuffer(DWORD flags, LPVOID* data) = 0;
  virtual HRESULT UnlockIndexBuffer() = 0;
  // With table null, *size receives the number of entries.
  virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) = 0;
  virtual HRESULT ConvertPointRepsToAdjacency(const DWORD* point_reps, DWORD* adjacency) = 0;
  virtual HRESULT ConvertAdjacencyToPointReps(const DWORD* adjacency, DWORD* point_reps) = 0;
  // Three entries per face: the face across edge (i0,i1), (i1,i2), (i2,i0),
  // 0xFFFFFFFF where there is none. Positions closer than epsilon are one.
  virtual HRESULT GenerateAdjacency(FLOAT epsilon, DWORD* adjacency) = 0;
  virtual HRESULT UpdateSemantics(D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]) = 0;

 protected:
  ~ID3DXBaseMesh() = default;
};

struct ID3DXMesh : ID3DXBaseMesh {
  virtual HRESULT LockAttributeBuffer(DWORD flags, DWORD** data) = 0;
  virtual HRESULT UnlockAttributeBuffer() = 0;
  virtual HRESULT Optimize(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out, DWORD* face_remap,
                           ID3DXBuffer** vertex_remap, ID3DXMesh** optimized) = 0;
  // The adjacency given must describe the mesh's current faces; an adjacency
  // that does not match them fails with D3DERR_INVALIDCALL.
  virtual HRESULT OptimizeInplace(DWORD flags, const DWORD* adjacency_in, DWORD* adjacency_out,
                                  DWORD* face_remap, ID3DXBuffer** vertex_remap) = 0;
  virtual HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* table, DWORD size) = 0;

 protected:
  ~ID3DXMesh() = default;
};
using LPD3DXMESH = ID3DXMesh*;
using LPD3DXBASEMESH = ID3DXBaseMesh*;

HRESULT D3DXCreateMesh(DWORD faces, DWORD vertices, DWORD options, const D3DVERTEXELEMENT9* declaration,
                       IDirect3DDevice9* device, ID3DXMesh** mesh);
HRESULT D3DXCreateMeshFVF(DWORD faces, DWORD vertices, DWORD options, DWORD fvf, IDirect3DDevice9* device,
                          ID3DXMesh** mesh);

// Loads every mesh of a text .x file into one mesh (frame transforms
// applied). adjacency: 3 DWORDs per face; materials: D3DXMATERIAL records
// followed by their texture names; effect_instances: one per material.
HRESULT D3DXLoadMeshFromXInMemory(LPCVOID data, DWORD bytes, DWORD options, IDirect3DDevice9* device,
                                  ID3DXBuffer** adjacency, ID3DXBuffer** materials, ID3DXBuffer** effect_instances,
                                  DWORD* material_count, ID3DXMesh** mesh);

// Shapes centred on the origin with positions and normals (D3DFVF_XYZ |
// D3DFVF_NORMAL), faces clockwise seen from outside.
HRESULT D3DXCreateBox(IDirect3DDevice9* device, FLOAT width, FLOAT height, FLOAT depth, ID3DXMesh** mesh,
                      ID3DXBuffer** adjacency);
HRESULT D3DXCreateSphere(IDirect3DDevice9* device, FLOAT radius, UINT slices, UINT stacks, ID3DXMesh** mesh,
                         ID3DXBuffer** adjacency);

HRESULT D3DXDeclaratorFromFVF(DWORD fvf, D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE]);
HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* declaration, DWORD* fvf);
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* declaration, DWORD stream);
UINT D3DXGetFVFVertexSize(DWORD fvf);
UINT D3DXGetDeclLength(const D3DVERTEXELEMENT9* declaration);
