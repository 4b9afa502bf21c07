// Byte forms, end-of-data behaviour and failure flags of the archive streams.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/serial/archive.h"
#include "engine/serial/class_version.h"
#include "engine/serial/errors.h"
#include "engine/serial/primitives.h"
#include "engine/serial/stream.h"
#include "engine/serial/vector.h"

using bytes = std::vector<std::uint8_t>;

namespace {

// Tests use this for data whose remaining length is known, which lets an impossible count be
// refused; unsized_source below covers the other case.
trevlani::input_stream input_of(const bytes& data) {
  return trevlani::input_stream(std::make_unique<trevlani::vector_source>(data));
}

// A source that cannot tell how much it has left, as a pipe would.
class unsized_source : public trevlani::source {
 public:
  explicit unsized_source(bytes data) : data_(std::move(data)) {}
  // Gives fewer bytes than asked for near the end and 0 at the end. pos_ cannot pass data_.size(),
  // so the subtraction cannot wrap.
  std::size_t read(void* out, std::size_t count) override {
    std::size_t n = std::min(count, data_.size() - pos_);
    std::memcpy(out, data_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  bytes data_;
  std::size_t pos_ = 0;
};

class throwing_source : public trevlani::source {
 public:
  std::size_t read(void*, std::size_t) override { throw std::runtime_error("disk"); }
};

// Accepts the first `limit` bytes, then accepts nothing.
class limited_sink : public trevlani::sink {
 public:
  limited_sink(bytes& out, std::size_t limit) : out_(out), limit_(limit) {}
  std::size_t write(const void* data, std::size_t count) override {
    // The inner min keeps the unsigned subtraction from wrapping when out_ is already longer than
    // the limit. With a limit of 6 and 4 bytes held, a request for 4 accepts 2.
    std::size_t n = std::min(count, limit_ - std::min(limit_, out_.size()));
    auto p = static_cast<const std::uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
    return n;
  }

 private:
  // Held by reference so that the test can inspect the bytes; the vector has to outlive the sink.
  bytes& out_;
  std::size_t limit_;
};

// Returns the bytes that fill writes. Nothing is flushed or closed before the return, so the tests
// count on each write having reached the vector by then.
template <class F>
bytes written(F&& fill) {
  bytes out;
  trevlani::output_stream s(std::make_unique<trevlani::vector_sink>(out));
  fill(s);
  return out;
}

}  // namespace

TEST(serial_bytes, primitives_are_little_endian) {
  bytes b = written([](trevlani::output_stream& s) {
    trevlani::write_word(s, 0x11223344u);
    trevlani::write_int(s, -2);
    trevlani::write_float(s, 1.0f);
    trevlani::write_bool(s, true);
    trevlani::write_bool(s, false);
    trevlani::write_byte(s, 0xAB);
  });
  // -2 is 0xFFFFFFFE in two's complement and 1.0f is 0x3F800000, both low byte first. A bool takes
  // a single byte, which makes 15 bytes in all.
  EXPECT_EQ(b, (bytes{0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F, 1, 0,
                      0xAB}));

  auto in = input_of(b);
  std::uint32_t w = 0;
  std::int32_t i = 0;
  float f = 0;
  // Each starts as the opposite of the value expected, so a read that did nothing would be caught.
  bool t = false, u = true;
  std::uint8_t by = 0;
  trevlani::read_word(in, w);
  trevlani::read_int(in, i);
  trevlani::read_float(in, f);
  trevlani::read_bool(in, t);
  trevlani::read_bool(in, u);
  trevlani::read_byte(in, by);
  EXPECT_EQ(w, 0x11223344u);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(f, 1.0f);
  EXPECT_TRUE(t);
  EXPECT_FALSE(u);
  EXPECT_EQ(by, 0xAB);
  // All 15 bytes are consumed, yet the end is not reported: that takes a read that comes up short,
  // as in partial_word_leaves_destination.
  EXPECT_FALSE(in.at_end());
}

TEST(serial_bytes, strings_have_count_and_no_terminator) {
  bytes b = written([](trevlani::output_stream& s) {
    trevlani::write_string(s, "ab");
    trevlani::write_wstring(s, L"\x0416\xD83D\xDE00");  // Cyrillic, then a surrogate pair
    trevlani::write_string(s, "");
  });
  // The wide count is in 16-bit units, not characters: the surrogate pair counts as two, giving 3.
  // Each unit takes two bytes, low byte first, so 0x0416 becomes 16 04.
  EXPECT_EQ(b, (bytes{2, 0, 0, 0, 'a', 'b', 3, 0, 0, 0, 0x16, 0x04, 0x3D, 0xD8, 0x00, 0xDE, 0, 0, 0,
                      0}));
  auto in = input_of(b);
  std::string n;
  std::wstring w;
  // Starts non-empty to show that a stored count of 0 clears a string, whereas read_vector leaves
  // its container alone on 0.
  std::string e = "old";
  trevlani::read_string(in, n);
  trevlani::read_wstring(in, w);
  trevlani::read_string(in, e);
  EXPECT_EQ(n, "ab");
  EXPECT_EQ(w, L"\x0416\xD83D\xDE00");
  EXPECT_EQ(e, "");
}

TEST(serial_bytes, header_is_exactly_28_bytes) {
  bytes b = written([](trevlani::output_stream& s) { trevlani::oarchive a(s); });
  // Eight signature bytes, two zero words, the count 8 and the eight letters of the kind make 28.
  // The embedded zeros rule out a string comparison, hence memcmp.
  const char expected[] = "trevlani\0\0\0\0\0\0\0\0\x08\0\0\0oarchive";
  ASSERT_EQ(b.size(), trevlani::k_header_size);
  EXPECT_EQ(0, std::memcmp(b.data(), expected, 28));
}

TEST(serial_bytes, header_is_read_without_checks) {
  // The kind is only two letters here, so the header ends after 22 bytes. The final word, 5, is
  // left for read_class_version, which shows that the archive constructor consumed exactly the
  // header.
  bytes b = {'X', 'Y', 'Z', 'W', '1', '2', '3', '4', 7, 0, 0, 0, 9, 0, 0, 0, 2, 0, 0, 0, 'q', 'r', 5, 0, 0, 0};
  auto in = input_of(b);
  trevlani::iarchive a(in);
  EXPECT_EQ(std::string(a.header().signature.data(), 8), "XYZW1234");
  EXPECT_EQ(a.header().word1, 7u);
  EXPECT_EQ(a.header().word2, 9u);
  EXPECT_EQ(a.header().kind, "qr");
  EXPECT_EQ(trevlani::read_class_version(in, 6), 5);
}

TEST(serial_end, empty_source_reads_presets) {
  // With no data at all the archive still constructs, and every field keeps its preset value
  // instead of raising an error.
  auto in = input_of({});
  trevlani::iarchive a(in);
  EXPECT_EQ(std::string(a.header().signature.data(), 8), "trevlani");
  EXPECT_EQ(a.header().word1, 0u);
  EXPECT_EQ(a.header().word2, 0u);
  EXPECT_EQ(a.header().kind, "");
  EXPECT_EQ(trevlani::read_class_version(in, 0), 0);
  EXPECT_TRUE(in.at_end());
  std::int32_t v = 77;
  trevlani::read_int(in, v);
  EXPECT_EQ(v, 77);  // never changed past the end
}

TEST(serial_end, partial_word_leaves_destination) {
  // Two of the four bytes exist. The destination must not receive a half-built value such as
  // 0x0201; only at_end tells the caller that the read fell short.
  auto in = input_of({1, 2});
  std::int32_t v = 5;
  trevlani::read_int(in, v);
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(in.at_end());
}

TEST(serial_end, strings_past_the_end_keep_their_text) {
  // The second input holds half a count. An incomplete count is treated like a missing one, so the
  // text stays, unlike a complete count of 0, which empties it.
  for (const bytes& data : {bytes{}, bytes{2, 0}}) {
    auto in = input_of(data);
    std::string s = "best";
    std::wstring w = L"player";
    trevlani::read_string(in, s);
    trevlani::read_wstring(in, w);
    EXPECT_EQ(s, "best");
    EXPECT_EQ(w, L"player");
  }
}

TEST(serial_end, cut_string_is_padded_when_length_is_unknown) {
  // A source without a known length gives nothing to check the count against, so the string gets
  // its full 5 characters and the missing ones read as '#'.
  trevlani::input_stream in(std::make_unique<unsized_source>(bytes{5, 0, 0, 0, 'a', 'b'}));
  std::string s;
  trevlani::read_string(in, s);
  EXPECT_EQ(s, "ab###");

  trevlani::input_stream win(std::make_unique<unsized_source>(bytes{3, 0, 0, 0, 'a', 0, 'b'}));
  std::wstring w;
  trevlani::read_wstring(win, w);
  // Wide text is padded with zeros, and the lone byte 'b' is dropped because it is half a unit.
  // The explicit length 3 is needed, since a plain literal would stop at the first zero.
  EXPECT_EQ(w, std::wstring(L"a\0\0", 3));
}

// Counts are untrusted: a count the data cannot hold fails fast instead of
// allocating gigabytes.
TEST(serial_untrusted, oversized_counts_are_read_failures) {
  struct row {
    const char* what;
    bytes data;
    int kind;  // 0 narrow, 1 wide, 2 vector of 4-byte ints
  };
  // Sizes are counted in bytes: two wide units need 4 where 3 remain, and two ints need 8 where 4
  // remain. The vector rows begin with the class-version word, so their count is the second word.
  const row rows[] = {
      {"narrow 4e9", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 0},
      {"narrow one short", {3, 0, 0, 0, 'a', 'b'}, 0},
      {"wide 4e9", {0xFF, 0xFF, 0xFF, 0xEF, 'a', 0}, 1},
      {"wide odd bytes", {2, 0, 0, 0, 'a', 0, 'b'}, 1},
      {"vector 4e9", {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}, 2},
      {"vector one short", {0, 0, 0, 0, 2, 0, 0, 0, 1, 2, 3, 4}, 2},
  };
  for (const row& r : rows) {
    auto in = input_of(r.data);
    try {
      if (r.kind == 0) {
        std::string s;
        trevlani::read_string(in, s);
      } else if (r.kind == 1) {
        std::wstring s;
        trevlani::read_wstring(in, s);
      } else {
        std::vector<std::int32_t> v;
        trevlani::read_vector(in, v, [](trevlani::input_stream& s, std::int32_t& x) { trevlani::read_int(s, x); }, 4);
      }
      // Reached only if the read did not throw. It is a non-fatal failure, so the remaining rows
      // still run.
      ADD_FAILURE() << r.what << ": no failure";
    } catch (const trevlani::error& e) {
      EXPECT_EQ(e.code(), trevlani::error::k_count_exceeds_data) << r.what;
    }
  }
}

TEST(serial_untrusted, exact_fit_is_accepted) {
  // After the version and count words, 8 bytes remain and 2 * 4 are needed, so the count check has
  // to allow equality.
  auto in = input_of({0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
  std::vector<std::int32_t> v;
  trevlani::read_vector(in, v, [](trevlani::input_stream& s, std::int32_t& x) { trevlani::read_int(s, x); }, 4);
  EXPECT_EQ(v, (std::vector<std::int32_t>{1, 2}));
}

TEST(serial_version, negative_word_skips_class_name) {
  // The first word is 0x80000003. Its top bit announces a class name, here the count 1 and 'C',
  // and the low bits hold version 3. Reading 9 afterwards proves that the name was skipped in
  // full.
  auto in = input_of({0x03, 0, 0, 0x80, 1, 0, 0, 0, 'C', 9, 0, 0, 0});
  EXPECT_EQ(trevlani::read_class_version(in, 3), 3);
  std::int32_t next = 0;
  trevlani::read_int(in, next);
  EXPECT_EQ(next, 9);
}

TEST(serial_version, above_maximum_throws) {
  auto in = input_of({4, 0, 0, 0});
  EXPECT_THROW(trevlani::read_class_version(in, 3), trevlani::version_error);
  EXPECT_STREQ(trevlani::version_error().what(), "version_error: unsupported version");
  EXPECT_STREQ(trevlani::error(0).what(), "trevlani::error");
}

TEST(serial_vector, count_zero_keeps_existing_content) {
  auto in = input_of({0, 0, 0, 0, 0, 0, 0, 0});
  // Parentheses give ten elements of 42; braces would give the two elements 10 and 42.
  std::vector<std::int32_t> v(10, 42);
  trevlani::read_vector(in, v, [](trevlani::input_stream& s, std::int32_t& x) { trevlani::read_int(s, x); }, 4);
  EXPECT_EQ(v, std::vector<std::int32_t>(10, 42));
}

TEST(serial_vector, write_then_read_round_trip) {
  std::vector<std::int32_t> src = {3, -1, 7};
  bytes b = written([&](trevlani::output_stream& s) {
    trevlani::write_vector(s, src, [](trevlani::output_stream& o, std::int32_t x) { trevlani::write_int(o, x); });
  });
  // The version word and the count take 8 bytes, the three ints 12.
  EXPECT_EQ(b.size(), 8u + 12u);
  auto in = input_of(b);
  std::vector<std::int32_t> got;
  trevlani::read_vector(in, got, [](trevlani::input_stream& s, std::int32_t& x) { trevlani::read_int(s, x); }, 4);
  EXPECT_EQ(got, src);
}

TEST(serial_failure, source_exception_sets_fail_then_reads_throw) {
  trevlani::input_stream in(std::make_unique<throwing_source>());
  std::int32_t v = 1;
  // The source's exception does not reach the caller of the first read: it only sets the flag, and
  // v keeps its value. Only the next read throws, so a caller that stops after one read has to
  // check failed() itself.
  trevlani::read_int(in, v);
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(v, 1);
  EXPECT_THROW(trevlani::read_int(in, v), trevlani::error);

  // Without a source, the very first read throws.
  trevlani::input_stream none(nullptr);
  EXPECT_THROW(trevlani::read_int(none, v), trevlani::error);
}

TEST(serial_failure, short_sink_stops_all_later_writes) {
  bytes out;
  // The first word fits. The second is cut after 2 bytes, and those stay in the output. From then
  // on writes are refused without an exception, so failed() or the returned count is how a caller
  // learns of it.
  trevlani::output_stream s(std::make_unique<limited_sink>(out, 6));
  trevlani::write_word(s, 1);
  EXPECT_FALSE(s.failed());
  trevlani::write_word(s, 2);  // only 2 of 4 accepted
  EXPECT_TRUE(s.failed());
  EXPECT_EQ(s.write("abcd", 4), 0u);
  trevlani::write_string(s, "xyz");
  EXPECT_EQ(out.size(), 6u);

  trevlani::output_stream none(nullptr);
  EXPECT_EQ(none.write("a", 1), 0u);
}
