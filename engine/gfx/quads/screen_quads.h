#pragma once
// Single screen-space quads drawn at once, among them the GUI's
// depth-writing rectangle, and the constants that place pixels on screen.
#include "engine/core/resources/resource_handle.h"
#include "engine/gfx/quads/rects.h"
#include "port/d3d9.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;

// Four vertices (top-left, top-right, bottom-right, bottom-left) as two
// triangles with the indices 0, 1, 3 and 1, 2, 3.
void draw_quad_up(IDirect3DDevice9* device, DWORD fvf, const void* vertices, UINT stride);
void draw_rect(const pixel_rect& rect, IDirect3DDevice9* device);
void draw_textured_rect(const tex_rect& uv, const pixel_rect& rect, IDirect3DDevice9* device);

// {2/w, -2/h, -1 - 1/w, 1 + 1/h}: pixel coordinates to clip space with
// D3D9's half-pixel shift.
void compute_screen_params(float out[4], int width, int height);

// Writes the depth value z over the rectangle with the effect's technique
// "t_write_z".
void draw_zwrite_rect(dx9_device& device, const pixel_rect& rect, const resource_handle<ID3DXEffect>& effect, float z);

}  // namespace krel
