/*
 * Places blocks in a file at offsets counted from where the descriptor stood at construction.
 * Appending pads end_ to four bytes, writes there and moves end_ on; write_at goes back to fill in
 * room reserved earlier without moving end_. The first failed seek or write clears ok_ for good,
 * after which put() does nothing, so a caller can run through all its steps and check ok() once at
 * the end. Text passes through utf8_units, which turns UTF-8 into UTF-16 one unit at a time so
 * that no buffer for the whole string is needed.
 */
#include "dbghelp/dump_file.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace port::dbghelp {

namespace {

// Straight to the kernel: a sanitizer's write() interceptor would check the
// source bytes, and raw stack memory is not meant to pass such checks.
long raw_write(int fd, const void* data, std::size_t size) { return syscall(SYS_write, fd, data, size); }

}  // namespace

// A descriptor that cannot seek, such as a pipe, fails here and leaves the object not ok from the
// start.
dump_file::dump_file(int fd) : fd_(fd), base_(lseek(fd, 0, SEEK_CUR)) {
  if (base_ < 0) ok_ = false;
}

void dump_file::put(std::uint64_t offset, const void* data, std::size_t size) {
  if (!ok_) return;
  if (lseek(fd_, static_cast<off_t>(base_ + static_cast<std::int64_t>(offset)), SEEK_SET) < 0) {
    ok_ = false;
    return;
  }
  const char* p = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    long n = raw_write(fd_, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // The kernel reports a bad source address as an error instead of a signal. If only the later
    // part of a range is unreadable, the write comes back short first and the next round starts at
    // the bad byte.
    if (n < 0 && errno == EFAULT) {
      // Unreadable memory: write zeros for one page and go on.
      std::size_t page = 4096 - ((reinterpret_cast<std::uintptr_t>(p + done)) & 4095);
      // The step ends at the next page boundary: from an address ending in 0xF10 it covers 240
      // bytes. It is cut to what is left of the request.
      if (page > size - done) page = size - done;
      put_zeros(offset + done, page);
      done += page;
      if (!ok_) return;
      if (lseek(fd_, static_cast<off_t>(base_ + static_cast<std::int64_t>(offset + done)), SEEK_SET) < 0) {
        ok_ = false;
        return;
      }
      continue;
    }
    // Zero counts as failure too, or the loop could repeat without progress.
    if (n <= 0) {
      ok_ = false;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

void dump_file::put_zeros(std::uint64_t offset, std::size_t size) {
  static const char zeros[4096] = {};
  if (lseek(fd_, static_cast<off_t>(base_ + static_cast<std::int64_t>(offset)), SEEK_SET) < 0) {
    ok_ = false;
    return;
  }
  while (size > 0 && ok_) {
    std::size_t chunk = size < sizeof zeros ? size : sizeof zeros;
    long n = raw_write(fd_, zeros, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok_ = false;
      return;
    }
    size -= static_cast<std::size_t>(n);
  }
}

void dump_file::align() {
  // Rounds up to a multiple of four: 13 becomes 16, and 16 stays as it is.
  std::uint32_t padded = (end_ + 3u) & ~3u;
  if (padded != end_) {
    put_zeros(end_, padded - end_);
    end_ = padded;
  }
}

std::uint32_t dump_file::append(const void* data, std::size_t size) {
  align();
  std::uint32_t at = end_;
  put(at, data, size);
  // Moves on even after a failed write, so later offsets stay consistent with each other.
  end_ += static_cast<std::uint32_t>(size);
  return at;
}

std::uint32_t dump_file::reserve(std::size_t size) {
  align();
  std::uint32_t at = end_;
  put_zeros(at, size);
  end_ += static_cast<std::uint32_t>(size);
  return at;
}

void dump_file::write_at(std::uint32_t rva, const void* data, std::size_t size) { put(rva, data, size); }

std::uint32_t dump_file::append_memory(std::uintptr_t address, std::size_t size) {
  return append(reinterpret_cast<const void*>(address), size);
}

std::uint32_t dump_file::append_string(const char* utf8, std::size_t size) {
  // The length comes before the text in the file, so a first pass only counts the units and a
  // second one writes them.
  std::uint32_t units = 0;
  {
    utf8_units it(utf8, size);
    std::uint16_t u;
    while (it.next(u)) ++units;
  }
  // Counted in bytes, not units: "abc" gives 6.
  const std::uint32_t length = units * 2;
  std::uint32_t at = append(&length, sizeof length);
  std::uint16_t chunk[256];
  std::size_t n = 0;
  utf8_units it(utf8, size);
  std::uint16_t u;
  while (it.next(u)) {
    chunk[n++] = u;
    // Flushing at 256 leaves at most 255 units after the loop, so the terminator fits. These
    // writes use put() and not append(), whose padding could open a gap inside the string.
    if (n == 256) {
      put(end_, chunk, n * 2);
      end_ += static_cast<std::uint32_t>(n * 2);
      n = 0;
    }
  }
  chunk[n++] = 0;  // the terminating unit, not counted in Length
  put(end_, chunk, n * 2);
  end_ += static_cast<std::uint32_t>(n * 2);
  return at;
}

bool utf8_units::next(std::uint16_t& unit) {
  // Zero can mean "none pending" because a low surrogate is at least 0xDC00.
  if (low_) {
    unit = low_;
    low_ = 0;
    return true;
  }
  if (p_ >= end_) return false;
  const auto b0 = static_cast<unsigned char>(*p_);
  auto cont = [&](int i) -> int {
    if (p_ + i >= end_) return -1;
    auto b = static_cast<unsigned char>(p_[i]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  // The default for malformed input: one replacement character for one byte consumed, so the loop
  // moves on and picks up again at the next valid lead byte. Lead bytes 0xC0, 0xC1 and from 0xF5
  // up match no branch and end here as well.
  char32_t cp = 0xFFFD;
  int length = 1;
  if (b0 < 0x80) {
    cp = b0;
  } else if (b0 >= 0xC2 && b0 < 0xE0) {
    int c1 = cont(1);
    if (c1 >= 0) cp = static_cast<char32_t>(((b0 & 0x1F) << 6) | c1), length = 2;
  } else if (b0 >= 0xE0 && b0 < 0xF0) {
    int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1;
    if (c2 >= 0) {
      char32_t v = static_cast<char32_t>(((b0 & 0x0F) << 12) | (c1 << 6) | c2);
      // Refuses overlong forms and encoded surrogates. The bytes E2 82 AC pass and give 0x20AC.
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) cp = v, length = 3;
    }
  } else if (b0 >= 0xF0 && b0 < 0xF5) {
    int c1 = cont(1), c2 = c1 >= 0 ? cont(2) : -1, c3 = c2 >= 0 ? cont(3) : -1;
    if (c3 >= 0) {
      char32_t v = static_cast<char32_t>(((b0 & 0x07) << 18) | (c1 << 12) | (c2 << 6) | c3);
      if (v >= 0x10000 && v <= 0x10FFFF) cp = v, length = 4;
    }
  }
  p_ += length;
  // Splits into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives 0xD83D now and
  // 0xDE00 on the next call.
  if (cp >= 0x10000) {
    cp -= 0x10000;
    unit = static_cast<std::uint16_t>(0xD800 + (cp >> 10));
    low_ = static_cast<std::uint16_t>(0xDC00 + (cp & 0x3FF));
  } else {
    unit = static_cast<std::uint16_t>(cp);
  }
  return true;
}

}  // namespace port::dbghelp
