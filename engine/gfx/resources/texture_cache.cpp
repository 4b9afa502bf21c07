/*
 * Frees every cached texture when the device is lost and loads it again from its key, name and
 * flags, after the reset. Entries are changed in place, so the map keeps its shape.
 */
#include "engine/gfx/resources/texture_cache.h"

#include <type_traits>

#include "engine/gfx/device/dx9_device.h"

namespace krel {

template <class T>
texture_cache<T>::texture_cache(dx9_device* device, resource_loader<T>* loader)
    : resource_cache<T>(std::is_same_v<T, IDirect3DCubeTexture9> ? L"cube texture" : L"texture", loader,
                        &release_com_resource<T>),
      device_(device) {
  device_->add_listener(this);
}

template <class T>
texture_cache<T>::~texture_cache() {
  device_->remove_listener(this);
}

template <class T>
void texture_cache<T>::device_lost() {
  for (auto& entry : this->entries_) this->release(entry.second);
}

template <class T>
void texture_cache<T>::device_reset() {
  // Without a loader nothing was ever loaded, so nothing comes back.
  if (this->loader_ == nullptr) return;
  for (auto& entry : this->entries_) {
    // Frees a texture still held, in case a reset comes without a loss before it.
    this->release(entry.second);
    T* texture = this->loader_->load(entry.first.name, entry.first.flags);
    // Ends the reload at once, leaving the entries after this one as they were.
    if (texture == nullptr) detail::throw_resource_load_failed(entry.first.name, entry.first.flags);
    entry.second = texture;
  }
}

// The member definitions are visible only here, so a further texture type needs its own line.
template class texture_cache<IDirect3DTexture9>;
template class texture_cache<IDirect3DCubeTexture9>;

}  // namespace krel
