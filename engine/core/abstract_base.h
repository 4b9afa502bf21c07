#pragma once
// The root of the small one-operation interfaces (render items, resource
// loaders, input adapters, GUI hit areas): only a virtual destructor, so an
// owner can delete any of them through the base.
namespace krel {

class abstract_base {
 public:
  virtual ~abstract_base();

 protected:
  abstract_base() = default;
  abstract_base(const abstract_base&) = default;
  abstract_base& operator=(const abstract_base&) = default;
};

}  // namespace krel
