/*
 * Lets device code run with no graphics card or window. A test fills two queues with results,
 * which the device hands out one per TestCooperativeLevel or Reset call; a successful Reset turns
 * the steady answer back to D3D_OK and refreshes the viewport that GetViewport reports. Counters
 * and a list of reset parameters record what the code under test did. Render targets are the one
 * resource it really makes: small counted surfaces that free themselves on their last Release. The
 * remaining device calls keep no state, so a value set through one can't be read back through its
 * getter.
 */
#pragma once
// A stand-in for the Direct3D 9 device: every call succeeds and does
// nothing, except the ones the loss protocol drives, which follow a script.
#include <cstdint>
#include <deque>
#include <vector>

#include "port/d3d9.h"

// A surface whose whole-surface lock hands out 2 x 2 zero pixels.
class fake_surface final : public IDirect3DSurface9 {
 public:
  // Grants no interface, not even IUnknown. The output is cleared first, as COM asks, so a caller
  // that ignores the result holds null and not a stray pointer.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // A plain increment, not an interlocked one, so a surface has to stay on one thread.
  ULONG AddRef() override { return ++refs; }
  // The count goes into a local because the member can't be read once the object has deleted
  // itself. The class is final, so deleting through this destroys the exact type.
  ULONG Release() override {
    const ULONG left = --refs;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetContainer(REFIID, void**) override { return E_NOINTERFACE; }
  // Clearing the whole description first means the fields not set below read as zero, whatever
  // arguments the render target was created with.
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override {
    *desc = D3DSURFACE_DESC{};
    desc->Format = D3DFMT_A8R8G8B8;
    // Has to agree with LockRect: 2 x 2 pixels are the four entries of the pixel array, and a
    // larger size here would send a reader past its end.
    desc->Width = desc->Height = 2;
    return D3D_OK;
  }
  // The rectangle and the flags are ignored: a lock of part of the surface still gets the address
  // of the top left pixel.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT*, DWORD) override {
    ++locks;
    // Bytes per row: 2 pixels of 4 bytes each. Pixel (1, 1) is at 1 * 8 + 1 * 4 = 12 bytes, which
    // is the last array entry.
    locked->Pitch = 8;
    // Points into the surface itself, so the address is good only until the last Release, and
    // whatever is written through it is still there at the next lock.
    locked->pBits = pixels;
    return D3D_OK;
  }
  // Leaves the lock counter alone, which therefore counts locks made, not locks still open.
  HRESULT UnlockRect() override { return D3D_OK; }

  // Starts at one: whoever receives the new surface owns that reference and gives it back with
  // Release.
  ULONG refs = 1;
  int locks = 0;
  std::uint32_t pixels[4] = {};
};

// Drives the lost-device protocol from a script. A test sets the public queues and levels, runs
// the code under test, then reads the counters. No call reaches a driver, so a failure happens
// only where the script asks for one.
class fake_device final : public IDirect3DDevice9 {
 public:
  // Results of the next TestCooperativeLevel calls, in order; once used up
  // every call reports `steady_level`.
  std::deque<HRESULT> levels;
  // Set it to a failure such as D3DERR_DEVICENOTRESET to keep the device unusable for any number
  // of polls; a successful Reset puts it back to D3D_OK.
  HRESULT steady_level = D3D_OK;
  // Results of the next Reset calls; once used up Reset succeeds.
  std::deque<HRESULT> resets;
  // Back-buffer size Reset writes into the present parameters when they
  // ask for 0 x 0 (the client area).
  UINT client_width = 640;
  // Width and height are filled in separately, each only when the matching present parameter is
  // zero.
  UINT client_height = 480;

  // Counts scripted and steady answers alike, so a test can check how often the device was polled.
  int test_calls = 0;
  int render_targets_made = 0;
  // Copies of the parameters as the caller passed them, one per Reset, failed ones included.
  std::vector<D3DPRESENT_PARAMETERS> reset_calls;
  // The starting size differs from the 640 x 480 client area, so after a reset to 0 x 0 a test can
  // tell a refreshed viewport from a stale one.
  D3DVIEWPORT9 current_viewport{0, 0, 800, 600, 0.0f, 1.0f};

  // With DEVICELOST and DEVICENOTRESET queued and a steady level of D3D_OK, three calls return
  // lost, not reset, then OK. The queue has priority over the steady level.
  HRESULT TestCooperativeLevel() override {
    ++test_calls;
    if (levels.empty()) return steady_level;
    const HRESULT r = levels.front();
    levels.pop_front();
    return r;
  }
  // A failed Reset changes nothing but the record and the queue: the parameters, the viewport and
  // the steady level stay as they were, so the caller can try again with the same request.
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override {
    // Recorded before the sizes are filled in below; otherwise a request for 0 x 0 would show up
    // in the list as 640 x 480.
    reset_calls.push_back(*parameters);
    HRESULT r = D3D_OK;
    if (!resets.empty()) {
      r = resets.front();
      resets.pop_front();
    }
    // Compares with D3D_OK itself, so a scripted success code of another value is returned but has
    // none of the effects below.
    if (r == D3D_OK) {
      // Written back into the caller's structure, as Direct3D does. A request for 1024 x 0 ends as
      // 1024 x 480.
      if (parameters->BackBufferWidth == 0) parameters->BackBufferWidth = client_width;
      if (parameters->BackBufferHeight == 0) parameters->BackBufferHeight = client_height;
      // Direct3D sets the viewport to the whole back buffer on a reset. It has to come after the
      // sizes are filled in, or a 0 x 0 request would give an empty viewport.
      current_viewport = {0, 0, parameters->BackBufferWidth, parameters->BackBufferHeight, 0.0f, 1.0f};
      // Recovery lasts from here on, but results still waiting in the level queue are handed out
      // first.
      steady_level = D3D_OK;
    }
    return r;
  }
  // Reports the starting viewport until a Reset succeeds; SetViewport has no influence on it.
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override {
    *viewport = current_viewport;
    return D3D_OK;
  }

  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The device isn't counted: AddRef and Release both answer 1 and nothing is ever deleted. The
  // test owns the object, which can therefore live on the stack, and unbalanced references to it
  // don't show here.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  UINT GetAvailableTextureMem() override { return 0; }
  HRESULT EvictManagedResources() override { return D3D_OK; }
  HRESULT GetDirect3D(IDirect3D9** direct3d) override { return D3D_OK; }
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override { return D3D_OK; }
  HRESULT GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) override { return D3D_OK; }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override { return D3D_OK; }
  HRESULT Present(const RECT* source, const RECT* dest, HWND dest_window, const void* dirty_region) override { return D3D_OK; }
  HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override { return D3D_OK; }
  HRESULT GetRasterStatus(UINT swap_chain, D3DRASTER_STATUS* status) override { return D3D_OK; }
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared) override { return D3D_OK; }
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DCubeTexture9** texture, HANDLE* shared) override { return D3D_OK; }
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer, HANDLE* shared) override { return D3D_OK; }
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer, HANDLE* shared) override { return D3D_OK; }
  // Size, format and the other arguments are ignored; each call gives a new 2 x 2 surface with one
  // reference, which the caller must release.
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality, BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override {
    ++render_targets_made;
    *surface = new fake_surface;
    return D3D_OK;
  }
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality, BOOL discard, IDirect3DSurface9** surface, HANDLE* shared) override { return D3D_OK; }
  HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest, const POINT* dest_point) override { return D3D_OK; }
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override { return D3D_OK; }
  HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) override { return D3D_OK; }
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest, const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) override { return D3D_OK; }
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override { return D3D_OK; }
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, IDirect3DSurface9** surface, HANDLE* shared) override { return D3D_OK; }
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override { return D3D_OK; }
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override { return D3D_OK; }
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override { return D3D_OK; }
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override { return D3D_OK; }
  HRESULT BeginScene() override { return D3D_OK; }
  HRESULT EndScene() override { return D3D_OK; }
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override { return D3D_OK; }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override { return D3D_OK; }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override { return D3D_OK; }
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override { return D3D_OK; }
  // Accepted but not stored, so a test that needs another viewport assigns the member directly or
  // goes through Reset.
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override { return D3D_OK; }
  HRESULT SetMaterial(const D3DMATERIAL9* material) override { return D3D_OK; }
  HRESULT GetMaterial(D3DMATERIAL9* material) override { return D3D_OK; }
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override { return D3D_OK; }
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override { return D3D_OK; }
  HRESULT LightEnable(DWORD index, BOOL enable) override { return D3D_OK; }
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override { return D3D_OK; }
  HRESULT SetClipPlane(DWORD index, const float* plane) override { return D3D_OK; }
  HRESULT GetClipPlane(DWORD index, float* plane) override { return D3D_OK; }
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override { return D3D_OK; }
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override { return D3D_OK; }
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override { return D3D_OK; }
  HRESULT BeginStateBlock() override { return D3D_OK; }
  HRESULT EndStateBlock(IDirect3DStateBlock9** block) override { return D3D_OK; }
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override { return D3D_OK; }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override { return D3D_OK; }
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override { return D3D_OK; }
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override { return D3D_OK; }
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override { return D3D_OK; }
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override { return D3D_OK; }
  HRESULT ValidateDevice(DWORD* passes) override { return D3D_OK; }
  HRESULT SetScissorRect(const RECT* rect) override { return D3D_OK; }
  HRESULT GetScissorRect(RECT* rect) override { return D3D_OK; }
  HRESULT SetSoftwareVertexProcessing(BOOL software) override { return D3D_OK; }
  // Matches a device without software vertex processing, and stays FALSE even after the setter was
  // called with TRUE.
  BOOL GetSoftwareVertexProcessing() override { return FALSE; }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) override { return D3D_OK; }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT min_vertex, UINT vertex_count, UINT start_index, UINT primitive_count) override { return D3D_OK; }
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride) override { return D3D_OK; }
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_vertex, UINT vertex_count, UINT primitive_count, const void* indices, D3DFORMAT index_format, const void* vertices, UINT stride) override { return D3D_OK; }
  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, IDirect3DVertexDeclaration9** declaration) override { return D3D_OK; }
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override { return D3D_OK; }
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override { return D3D_OK; }
  HRESULT SetFVF(DWORD fvf) override { return D3D_OK; }
  HRESULT GetFVF(DWORD* fvf) override { return D3D_OK; }
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override { return D3D_OK; }
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override { return D3D_OK; }
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT vector4_count) override { return D3D_OK; }
  HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT vector4_count) override { return D3D_OK; }
  HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT vector4_count) override { return D3D_OK; }
  HRESULT GetVertexShaderConstantI(UINT start, int* data, UINT vector4_count) override { return D3D_OK; }
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override { return D3D_OK; }
  HRESULT GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) override { return D3D_OK; }
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override { return D3D_OK; }
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override { return D3D_OK; }
  HRESULT SetStreamSourceFreq(UINT stream, UINT divider) override { return D3D_OK; }
  HRESULT GetStreamSourceFreq(UINT stream, UINT* divider) override { return D3D_OK; }
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override { return D3D_OK; }
  HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override { return D3D_OK; }
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { return D3D_OK; }
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override { return D3D_OK; }
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT vector4_count) override { return D3D_OK; }
  HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT vector4_count) override { return D3D_OK; }
  HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT vector4_count) override { return D3D_OK; }
  HRESULT GetPixelShaderConstantI(UINT start, int* data, UINT vector4_count) override { return D3D_OK; }
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override { return D3D_OK; }
  HRESULT GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) override { return D3D_OK; }
  HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override { return D3D_OK; }
};
