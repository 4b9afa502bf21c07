// The check's tables against the sources: a key or fixed name the code
// spells out and the tables lack would go unchecked.
#include "tools/content_check/code_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/text_convert.h"

namespace krel::content {
namespace {

namespace fs = std::filesystem;

struct literal {
  std::string text;
  std::string place;  // file:line
};

// Every match's first group in the game's and engine's own sources (tests
// left out), with where it stands.
std::vector<literal> find_in_sources(const std::regex& pattern) {
  std::vector<literal> out;
  for (const char* top : {"game", "engine"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(KREL_SOURCE_DIR) / top)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      if (p.string().find("/tests/") != std::string::npos || p.string().find("/testing/") != std::string::npos)
        continue;
      std::ifstream in(p);
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        // Examples in comments name nothing.
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;
        for (std::sregex_iterator m(line.begin(), line.end(), pattern), end; m != end; ++m)
          out.push_back({(*m)[1].str(), fs::relative(p, KREL_SOURCE_DIR).string() + ":" + std::to_string(n)});
      }
    }
  }
  return out;
}

TEST(code_names, every_text_key_the_code_spells_out_is_in_the_table) {
  std::set<std::string> table;
  for (const text_use& t : texts()) table.insert(to_narrow(t.key));
  // A key followed by '+' is the stem of keys built at run time: the table
  // lists each of them.
  const std::vector<literal> keys =
      find_in_sources(std::regex(R"(string_table_(?:get|format)\(\s*L"([^"]*)\"\s*[,)])"));
  const std::vector<literal> labels = find_in_sources(std::regex(R"(button_label\([^;]*L"([^"]+)\")"));
  EXPECT_GT(keys.size(), 10u) << "the search found no keys: did the text lookups change their names?";
  for (const std::vector<literal>* found : {&keys, &labels})
    for (const literal& l : *found)
      EXPECT_TRUE(table.count(l.text)) << l.place << " asks for the text '" << l.text
                                       << "': add it with its argument kinds to texts() in code_names.cpp";
}

TEST(code_names, every_fixed_resource_name_the_code_spells_out_is_in_the_tables) {
  std::set<std::string> table;
  for (const fixed_name& n : fixed_names()) table.insert(to_narrow(n.name));
  for (const atlas_image& a : atlas_images()) table.insert(to_narrow(a.image));
  // Cache and manager lookups, particle effects created by name, and GUI
  // pictures taken from a texture or the game's atlas; a literal followed by
  // '+' is a folder prefix, not a name.
  const std::vector<literal> found = find_in_sources(std::regex(
      R"((?:[a-z_]+(?:->|\.)get|create|from_texture|from_atlas)\((?:[^;"()]*, )?L"([^"]*)\"\s*[,)])"));
  EXPECT_GT(found.size(), 20u) << "the search found no names: did the lookups change their names?";
  for (const literal& l : found) {
    if (table.count(l.text)) continue;
    // Texts go through string_table_get, which the other test covers.
    bool is_text = false;
    for (const text_use& t : texts()) is_text = is_text || to_narrow(t.key) == l.text;
    EXPECT_TRUE(is_text) << l.place << " asks for '" << l.text
                         << "': add it to fixed_names() or atlas_images() in code_names.cpp";
  }
}

// The other way round: a name the code no longer asks for would fail the
// check for nothing. Keys built at run time ("stat_item" + n) count by stem.
TEST(code_names, every_name_in_the_tables_is_still_asked_for) {
  std::set<std::string> literals;
  for (const literal& l : find_in_sources(std::regex(R"re(L"([^"]*)")re"))) literals.insert(l.text);
  auto asked = [&](const std::string& name) {
    if (literals.count(name)) return true;
    std::size_t stem = name.size();
    while (stem > 0 && name[stem - 1] >= '0' && name[stem - 1] <= '9') --stem;
    return stem < name.size() && literals.count(name.substr(0, stem)) != 0;
  };
  for (const fixed_name& n : fixed_names())
    EXPECT_TRUE(asked(to_narrow(n.name))) << kind_name(n.kind) << " '" << to_narrow(n.name) << "' (" << n.where << ")";
  for (const atlas_image& a : atlas_images())
    EXPECT_TRUE(asked(to_narrow(a.image))) << "atlas image '" << to_narrow(a.image) << "' (" << a.where << ")";
  for (const text_use& t : texts())
    EXPECT_TRUE(asked(to_narrow(t.key))) << "text '" << to_narrow(t.key) << "' (" << t.where << ")";
}

TEST(code_names, every_technique_the_code_switches_to_is_checked) {
  std::set<std::string> table = {transparent_technique, transparent_brick_technique};
  for (const technique_use& t : techniques()) table.insert(t.technique);
  const std::vector<literal> found =
      find_in_sources(std::regex(R"re((?:technique_scope \w+|draw_brick_list)\([^;]*"(\w+)"\))re"));
  EXPECT_GT(found.size(), 3u) << "the search found no techniques: did technique_scope change its name?";
  for (const literal& l : found)
    EXPECT_TRUE(table.count(l.text)) << l.place << " switches to the technique '" << l.text
                                     << "': add it to techniques() in code_names.cpp";
}

}  // namespace
}  // namespace krel::content
