#pragma once
// The 28-byte archive header: 8 signature bytes, two uint32 words and the
// archive kind as a narrow string. Writers put "trevlani", 0, 0, "oarchive";
// readers take whatever is there and check nothing.
#include <array>
#include <cstdint>
#include <string>

#include "engine/serial/stream.h"

namespace trevlani {

struct archive_header {
  std::array<char, 8> signature{'t', 'r', 'e', 'v', 'l', 'a', 'n', 'i'};
  std::uint32_t word1 = 0;
  std::uint32_t word2 = 0;
  std::string kind;
};

constexpr std::size_t k_header_size = 28;

void write_header(output_stream& out, const archive_header& header);
void read_header(input_stream& in, archive_header& header);

// Writes its header at construction.
class oarchive {
 public:
  explicit oarchive(output_stream& out);
  output_stream& stream() const { return *stream_; }
  const archive_header& header() const { return header_; }

 private:
  output_stream* stream_;
  archive_header header_;
};

// Reads its header at construction.
class iarchive {
 public:
  explicit iarchive(input_stream& in);
  input_stream& stream() const { return *stream_; }
  const archive_header& header() const { return header_; }

 private:
  input_stream* stream_;
  archive_header header_;
};

}  // namespace trevlani
