#pragma once
// Byte streams over a source or a sink. Reading past the end never throws:
// it returns short counts and sets the end flag. Writing never throws: a
// sink that fails sets the fail flag and every later write does nothing.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace trevlani {

// Where an input stream's bytes come from.
class source {
 public:
  static constexpr std::uint64_t k_unknown_size = std::numeric_limits<std::uint64_t>::max();

  virtual ~source() = default;
  // Delivers up to count bytes; may throw a std::exception.
  virtual std::size_t read(void* bytes, std::size_t count) = 0;
  // Bytes left to deliver, or k_unknown_size. Lets readers reject counts the
  // data cannot hold before allocating for them.
  virtual std::uint64_t remaining() const { return k_unknown_size; }
};

// Where an output stream's bytes go.
class sink {
 public:
  virtual ~sink() = default;
  // Accepts up to count bytes and returns how many; may throw.
  virtual std::size_t write(const void* bytes, std::size_t count) = 0;
};

class input_stream {
 public:
  explicit input_stream(std::unique_ptr<source> src) : source_(std::move(src)) {}
  input_stream(const input_stream&) = delete;
  input_stream& operator=(const input_stream&) = delete;

  // Throws trevlani::error(0) when the stream has failed or has no source.
  std::size_t read(void* bytes, std::size_t count);

  bool failed() const { return fail_ != 0; }
  bool at_end() const { return end_ != 0; }
  // Bytes the source has left (source::k_unknown_size when it cannot tell).
  std::uint64_t remaining() const;

 private:
  std::unique_ptr<source> source_;
  std::uint8_t fail_ = 0;
  std::uint8_t end_ = 0;
};

class output_stream {
 public:
  explicit output_stream(std::unique_ptr<sink> snk) : sink_(std::move(snk)) {}
  output_stream(const output_stream&) = delete;
  output_stream& operator=(const output_stream&) = delete;

  std::size_t write(const void* bytes, std::size_t count);

  bool failed() const { return fail_ != 0; }
  sink* get_sink() const { return sink_.get(); }

 private:
  std::unique_ptr<sink> sink_;
  std::uint8_t fail_ = 0;
};

// A source over bytes the caller keeps alive.
class span_source : public source {
 public:
  span_source(const void* begin, std::size_t size)
      : begin_(static_cast<const std::uint8_t*>(begin)), size_(size) {}
  std::size_t read(void* bytes, std::size_t count) override;
  std::uint64_t remaining() const override { return size_ - position_; }

 private:
  const std::uint8_t* begin_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// A source that owns a copy of its bytes.
class vector_source : public source {
 public:
  explicit vector_source(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(void* bytes, std::size_t count) override;
  std::uint64_t remaining() const override { return bytes_.size() - position_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

// A sink that appends to a byte vector the caller owns.
class vector_sink : public sink {
 public:
  explicit vector_sink(std::vector<std::uint8_t>& out) : out_(out) {}
  std::size_t write(const void* bytes, std::size_t count) override;

 private:
  std::vector<std::uint8_t>& out_;
};

}  // namespace trevlani
