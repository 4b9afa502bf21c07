/*
 * Loads 2-D and cube textures from the data files, with a checker texture in place of what cannot
 * be loaded. Both loaders work alike: the name is resolved to a path by trying the configured
 * suffixes, the file is opened, and D3DX decodes it from memory. Each loader makes its checker on
 * first failure, shares it by reference count and drops it when the device is lost, for which it
 * is registered as a device listener from construction to destruction.
 */
#include "engine/gfx/loaders/texture_loader.h"

#include "engine/core/log/log.h"
#include "engine/core/vfs/file_openers.h"
#include "engine/core/vfs/vfs_queries.h"
#include "engine/gfx/device/device_factory.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/loaders/error_resources.h"

namespace krel {

// Splits at colons and drops empty pieces: "a::b:" gives "a" and "b", and an empty text gives no
// suffixes.
std::vector<std::wstring> split_suffixes(const std::wstring& text) {
  std::vector<std::wstring> out;
  std::size_t start = 0;
  // start may equal size() after a trailing colon; substr and find accept that position, and the
  // empty piece is dropped.
  while (start <= text.size()) {
    std::size_t colon = text.find(L':', start);
    std::wstring piece = text.substr(start, colon == std::wstring::npos ? std::wstring::npos : colon - start);
    if (!piece.empty()) out.push_back(piece);
    if (colon == std::wstring::npos) break;
    start = colon + 1;
  }
  return out;
}

std::wstring probe_texture_path(const std::wstring& folder, const std::wstring& name,
                                const std::vector<std::wstring>& suffixes) {
  const std::wstring path = folder + name;
  // A name that already ends in a listed suffix is taken as it is, without asking whether the file
  // exists. The comparison is case-sensitive.
  for (const auto& s : suffixes)
    if (name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return path;
  // The order of the list is the priority: the first suffix that names an existing file wins.
  for (const auto& s : suffixes)
    if (vfs_exists(path + s) && vfs_not_directory(path + s)) return path + s;
  // Nothing matched, so the bare path is returned and the caller finds out on opening it.
  return path;
}

namespace {

template <class Log>
void log_suffixes(const std::vector<std::wstring>& suffixes, Log) {
  for (const auto& s : suffixes) KREL_LOG(log_resource(), "  texture suffix: " << log_wide(s));
}

}  // namespace

texture_loader::texture_loader(dx9_device* device, std::wstring folder, const std::wstring& suffixes)
    : device_(device), folder_(std::move(folder)), suffixes_(split_suffixes(suffixes)) {
  log_suffixes(suffixes_, 0);
  device_->add_listener(this);
}

texture_loader::~texture_loader() {
  // Unregister before the object goes away, or the device would keep a pointer to a dead listener.
  device_->remove_listener(this);
  if (err_texture_) err_texture_->Release();
}

void texture_loader::device_lost() {
  // Gives up only the loader's own reference; textures already handed out live until their holders
  // release them. The null makes the next failure build a new one.
  if (err_texture_) err_texture_->Release();
  err_texture_ = nullptr;
}

IDirect3DTexture9* texture_loader::error_texture() {
  if (!err_texture_) err_texture_ = make_err_texture(device_->device());
  // One reference stays with the loader and one goes to the caller, so a first call leaves the
  // count at 2.
  err_texture_->AddRef();
  KREL_LOG(log_resource(), " Not found. Returning err_texture");
  return err_texture_;
}

IDirect3DTexture9* texture_loader::load(const std::wstring& name, int) {
  const std::wstring path = probe_texture_path(folder_, name, suffixes_);
  KREL_LOG(log_resource(), "Loading texture `" << log_wide(path) << "'...");
  data_blob_ptr blob = open_data_file(path);
  if (!blob || !blob->is_valid()) return error_texture();
  byte_range r = blob->range();
  IDirect3DTexture9* tex = nullptr;
  D3DXIMAGE_INFO info{};
  // Zero sizes and mip count leave the dimensions to the file and ask for a full mip chain;
  // D3DFMT_UNKNOWN takes the format from the file.
  HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device_->device(), r.first, UINT(r.second - r.first), 0, 0, 0, 0,
                                                   D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                   &info, nullptr, &tex);
  // A file that opens but cannot be decoded ends like a missing one, including the "Not found" log
  // line.
  if (FAILED(hr) || !tex) return error_texture();
  KREL_LOG(log_resource(), " Loaded. " << info.Width << " x " << info.Height << " x " << info.Depth << " @ "
                                        << log_wide(d3d_format_name(info.Format)) << "(" << info.ImageFileFormat << ")");
  return tex;
}

cube_texture_loader::cube_texture_loader(dx9_device* device, std::wstring folder, const std::wstring& suffixes)
    : device_(device), folder_(std::move(folder)), suffixes_(split_suffixes(suffixes)) {
  log_suffixes(suffixes_, 0);
  device_->add_listener(this);
}

cube_texture_loader::~cube_texture_loader() {
  device_->remove_listener(this);
  if (err_texture_) err_texture_->Release();
}

void cube_texture_loader::device_lost() {
  if (err_texture_) err_texture_->Release();
  err_texture_ = nullptr;
}

IDirect3DCubeTexture9* cube_texture_loader::error_texture() {
  // As for 2-D textures, but with the checker on all six faces; it throws if Direct3D cannot
  // create it, so load does not return null.
  if (!err_texture_) err_texture_ = make_error_cube_texture(device_->device());
  err_texture_->AddRef();
  KREL_LOG(log_resource(), " Not found. Returning err_texture");
  return err_texture_;
}

IDirect3DCubeTexture9* cube_texture_loader::load(const std::wstring& name, int) {
  const std::wstring path = probe_texture_path(folder_, name, suffixes_);
  KREL_LOG(log_resource(), "Loading cube texture `" << log_wide(path) << "'...");
  data_blob_ptr blob = open_data_file(path);
  if (!blob || !blob->is_valid()) return error_texture();
  byte_range r = blob->range();
  IDirect3DCubeTexture9* tex = nullptr;
  D3DXIMAGE_INFO info{};
  // A cube has a single edge length, hence one size argument fewer than in the 2-D call.
  HRESULT hr = D3DXCreateCubeTextureFromFileInMemoryEx(device_->device(), r.first, UINT(r.second - r.first), 0, 0, 0,
                                                       D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                       &info, nullptr, &tex);
  if (FAILED(hr) || !tex) return error_texture();
  KREL_LOG(log_resource(), " Loaded. " << info.Width << " x " << info.Height << " x " << info.Depth << " / "
                                        << info.MipLevels << " mips @ " << DWORD(info.Format) << "("
                                        << info.ImageFileFormat << ")");
  return tex;
}

}  // namespace krel
