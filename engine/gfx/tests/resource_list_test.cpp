// The preload list's grammar and reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/testing/log_capture.h"
#include "engine/core/testing/vfs_fixture.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/resources/resource_list.h"

namespace {

using krel::resource_list;

// "t:a/0 m:b/1": kind, name and flags of each entry.
std::string summary(const resource_list& list) {
  std::string s;
  for (const auto& e : list) {
    if (!s.empty()) s += ' ';
    // The kind is stored as its letter, so the cast prints it as written in the list.
    s += static_cast<char>(e.kind);
    // Printed as unsigned, so flags of 0xFFFFFFFF read 4294967295 and not -1.
    s += ':' + krel::to_narrow(e.name) + '/' + std::to_string(static_cast<unsigned>(e.flags));
  }
  return s;
}

TEST(resource_list, the_grammar_takes_every_kind_flags_comments_and_blank_lines) {
  struct row {
    const char* text;
    const char* entries;
    // What the parser must return: false when it stopped at something it could not read.
    bool complete;
  };
  // Parsing stops at the first error but keeps what it has: "t a", "x bad", "t b" gives only a. An
  // entry is stored before the rest of its line is judged, so "t a 0x1 junk" keeps a with flags 1,
  // and flags too large for 32 bits leave a with 0.
  const row rows[] = {
      {"m mesh\nk skin 0x2\nf fx 0x1\ns sound/hit\nt cgui/black\nc sky\np sparks.sp\n",
       "m:mesh/0 k:skin/2 f:fx/1 s:sound/hit/0 t:cgui/black/0 c:sky/0 p:sparks.sp/0", true},
      {"t a 0xFFFFFFFF\nt b 0xaB", "t:a/4294967295 t:b/171", true},  // both cases, last line without its end
      {"t a\n\n\nt a 0x1\n", "t:a/0 t:a/1", true},
      {"t  two_blanks\n", "t:two_blanks/0", true},
      {"t a b\n", "t:a/0", false},  // nothing but flags may follow a name
      {"t\tname\n", "t:name/0", true},
      {"t a\n0x10\n", "t:a/16", true},  // flags on the next line belong to the entry
      {"\n\n# first\n\n- second\n   t indented\n", "t:indented/0", true},
      {"\r\nt crlf\r\nt next 0x3\r\n", "t:crlf/0 t:next/3", true},
      {"t a\n# the last line has no end", "t:a/0", true},
      {"", "", true},
      {"t a\nx bad\nt b\n", "t:a/0", false},
      {"t a\nt\nt b\n", "t:a/0", false},  // a kind without a name
      {"t a 0x\n", "t:a/0", false},
      {"t a 0x100000000\n", "t:a/0", false},
      {"t a 0x1 junk\n", "t:a/1", false},
      {"tname\n", "", false},
  };
  for (const row& r : rows) {
    // New for each row, so an error logged by an earlier row cannot satisfy the check below.
    log_capture logs;
    resource_list list;
    EXPECT_EQ(krel::parse_resource_list(r.text, list), r.complete) << r.text;
    EXPECT_EQ(summary(list), r.entries) << r.text;
    EXPECT_EQ(logs.has("error", "Failed to parse resource_list"), !r.complete) << r.text;
  }
}

TEST(resource_list, a_line_that_does_not_parse_is_logged_with_its_number) {
  log_capture logs;
  resource_list list;
  EXPECT_FALSE(krel::parse_resource_list("# list\n\nt a\r\n  t b\n?\nt c\n", list));
  EXPECT_TRUE(logs.has("error", "Failed to parse resource_list at line 5")) ;
  EXPECT_EQ(summary(list), "t:a/0 t:b/0");
}

TEST(resource_list, kind_e_is_refused_while_reading_so_loading_never_meets_it) {
  log_capture logs;
  resource_list list;
  // Unlike an unknown letter, e does not end the parse: its line, flags included, is dropped with
  // an error, b is still read and the result is true.
  EXPECT_TRUE(krel::parse_resource_list("t a\ne thing 0x1\nt b\n", list));
  EXPECT_EQ(summary(list), "t:a/0 t:b/0");
  EXPECT_TRUE(logs.has("error", "line 2: kind 'e'"));
}

TEST(resource_list, names_keep_every_byte_as_one_code_unit) {
  resource_list list;
  // A lone 0xE9 byte is not valid UTF-8, so this passes only if bytes are widened one by one and
  // not decoded.
  ASSERT_TRUE(krel::parse_resource_list("t caf\xe9\n", list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, std::wstring(L"caf\u00e9"));
}

class resource_list_file : public krel::testing::vfs_fixture {};

TEST_F(resource_list_file, a_file_is_read_with_its_line_ends_normalised_and_a_missing_one_is_logged) {
  log_capture logs;
  // Starts with an entry to show that reading appends to the list instead of replacing it.
  resource_list list{{'t', L"kept", 0}};
  krel::read_resource_list(L"t/particles/preload.txt", list);
  EXPECT_EQ(summary(list), "t:kept/0 t:white/0 p:sparks.sp/0 f:p1/1");
  krel::read_resource_list(L"t/particles/absent.txt", list);
  EXPECT_TRUE(logs.has("error", "Failed to open resource_list: t/particles/absent.txt"));
  // One kept entry plus three from the first file; the missing file neither adds nor clears.
  EXPECT_EQ(list.size(), 4u);
}

}  // namespace
