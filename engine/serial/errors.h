#pragma once
// The two exceptions of the archive readers.
#include <exception>

namespace trevlani {

// A read from a failed stream or one without a source, or a count that the
// remaining bytes cannot hold.
class error : public std::exception {
 public:
  // Codes: 0 for a failed or missing source, k_count_exceeds_data for a
  // count or string length larger than the data left behind it.
  static constexpr int k_stream_failed = 0;
  static constexpr int k_count_exceeds_data = 1;

  explicit error(int code) noexcept : code_(code) {}
  int code() const noexcept { return code_; }
  const char* what() const noexcept override { return "trevlani::error"; }

 private:
  int code_;
};

// A class-version word above what the reader understands.
class version_error : public std::exception {
 public:
  const char* what() const noexcept override { return "version_error: unsupported version"; }
};

}  // namespace trevlani
