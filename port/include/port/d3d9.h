/*
 * Gives callers a set of pure virtual interfaces and one factory function, so they work through
 * pointers and do not depend on the classes behind them. Control starts at Direct3DCreate9 and
 * passes through CreateDevice to the device, which makes textures, buffers, surfaces, state blocks
 * and queries. Resources are locked, filled and unlocked, then bound to the device, whose current
 * state each draw call uses. Most results come back through pointer parameters beside an HRESULT.
 * Lifetime follows the reference counts of IUnknown, so each pointer obtained is given back with
 * Release.
 */
#pragma once
// Direct3D 9: the object, the device and its resources as the engine calls
// them. Implemented over OpenGL 3.3 core on the main SDL window.
#include "port/win32/types.h"
#include "port/win32/unknown.h"
#include "port/d3d9types.h"
#include "port/d3d9caps.h"

constexpr UINT D3D_SDK_VERSION = 32;

// The interfaces name each other in their parameters; the resource base, for example, refers to
// the device, which is defined last. These declarations let the definitions stand in any order
// that puts a base before what derives from it.
struct IDirect3D9;
struct IDirect3DDevice9;
struct IDirect3DResource9;
struct IDirect3DBaseTexture9;
struct IDirect3DTexture9;
struct IDirect3DCubeTexture9;
struct IDirect3DSurface9;
struct IDirect3DVertexBuffer9;
struct IDirect3DIndexBuffer9;
struct IDirect3DVertexDeclaration9;
struct IDirect3DVertexShader9;
struct IDirect3DPixelShader9;
struct IDirect3DStateBlock9;
struct IDirect3DQuery9;

// Declared here and defined once elsewhere. They are the values that callers hand to
// QueryInterface or GetContainer to say which interface they want.
extern const IID IID_IDirect3D9;
extern const IID IID_IDirect3DDevice9;
extern const IID IID_IDirect3DResource9;
extern const IID IID_IDirect3DBaseTexture9;
extern const IID IID_IDirect3DTexture9;
extern const IID IID_IDirect3DCubeTexture9;
extern const IID IID_IDirect3DSurface9;
extern const IID IID_IDirect3DVertexBuffer9;
extern const IID IID_IDirect3DIndexBuffer9;
extern const IID IID_IDirect3DVertexDeclaration9;
extern const IID IID_IDirect3DVertexShader9;
extern const IID IID_IDirect3DPixelShader9;
extern const IID IID_IDirect3DStateBlock9;
extern const IID IID_IDirect3DQuery9;

struct IDirect3D9 : IUnknown {
  virtual HRESULT RegisterSoftwareDevice(void* initialize_function) = 0;
  virtual UINT GetAdapterCount() = 0;
  virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) = 0;
  // The count depends on the format, so it must be asked with the same adapter and format as
  // EnumAdapterModes. Valid mode numbers run from 0 to the count minus 1.
  virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
  virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) = 0;
  // The Check methods answer through the HRESULT alone, so a caller can try formats in order of
  // preference and take the first that succeeds before it creates a device.
  virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                  D3DFORMAT back_buffer_format, BOOL windowed) = 0;
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                                    D3DRESOURCETYPE resource_type, D3DFORMAT check_format) = 0;
  virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surface_format,
                                             BOOL windowed, D3DMULTISAMPLE_TYPE samples,
                                             DWORD* quality_levels) = 0;
  virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                         D3DFORMAT render_target_format, D3DFORMAT depth_stencil_format) = 0;
  virtual HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT source,
                                              D3DFORMAT target) = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) = 0;
  virtual HMONITOR GetAdapterMonitor(UINT adapter) = 0;
  // The parameters are not const because Direct3D 9 may write the values it settled on back into
  // them, such as a back buffer size given as 0 in windowed mode. Read the size from there after
  // the call.
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behaviour_flags,
                               D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) = 0;

 protected:
  // Protected and not virtual: a delete through the interface pointer does not compile, so callers
  // have to use Release. The other interfaces here do the same.
  ~IDirect3D9() = default;
};
using LPDIRECT3D9 = IDirect3D9*;

// Creates the Direct3D object; null when sdk_version is not D3D_SDK_VERSION
// or there is no display to render on.
IDirect3D9* Direct3DCreate9(UINT sdk_version);

// The common base of textures, surfaces and the two kinds of buffer. Declarations, shaders, state
// blocks and queries are not resources and derive from IUnknown directly.
struct IDirect3DResource9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual DWORD SetPriority(DWORD priority) = 0;
  virtual DWORD GetPriority() = 0;
  virtual void PreLoad() = 0;
  // Tells which derived interface is behind a base pointer. Check it before casting the result of
  // the device's GetTexture, which may be a flat or a cube texture.
  virtual D3DRESOURCETYPE GetType() = 0;

 protected:
  ~IDirect3DResource9() = default;
};

struct IDirect3DBaseTexture9 : IDirect3DResource9 {
  virtual DWORD SetLOD(DWORD lod) = 0;
  virtual DWORD GetLOD() = 0;
  // Level numbers run from 0, the largest, to this count minus 1. Each level halves the size down
  // to a minimum of 1, so level 3 of a texture 256 wide is 32 wide.
  virtual DWORD GetLevelCount() = 0;
  virtual HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) = 0;
  virtual D3DTEXTUREFILTERTYPE GetAutoGenFilterType() = 0;
  virtual void GenerateMipSubLevels() = 0;

 protected:
  ~IDirect3DBaseTexture9() = default;
};
using LPDIRECT3DBASETEXTURE9 = IDirect3DBaseTexture9*;

struct IDirect3DTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  // The surface is a view of that level and not a copy: drawing to it or locking it changes the
  // texture. It comes with a reference that the caller must release.
  virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
  // A null rect locks the whole level. Step from row to row by the pitch in the locked rectangle,
  // not by width times pixel size, since rows may be padded. Each lock needs an UnlockRect for the
  // same level before the texture is used for drawing.
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect(UINT level) = 0;
  virtual HRESULT AddDirtyRect(const RECT* rect) = 0;

 protected:
  ~IDirect3DTexture9() = default;
};
using LPDIRECT3DTEXTURE9 = IDirect3DTexture9*;

struct IDirect3DCubeTexture9 : IDirect3DBaseTexture9 {
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) = 0;
  // A cube texture is locked one face and one level at a time, so filling it takes faces times
  // levels locks: 6 * 9 = 54 for an edge of 256 with all its levels.
  virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                           DWORD flags) = 0;
  virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;
  virtual HRESULT AddDirtyRect(D3DCUBEMAP_FACES face, const RECT* rect) = 0;

 protected:
  ~IDirect3DCubeTexture9() = default;
};
using LPDIRECT3DCUBETEXTURE9 = IDirect3DCubeTexture9*;

struct IDirect3DSurface9 : IDirect3DResource9 {
  // The texture a level surface belongs to (riid IID_IDirect3DTexture9 or
  // IID_IDirect3DCubeTexture9), or the device for stand-alone surfaces.
  virtual HRESULT GetContainer(REFIID riid, void** container) = 0;
  virtual HRESULT GetDesc(D3DSURFACE_DESC* desc) = 0;
  virtual HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  virtual HRESULT UnlockRect() = 0;

 protected:
  ~IDirect3DSurface9() = default;
};
using LPDIRECT3DSURFACE9 = IDirect3DSurface9*;

struct IDirect3DVertexBuffer9 : IDirect3DResource9 {
  // Offset and size are in bytes, and 0 for both locks the whole buffer. The pointer is good only
  // until Unlock, so it must not be kept.
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc) = 0;

 protected:
  ~IDirect3DVertexBuffer9() = default;
};
using LPDIRECT3DVERTEXBUFFER9 = IDirect3DVertexBuffer9*;

struct IDirect3DIndexBuffer9 : IDirect3DResource9 {
  virtual HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
  // The format in the description tells whether indices are 16 or 32 bits wide, which is needed to
  // turn the size in bytes into a number of indices.
  virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc) = 0;

 protected:
  ~IDirect3DIndexBuffer9() = default;
};
using LPDIRECT3DINDEXBUFFER9 = IDirect3DIndexBuffer9*;

// Describes how vertex data is laid out for the shader. It is made from an element list by
// CreateVertexDeclaration and takes effect once it is set on the device.
struct IDirect3DVertexDeclaration9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  // With elements null, *count receives the number of elements including
  // the end marker.
  virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count) = 0;

 protected:
  ~IDirect3DVertexDeclaration9() = default;
};
using LPDIRECT3DVERTEXDECLARATION9 = IDirect3DVertexDeclaration9*;

// Shader objects. The device runs GLSL: these come from the effect code
// (port/src/d3d9/shader_interface.h), not from bytecode.
struct IDirect3DVertexShader9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;

 protected:
  ~IDirect3DVertexShader9() = default;
};
using LPDIRECT3DVERTEXSHADER9 = IDirect3DVertexShader9*;

struct IDirect3DPixelShader9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;

 protected:
  ~IDirect3DPixelShader9() = default;
};
using LPDIRECT3DPIXELSHADER9 = IDirect3DPixelShader9*;

// Holds a saved group of device states. Capture refreshes the block from the device and Apply
// writes it back to the device; both touch only the states that the block was made with.
struct IDirect3DStateBlock9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual HRESULT Capture() = 0;
  virtual HRESULT Apply() = 0;

 protected:
  ~IDirect3DStateBlock9() = default;
};
using LPDIRECT3DSTATEBLOCK9 = IDirect3DStateBlock9*;

struct IDirect3DQuery9 : IUnknown {
  virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
  virtual D3DQUERYTYPE GetType() = 0;
  virtual DWORD GetDataSize() = 0;
  // The order is Issue first, then GetData until it gives a result. Kinds of query that measure a
  // span need one Issue to begin and another to end.
  virtual HRESULT Issue(DWORD flags) = 0;
  // S_OK with the data once the GPU has passed the query, S_FALSE before.
  virtual HRESULT GetData(void* data, DWORD size, DWORD flags) = 0;

 protected:
  ~IDirect3DQuery9() = default;
};
using LPDIRECT3DQUERY9 = IDirect3DQuery9*;

// Nearly all calls depend on what was set before: targets, textures, streams, shaders and render
// states stay in force until they are changed. Code that changes a state for its own drawing must
// put it back or leave later drawing with it.
struct IDirect3DDevice9 : IUnknown {
  // Asked when Present reports a lost device. The result separates a device that must still wait
  // from one that is ready for Reset.
  virtual HRESULT TestCooperativeLevel() = 0;
  virtual UINT GetAvailableTextureMem() = 0;
  virtual HRESULT EvictManagedResources() = 0;
  virtual HRESULT GetDirect3D(IDirect3D9** direct3d) = 0;
  virtual HRESULT GetDeviceCaps(D3DCAPS9* caps) = 0;
  virtual HRESULT GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) = 0;
  virtual HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) = 0;
  // Direct3D 9 requires resources in the default pool to be released before this call and created
  // again after it, and device states return to their defaults. Code that caches states has to
  // drop its cache here.
  virtual HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) = 0;
  virtual HRESULT Present(const RECT* source, const RECT* dest, HWND dest_window, const void* dirty_region) = 0;
  virtual HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type,
                                IDirect3DSurface9** surface) = 0;
  virtual HRESULT GetRasterStatus(UINT swap_chain, D3DRASTER_STATUS* status) = 0;

  // With levels at 0, Direct3D 9 makes the full chain down to 1 by 1, so 256 by 256 gives 9
  // levels; 1 gives the top level alone. The pool decides whether the texture can be locked and
  // whether it must be released before Reset.
  virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) = 0;
  virtual HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DCubeTexture9** texture, HANDLE* shared) = 0;
  // The length is in bytes, not vertices: 100 vertices of 32 bytes need 3200. Pass 0 as fvf when
  // the layout comes from a vertex declaration.
  virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                     IDirect3DVertexBuffer9** buffer, HANDLE* shared) = 0;
  // Also in bytes: 300 indices take 600 with a 16-bit format and 1200 with a 32-bit one.
  virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                    IDirect3DIndexBuffer9** buffer, HANDLE* shared) = 0;
  virtual HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                     DWORD quality, BOOL lockable, IDirect3DSurface9** surface,
                                     HANDLE* shared) = 0;
  virtual HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                            D3DMULTISAMPLE_TYPE samples, DWORD quality, BOOL discard,
                                            IDirect3DSurface9** surface, HANDLE* shared) = 0;
  virtual HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                                const POINT* dest_point) = 0;
  virtual HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) = 0;
  // Reads rendered pixels back into a surface in system memory, which must match the target in
  // size and format. It has to wait for the drawing to finish, so it is costly within a frame.
  virtual HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) = 0;
  virtual HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                              const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) = 0;
  virtual HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) = 0;
  virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DSurface9** surface, HANDLE* shared) = 0;
  // Setting target 0 also resets the viewport to the whole surface, so a smaller viewport must be
  // set after the target and not before.
  virtual HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) = 0;
  virtual HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) = 0;
  virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) = 0;
  // Returns an added reference, as do the other getters for bound objects. The usual pattern is
  // get, set another, draw, set the old one again and then release it; without the last step the
  // surface leaks.
  virtual HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) = 0;

  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // With a count of 0 and null rects the area cleared is the current viewport, which may be
  // smaller than the target. Color, z and stencil each matter only when their flag is set.
  virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) = 0;
  virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
  virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) = 0;
  virtual HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) = 0;
  virtual HRESULT SetViewport(const D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT GetViewport(D3DVIEWPORT9* viewport) = 0;
  virtual HRESULT SetMaterial(const D3DMATERIAL9* material) = 0;
  virtual HRESULT GetMaterial(D3DMATERIAL9* material) = 0;
  virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* light) = 0;
  virtual HRESULT GetLight(DWORD index, D3DLIGHT9* light) = 0;
  virtual HRESULT LightEnable(DWORD index, BOOL enable) = 0;
  virtual HRESULT GetLightEnable(DWORD index, BOOL* enable) = 0;
  virtual HRESULT SetClipPlane(DWORD index, const float* plane) = 0;
  virtual HRESULT GetClipPlane(DWORD index, float* plane) = 0;
  // Every state travels as a DWORD. A state that holds a float needs the bits of that float, not a
  // converted number: 0.5f is passed as 0x3F000000, whereas a plain cast would give 0.
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
  virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
  virtual HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) = 0;
  // Until EndStateBlock, state calls are recorded into the block and not applied to the device.
  // The two calls must be paired, and the block belongs to the caller afterwards.
  virtual HRESULT BeginStateBlock() = 0;
  virtual HRESULT EndStateBlock(IDirect3DStateBlock9** block) = 0;
  virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
  virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
  virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) = 0;
  virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) = 0;
  virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
  // Sampler states belong to the sampler number and not to the texture, so they stay when another
  // texture is set there. Float values are passed as bits, as for render states.
  virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
  virtual HRESULT ValidateDevice(DWORD* passes) = 0;
  virtual HRESULT SetScissorRect(const RECT* rect) = 0;
  virtual HRESULT GetScissorRect(RECT* rect) = 0;
  virtual HRESULT SetSoftwareVertexProcessing(BOOL software) = 0;
  virtual BOOL GetSoftwareVertexProcessing() = 0;

  // Counts primitives, not vertices. Two triangles use 6 vertices as a list but only 4 as a strip.
  virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) = 0;
  // base_vertex is added to each index: with a base of 100, index 3 reads vertex 103. min_vertex
  // and vertex_count give the range of indices used, counted before the base is added.
  virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT min_vertex,
                                       UINT vertex_count, UINT start_index, UINT primitive_count) = 0;
  // Takes vertices straight from the caller's memory, with no buffer. In Direct3D 9 this leaves
  // stream 0 unset, so a later draw from a buffer must call SetStreamSource again.
  virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices,
                                  UINT stride) = 0;
  virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_vertex, UINT vertex_count,
                                         UINT primitive_count, const void* indices, D3DFORMAT index_format,
                                         const void* vertices, UINT stride) = 0;

  virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                          IDirect3DVertexDeclaration9** declaration) = 0;
  // The declaration and the FVF code both set the current vertex layout, so the later of
  // SetVertexDeclaration and SetFVF decides.
  virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) = 0;
  virtual HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) = 0;
  virtual HRESULT SetFVF(DWORD fvf) = 0;
  virtual HRESULT GetFVF(DWORD* fvf) = 0;
  virtual HRESULT SetVertexShader(IDirect3DVertexShader9* shader) = 0;
  virtual HRESULT GetVertexShader(IDirect3DVertexShader9** shader) = 0;
  // Counts registers of four floats. A 4 by 4 matrix at start 10 needs a count of 4, reads 16
  // floats and fills registers 10 to 13.
  virtual HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT vector4_count) = 0;
  virtual HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT vector4_count) = 0;
  virtual HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT vector4_count) = 0;
  virtual HRESULT GetVertexShaderConstantI(UINT start, int* data, UINT vector4_count) = 0;
  // Unlike the float and integer forms, this counts single values, so a count of 4 reads four
  // BOOLs and not sixteen.
  virtual HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;
  virtual HRESULT GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) = 0;
  // Offset and stride are in bytes. The stride has to match the vertex layout in use, or each
  // vertex after the first is read from the wrong place.
  virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) = 0;
  virtual HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset,
                                  UINT* stride) = 0;
  // A divider of 1 is the normal setting. Values for instanced drawing stay in force, so they must
  // be set back to 1 before ordinary draws.
  virtual HRESULT SetStreamSourceFreq(UINT stream, UINT divider) = 0;
  virtual HRESULT GetStreamSourceFreq(UINT stream, UINT* divider) = 0;
  virtual HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) = 0;
  virtual HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) = 0;
  virtual HRESULT SetPixelShader(IDirect3DPixelShader9* shader) = 0;
  virtual HRESULT GetPixelShader(IDirect3DPixelShader9** shader) = 0;
  // Pixel shader constants are a separate set from the vertex shader ones; a value that both
  // shaders need must be set twice.
  virtual HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT vector4_count) = 0;
  virtual HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT vector4_count) = 0;
  virtual HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT vector4_count) = 0;
  virtual HRESULT GetPixelShaderConstantI(UINT start, int* data, UINT vector4_count) = 0;
  virtual HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) = 0;
  virtual HRESULT GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) = 0;
  virtual HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) = 0;

 protected:
  ~IDirect3DDevice9() = default;
};
using LPDIRECT3DDEVICE9 = IDirect3DDevice9*;
