/*
 * Converts values to and from little-endian bytes by shifting, so the host's byte order does not
 * matter. Fixed-size reads collect their bytes in a local buffer and assign only when it is full.
 * Strings read their count first, check it against what the stream has left, and only then
 * allocate and fetch the characters in one read.
 */
#include "engine/serial/primitives.h"

#include <bit>
#include <vector>

#include "engine/serial/errors.h"

namespace trevlani {

namespace {

// Reads n bytes; true only when all arrived.
bool read_exact(input_stream& in, std::uint8_t* bytes, std::size_t n) {
  return in.read(bytes, n) == n;
}

// Each byte is widened before its shift, since a high byte shifted by 24 would not fit a signed
// int. Bytes 2, 1, 0, 0 give 2 + 256 = 258.
std::uint32_t decode32(const std::uint8_t* b) {
  return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
         (std::uint32_t(b[3]) << 24);
}

void encode32(std::uint8_t* b, std::uint32_t v) {
  b[0] = std::uint8_t(v);
  b[1] = std::uint8_t(v >> 8);
  b[2] = std::uint8_t(v >> 16);
  b[3] = std::uint8_t(v >> 24);
}

}  // namespace

void check_count(const input_stream& in, std::uint64_t count, std::uint64_t min_element_size) {
  std::uint64_t left = in.remaining();
  if (left == source::k_unknown_size || min_element_size == 0) return;
  // Dividing avoids the overflow that count * min_element_size could have. With 5 bytes left and
  // 2-byte elements the limit is 2, so a count of 3 throws.
  if (count > left / min_element_size) throw error(error::k_count_exceeds_data);
}

void read_byte(input_stream& in, std::uint8_t& value) {
  std::uint8_t b = 0;
  if (read_exact(in, &b, 1)) value = b;
}

void read_bool(input_stream& in, bool& value) {
  std::uint8_t b = 0;
  if (read_exact(in, &b, 1)) value = b != 0;
}

void read_u16(input_stream& in, std::uint16_t& value) {
  std::uint8_t b[2];
  if (read_exact(in, b, 2)) value = std::uint16_t(b[0] | (b[1] << 8));
}

void read_word(input_stream& in, std::uint32_t& value) {
  std::uint8_t b[4];
  if (read_exact(in, b, 4)) value = decode32(b);
}

void read_int(input_stream& in, std::int32_t& value) {
  std::uint8_t b[4];
  if (read_exact(in, b, 4)) value = static_cast<std::int32_t>(decode32(b));
}

void read_float(input_stream& in, float& value) {
  std::uint8_t b[4];
  if (read_exact(in, b, 4)) value = std::bit_cast<float>(decode32(b));
}

void write_byte(output_stream& out, std::uint8_t value) { out.write(&value, 1); }

void write_bool(output_stream& out, bool value) { write_byte(out, value ? 1 : 0); }

void write_word(output_stream& out, std::uint32_t value) {
  std::uint8_t b[4];
  encode32(b, value);
  out.write(b, 4);
}

void write_int(output_stream& out, std::int32_t value) {
  write_word(out, static_cast<std::uint32_t>(value));
}

void write_float(output_stream& out, float value) {
  write_word(out, std::bit_cast<std::uint32_t>(value));
}

void read_string(input_stream& in, std::string& value) {
  // Past the end of the data the text that was there stays, as numbers do.
  std::uint8_t word[4];
  if (!read_exact(in, word, 4)) return;
  const std::uint32_t count = decode32(word);
  // Cleared once the count has arrived, so a stored count of 0 gives an empty string, and so does
  // a count that check_count rejects.
  value.clear();
  if (count == 0) return;
  check_count(in, count, 1);
  value.resize(count, '#');
  // One read for the whole text; what does not arrive stays '#'.
  std::size_t got = in.read(value.data(), count);
  // A source that threw delivers 0 and leaves the string empty. A merely short read keeps the
  // padding: 3 of 5 characters give "abc##".
  if (in.failed()) value.resize(got);
}

void read_wstring(input_stream& in, std::wstring& value) {
  // Past the end of the data the text that was there stays, as numbers do.
  std::uint8_t word[4];
  if (!read_exact(in, word, 4)) return;
  const std::uint32_t count = decode32(word);
  value.clear();
  if (count == 0) return;
  check_count(in, count, 2);
  // Widened to size_t before doubling, so where size_t has 64 bits a large count does not wrap.
  std::vector<std::uint8_t> bytes(std::size_t(count) * 2, 0);
  std::size_t got = in.read(bytes.data(), bytes.size());
  std::size_t units = in.failed() ? got / 2 : count;
  value.resize(units, L'\0');
  // A unit needs both of its bytes. With a count of 3 and 5 bytes delivered, two units are filled
  // and the third stays 0.
  for (std::size_t i = 0; i < units && 2 * i + 1 < got; ++i)
    value[i] = wchar_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

void write_string(output_stream& out, const std::string& value) {
  write_word(out, static_cast<std::uint32_t>(value.size()));
  if (value.empty() || out.failed()) return;
  out.write(value.data(), value.size());
}

void write_wstring(output_stream& out, const std::wstring& value) {
  write_word(out, static_cast<std::uint32_t>(value.size()));
  // Stops before building a byte buffer that a failed stream would ignore.
  if (value.empty() || out.failed()) return;
  std::vector<std::uint8_t> bytes(value.size() * 2);
  for (std::size_t i = 0; i < value.size(); ++i) {
    auto unit = static_cast<std::uint32_t>(value[i]);
    // Low byte first: 0x20AC is stored as AC, 20.
    bytes[2 * i] = std::uint8_t(unit);
    bytes[2 * i + 1] = std::uint8_t(unit >> 8);
  }
  out.write(bytes.data(), bytes.size());
}

}  // namespace trevlani
