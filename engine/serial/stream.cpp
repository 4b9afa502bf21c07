/*
 * Puts sources and sinks behind streams that turn their exceptions into lasting flags. After a
 * failure an input stream throws on the next read, while an output stream ignores further writes.
 */
#include "engine/serial/stream.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "engine/serial/errors.h"

namespace trevlani {

std::size_t input_stream::read(void* bytes, std::size_t count) {
  if (fail_ || !source_) throw error(error::k_stream_failed);
  std::size_t got = 0;
  try {
    got = source_->read(bytes, count);
  } catch (const std::exception&) {
    // The end flag stays unset here, so callers can tell a failure from the end of the data.
    fail_ = 1;
    return 0;
  }
  // Reading exactly the last byte does not set the flag; the next read that asks for more does.
  if (got < count) end_ = 1;
  return got;
}

std::uint64_t input_stream::remaining() const {
  if (!source_) return 0;
  return source_->remaining();
}

std::size_t output_stream::write(const void* bytes, std::size_t count) {
  if (fail_ || !sink_) return 0;
  std::size_t put = 0;
  try {
    put = sink_->write(bytes, count);
  } catch (...) {
    fail_ = 1;
    return 0;
  }
  if (put < count) fail_ = 1;
  return put;
}

std::size_t span_source::read(void* bytes, std::size_t count) {
  // position_ never passes size_, so the subtraction cannot wrap.
  std::size_t n = std::min(count, size_ - position_);
  if (n > 0) {
    std::memcpy(bytes, begin_ + position_, n);
    position_ += n;
  }
  return n;
}

std::size_t vector_source::read(void* bytes, std::size_t count) {
  std::size_t n = std::min(count, bytes_.size() - position_);
  if (n > 0) {
    std::memcpy(bytes, bytes_.data() + position_, n);
    position_ += n;
  }
  return n;
}

std::size_t vector_sink::write(const void* bytes, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  out_.insert(out_.end(), p, p + count);
  return count;
}

}  // namespace trevlani
