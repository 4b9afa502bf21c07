#pragma once
// Writes a minidump's pieces at known offsets with plain system calls
// (async-signal-safe: no allocation, no locks, no stdio).
#include <cstddef>
#include <cstdint>

namespace port::dbghelp {

class dump_file {
 public:
  explicit dump_file(int fd);

  bool ok() const { return ok_; }
  // Offset of the next appended byte, relative to the start of the dump.
  std::uint32_t end() const { return end_; }

  // Appends after padding to a 4-byte boundary; returns the piece's offset.
  std::uint32_t append(const void* data, std::size_t size);
  // Reserves zeroed room at the end.
  std::uint32_t reserve(std::size_t size);
  void write_at(std::uint32_t rva, const void* data, std::size_t size);
  // Copies process memory; unreadable bytes become zeros instead of a fault.
  std::uint32_t append_memory(std::uintptr_t address, std::size_t size);
  // A MINIDUMP_STRING from UTF-8 text.
  std::uint32_t append_string(const char* utf8, std::size_t size);

 private:
  void align();
  void put(std::uint64_t offset, const void* data, std::size_t size);
  void put_zeros(std::uint64_t offset, std::size_t size);

  int fd_;
  std::int64_t base_;
  std::uint32_t end_ = 0;
  bool ok_ = true;
};

// UTF-8 to UTF-16 one unit at a time, without allocation.
class utf8_units {
 public:
  utf8_units(const char* text, std::size_t size) : p_(text), end_(text + size) {}
  // False at the end of the text.
  bool next(std::uint16_t& unit);

 private:
  const char* p_;
  const char* end_;
  std::uint16_t low_ = 0;  // pending low surrogate
};

}  // namespace port::dbghelp
