#pragma once
// Vertex and index buffers: creation, and the index pattern of quad lists.
#include <cstdint>

#include "port/d3d9.h"

namespace krel {

// A dynamic, write-only vertex buffer; owned by the caller.
IDirect3DVertexBuffer9* create_vertex_buffer(IDirect3DDevice9* device, UINT length, DWORD fvf, D3DPOOL pool);
// A 16-bit index buffer of count indices; owned by the caller.
IDirect3DIndexBuffer9* create_dynamic_index_buffer(IDirect3DDevice9* device, UINT count, DWORD usage, D3DPOOL pool);

// Locks the buffer and fills it with the quad pattern: quad q uses vertices
// 4q..4q+3 as the triangles (4q, 4q+1, 4q+2) and (4q, 4q+2, 4q+3). Counts
// stay below 16384 so every index fits in 16 bits.
void ib_lock(IDirect3DIndexBuffer9* buffer, std::uint16_t quad_count);
// The unlock ib_lock ends with, also when the writing throws.
void index_buffer_unlock(IDirect3DIndexBuffer9* buffer);

}  // namespace krel
