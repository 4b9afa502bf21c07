#include "engine/core/props/props_grammar.h"

// Spirit's match objects carry boost::optional values that GCC's flow
// analysis flags in optimised sanitizer builds; they are set before use.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_chset.hpp>

#include <boost/spirit/include/classic_assign_actor.hpp>

#include <cmath>
#include <cwctype>

namespace krel::props {
namespace {

namespace bsc = boost::spirit::classic;

// One unit of skippable text at p: a white-space character, a "//" comment
// through its line feed, or a "/* */" comment. Unterminated comments are not
// skippable. Returns p when nothing can be skipped.
const wchar_t* skip_one(const wchar_t* p, const wchar_t* e) {
  if (p == e) return p;
  if (std::iswspace(static_cast<wint_t>(*p))) return p + 1;
  if (*p != L'/' || e - p < 2) return p;
  if (p[1] == L'/') {
    for (const wchar_t* q = p + 2; q != e; ++q) {
      if (*q == L'\n') return q + 1;
    }
    return p;
  }
  if (p[1] == L'*') {
    for (const wchar_t* q = p + 2; e - q >= 2; ++q) {
      if (q[0] == L'*' && q[1] == L'/') return q + 2;
    }
    return p;
  }
  return p;
}

struct props_skipper : bsc::parser<props_skipper> {
  using self_t = props_skipper;
  template <typename ScannerT>
  typename bsc::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
    const wchar_t* start = scan.first;
    const wchar_t* next = skip_one(start, scan.last);
    if (next == start) return scan.no_match();
    scan.first = next;
    return scan.create_match(static_cast<std::size_t>(next - start), bsc::nil_t(), start, next);
  }
};

// error(message): records an error line at the position where the failed
// alternative began and succeeds without consuming anything.
struct error_parser : bsc::parser<error_parser> {
  using self_t = error_parser;
  error_parser(parse_context& c, const char* m) : context(&c), message(m) {}
  template <typename ScannerT>
  typename bsc::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
    context->report_error(scan.first, message);
    return scan.empty_match();
  }
  parse_context* context;
  const char* message;
};

// A real number; one that a float cannot hold ("1e39", "1e400") is an
// error at its start instead of an infinity.
struct float_parser : bsc::parser<float_parser> {
  using self_t = float_parser;
  explicit float_parser(parse_context& c) : context(&c) {}
  template <typename ScannerT>
  typename bsc::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
    scan.skip(scan);
    const wchar_t* start = scan.first;
    double v = 0;
    auto hit = bsc::strict_real_p[bsc::assign_a(v)].parse(scan);
    if (!hit) {
      // Spirit gives up on an exponent past the double range; a float
      // could not hold it either.
      if (overflowing_exponent(scan)) {
        context->report_error(start, "number out of range");
        return scan.create_match(static_cast<std::size_t>(scan.first - start), bsc::nil_t(), start, scan.first);
      }
      return scan.no_match();
    }
    if (!std::isfinite(static_cast<float>(v))) {
      context->report_error(start, "number out of range");
    } else {
      context->set_float(v);
    }
    return scan.create_match(hit.length(), bsc::nil_t(), start, scan.first);
  }
  // At scan.first: digits with an exponent that made the real parser fail.
  // Consumes the literal when it is one.
  template <typename ScannerT>
  static bool overflowing_exponent(const ScannerT& scan) {
    const wchar_t* p = scan.first;
    const wchar_t* e = scan.last;
    if (p != e && (*p == L'+' || *p == L'-')) ++p;
    const wchar_t* digits = p;
    while (p != e && std::iswdigit(static_cast<wint_t>(*p))) ++p;
    if (p != e && *p == L'.') {
      ++p;
      while (p != e && std::iswdigit(static_cast<wint_t>(*p))) ++p;
    }
    if (p == digits || p == e || (*p != L'e' && *p != L'E')) return false;
    ++p;
    if (p != e && (*p == L'+' || *p == L'-')) ++p;
    const wchar_t* exponent = p;
    while (p != e && std::iswdigit(static_cast<wint_t>(*p))) ++p;
    if (p == exponent) return false;
    scan.first = p;
    return true;
  }
  parse_context* context;
};

// Fails once nesting is too deep, and from then on for the rest of the
// parse, so that deeply nested input ends quickly instead of overflowing the
// stack or backtracking through every level.
struct depth_guard : bsc::parser<depth_guard> {
  using self_t = depth_guard;
  depth_guard(parse_context& c, bool* a) : context(&c), aborted(a) {}
  template <typename ScannerT>
  typename bsc::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
    if (*aborted) return scan.no_match();
    if (context->too_deep()) {
      *aborted = true;
      context->report_error(scan.first, "nesting too deep");
      return scan.no_match();
    }
    return scan.empty_match();
  }
  parse_context* context;
  bool* aborted;
};

// Fails after the depth guard has aborted the parse.
struct alive_parser : bsc::parser<alive_parser> {
  using self_t = alive_parser;
  explicit alive_parser(const bool* a) : aborted(a) {}
  template <typename ScannerT>
  typename bsc::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
    return *aborted ? scan.no_match() : scan.empty_match();
  }
  const bool* aborted;
};

// Parses an array rule; when it fails, the arrays it began are dropped.
template <class RuleT>
struct array_scope : bsc::parser<array_scope<RuleT>> {
  using self_t = array_scope<RuleT>;
  array_scope(parse_context& c, const RuleT& r) : context(&c), rule(&r) {}
  template <typename ScannerT>
  typename bsc::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
    const std::size_t before = context->open_arrays();
    auto hit = rule->parse(scan);
    if (!hit) context->drop_arrays_above(before);
    return hit;
  }
  parse_context* context;
  const RuleT* rule;
};

using skip_policy_t = bsc::skip_parser_iteration_policy<props_skipper>;
using policies_t = bsc::scanner_policies<skip_policy_t>;
using scanner_t = bsc::scanner<const wchar_t*, policies_t>;
using rule_t = bsc::rule<scanner_t>;

struct props_rules {
  rule_t file, statement, value, element, number, string, array_body, variable_reference, composite;

  explicit props_rules(parse_context& ctx, bool* aborted) {
    using bsc::ch_p;
    using bsc::eps_p;
    using bsc::lexeme_d;
    using range_t = const wchar_t*;

    const bsc::chset<wchar_t> name_chars(L"0-9A-Za-z._");
    const bsc::chset<wchar_t> path_chars(L"0-9A-Za-z/._");
    const depth_guard guard(ctx, aborted);
    const alive_parser alive(aborted);
    const array_scope<rule_t> array(ctx, array_body);
    auto error = [&ctx](const char* message) { return error_parser(ctx, message); };

    auto on_name = [&ctx](range_t f, range_t l) { ctx.set_name(f, l); };
    auto on_int = [&ctx](int v) { ctx.set_int(v); };
    auto on_hex = [&ctx](unsigned v) { ctx.set_int(static_cast<int>(v)); };
    auto on_string = [&ctx](range_t f, range_t l) { ctx.set_string(f, l); };
    auto on_variable = [&ctx](range_t f, range_t l) { ctx.lookup_variable(f, l); };
    auto on_array_begin = [&ctx](range_t, range_t) { ctx.array_begin(); };
    auto on_element = [&ctx](range_t, range_t) { ctx.append_element(); };
    auto on_array_close = [&ctx](range_t, range_t) { ctx.close_array(); };
    auto on_base_path = [&ctx](range_t f, range_t l) { ctx.set_base_path(f, l); };
    auto on_open = [&ctx](range_t f, range_t) { ctx.open_composite(f); };
    auto on_close = [&ctx](range_t, range_t) { ctx.close_composite(); };
    auto on_assign = [&ctx](range_t, range_t) { ctx.assign_value(); };

    file = +statement | error("invalid statement");

    statement = alive >> lexeme_d[+name_chars][on_name] >> (value | error("expecting value")) >> eps_p[on_assign];

    value = alive >> (number | string | array | variable_reference | composite);

    // A composite inside an array has no meaning; it is refused.
    element = alive >> (number | string | array | variable_reference |
                        (eps_p(ch_p(L'{') | ch_p(L':')) >> error("a section cannot be an array element")));

    number = float_parser(ctx) |
             lexeme_d[bsc::str_p(L"0x") >> (bsc::hex_p[on_hex] | error("invalid number"))] |
             bsc::int_p[on_int];

    string = lexeme_d[ch_p(L'"') >> *(bsc::anychar_p - ch_p(L'"')) >> ch_p(L'"')][on_string];

    array_body = ch_p(L'(') >> guard >> eps_p[on_array_begin] >> element >> eps_p[on_element] >>
                 *(ch_p(L',') >> element >> eps_p[on_element]) >>
                 (ch_p(L')') | error("no matching closing brace for array")) >> eps_p[on_array_close];

    variable_reference = lexeme_d[ch_p(L'$') >> (+path_chars)[on_variable]];

    composite = !(ch_p(L':') >> lexeme_d[+path_chars][on_base_path]) >> ch_p(L'{') >> guard >>
                eps_p[on_open] >> *statement >> (ch_p(L'}') | error("unmatched brace")) >> eps_p[on_close];
  }
};

}  // namespace

const wchar_t* skip_props_space(const wchar_t* first, const wchar_t* last) {
  for (;;) {
    const wchar_t* next = skip_one(first, last);
    if (next == first) return first;
    first = next;
  }
}

const wchar_t* parse_props_text(parse_context& context, const wchar_t* first, const wchar_t* last) {
  const wchar_t* pos = skip_props_space(first, last);
  if (pos == last) return last;
  bool aborted = false;
  props_rules rules(context, &aborted);
  policies_t policies{skip_policy_t(props_skipper())};
  scanner_t scan(pos, last, policies);
  rules.file.parse(scan);
  return skip_props_space(pos, last);
}

}  // namespace krel::props
