/*
 * Writes and reads the little-endian fields of an archive for tests. The builder appends to one
 * byte vector and returns itself, so calls chain in file order; the reader walks such bytes with a
 * position that each read advances, so fields must be read in the order they were written. Strings
 * carry a 32-bit length in front and no terminator.
 */
#pragma once
// Builds archive bytes by hand, independent of the serializer, so that a
// mistake shared by our reader and writer cannot hide.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct byte_builder {
  std::vector<std::uint8_t> b;

  byte_builder& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  byte_builder& u32(std::uint32_t v) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    return *this;
  }
  byte_builder& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
  byte_builder& f32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    return u32(u);
  }
  byte_builder& narrow(const std::string& s) {
    u32(std::uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  byte_builder& wide(const std::u16string& s) {
    // The length counts 16-bit units, not bytes, so two units take 4 + 4 bytes.
    u32(std::uint32_t(s.size()));
    for (char16_t c : s) {
      b.push_back(std::uint8_t(c));
      b.push_back(std::uint8_t(c >> 8));
    }
    return *this;
  }
  byte_builder& header() {
    const char sig[] = "trevlani";
    // Copies eight characters, leaving out the literal's terminating null.
    b.insert(b.end(), sig, sig + 8);
    u32(0).u32(0);
    return narrow("oarchive");
  }
  byte_builder& raw(const std::vector<std::uint8_t>& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
};

// Reads little-endian fields back out of bytes, independent of the serializer.
struct byte_reader {
  // Held by reference, so the vector must outlive the reader.
  const std::vector<std::uint8_t>& b;
  std::size_t pos = 0;

  bool has(std::size_t n) const { return pos + n <= b.size(); }
  // at() throws std::out_of_range past the end, so truncated input ends the read with an
  // exception.
  std::uint8_t u8() { return b.at(pos++); }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(b.at(pos++)) << (8 * i);
    return v;
  }
  std::int32_t i32() { return std::int32_t(u32()); }
  float f32() {
    std::uint32_t u = u32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  std::string narrow() {
    std::uint32_t n = u32();
    std::string s;
    for (std::uint32_t i = 0; i < n; ++i) s.push_back(char(u8()));
    return s;
  }
  std::u16string wide() {
    std::uint32_t n = u32();
    std::u16string s;
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint16_t lo = u8(), hi = u8();
      s.push_back(char16_t(lo | (hi << 8)));
    }
    return s;
  }
};
