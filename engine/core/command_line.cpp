#include "engine/core/command_line.h"

// Spirit's match objects carry boost::optional values that GCC's flow
// analysis flags in optimised builds; they are set before use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <boost/spirit/include/classic.hpp>

#include "engine/core/log/log.h"
#include "engine/core/text_convert.h"

namespace krel {

namespace sp = boost::spirit::classic;

namespace {

using iterator = const wchar_t*;

struct parse_state {
  std::map<std::wstring, std::wstring>& options;
  std::wstring name;
  std::wstring value;
  bool invalid = false;
};

}  // namespace

command_line command_line::parse(const std::wstring& text) {
  command_line result;
  parse_state st{result.options_, {}, {}, false};

  auto on_name = [&st](iterator b, iterator e) {
    st.name.assign(b, e);
    st.value.clear();
  };
  auto on_plain_value = [&st](iterator b, iterator e) { st.value.assign(b, e); };
  // Called on the whole quoted text, so a value without its closing quote
  // never leaves a half-set value behind.
  auto on_quoted_value = [&st](iterator b, iterator e) { st.value.assign(b + 1, e - 1); };
  auto on_option = [&st](iterator, iterator) { st.options.emplace(st.name, st.value); };
  auto on_junk = [&st](wchar_t) { st.invalid = true; };

  sp::rule<sp::scanner<iterator>> line, program, element, option, name, value, junk;

  // The program path at the head of the line, as Windows delimits it.
  program = (sp::ch_p(L'"') >> *(~sp::ch_p(L'"')) >> !sp::ch_p(L'"')) | +(~sp::space_p);
  name = (+(~sp::space_p))[on_name];
  value = (sp::ch_p(L'"') >> *(~sp::ch_p(L'"')) >> sp::ch_p(L'"'))[on_quoted_value] |
          (~sp::eps_p(sp::ch_p(L'"')) >> (+(~sp::space_p))[on_plain_value]);
  option = (*sp::space_p >> sp::ch_p(L'-') >> name >>
            !(+sp::space_p >> ~sp::eps_p(sp::ch_p(L'-')) >> value))[on_option];
  // Blanks between options separate them; anything else that is not an
  // option is junk.
  junk = +(sp::space_p | (~sp::ch_p(L'-'))[on_junk]);
  element = (option >> !junk) | junk;
  line = !program >> *element;

  iterator first = text.data();
  iterator last = first + text.size();
  sp::parse(first, last, line);

  result.invalid_ = st.invalid;
  if (st.invalid) log_invalid_command_line(text);
  return result;
}

void log_invalid_command_line(const std::wstring& text) {
  KREL_LOG(log_warning(), "Invalid command line: " << to_narrow(text));
}

const std::wstring& command_line::value(const std::wstring& name) const {
  auto it = options_.find(name);
  return it == options_.end() ? empty_ : it->second;
}

}  // namespace krel
