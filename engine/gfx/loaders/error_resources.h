#pragma once
// The error resources of the loaders: a 32 x 32 checker texture (pink and
// black 4-pixel squares over a half-transparent 8-pixel checker), a cube
// texture with that pattern on every face, and a blocky placeholder mesh.
#include <cstdint>

#include "port/d3dx9.h"

namespace krel {

// The checker's colour at (x, y), as A8R8G8B8.
std::uint32_t err_texture_pixel(int x, int y);

// These throw through throw_hresult_error when Direct3D refuses.
IDirect3DTexture9* make_err_texture(IDirect3DDevice9* device);
IDirect3DCubeTexture9* make_error_cube_texture(IDirect3DDevice9* device);
ID3DXMesh* make_error_mesh(IDirect3DDevice9* device);

}  // namespace krel
