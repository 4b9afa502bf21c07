#pragma once
// An in-place array with a count, for the per-frame lists of the arena step.
// It never grows: an append past its bound is refused, and the level loader
// refuses levels whose bricks could not all fit.
#include <array>
#include <cstddef>

namespace krel::play {

inline constexpr std::size_t fixed_vector_capacity = 384;

template <class T, std::size_t N = fixed_vector_capacity>
class fixed_vector {
 public:
  // False (and nothing written) when the list is full.
  bool push_back(const T& v) {
    if (count_ == N) return false;
    items_[count_++] = v;
    return true;
  }
  void clear() {
    for (std::size_t i = 0; i < count_; ++i) items_[i] = T{};
    count_ = 0;
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  static constexpr std::size_t capacity() { return N; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  T* begin() { return items_.data(); }
  T* end() { return items_.data() + count_; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + count_; }
  // Keeps the first n entries.
  void truncate(std::size_t n) {
    while (count_ > n) items_[--count_] = T{};
  }

 private:
  std::array<T, N> items_{};
  std::size_t count_ = 0;
};

}  // namespace krel::play
