#pragma once
// A GPU fence or sample counter.
#include <cstdint>

namespace port::d3d9::gl {

class gpu_query {
 public:
  explicit gpu_query(bool samples);
  ~gpu_query();
  gpu_query(const gpu_query&) = delete;
  gpu_query& operator=(const gpu_query&) = delete;
  void fence();
  void begin_samples();
  void end_samples();
  // True once the GPU passed the fence (or counted the samples, in *result).
  bool ready(bool flush, std::uint32_t* result);

 private:
  bool samples_;
  unsigned query_ = 0;
  void* sync_ = nullptr;
};

}  // namespace port::d3d9::gl
