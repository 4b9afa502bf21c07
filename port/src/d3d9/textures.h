/*
 * Splits a texture into a base that owns storage, locks and surfaces, and two final classes that
 * expose it through the 2D and cube interfaces. Each of these inherits its COM interface and
 * texture_base side by side, and texture_from leads from an interface pointer back to the base.
 * Pixel data enters through lock, goes to GL in unlock, and level_changed then refreshes generated
 * mipmaps. lock, unlock and surface check face and level themselves, while surface_object,
 * cpu_level and level_desc rely on the caller.
 */
#pragma once
// Textures and cube textures: per-level CPU copies where the pool keeps one,
// a GL texture where the texture can be drawn with, and one surface object
// per level (and face) that shares the texture's reference count.
#include <memory>
#include <vector>

#include "formats.h"
#include "gl/gl_objects.h"
#include "resource_object.h"

namespace port::d3d9 {

class level_surface;

class texture_base : public resource_object {
 public:
  texture_base(device_impl* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
               D3DPOOL pool, bool cube, std::string description);
  // Defined in the .cpp, where level_surface is complete; the unique_ptr members could not destroy
  // it from this header's forward declaration.
  ~texture_base() override;

  UINT width(UINT level) const;
  UINT height(UINT level) const;
  // The count the application sees: 1 with AUTOGENMIPMAP, even when the GL texture holds a longer
  // chain.
  UINT levels() const { return levels_; }
  UINT faces() const { return cube_ ? 6 : 1; }
  bool cube() const { return cube_; }
  DWORD usage() const { return usage_; }
  const format_desc& format() const { return *format_; }
  void level_desc(UINT level, D3DSURFACE_DESC* desc) const;
  HRESULT lock(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT unlock(UINT face, UINT level);
  HRESULT surface(UINT face, UINT level, IDirect3DSurface9** out);
  // Borrowed pointer without an added reference, unlike surface().
  level_surface* surface_object(UINT face, UINT level);
  // Null for system-memory and scratch textures, which cannot be drawn with.
  const gl::texture* gl_texture() const { return gl_.get(); }
  gl::texture* gl_texture() { return gl_.get(); }
  // Holds for the whole texture: the constructor fills every face and level or none.
  bool has_cpu_copy() const { return !cpu_.empty(); }
  // Call only when has_cpu_copy() is true; the index is not checked.
  std::vector<unsigned char>& cpu_level(UINT face, UINT level) { return cpu_[face * levels_ + level]; }
  // Rebuilds the levels below 0 after level 0 changed (AUTOGENMIPMAP).
  void level_changed(UINT level);
  // The COM classes read and write these two fields directly.
  D3DTEXTUREFILTERTYPE autogen_filter = D3DTEXF_LINEAR;
  DWORD lod = 0;

 private:
  // What unlock needs to know about the lock it closes. rect is kept as the caller gave it, before
  // rounding to blocks.
  struct open_lock {
    bool active = false;
    bool read_only = false;
    RECT rect{};
    std::vector<unsigned char> scratch;  // for levels without a CPU copy
  };
  // levels_ is also the stride of the per-level arrays, so it must not change once they are sized.
  // storage_levels_ is never smaller.
  UINT width_, height_, levels_, storage_levels_;
  DWORD usage_;
  const format_desc* format_;
  bool cube_;
  std::vector<std::vector<unsigned char>> cpu_;
  std::unique_ptr<gl::texture> gl_;
  // A slot is null until surface_object first fills it; afterwards the surface lives as long as
  // the texture.
  std::vector<std::unique_ptr<level_surface>> surfaces_;
  std::vector<open_lock> locks_;
};

// The single-face case: its level methods pass face 0 to the base.
class texture_impl final : public IDirect3DTexture9, public texture_base {
 public:
  texture_impl(device_impl* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
               D3DPOOL pool);
  KREL_D3D9_RESOURCE_METHODS(D3DRTYPE_TEXTURE)
  HRESULT QueryInterface(REFIID riid, void** out) override;
  DWORD SetLOD(DWORD l) override;
  DWORD GetLOD() override { return lod; }
  DWORD GetLevelCount() override;
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE f) override;
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return autogen_filter; }
  // Has no effect unless the texture was created with AUTOGENMIPMAP in an uncompressed format.
  void GenerateMipSubLevels() override { level_changed(0); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
  HRESULT UnlockRect(UINT level) override;
  // Accepted and ignored, since unlock uploads the written rectangle at once and no dirty region
  // is kept.
  HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }

 private:
  DWORD priority_ = 0;
};

// The six-face case: its lock and surface methods pass the caller's face through to the base.
class cube_texture_impl final : public IDirect3DCubeTexture9, public texture_base {
 public:
  cube_texture_impl(device_impl* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  KREL_D3D9_RESOURCE_METHODS(D3DRTYPE_CUBETEXTURE)
  HRESULT QueryInterface(REFIID riid, void** out) override;
  DWORD SetLOD(DWORD l) override;
  DWORD GetLOD() override { return lod; }
  DWORD GetLevelCount() override;
  HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE f) override;
  D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return autogen_filter; }
  void GenerateMipSubLevels() override { level_changed(0); }
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
  HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
  HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                   DWORD flags) override;
  HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
  // Ignored for the same reason as in the 2D class.
  HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }

 private:
  DWORD priority_ = 0;
};

// The texture object behind an interface pointer, or null for foreign ones.
texture_base* texture_from(IDirect3DBaseTexture9* t);

}  // namespace port::d3d9
