// load_stream through the virtual file system.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/testing/vfs_fixture.h"
#include "props_test_support.h"

namespace krel::props {
namespace {

class load_stream_test : public krel::testing::vfs_fixture {};

TEST_F(load_stream_test, loads_a_file_with_line_ends_normalised) {
  props_holder h = load_stream(L"t/vfs/small.sp");
  ASSERT_TRUE(h);
  EXPECT_EQ(testing::dump(*h), L"{a=i1 b=\"two\"}");
}

// A missing file yields an empty holder rather than an exception, unlike a syntax error.
TEST_F(load_stream_test, an_absent_file_gives_nothing) { EXPECT_FALSE(load_stream(L"t/vfs/absent.sp")); }

// An empty file is still a successful load: the holder is set and its tree has no keys, which
// keeps it distinct from an absent file.
TEST_F(load_stream_test, an_empty_file_is_an_empty_composite) {
  props_holder h = load_stream(L"t/vfs/empty.bin");
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->empty());
}

TEST_F(load_stream_test, a_syntax_error_raises_with_the_error_line) {
  try {
    load_stream(L"t/lang/syntax.sp");
    FAIL();
  } catch (const std::runtime_error& e) {
    // The message is a prefix with the file name followed by the parser's error text, including
    // its line feed.
    EXPECT_STREQ(e.what(),
                 "Error loading 't/lang/syntax.sp': t/lang/syntax.sp(2) : error: expecting value, near: ' = \"b\"'\n");
  }
}

}  // namespace
}  // namespace krel::props
