#pragma once
// Loads each (name, flags) pair once through its loader and keeps it for
// the cache's lifetime; hands out handles to the entries. Entries are never
// removed, so handles stay valid while the cache lives.
#include <map>
#include <string>
#include <utility>

#include "engine/core/resources/loading_finished.h"
#include "engine/core/resources/resource_handle.h"
#include "engine/core/resources/resource_key.h"
#include "engine/core/resources/resource_loader.h"

namespace krel {

namespace detail {
// Shared by every kind: the hit-or-load rule's log lines and errors.
void log_late_resource_load(const std::wstring& name);
[[noreturn]] void throw_resource_load_failed(const std::wstring& name, int flags);
[[noreturn]] void throw_no_resource_loader(const std::wstring& kind, const std::wstring& name);
}  // namespace detail

// How a kind gives its resources back: COM objects drop their reference.
template <class T>
void release_com_resource(T* resource) {
  resource->Release();
}

template <class T>
class resource_cache {
 public:
  using release_function = void (*)(T*);
  using handle = resource_handle<T>;

  // kind names the resources in errors ("texture", "effect"). The loader is
  // not owned; a cache without one refuses every request.
  resource_cache(std::wstring kind, resource_loader<T>* loader, release_function release)
      : kind_(std::move(kind)), loader_(loader), release_(release) {}
  virtual ~resource_cache() {
    for (auto& entry : entries_) release(entry.second);
  }
  resource_cache(const resource_cache&) = delete;
  resource_cache& operator=(const resource_cache&) = delete;

  // The only way to obtain a resource. Throws when the loader gives nothing.
  virtual void get(resource_handle<T>& out, const std::wstring& name, int flags) {
    resource_key key{flags, name};
    auto found = entries_.find(key);
    if (found != entries_.end()) {
      out = resource_handle<T>(&*found);
      return;
    }
    if (loader_ == nullptr) detail::throw_no_resource_loader(kind_, name);
    if (loading_finished) detail::log_late_resource_load(name);
    T* resource = loader_->load(name, flags);
    if (resource == nullptr) detail::throw_resource_load_failed(name, flags);
    auto inserted = entries_.emplace(std::move(key), resource).first;
    out = resource_handle<T>(&*inserted);
  }
  resource_handle<T> get(const std::wstring& name, int flags = 0) {
    resource_handle<T> out;
    get(out, name, flags);
    return out;
  }

  const std::wstring& kind() const { return kind_; }
  bool has_loader() const { return loader_ != nullptr; }
  std::size_t size() const { return entries_.size(); }

 protected:
  void release(T*& resource) {
    if (resource != nullptr && release_ != nullptr) release_(resource);
    resource = nullptr;
  }
  std::map<resource_key, T*> entries_;
  std::wstring kind_;
  resource_loader<T>* loader_;
  release_function release_;
};

}  // namespace krel

