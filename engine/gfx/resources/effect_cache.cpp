/*
 * Keeps cached effects alive across a device reset by telling each one to let go of its device
 * objects and later to take them up again, so none is loaded anew. The first effect that fails
 * throws, and the entries after it are not told.
 */
#include "engine/gfx/resources/effect_cache.h"

#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/device/hresult_error.h"

namespace krel {

effect_cache::effect_cache(dx9_device* device, resource_loader<ID3DXEffect>* loader)
    : resource_cache<ID3DXEffect>(L"effect", loader, &release_com_resource<ID3DXEffect>), device_(device) {
  device_->add_listener(this);
}

effect_cache::~effect_cache() { device_->remove_listener(this); }

void effect_cache::device_lost() {
  for (auto& entry : entries_) {
    // An entry can be without an effect, so null is passed over.
    if (entry.second == nullptr) continue;
    const HRESULT hr = entry.second->OnLostDevice();
    if (FAILED(hr)) throw_hresult_error(hr, L"Effect::OnLostDevice failed");
  }
}

void effect_cache::device_reset() {
  for (auto& entry : entries_) {
    if (entry.second == nullptr) continue;
    const HRESULT hr = entry.second->OnResetDevice();
    if (FAILED(hr)) throw_hresult_error(hr, L"Effect::OnResetDevice failed");
  }
}

}  // namespace krel
