#pragma once
// Builds one kind of resource by name: knows its folder, its file suffixes
// and its error resource.
#include <string>

namespace krel {

template <class T>
class resource_loader {
 public:
  virtual ~resource_loader() = default;
  // A new reference (or a new object) owned by the caller; an error
  // resource for missing or broken content; null only when even that could
  // not be made.
  virtual T* load(const std::wstring& name, int flags) = 0;

 protected:
  resource_loader() = default;
  resource_loader(const resource_loader&) = default;
  resource_loader& operator=(const resource_loader&) = default;
};

}  // namespace krel
