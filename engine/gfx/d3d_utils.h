#pragma once
// Small Direct3D routines shared by the graphics engine: the one way a failed
// call becomes an exception, buffer creation, the quad index pattern, and
// single screen-space quads (among them the GUI's depth-writing rectangle).
#include <cstdint>
#include <string_view>

#include "engine/gfx/resources/resource_handle.h"
#include "port/d3d9.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;

// A rectangle in pixels.
struct pixel_rect {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// A rectangle in texture coordinates (u, v, u, v).
struct tex_rect {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// context + " (" + the error's name + ": " + its description + ")", logged on
// the "error" channel and thrown as a runtime error.
[[noreturn]] void throw_hresult_error(HRESULT hr, std::wstring_view context);
// The text throw_hresult_error uses.
std::wstring hresult_error_text(HRESULT hr, std::wstring_view context);

// A dynamic, write-only vertex buffer; owned by the caller.
IDirect3DVertexBuffer9* create_vertex_buffer(IDirect3DDevice9* device, UINT length, DWORD fvf, D3DPOOL pool);
// A 16-bit index buffer of count indices; owned by the caller.
IDirect3DIndexBuffer9* create_dynamic_index_buffer(IDirect3DDevice9* device, UINT count, DWORD usage, D3DPOOL pool);

// Fills the buffer with the quad pattern: quad q uses vertices 4q..4q+3 as
// the triangles (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3). Counts stay below
// 16384 so every index fits in 16 bits.
void ib_lock(IDirect3DIndexBuffer9* buffer, std::uint16_t quad_count);
void index_buffer_unlock(IDirect3DIndexBuffer9* buffer);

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
