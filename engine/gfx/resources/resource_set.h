#pragma once
// Everything on the GPU or in the sound device, by name: for each kind a
// loader (folder, suffixes, how to build it) and a cache (each name and
// flags loaded once, kept for the set's lifetime).
//
// What a handle leads to, per cache: effects ID3DXEffect, textures
// IDirect3DTexture9, cube textures IDirect3DCubeTexture9, static meshes
// ID3DXMesh, skinned meshes skin_mesh_entry, sounds sound.
#include <memory>
#include <string>

#include "engine/core/resources/resource_cache.h"
#include "engine/core/resources/resource_loader.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/resources/effect_cache.h"
#include "engine/gfx/resources/resource_folders.h"
#include "engine/gfx/resources/resource_list.h"
#include "engine/gfx/resources/texture_cache.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;
class sound;
class sound_device;
struct skin_mesh_entry;

using mesh_cache = resource_cache<ID3DXMesh>;
using skin_mesh_cache = resource_cache<skin_mesh_entry>;
using sound_cache = resource_cache<sound>;

using effect_handle = resource_handle<ID3DXEffect>;
using texture_handle = resource_handle<IDirect3DTexture9>;
using cube_texture_handle = resource_handle<IDirect3DCubeTexture9>;
using mesh_handle = resource_handle<ID3DXMesh>;
using skin_mesh_handle = resource_handle<skin_mesh_entry>;
using sound_handle = resource_handle<sound>;

class resource_set {
 public:
  // Neither device is owned. Every loader's folder is root + its folder.
  resource_set(dx9_device* device, sound_device* audio, std::wstring root, const resource_folders& folders);
  // Caches first (releasing every resource), then the loaders.
  ~resource_set();
  resource_set(const resource_set&) = delete;
  resource_set& operator=(const resource_set&) = delete;

  // One preload entry through the cache of its kind letter: 'c' cube
  // texture, 'f' effect, 'k' skinned mesh, 'm' static mesh, 's' static
  // sound, 't' texture. Any other kind throws "Unknown resource-list id".
  void load_list_entry(int kind, const std::wstring& name, int flags);
  // The entry at index of a preload list; particle files ('p') go to the
  // particle manager, never here.
  void load_list_entry(const resource_list& list, std::size_t index);

  dx9_device* device;
  sound_device* audio;
  std::wstring root;

  // A null loader is a kind this build cannot load: its cache refuses.
  // The application adds its macros to the effect loader.
  std::unique_ptr<effect_loader> effects_loader;
  std::unique_ptr<resource_loader<ID3DXMesh>> static_meshes_loader;
  std::unique_ptr<resource_loader<IDirect3DTexture9>> textures_loader;
  std::unique_ptr<resource_loader<IDirect3DCubeTexture9>> cube_textures_loader;
  std::unique_ptr<resource_loader<sound>> static_sounds_loader;
  std::unique_ptr<resource_loader<sound>> streaming_sounds_loader;
  std::unique_ptr<resource_loader<skin_mesh_entry>> skin_meshes_loader;

  std::unique_ptr<effect_cache> effects;
  std::unique_ptr<texture_cache<IDirect3DTexture9>> textures;
  std::unique_ptr<texture_cache<IDirect3DCubeTexture9>> cube_textures;
  std::unique_ptr<mesh_cache> static_meshes;
  std::unique_ptr<sound_cache> static_sounds;
  std::unique_ptr<sound_cache> streaming_sounds;
  std::unique_ptr<skin_mesh_cache> skin_meshes;
};

}  // namespace krel
