// block_input reads a data blob's bytes and knows how many are left.
#include <gtest/gtest.h>

#include "engine/serial/block_input.h"
#include "engine/serial/errors.h"
#include "engine/serial/primitives.h"

namespace {

// A blob that sets the caller's flag when destroyed, which shows when block_input lets go of it.
// The flag has to outlive the blob.
class bytes_blob : public krel::data_blob {
 public:
  explicit bytes_blob(std::vector<std::uint8_t> b, bool* destroyed) : bytes_(std::move(b)), destroyed_(destroyed) {}
  ~bytes_blob() override { *destroyed_ = true; }
  bool is_valid() override { return true; }
  int size() override { return int(bytes_.size()); }
  krel::byte_range range() override { return {bytes_.data(), bytes_.data() + bytes_.size()}; }
  const std::wstring& name() const override { return name_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::wstring name_ = L"blob";
  bool* destroyed_;
};

}  // namespace

TEST(block_input, reads_then_reports_the_end_and_owns_the_blob) {
  bool destroyed = false;
  {
    trevlani::input_stream in(std::make_unique<trevlani::block_input>(
        std::make_unique<bytes_blob>(std::vector<std::uint8_t>{7, 0, 0, 0, 2, 0, 0, 0, 'x'}, &destroyed)));
    std::int32_t v = 0;
    trevlani::read_int(in, v);
    EXPECT_EQ(v, 7);
    // The int took 4 of the 9 bytes.
    EXPECT_EQ(in.remaining(), 5u);
    std::string s;
    // The count itself is consumed first, then check_count throws before any character is read.
    EXPECT_THROW(trevlani::read_string(in, s), trevlani::error);  // 2 characters, 1 byte left
    // The throw leaves the stream and its blob alive; the end of the scope destroys the stream,
    // its source and then the blob.
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);

  // A null blob acts as an empty source: the read comes up short, sets the end flag and leaves the
  // preset 3 alone.
  trevlani::input_stream none(std::make_unique<trevlani::block_input>(nullptr));
  std::int32_t v = 3;
  trevlani::read_int(none, v);
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(none.at_end());
}
