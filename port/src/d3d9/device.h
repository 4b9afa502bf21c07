/*
 * Puts the IDirect3DDevice9 interface on top of a GL renderer and an SDL window. A device comes
 * only from the static create, because the constructor is private and leaves the renderer and swap
 * chain pointers null. Application calls arrive through the COM interface, while the layer's own
 * objects use the inline accessors to reach the renderer, the state cache and the bookkeeping
 * containers. Those containers hold raw pointers, so whoever enrols must also withdraw. Loss is
 * tracked separately from the cached drawing state and is read through is_lost.
 */
#pragma once
// The Direct3D 9 device: the API surface. Every call records into the
// state cache (device_state); draws hand the state to the GL renderer.
#include <SDL.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "device_state.h"
#include "gl/renderer.h"

namespace port::d3d9 {

// Pointers are all that is needed here, so incomplete types are enough; code that calls into these
// classes must include their definitions.
class direct3d_impl;
class resource_object;
class standalone_surface;
class state_block_impl;

// Parallels the three answers Direct3D 9 defines for TestCooperativeLevel: usable, lost and not
// yet recoverable, and recoverable through Reset.
enum class loss_state { working, lost, not_reset };

class device_impl final : public IDirect3DDevice9 {
 public:
  // Creates the device on an SDL window (CreateDevice resolves the HWND).
  static HRESULT create(direct3d_impl* d3d, SDL_Window* window, HWND hwnd, DWORD behaviour,
                        D3DPRESENT_PARAMETERS* parameters, device_impl** out);
  ~device_impl();

  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT TestCooperativeLevel() override;
  UINT GetAvailableTextureMem() override;
  // Reports success without touching the renderer or any registered object, so a caller gets no
  // memory back from it.
  HRESULT EvictManagedResources() override { return D3D_OK; }
  HRESULT GetDirect3D(IDirect3D9** direct3d) override;
  HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
  HRESULT GetDisplayMode(UINT swap_chain, D3DDISPLAYMODE* mode) override;
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
  // The Direct3D 9 contract makes the application release its D3DPOOL_DEFAULT resources and state
  // blocks before a reset can succeed. The parameters are not const because the interface lets the
  // device write back values, such as a back buffer size passed as zero.
  HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
  HRESULT Present(const RECT* source, const RECT* dest, HWND dest_window, const void* dirty_region) override;
  // By COM rules the returned surface carries a reference that the caller must release; one still
  // held also stands in the way of a Direct3D 9 Reset.
  HRESULT GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface) override;
  HRESULT GetRasterStatus(UINT swap_chain, D3DRASTER_STATUS* status) override;

  // In Direct3D 9, zero levels asks for the full mip chain: 256 by 64 gives nine levels, halving
  // the longer side from 256 down to 1.
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                        IDirect3DTexture9** texture, HANDLE* shared) override;
  HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DCubeTexture9** texture, HANDLE* shared) override;
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             HANDLE* shared) override;
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
  HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples, DWORD quality,
                             BOOL lockable, IDirect3DSurface9** surface, HANDLE* shared) override;
  HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE samples,
                                    DWORD quality, BOOL discard, IDirect3DSurface9** surface,
                                    HANDLE* shared) override;
  HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                        const POINT* dest_point) override;
  HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest) override;
  HRESULT GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest) override;
  HRESULT StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                      const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter) override;
  HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
  HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DSurface9** surface, HANDLE* shared) override;
  // The interface does not allow a null surface at index 0, and setting that target also resets
  // the viewport to the full size of the new surface, so a custom viewport must be set afterwards.
  HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
  HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
  HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface) override;
  HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface) override;

  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  // With a count of zero and null rects, Direct3D 9 clears the whole viewport rather than nothing.
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
  // The Direct3D 9 order is the given matrix times the current one; swapping them changes the
  // result for row vectors.
  HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
  HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
  HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
  HRESULT SetMaterial(const D3DMATERIAL9* material) override;
  HRESULT GetMaterial(D3DMATERIAL9* material) override;
  HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
  HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
  HRESULT LightEnable(DWORD index, BOOL enable) override;
  HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
  HRESULT SetClipPlane(DWORD index, const float* plane) override;
  HRESULT GetClipPlane(DWORD index, float* plane) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
  HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, IDirect3DStateBlock9** block) override;
  // Between this call and EndStateBlock, Direct3D 9 has the state setters record into the block
  // instead of changing the device.
  HRESULT BeginStateBlock() override;
  HRESULT EndStateBlock(IDirect3DStateBlock9** block) override;
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
  HRESULT ValidateDevice(DWORD* passes) override;
  HRESULT SetScissorRect(const RECT* rect) override;
  HRESULT GetScissorRect(RECT* rect) override;
  HRESULT SetSoftwareVertexProcessing(BOOL software) override;
  BOOL GetSoftwareVertexProcessing() override;

  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT primitive_count) override;
  // base_vertex is signed and is added to each index: index 5 with a base of 100 fetches vertex
  // 105. start_index counts indices, not bytes, and min_vertex is relative to base_vertex.
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base_vertex, UINT min_vertex, UINT vertex_count,
                               UINT start_index, UINT primitive_count) override;
  // Takes vertices from caller memory. Direct3D 9 leaves stream 0 unset after such a draw, so
  // callers must bind it again before a buffered one.
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitive_count, const void* vertices, UINT stride) override;
  HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT min_vertex, UINT vertex_count, UINT primitive_count,
                                 const void* indices, D3DFORMAT index_format, const void* vertices,
                                 UINT stride) override;

  HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                  IDirect3DVertexDeclaration9** declaration) override;
  HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
  HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
  HRESULT SetFVF(DWORD fvf) override;
  HRESULT GetFVF(DWORD* fvf) override;
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
  // Counts are in registers, not floats: start 4 with count 2 covers registers 4 and 5 and reads
  // eight floats. Integer constants also use four values per register, boolean ones a single BOOL.
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override;
  HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override;
  HRESULT GetVertexShaderConstantI(UINT start, int* data, UINT count) override;
  HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override;
  HRESULT GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) override;
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
  HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
  HRESULT SetStreamSourceFreq(UINT stream, UINT divider) override;
  HRESULT GetStreamSourceFreq(UINT stream, UINT* divider) override;
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
  HRESULT GetIndices(IDirect3DIndexBuffer9** buffer) override;
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
  HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override;
  HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override;
  HRESULT GetPixelShaderConstantI(UINT start, int* data, UINT count) override;
  HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override;
  HRESULT GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) override;
  // Direct3D 9 lets a caller pass a null query pointer just to ask whether the type is supported.
  HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

  // Layer-internal.
  gl::renderer& renderer() { return *renderer_; }
  device_state& state() { return state_; }
  // Stores the bare pointer without taking a reference, so an object must unregister before it
  // dies. Registering twice still leaves one entry.
  void register_object(resource_object* object) { objects_.insert(object); }
  void unregister_object(resource_object* object) { objects_.erase(object); }
  // The holder's address serves only as a key and is never dereferenced here. Adding the same
  // holder twice replaces the name, so one removal clears it; adds are not counted.
  void add_reset_blocker(const void* holder, const std::string& name) { blockers_[holder] = name; }
  void remove_reset_blocker(const void* holder) { blockers_.erase(holder); }
  void force_loss();
  // True for not_reset as well as lost: a device that is ready for Reset still counts as lost
  // until loss_ returns to working.
  bool is_lost() const { return loss_ != loss_state::working; }
  // The declaration standing for an FVF code, made once per code.
  class vertex_declaration_impl* declaration_for_fvf(DWORD fvf);
  // The inline class keyword also declares shader_object in port::d3d9, not inside device_impl.
  void drop_shader(const class shader_object* shader);
  // Focus and minimise events of the device's window (from the SDL pump).
  void on_sdl_event(const SDL_Event& e);

 private:
  device_impl() = default;
  HRESULT build_swap_chain(D3DPRESENT_PARAMETERS* parameters);
  void release_swap_chain();
  void unbind_all();
  void apply_window_mode();
  HRESULT draw(const gl::draw_call& call);
  // True (and GL left alone from then on) once the window the device was
  // made on is destroyed.
  bool window_gone();

  // Starts at one, the creator's own reference, so create need not call AddRef on a new device.
  ULONG refs_ = 1;
  direct3d_impl* d3d_ = nullptr;
  SDL_Window* window_ = nullptr;
  HWND hwnd_ = nullptr;
  D3DDEVICE_CREATION_PARAMETERS creation_{};
  D3DPRESENT_PARAMETERS params_{};
  // Null until creation fills it, and renderer() dereferences it unchecked, so that accessor needs
  // a fully created device. Declared before state_, it is destroyed after it.
  std::unique_ptr<gl::renderer> renderer_;
  device_state state_;
  // This and auto_depth_ are raw pointers, so destroying the members releases neither surface;
  // that has to be done explicitly.
  standalone_surface* back_buffer_ = nullptr;
  standalone_surface* auto_depth_ = nullptr;
  bool in_scene_ = false;
  loss_state loss_ = loss_state::working;
  // The causes of loss have their own flags beside loss_, so several can hold at once and one can
  // end without erasing another.
  bool forced_loss_ = false;
  bool focus_lost_ = false;
  bool minimised_ = false;
  int watcher_ = -1;
  // Iterates in address order, not creation order. Erasing an entry invalidates its iterator, so a
  // loop whose body may lead to unregister_object must not rely on the current position
  // afterwards.
  std::set<resource_object*> objects_;
  std::map<const void*, std::string> blockers_;
  // Keyed by the whole FVF code, so codes differing in a single bit get separate declarations.
  std::map<DWORD, class vertex_declaration_impl*> fvf_declarations_;
  state_block_impl* recording_ = nullptr;
};

// The device behind an interface pointer, or null for foreign ones.
device_impl* device_from(IDirect3DDevice9* device);

// Writes one line through the layer's log hook.
void log_line(const std::string& line);

}  // namespace port::d3d9
