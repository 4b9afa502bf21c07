#pragma once
// A source over a whole file held in a data_blob.
#include "engine/core/data/data_blob.h"
#include "engine/serial/stream.h"

namespace trevlani {

class block_input : public source {
 public:
  // Takes the blob's byte range once, at construction.
  explicit block_input(krel::data_blob_ptr blob);
  std::size_t read(void* bytes, std::size_t count) override;
  std::uint64_t remaining() const override { return std::uint64_t(end_ - begin_) - position_; }

 private:
  krel::data_blob_ptr blob_;
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::size_t position_ = 0;
};

}  // namespace trevlani
