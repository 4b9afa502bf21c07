#pragma once
// Ownership of COM interface pointers: one reference per holder, released
// when the holder goes.
#include <utility>

namespace krel {

// Releases the interface when there is one and clears the pointer.
template <class T>
void com_release(T*& p) {
  if (p != nullptr) {
    T* q = p;
    p = nullptr;
    q->Release();
  }
}

template <class T>
class com_holder {
 public:
  com_holder() = default;
  // Takes over one reference the caller already holds.
  explicit com_holder(T* p) : p_(p) {}
  ~com_holder() { com_release(p_); }

  com_holder(const com_holder& other) : p_(other.p_) {
    if (p_ != nullptr) p_->AddRef();
  }
  com_holder& operator=(const com_holder& other) {
    if (this != &other) {
      T* p = other.p_;
      if (p != nullptr) p->AddRef();
      com_release(p_);
      p_ = p;
    }
    return *this;
  }
  com_holder(com_holder&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  com_holder& operator=(com_holder&& other) noexcept {
    if (this != &other) {
      com_release(p_);
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  // For creation calls that write an interface pointer: the old one is
  // released first.
  T** out() {
    com_release(p_);
    return &p_;
  }
  void reset(T* p = nullptr) {
    com_release(p_);
    p_ = p;
  }
  // Gives up the reference without releasing it.
  T* detach() { return std::exchange(p_, nullptr); }

 private:
  T* p_ = nullptr;
};

}  // namespace krel
