#pragma once
// Surfaces: levels of textures (sharing their texture's reference count) and
// stand-alone ones (render targets, depth-stencil buffers, off-screen plain
// surfaces, the back buffer).
#include <memory>
#include <vector>

#include "formats.h"
#include "gl/gl_objects.h"
#include "resource_object.h"

namespace port::d3d9 {

class texture_base;

class surface_impl : public IDirect3DSurface9 {
 public:
  virtual ~surface_impl() = default;
  virtual void bind() = 0;
  virtual void unbind() = 0;
  // What GL can draw into or read; image.tex and image.rb both null for
  // surfaces that live in system memory only.
  virtual gl::image_ref image() const = 0;
  virtual UINT width() const = 0;
  virtual UINT height() const = 0;
  virtual D3DFORMAT format() const = 0;
  virtual D3DPOOL surface_pool() const = 0;
  virtual DWORD surface_usage() const = 0;
  virtual device_impl* owner_device() const = 0;
  // System-memory contents (off-screen plain surfaces, levels of textures
  // with a CPU copy); null otherwise.
  virtual std::vector<unsigned char>* cpu() = 0;
  // Called after the GL image changed behind the surface's back (render
  // target data, StretchRect), so a CPU copy is refreshed.
  virtual void gl_changed() {}
  // After the CPU copy changed (UpdateSurface into a managed level).
  virtual void cpu_changed(const RECT&) {}
  // Bound as the render target, and left again: a lockable target sets a
  // fence behind its drawing when it is left, for its next lock.
  virtual void target_entered() {}
  virtual void target_left() {}
  bool is_depth() const;
  void fill_desc(D3DSURFACE_DESC* desc);
};

class level_surface final : public surface_impl {
 public:
  level_surface(texture_base* owner, UINT face, UINT level) : owner_(owner), face_(face), level_(level) {}
  HRESULT QueryInterface(REFIID riid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetDevice(IDirect3DDevice9** out) override;
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetContainer(REFIID riid, void** container) override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  void bind() override;
  void unbind() override;
  gl::image_ref image() const override;
  UINT width() const override;
  UINT height() const override;
  D3DFORMAT format() const override;
  D3DPOOL surface_pool() const override;
  DWORD surface_usage() const override;
  device_impl* owner_device() const override;
  std::vector<unsigned char>* cpu() override;
  void gl_changed() override;
  void cpu_changed(const RECT& rect) override;
  texture_base* texture() const { return owner_; }

 private:
  texture_base* owner_;
  UINT face_, level_;
};

enum class surface_kind { render_target, depth_stencil, offscreen };

class standalone_surface final : public surface_impl, public resource_object {
 public:
  standalone_surface(device_impl* device, surface_kind kind, UINT width, UINT height, D3DFORMAT format,
                     D3DPOOL pool, bool lockable, bool implicit, std::string description);
  HRESULT QueryInterface(REFIID riid, void** out) override;
  KREL_D3D9_REFCOUNT_METHODS
  HRESULT GetDevice(IDirect3DDevice9** out) override { return resource_object::get_device(out); }
  DWORD SetPriority(DWORD) override { return 0; }
  DWORD GetPriority() override { return 0; }
  void PreLoad() override {}
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
  HRESULT GetContainer(REFIID riid, void** container) override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
  HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect() override;

  void bind() override { resource_object::bind(); }
  void unbind() override { resource_object::unbind(); }
  gl::image_ref image() const override;
  UINT width() const override { return width_; }
  UINT height() const override { return height_; }
  D3DFORMAT format() const override { return format_->format; }
  D3DPOOL surface_pool() const override { return pool(); }
  DWORD surface_usage() const override;
  device_impl* owner_device() const override { return device(); }
  std::vector<unsigned char>* cpu() override { return cpu_.empty() ? nullptr : &cpu_; }
  surface_kind kind() const { return kind_; }
  void gl_changed() override { drawn_.drop(); }
  void target_entered() override { drawn_.drop(); }
  void target_left() override;

 private:
  surface_kind kind_;
  UINT width_, height_;
  const format_desc* format_;
  bool lockable_;
  std::vector<unsigned char> cpu_;
  std::unique_ptr<gl::texture> colour_;
  std::unique_ptr<gl::renderbuffer> depth_;
  bool locked_ = false;
  bool lock_read_only_ = false;
  RECT lock_rect_{};
  std::vector<unsigned char> scratch_;
  gl::drawn_fence drawn_;
};

// The surface object behind an interface pointer, or null for foreign ones.
surface_impl* surface_from(IDirect3DSurface9* s);

}  // namespace port::d3d9
