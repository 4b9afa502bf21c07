#pragma once
// Textures and cube textures from image files through the data-file layer.
// A name without one of the suffixes is probed with each suffix in order;
// any failure gives the loader's error texture, made once and shared.
#include <string>
#include <vector>

#include "engine/core/resources/resource_loader.h"
#include "engine/gfx/device/device_listener.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;

// The path to open for a name: folder + name when the name already ends
// with a suffix, else the first folder + name + suffix the archive file
// system holds as a file, else folder + name.
std::wstring probe_texture_path(const std::wstring& folder, const std::wstring& name,
                                const std::vector<std::wstring>& suffixes);
// Suffix text split at ':' with empty pieces dropped.
std::vector<std::wstring> split_suffixes(const std::wstring& text);

class texture_loader final : public resource_loader<IDirect3DTexture9>, public device_listener {
 public:
  texture_loader(dx9_device* device, std::wstring folder, const std::wstring& suffixes);
  ~texture_loader() override;
  IDirect3DTexture9* load(const std::wstring& name, int flags) override;
  void device_lost() override;
  void device_reset() override {}
  const std::vector<std::wstring>& suffixes() const { return suffixes_; }

 private:
  IDirect3DTexture9* error_texture();
  IDirect3DTexture9* err_texture_ = nullptr;
  dx9_device* device_;
  std::wstring folder_;
  std::vector<std::wstring> suffixes_;
};

class cube_texture_loader final : public resource_loader<IDirect3DCubeTexture9>, public device_listener {
 public:
  cube_texture_loader(dx9_device* device, std::wstring folder, const std::wstring& suffixes);
  ~cube_texture_loader() override;
  IDirect3DCubeTexture9* load(const std::wstring& name, int flags) override;
  void device_lost() override;
  void device_reset() override {}

 private:
  IDirect3DCubeTexture9* error_texture();
  IDirect3DCubeTexture9* err_texture_ = nullptr;
  dx9_device* device_;
  std::wstring folder_;
  std::vector<std::wstring> suffixes_;
};

}  // namespace krel
