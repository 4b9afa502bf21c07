/*
 * Builds one loader and one cache for each kind of resource and ties their lifetimes together. A
 * cache keeps a plain pointer to its loader, so every loader is made before its cache and
 * destroyed after it. Preload entries are sent by kind letter to the matching cache, which does
 * the loading.
 */
#include "engine/gfx/resources/resource_set.h"

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/effects/effect_loader.h"
#include "engine/gfx/loaders/static_mesh_loader.h"
#include "engine/gfx/loaders/texture_loader.h"
#include "engine/gfx/skin/skin_mesh_loader.h"
#include "engine/platform/sound/sound_loaders.h"
#include "engine/platform/sound/sound_resource_loader.h"

namespace krel {
// Folders are joined to root as they stand, so a separator between them has to be part of one of
// the two strings.
resource_set::resource_set(dx9_device* device_in, sound_device* audio_in, std::wstring root_in,
                           const resource_folders& folders)
    : device(device_in), audio(audio_in), root(std::move(root_in)) {
  // Graphics first; each folder is root + the configured folder.
  effects_loader = std::make_unique<effect_loader>(device, root + folders.shader, L".fx");
  static_meshes_loader = std::make_unique<static_mesh_loader>(device, root + folders.mesh);
  textures_loader = std::make_unique<texture_loader>(device, root + folders.texture, L".tga:.png:.dds");
  cube_textures_loader = std::make_unique<cube_texture_loader>(device, root + folders.cube_texture, L".dds");
  skin_meshes_loader =
      std::make_unique<skin_mesh_loader>(device, root + folders.skin_mesh, folders.skin_mesh_options);

  // The effect and texture caches take the device because they follow its loss and reset. The mesh
  // caches below get no device and are not registered here.
  effects = std::make_unique<effect_cache>(device, effects_loader.get());
  textures = std::make_unique<texture_cache<IDirect3DTexture9>>(device, textures_loader.get());
  cube_textures = std::make_unique<texture_cache<IDirect3DCubeTexture9>>(device, cube_textures_loader.get());
  static_meshes =
      std::make_unique<mesh_cache>(L"static mesh", static_meshes_loader.get(), &release_com_resource<ID3DXMesh>);
  // The last argument is how the cache frees an entry. Skinned mesh entries and sounds have
  // functions of their own, where the other kinds are COM objects to be released.
  skin_meshes = std::make_unique<skin_mesh_cache>(L"skinned mesh", skin_meshes_loader.get(), &release_skin_mesh_entry);

  // Then sound.
  static_sounds_loader = std::make_unique<sound_resource_loader>(
      std::make_unique<static_sound_loader>(audio, root + folders.sound, L""));
  streaming_sounds_loader = std::make_unique<sound_resource_loader>(
      std::make_unique<streaming_sound_loader>(audio, root + folders.music, L".ogg"));
  // Static and streaming sounds share a cache type but not a cache, so one name used in both is
  // loaded by each from its own folder.
  static_sounds = std::make_unique<sound_cache>(L"static sound", static_sounds_loader.get(), &delete_sound);
  streaming_sounds = std::make_unique<sound_cache>(L"streaming sound", streaming_sounds_loader.get(), &delete_sound);
}

resource_set::~resource_set() {
  // Written out so that the order does not hang on how the members are declared; moving a
  // declaration cannot put a loader's end before its cache's.
  streaming_sounds.reset();
  static_sounds.reset();
  effects.reset();
  textures.reset();
  cube_textures.reset();
  static_meshes.reset();
  skin_meshes.reset();

  // No cache is left to hold a pointer to these.
  streaming_sounds_loader.reset();
  static_sounds_loader.reset();
  effects_loader.reset();
  static_meshes_loader.reset();
  cube_textures_loader.reset();
  textures_loader.reset();
  skin_meshes_loader.reset();
}

void resource_set::load_list_entry(int kind, const std::wstring& name, int flags) {
  // The handles are dropped, since the point is to fill the cache: a later get with the same name
  // and flags finds the entry. Different flags make a different entry, so a preload helps only
  // when both match.
  switch (kind) {
    case 'c':
      cube_textures->get(name, flags);
      return;
    case 'f':
      effects->get(name, flags);
      return;
    case 'k':
      skin_meshes->get(name, flags);
      return;
    case 'm':
      static_meshes->get(name, flags);
      return;
    // Only static sounds have a letter; streaming ones cannot be preloaded through a list.
    case 's':
      static_sounds->get(name, flags);
      return;
    case 't':
      textures->get(name, flags);
      return;
    // parse_resource_list lets 'p' through, so a caller walking a whole list must take those
    // entries out first.
    default:
      throw_runtime_error(L"Unknown resource-list id");
  }
}

void resource_set::load_list_entry(const resource_list& list, std::size_t index) {
  // An index past the end throws std::out_of_range.
  const resource_list_entry& e = list.at(index);
  load_list_entry(e.kind, e.name, e.flags);
}

}  // namespace krel
