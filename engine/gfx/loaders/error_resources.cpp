#include "engine/gfx/loaders/error_resources.h"

#include <cstring>

#include "engine/gfx/device/hresult_error.h"

namespace krel {
namespace {

constexpr int err_size = 32;

void fill_checker(D3DLOCKED_RECT& lr) {
  for (int y = 0; y < err_size; ++y) {
    // Pitch is in bytes and may exceed 32 * 4, so the row is found by byte offset before the cast
    // to texels.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(lr.pBits) + y * lr.Pitch);
    for (int x = 0; x < err_size; x += 4)
      for (int k = 0; k < 4; ++k) row[x + k] = err_texture_pixel(x + k, y);
  }
}

// The placeholder: an L-shaped block of cuboids on a grid of the values
// -0.5, -1/6, 1/6, 0.5, 0.75, 1.0, 1.25. 100 corner points, 64 triangles.
struct box_spec {
  float x0, x1, y0, y1, z0, z1;
};

}  // namespace

// The two checkers are independent, which gives four colours. (4, 0) is pink and half-transparent,
// 0x80FF8080; (8, 0) has 8 / 4 = 2, even, so black, but 8 / 8 = 1, so opaque: 0xFF000000.
std::uint32_t err_texture_pixel(int x, int y) {
  const bool pink = ((x / 4) + (y / 4)) % 2 == 1;
  const bool opaque = ((x / 8) + (y / 8)) % 2 == 1;
  std::uint32_t a = opaque ? 0xFFu : 0x80u;
  return (a << 24) | (pink ? 0xFF8080u : 0u);
}

IDirect3DTexture9* make_err_texture(IDirect3DDevice9* device) {
  IDirect3DTexture9* tex = nullptr;
  HRESULT hr = device->CreateTexture(err_size, err_size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
  if (FAILED(hr)) throw_hresult_error(hr, L"Failed to create texture");
  D3DLOCKED_RECT lr{};
  hr = tex->LockRect(0, &lr, nullptr, 0);
  if (FAILED(hr)) {
    tex->Release();
    throw_hresult_error(hr, L"Failed to obtain surface level");
  }
  fill_checker(lr);
  tex->UnlockRect(0);
  return tex;
}

IDirect3DCubeTexture9* make_error_cube_texture(IDirect3DDevice9* device) {
  IDirect3DCubeTexture9* tex = nullptr;
  HRESULT hr = device->CreateCubeTexture(err_size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tex, nullptr);
  if (FAILED(hr)) throw_hresult_error(hr, L"Failed to create cube texture");
  // Faces 0 to 5 are the D3DCUBEMAP_FACES values in order; each is unlocked before the next is
  // locked.
  for (int f = 0; f < 6; ++f) {
    D3DLOCKED_RECT lr{};
    hr = tex->LockRect(static_cast<D3DCUBEMAP_FACES>(f), 0, &lr, nullptr, 0);
    if (FAILED(hr)) {
      tex->Release();
      throw_hresult_error(hr, L"Failed to get cube surface");
    }
    fill_checker(lr);
    tex->UnlockRect(static_cast<D3DCUBEMAP_FACES>(f), 0);
  }
  return tex;
}

ID3DXMesh* make_error_mesh(IDirect3DDevice9* device) {
  // Five cuboids of 8 corners each (40 points) and a wedge, filled up to 100
  // points; 64 triangles over the first 100 points.
  const float a = -0.5f, b = -1.0f / 6, c = 1.0f / 6, d = 0.5f, e = 0.75f, f = 1.0f, g = 1.25f;
  const box_spec boxes[5] = {
      {a, d, a, b, a, g},   // floor slab, long in z
      {a, b, b, f, a, b},   // upright post
      {c, e, b, c, a, b},   // arm to the side
      {a, d, b, c, e, g},   // far block
      {b, c, c, d, d, f},   // middle block
  };
  float points[100][3] = {};
  int n = 0;
  for (const auto& bx : boxes)
    for (int k = 0; k < 8; ++k) {
      // The bits of k choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is (x1,
      // y0, z1). The quad table below relies on this numbering.
      points[n][0] = (k & 1) ? bx.x1 : bx.x0;
      points[n][1] = (k & 2) ? bx.y1 : bx.y0;
      points[n][2] = (k & 4) ? bx.z1 : bx.z0;
      ++n;
    }
  // The remaining points repeat the grid corners (unused by the faces).
  for (; n < 100; ++n)
    for (int k = 0; k < 3; ++k) points[n][k] = points[n % 40][k];
  // 12 triangles per cuboid (60), plus two closing the far block's top twice
  // over as a ridge (4) = 64.
  static const int quad[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::uint16_t idx[192];
  int m = 0;
  for (int bx = 0; bx < 5; ++bx)
    for (const auto& q : quad) {
      // Each cuboid owns 8 consecutive points, so cuboid 3 starts at point 24. A quad q becomes
      // the triangles q0 q1 q2 and q0 q2 q3.
      const std::uint16_t o = std::uint16_t(bx * 8);
      const std::uint16_t t[6] = {std::uint16_t(o + q[0]), std::uint16_t(o + q[1]), std::uint16_t(o + q[2]),
                                  std::uint16_t(o + q[0]), std::uint16_t(o + q[2]), std::uint16_t(o + q[3])};
      for (auto v : t) idx[m++] = v;
    }
  // Points 26, 27, 31 and 30 are corners 2, 3, 7 and 6 of cuboid 3, and 34, 35, 39 and 38 the same
  // corners of cuboid 4. These triangles cover the two y1 faces again with the opposite winding.
  // With them m reaches 180 + 12 = 192, the size of idx.
  const std::uint16_t ridge[12] = {26, 27, 31, 26, 31, 30, 34, 35, 39, 34, 39, 38};
  for (auto v : ridge) idx[m++] = v;

  const D3DVERTEXELEMENT9 decl[] = {{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                    {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
                                    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                    D3DDECL_END()};
  ID3DXMesh* mesh = nullptr;
  // Without D3DXMESH_32BIT the indices are 16 bits wide, as the index copy below expects.
  HRESULT hr = D3DXCreateMesh(64, 300, D3DXMESH_MANAGED, decl, device, &mesh);
  if (FAILED(hr)) throw_hresult_error(hr, L"Failed to create error mesh");
  float* v = nullptr;
  hr = mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v));
  if (FAILED(hr)) {
    mesh->Release();
    throw_hresult_error(hr, L"Failed to lock error mesh");
  }
  for (int i = 0; i < 300; ++i) {
    // 8 floats per vertex, matching the 32 bytes of decl: position, normal, texture coordinate.
    float* p = v + i * 8;
    if (i < 100) {
      p[0] = points[i][0];
      p[1] = points[i][1];
      // Negating z mirrors the shape, so the index copy swaps the last two corners of each
      // triangle to keep the faces turned outward. The two must change together.
      p[2] = -points[i][2];
    }
    p[3] = 0;
    p[4] = 1;
    p[5] = 0;
    p[6] = p[7] = 0;
  }
  mesh->UnlockVertexBuffer();
  std::uint16_t* ib = nullptr;
  hr = mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&ib));
  if (FAILED(hr)) {
    mesh->Release();
    throw_hresult_error(hr, L"Failed to lock error mesh");
  }
  for (int t = 0; t < 64; ++t) {
    ib[t * 3] = idx[t * 3];
    ib[t * 3 + 1] = idx[t * 3 + 2];
    ib[t * 3 + 2] = idx[t * 3 + 1];
  }
  mesh->UnlockIndexBuffer();
  return mesh;
}

}  // namespace krel
