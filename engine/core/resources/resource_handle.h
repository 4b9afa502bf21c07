#pragma once
// A handle to one cache entry: the key and the resource pointer. Entries
// live as long as their cache, but the pointer in an entry may be replaced
// (textures are reloaded across a device reset), so holders keep the handle
// and read the resource through it at every use.
#include <utility>

#include "engine/core/resources/resource_key.h"

namespace krel {

template <class T>
using resource_entry = std::pair<const resource_key, T*>;

template <class T>
class resource_handle {
 public:
  resource_handle() = default;
  explicit resource_handle(resource_entry<T>* entry) : entry_(entry) {}

  // The current resource; null for an empty handle, and for a texture
  // between a device loss and the following reset.
  T* get() const { return entry_ != nullptr ? entry_->second : nullptr; }
  T* operator->() const { return get(); }
  // Only for a handle that leads to an entry.
  const resource_key& key() const { return entry_->first; }
  // True when the handle leads to an entry.
  bool valid() const { return entry_ != nullptr; }
  explicit operator bool() const { return entry_ != nullptr; }

  friend bool operator==(const resource_handle& a, const resource_handle& b) { return a.entry_ == b.entry_; }

 private:
  resource_entry<T>* entry_ = nullptr;
};

}  // namespace krel
