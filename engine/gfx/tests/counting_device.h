/*
 * Sits between the code under test and a real device so that a test can read how many
 * DrawIndexedPrimitive calls were made. Calls go straight to inner with their arguments and
 * results unchanged, except AddRef and Release, which answer for the wrapper alone. State and
 * resources belong to the real device and nothing is cached here, so the wrapper and inner can be
 * used side by side; only draws made through the wrapper reach the count.
 */
#pragma once
// A device that passes every call to a real one and counts the indexed
// draws made through it.
#include "port/d3d9.h"

// Resource pointers are passed on as they come, in both directions. The wrapper hands out no
// wrapped resources, so a texture or surface made through it can be used directly with inner, and
// the other way round.
class counting_device : public IDirect3DDevice9 {
 public:
  // Keeps the pointer without adding a reference, so the real device must outlive the calls made
  // through the wrapper.
  explicit counting_device(IDirect3DDevice9* inner) : inner(inner) {}
  IDirect3DDevice9* inner;
  // Nothing in the class sets this back to zero. To measure one stretch of drawing, a test can set
  // it to 0 first or subtract an earlier reading.
  int indexed_draws = 0;

  // The answer comes from the real device, so an interface obtained here is the real one: its
  // references count there, and draws made through it are not counted.
  HRESULT QueryInterface(REFIID id, void** object) override { return inner->QueryInterface(id, object); }
  // A constant, with nothing counted on either object. Paired AddRef and Release calls by users
  // leave the real device's reference count alone.
  ULONG AddRef() override { return 1; }
  // Never deletes the wrapper or releases inner; both lifetimes stay with whoever created them, so
  // the wrapper can be a plain local object. The 1 does not tell how many users are left.
  ULONG Release() override { return 1; }
  // Reports the real device's state, so a lost device looks lost through the wrapper too.
  HRESULT TestCooperativeLevel() override { return inner->TestCooperativeLevel(); }
  UINT GetAvailableTextureMem() override { return inner->GetAvailableTextureMem(); }
  HRESULT EvictManagedResources() override { return inner->EvictManagedResources(); }
  // Hands out the real Direct3D object; a device created from it is not wrapped and its draws are
  // not counted.
  HRESULT GetDirect3D(IDirect3D9** direct3d) override { return inner->GetDirect3D(direct3d); }
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override { return inner->GetDeviceCaps(caps); }
  HRESULT GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) override { return inner->GetDisplayMode(swap_chain, mode); }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override { return inner->GetCreationParameters(parameters); }
  // The usual rule of Direct3D 9 holds across both pointers: default-pool resources must be
  // released before a Reset, whether they were made through the wrapper or through inner. The
  // count survives the reset.
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override { return inner->Reset(parameters); }
  // Does not start a new count: indexed_draws runs on across frames. If it reads 12 after one
  // frame and 30 after the next, the second frame made 18 indexed draws.
  HRESULT Present(const RECT* source, const RECT* dest, HWND dest_window, const void* dirty_region) override { return inner->Present(source, dest, dest_window, dirty_region); }
  // The surface comes with a reference the caller must release. That Release goes to the surface
  // itself, not to the constant one above.
  HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override { return inner->GetBackBuffer(swap_chain, index, type, surface); }
  HRESULT GetRasterStatus(UINT swap_chain, D3DRASTER_STATUS* status) override { return inner->GetRasterStatus(swap_chain, status); }
  // The texture belongs to the real device, so its GetDevice returns inner rather than the
  // wrapper. Code that finds its device that way draws past the counter. The same holds for the
  // other resources created below.
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override { return inner->CreateTexture(width, height, levels, usage, format, pool, texture, shared); }
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture, HANDLE* shared) override { return inner->CreateCubeTexture(edge, levels, usage, format, pool, texture, shared); }
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* shared) override { return inner->CreateVertexBuffer(length, usage, fvf, pool, buffer, shared); }
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer, HANDLE* shared) override { return inner->CreateIndexBuffer(length, usage, format, pool, buffer, shared); }
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override { return inner->CreateRenderTarget(width, height, format, samples, quality, lockable, surface, shared); }
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality, BOOL discard, IDirect3DSurface9** surface, HANDLE* shared) override { return inner->CreateDepthStencilSurface(width, height, format, samples, quality, discard, surface, shared); }
  HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest, const POINT* dest_point) override { return inner->UpdateSurface(source, source_rect, dest, dest_point); }
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override { return inner->UpdateTexture(source, dest); }
  HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) override { return inner->GetRenderTargetData(render_target, dest); }
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest, const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) override { return inner->StretchRect(source, source_rect, dest, dest_rect, filter); }
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override { return inner->ColorFill(surface, rect, color); }
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, HANDLE* shared) override { return inner->CreateOffscreenPlainSurface(width, height, format, pool, surface, shared); }
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override { return inner->SetRenderTarget(index, surface); }
  // Adds a reference to the real surface, which the caller releases, as gpu_sync does through its
  // com_holder.
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override { return inner->GetRenderTarget(index, surface); }
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override { return inner->SetDepthStencilSurface(surface); }
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override { return inner->GetDepthStencilSurface(surface); }
  // The wrapper keeps no scene state of its own; pairing BeginScene with EndScene is judged by the
  // real device.
  HRESULT BeginScene() override { return inner->BeginScene(); }
  HRESULT EndScene() override { return inner->EndScene(); }
  // Not an indexed draw, so clearing leaves the count alone.
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override { return inner->Clear(count, rects, flags, color, z, stencil); }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override { return inner->SetTransform(state, matrix); }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override { return inner->GetTransform(state, matrix); }
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override { return inner->MultiplyTransform(state, matrix); }
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override { return inner->SetViewport(viewport); }
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override { return inner->GetViewport(viewport); }
  HRESULT SetMaterial(const D3DMATERIAL9* material) override { return inner->SetMaterial(material); }
  HRESULT GetMaterial(D3DMATERIAL9* material) override { return inner->GetMaterial(material); }
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override { return inner->SetLight(index, light); }
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override { return inner->GetLight(index, light); }
  HRESULT LightEnable(DWORD index, BOOL enable) override { return inner->LightEnable(index, enable); }
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override { return inner->GetLightEnable(index, enable); }
  HRESULT SetClipPlane(DWORD index, const float* plane) override { return inner->SetClipPlane(index, plane); }
  HRESULT GetClipPlane(DWORD index, float* plane) override { return inner->GetClipPlane(index, plane); }
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override { return inner->SetRenderState(state, value); }
  // Read from the real device, so a value set directly on inner is seen here as well.
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override { return inner->GetRenderState(state, value); }
  // The block is tied to the real device and its Apply works there without passing through the
  // wrapper. The count loses nothing by that, since state blocks hold state and not draws.
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override { return inner->CreateStateBlock(type, block); }
  // Recording takes place in the real device. Setters called through the wrapper before
  // EndStateBlock arrive there in the same order and are recorded as usual.
  HRESULT BeginStateBlock() override { return inner->BeginStateBlock(); }
  HRESULT EndStateBlock(IDirect3DStateBlock9** block) override { return inner->EndStateBlock(block); }
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override { return inner->GetTexture(stage, texture); }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override { return inner->SetTexture(stage, texture); }
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override { return inner->GetTextureStageState(stage, type, value); }
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override { return inner->SetTextureStageState(stage, type, value); }
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override { return inner->GetSamplerState(sampler, type, value); }
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override { return inner->SetSamplerState(sampler, type, value); }
  HRESULT ValidateDevice(DWORD* passes) override { return inner->ValidateDevice(passes); }
  HRESULT SetScissorRect(const RECT* rect) override { return inner->SetScissorRect(rect); }
  HRESULT GetScissorRect(RECT* rect) override { return inner->GetScissorRect(rect); }
  HRESULT SetSoftwareVertexProcessing(BOOL software) override { return inner->SetSoftwareVertexProcessing(software); }
  // Returns the mode itself as a BOOL, not an HRESULT, so it must not be tested with FAILED.
  BOOL GetSoftwareVertexProcessing() override { return inner->GetSoftwareVertexProcessing(); }
  // Left out of the count because it draws vertices in stream order without an index buffer.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) override { return inner->DrawPrimitive(type, start_vertex, primitive_count); }
  // Adds one for each call, not for each primitive: two calls with 100 and 2 triangles make 2. The
  // count goes up before the call is passed on, so a draw the device refuses is counted too.
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT min_vertex, UINT vertex_count, UINT start_index, UINT primitive_count) override { ++indexed_draws; return inner->DrawIndexedPrimitive(type, base_vertex, min_vertex, vertex_count, start_index, primitive_count); }
  // Not counted either; the triangle gpu_sync draws takes this form, so it would not disturb a
  // test's number.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride) override { return inner->DrawPrimitiveUP(type, primitive_count, vertices, stride); }
  // Takes its indices from memory and leaves indexed_draws unchanged: the count covers draws from
  // a bound index buffer.
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_vertex, UINT vertex_count, UINT primitive_count, const void* indices, D3DFORMAT index_format, const void* vertices, UINT stride) override { return inner->DrawIndexedPrimitiveUP(type, min_vertex, vertex_count, primitive_count, indices, index_format, vertices, stride); }
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) override { return inner->CreateVertexDeclaration(elements, declaration); }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override { return inner->SetVertexDeclaration(declaration); }
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override { return inner->GetVertexDeclaration(declaration); }
  HRESULT SetFVF(DWORD fvf) override { return inner->SetFVF(fvf); }
  HRESULT GetFVF(DWORD* fvf) override { return inner->GetFVF(fvf); }
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override { return inner->SetVertexShader(shader); }
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override { return inner->GetVertexShader(shader); }
  // vector4_count is in registers of four floats: a start of 4 and a count of 2 read 8 floats and
  // fill registers 4 and 5.
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT vector4_count) override { return inner->SetVertexShaderConstantF(start, data, vector4_count); }
  HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT vector4_count) override { return inner->GetVertexShaderConstantF(start, data, vector4_count); }
  HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT vector4_count) override { return inner->SetVertexShaderConstantI(start, data, vector4_count); }
  HRESULT GetVertexShaderConstantI(UINT start, int* data, UINT vector4_count) override { return inner->GetVertexShaderConstantI(start, data, vector4_count); }
  // Here count is in single BOOLs, one to a register, unlike the four-component float and integer
  // constants.
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override { return inner->SetVertexShaderConstantB(start, data, count); }
  HRESULT GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) override { return inner->GetVertexShaderConstantB(start, data, count); }
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override { return inner->SetStreamSource(stream, buffer, offset, stride); }
  // The returned buffer carries a new reference of its own, which the caller must release.
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override { return inner->GetStreamSource(stream, buffer, offset, stride); }
  // With stream frequencies set for instancing, one DrawIndexedPrimitive draws many copies and
  // still adds only 1 to the count.
  HRESULT SetStreamSourceFreq(UINT stream, UINT divider) override { return inner->SetStreamSourceFreq(stream, divider); }
  HRESULT GetStreamSourceFreq(UINT stream, UINT* divider) override { return inner->GetStreamSourceFreq(stream, divider); }
  // Binds the index buffer that the counted draws read from; binding alone does not change the
  // count.
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override { return inner->SetIndices(buffer); }
  HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override { return inner->GetIndices(buffer); }
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { return inner->SetPixelShader(shader); }
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override { return inner->GetPixelShader(shader); }
  // Counts registers of four floats, as the vertex shader version does.
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT vector4_count) override { return inner->SetPixelShaderConstantF(start, data, vector4_count); }
  HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT vector4_count) override { return inner->GetPixelShaderConstantF(start, data, vector4_count); }
  HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT vector4_count) override { return inner->SetPixelShaderConstantI(start, data, vector4_count); }
  HRESULT GetPixelShaderConstantI(UINT start, int* data, UINT vector4_count) override { return inner->GetPixelShaderConstantI(start, data, vector4_count); }
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override { return inner->SetPixelShaderConstantB(start, data, count); }
  HRESULT GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) override { return inner->GetPixelShaderConstantB(start, data, count); }
  // A null query pointer asks only whether the type is supported, and it is passed on as it is.
  // Queries measure the real device's work, which includes draws made directly on inner.
  HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override { return inner->CreateQuery(type, query); }
};
