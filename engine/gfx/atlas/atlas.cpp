/*
 * Reads atlas text into entries and looks images up by name. load_atlas fetches the file through
 * the openers and hands its text to parse_atlas, where a Spirit grammar fills local variables
 * through semantic actions and collects finished lines in a local list. That list reaches the
 * target only when the whole text has matched, so a bad line anywhere leaves the atlas as it was.
 */
#include "engine/gfx/atlas/atlas.h"

// Spirit's match objects carry boost::optional values that GCC's flow
// analysis flags in optimised builds; they are set before use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <boost/spirit/include/classic.hpp>

#include <cwctype>

#include "engine/core/log/log.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/file_openers.h"

namespace krel {

namespace {

namespace sp = boost::spirit::classic;

bool same_ignoring_case(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) return false;
  return true;
}

std::wstring widen(const char* first, const char* last) { return to_wide(std::string_view(first, last - first)); }

}  // namespace

const atlas_entry* atlas::find(const std::wstring& name) const {
  std::wstring key = name;
  const std::size_t dot = key.rfind(L'.');
  // For "button.tga" the dot is at 6 and the size is 10, so 6 + 4 >= 10 holds and "button" is
  // looked up. "a.jpeg" gives 1 + 4 against 6 and keeps its ending; "a.js" is under five
  // characters and is kept too.
  if (key.size() >= 5 && dot != std::wstring::npos && dot + 4 >= key.size()) key.resize(dot);
  // The scan takes the first match, so an entry loaded later does not override an earlier one of
  // the same name.
  for (const atlas_entry& e : entries)
    if (same_ignoring_case(e.name, key)) return &e;
  return nullptr;
}

bool parse_atlas(byte_range text, atlas& target) {
  std::vector<atlas_entry> parsed;
  atlas_entry current;
  double u = 0, v = 0, depth = 0, width = 0, height = 0;
  int index = 0;

  const auto set_name = [&](const char* f, const char* l) { current.name = widen(f, l); };
  const auto set_file = [&](const char* f, const char* l) { current.file = widen(f, l); };
  // Copies the numbers of the line just matched into current and stores it. The index and depth
  // are parsed because the format has them, but they are not kept.
  const auto finish = [&](const char*, const char*) {
    current.u = static_cast<float>(u);
    current.v = static_cast<float>(v);
    current.width = static_cast<float>(width);
    current.height = static_cast<float>(height);
    parsed.push_back(current);
  };

  const auto blanks = *sp::blank_p;
  const auto line_end = sp::str_p("\r\n") | sp::ch_p('\r') | sp::ch_p('\n');
  // A name runs up to the tab and may contain spaces, whereas a file name ends at a space, tab or
  // comma.
  const auto name = (+(~sp::chset_p("\t\r\n")))[set_name];
  const auto file = (+(~sp::chset_p(" \t,")))[set_file];
  const auto comma = blanks >> sp::ch_p(',') >> blanks;
  // Written files put a comma between the index and "2D"; both forms read.
  const auto entry = name >> blanks >> file >> comma >> sp::int_p[sp::assign_a(index)] >> blanks >>
                     !(sp::ch_p(',') >> blanks) >> sp::str_p("2D") >> comma >> sp::real_p[sp::assign_a(u)] >>
                     comma >> sp::real_p[sp::assign_a(v)] >> comma >> sp::real_p[sp::assign_a(depth)] >> comma >>
                     sp::real_p[sp::assign_a(width)] >> comma >> sp::real_p[sp::assign_a(height)];
  const auto comment = sp::ch_p('#') >> *(~sp::chset_p("\r\n")) >> (line_end | sp::end_p);
  // The action hangs on the whole line with its end, so a line that breaks off halfway stores no
  // entry.
  const auto entry_line = (entry >> blanks >> (line_end | sp::end_p))[finish];
  const auto white = +sp::space_p;
  // Alternatives are tried in order. The comment comes first because "#" is also a valid first
  // character of a name.
  const auto line = comment | entry_line | white;

  const char* first = reinterpret_cast<const char*>(text.first);
  const char* last = reinterpret_cast<const char*>(text.second);
  // At least one line is required, so an empty text fails, while one of only comments or white
  // space succeeds with 0 textures.
  const sp::parse_info<const char*> info = sp::parse(first, last, +line >> sp::end_p);
  if (!info.full) return false;
  KREL_LOG(log_debug(), "Atlas: " << parsed.size() << " textures");
  target.entries.insert(target.entries.end(), parsed.begin(), parsed.end());
  return true;
}

bool load_atlas(const std::wstring& path, atlas& target) {
  data_blob_ptr file = open_data_file(path);
  if (!file || !file->is_valid()) return false;
  memory_blob text(path, file->range());
  // The file is let go before parsing, so text has to hold its own bytes by now.
  file.reset();
  return parse_atlas(text.range(), target);
}

}  // namespace krel
