// Effect preprocessor.
#include "d3dx9/effect/preprocess.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string_view>
#include <vector>

namespace port::d3dx::fx {

std::string pp_result::where(int output_line) const {
  if (output_line < 1 || std::size_t(output_line) > lines.size()) return files.empty() ? "(0)" : files[0] + "(0)";
  const origin& o = lines[std::size_t(output_line - 1)];
  return files[std::size_t(o.file)] + "(" + std::to_string(o.line) + ")";
}

namespace {

constexpr int max_include_depth = 32;
constexpr int max_expansion_depth = 64;
// Real lines expand to a few hundred bytes; these bounds leave room for
// long GLSL lines while a file of doubling macros fails after little work.
constexpr std::size_t max_expanded_line = 1 << 16;
constexpr std::size_t max_line_work = 4 * max_expanded_line;
constexpr std::size_t max_file_work = 1 << 23;
constexpr int max_expression_depth = 200;

// #if arithmetic wraps around in 64 bits instead of overflowing.
long long wrapped(unsigned long long v) { return static_cast<long long>(v); }
long long plus(long long a, long long b) { return wrapped(static_cast<unsigned long long>(a) + static_cast<unsigned long long>(b)); }
long long minus(long long a, long long b) { return wrapped(static_cast<unsigned long long>(a) - static_cast<unsigned long long>(b)); }
long long times(long long a, long long b) { return wrapped(static_cast<unsigned long long>(a) * static_cast<unsigned long long>(b)); }

bool ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments become spaces (newlines kept so line numbers hold).
bool strip_comments(const char* p, std::size_t n, std::string& out, int& bad_line) {
  out.clear();
  out.reserve(n);
  int line = 1;
  for (std::size_t i = 0; i < n; ++i) {
    char c = p[i];
    if (c == '/' && i + 1 < n && p[i + 1] == '/') {
      while (i < n && p[i] != '\n') ++i;
      // The for loop steps over the newline at i, so it is written here; without it two lines
      // would merge and the numbers after them would shift.
      if (i < n) { out += '\n'; ++line; }
      continue;
    }
    if (c == '/' && i + 1 < n && p[i + 1] == '*') {
      int start = line;
      i += 2;
      while (i + 1 < n && !(p[i] == '*' && p[i + 1] == '/')) {
        if (p[i] == '\n') { out += '\n'; ++line; }
        ++i;
      }
      if (i + 1 >= n) { bad_line = start; return false; }
      ++i;
      out += ' ';
      continue;
    }
    // Dropping the carriage return turns CRLF into LF, so line splitting and the test for a
    // backslash at the line end need to handle one form only.
    if (c == '\r') continue;
    if (c == '\0') c = ' ';
    if (c == '\n') ++line;
    out += c;
  }
  return true;
}

// What the main file and its includes have in common while run() works through them recursively.
// defs, order and the output are shared, so a macro defined in an include stays defined after it.
// file and line are the position that fail() reports.
struct state {
  std::map<std::string, std::string, std::less<>> defs;
  std::vector<std::string> order;
  include_source* includes;
  pp_result& out;
  std::string& error;
  int file = 0;
  int line = 0;

  bool fail(const std::string& msg) {
    error = out.files[std::size_t(file)] + "(" + std::to_string(line) + "): error: " + msg;
    return false;
  }

  // order lists the names by first definition and holds none twice: a redefinition changes the
  // value but keeps the place, while #undef followed by #define moves the name to the end.
  void define(const std::string& name, const std::string& value) {
    if (!defs.count(name)) order.push_back(name);
    defs[name] = value;
  }

  // Replaces macro names outside string literals, recursively.
  // Bytes copied by one top-level expansion over every nesting level, and
  // by the whole file: a file of doubling macros fails after a bounded
  // amount of work.
  std::size_t expansion_work = 0;
  std::size_t file_work = 0;
  // The macros being expanded, innermost last; never deeper than the limit.
  std::vector<const std::string*> active;

  bool expand(const std::string& in, std::string& result) {
    expansion_work = 0;
    active.clear();
    result.clear();
    return expand_into(in, result, 0);
  }

  // Appends the expansion of in to result, so nested macros write straight into the one output
  // string. A replacement text is scanned again one level deeper, which is how macros inside
  // macros are found.
  bool expand_into(std::string_view in, std::string& result, int depth) {
    if (depth > max_expansion_depth) return fail("macro expansion too deep");
    for (std::size_t i = 0; i < in.size();) {
      char c = in[i];
      if (c == '"') {
        std::size_t j = in.find('"', i + 1);
        if (j == std::string::npos) j = in.size() - 1;
        result.append(in, i, j - i + 1);
        i = j + 1;
      } else if (ident_start(c)) {
        std::size_t j = i;
        while (j < in.size() && ident_char(in[j])) ++j;
        const std::string_view name = in.substr(i, j - i);
        auto it = defs.find(name);
        // A macro already being expanded is copied as a plain name, as in C: with #define A A+1, A
        // becomes A+1 and stops there. Comparing the addresses of the map's keys is enough,
        // because map nodes stay where they are.
        if (it != defs.end() && std::find(active.begin(), active.end(), &it->first) == active.end()) {
          active.push_back(&it->first);
          const std::size_t before = result.size();
          if (!expand_into(it->second, result, depth + 1)) return false;
          active.pop_back();
          // Text counts once for every level it passes through: with B as xxxx and A as B B,
          // expanding A adds 4 + 4 for the two uses of B and 9 for A itself, so 17 for 9 bytes of
          // output.
          expansion_work += result.size() - before;
          file_work += result.size() - before;
          if (result.size() > max_expanded_line || expansion_work > max_line_work || file_work > max_file_work)
            return fail("macro expansion too large");
        } else {
          result += name;
        }
        i = j;
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        // Numbers are copied whole, letters included, so a macro named f does not change 1.5f, and
        // x10 inside 0x10 is not seen as a name.
        std::size_t j = i;
        while (j < in.size() && (ident_char(in[j]) || in[j] == '.')) ++j;
        result.append(in, i, j - i);
        i = j;
      } else {
        result += c;
        ++i;
      }
    }
    return true;
  }

  // #if expressions: integers, defined(X), macros, C operators.
  struct expr {
    state& s;
    std::string t;
    std::size_t p = 0;
    bool ok = true;
    void ws() { while (p < t.size() && std::isspace(static_cast<unsigned char>(t[p]))) ++p; }
    // Skips spaces and takes op if it comes next, else leaves p in front of it. At the end of the
    // text compare() sees an empty piece, which matches no operator. '!' is refused only before
    // '=', so != is left for eq() while !!x still works.
    bool eat(const char* op) {
      ws();
      std::size_t n = std::char_traits<char>::length(op);
      if (t.compare(p, n, op) == 0) {
        // "<" must not eat "<<" or "<=" etc. when a longer operator is meant.
        if (n == 1 && p + 1 < t.size() && (op[0] == '<' || op[0] == '>' || op[0] == '=' || op[0] == '!' || op[0] == '&' || op[0] == '|') &&
            (t[p + 1] == '=' || (t[p + 1] == op[0] && op[0] != '!')))
          return false;
        p += n;
        return true;
      }
      return false;
    }
    int depth = 0;
    // Reads one operand with the signs and parentheses in front of it. Prefix operators and '('
    // come back here through unary() and cond(), so depth counts both, and the 201st nested level
    // fails instead of running the stack down.
    long long primary() {
      ws();
      if (++depth > max_expression_depth) {
        ok = false;
        p = t.size();
        return 0;
      }
      struct leave {
        int& d;
        ~leave() { --d; }
      } guard{depth};
      if (eat("(")) {
        long long v = cond();
        if (!eat(")")) ok = false;
        return v;
      }
      if (eat("!")) return !unary();
      if (eat("-")) return minus(0, unary());
      if (eat("+")) return unary();
      if (eat("~")) return ~unary();
      if (p < t.size() && std::isdigit(static_cast<unsigned char>(t[p]))) {
        char* end = nullptr;
        long long v = std::strtoll(t.c_str() + p, &end, 0);
        p = std::size_t(end - t.c_str());
        while (p < t.size() && (t[p] == 'u' || t[p] == 'U' || t[p] == 'l' || t[p] == 'L')) ++p;
        return v;
      }
      if (p < t.size() && ident_start(t[p])) {
        std::size_t j = p;
        while (j < t.size() && ident_char(t[j])) ++j;
        p = j;  // an unknown name counts as 0, as in C
        return 0;
      }
      ok = false;
      return 0;
    }
    long long unary() { return primary(); }
    // The levels from mul() to lor() call the next tighter one and loop, which groups from the
    // left: 7 - 2 - 1 is 4. A divisor of -1 is handled apart because the smallest 64-bit value
    // divided by -1 overflows, and a zero divisor clears ok.
    long long mul() {
      long long v = unary();
      for (;;) {
        if (eat("*")) v = times(v, unary());
        else if (eat("/")) { long long d = unary(); if (!d) { ok = false; return 0; } v = d == -1 ? minus(0, v) : v / d; }
        else if (eat("%")) { long long d = unary(); if (!d) { ok = false; return 0; } v = d == -1 ? 0 : v % d; }
        else return v;
      }
    }
    long long add() {
      long long v = mul();
      for (;;) {
        if (eat("+")) v = plus(v, mul());
        else if (eat("-")) v = minus(v, mul());
        else return v;
      }
    }
    long long rel() {
      long long v = add();
      for (;;) {
        if (eat("<=")) v = v <= add();
        else if (eat(">=")) v = v >= add();
        else if (eat("<")) v = v < add();
        else if (eat(">")) v = v > add();
        else return v;
      }
    }
    long long eq() {
      long long v = rel();
      for (;;) {
        if (eat("==")) v = v == rel();
        else if (eat("!=")) v = v != rel();
        else return v;
      }
    }
    long long band() { long long v = eq(); while (eat("&")) v &= eq(); return v; }
    long long bor() { long long v = band(); while (eat("|")) v |= band(); return v; }
    // The right side is read into r first. Written as v && bor(), a false v would skip the call
    // and leave the right side unread, and evaluate() would reject the leftover text. lor() does
    // the same.
    long long land() { long long v = bor(); while (eat("&&")) { long long r = bor(); v = v && r; } return v; }
    long long lor() { long long v = land(); while (eat("||")) { long long r = land(); v = v || r; } return v; }
    // Both branches have to be read to move p past them, and c picks one afterwards: 0 ? 5 : 7
    // gives 7. The third operand is another cond(), so chained conditions group from the right.
    long long cond() {
      long long c = lor();
      if (eat("?")) {
        long long a = cond();
        if (!eat(":")) { ok = false; return 0; }
        long long b = cond();
        return c ? a : b;
      }
      return c;
    }
  };

  // Replaces defined by 1 or 0, then expands macros, then computes. The first step cannot come
  // later, because with #define X 5 the test defined(X) would have turned into defined(5).
  bool evaluate(const std::string& text, bool& value) {
    // defined(X) and defined X are resolved before expansion.
    std::string pre;
    for (std::size_t i = 0; i < text.size();) {
      if (ident_start(text[i])) {
        std::size_t j = i;
        while (j < text.size() && ident_char(text[j])) ++j;
        std::string w = text.substr(i, j - i);
        if (w == "defined") {
          std::size_t k = j;
          while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
          bool paren = k < text.size() && text[k] == '(';
          if (paren) ++k;
          while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
          std::size_t a = k;
          while (k < text.size() && ident_char(text[k])) ++k;
          std::string name = text.substr(a, k - a);
          if (name.empty()) return fail("defined without a name");
          if (paren) {
            while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
            if (k >= text.size() || text[k] != ')') return fail("missing ')' after defined");
            ++k;
          }
          pre += defs.count(name) ? " 1 " : " 0 ";
          i = k;
          continue;
        }
        pre += w;
        i = j;
      } else {
        pre += text[i++];
      }
    }
    std::string expanded;
    if (!expand(pre, expanded)) return false;
    expr e{*this, expanded};
    long long v = e.cond();
    e.ws();
    if (!e.ok || e.p != e.t.size()) return fail("bad #if expression '" + text + "'");
    value = v != 0;
    return true;
  }

  // Works through one file line by line and calls itself for #include. A newline written to
  // out.text here gets one entry in out.lines, the pairing where() relies on. self_data is this
  // file's buffer, handed to open() for its own includes, and null for the main file.
  bool run(const char* data, std::size_t size, const void* self_data, int depth) {
    std::string text;
    int bad = 0;
    if (!strip_comments(data, size, text, bad)) {
      line = bad;
      return fail("unterminated comment");
    }
    // taking says whether the current branch is read, taken whether one was chosen already, and
    // parent_on whether the text around the #if was active.
    struct cond_frame {
      bool parent_on, taking, taken, seen_else;
      int line;
    };
    std::vector<cond_frame> conds;
    // Looking at the innermost frame is enough, since its parent_on already sums up the frames
    // outside it.
    auto on = [&] { return conds.empty() || (conds.back().parent_on && conds.back().taking); };
    const int my_file = file;
    std::size_t pos = 0;
    int ln = 0;
    // pos becomes text.size() + 1 after the last line, so an empty text still gives one line, and
    // a text that ends with a newline gives an empty line at its end.
    while (pos <= text.size()) {
      std::size_t nl = text.find('\n', pos);
      std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
      pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
      ++ln;
      // Joined continuation lines.
      int first_line = ln;
      // A continued line is handled as one, under the number of its first line. A backslash on the
      // last line has nothing to join and stays.
      while (!raw.empty() && raw.back() == '\\' && pos <= text.size()) {
        raw.pop_back();
        std::size_t nl2 = text.find('\n', pos);
        raw += text.substr(pos, nl2 == std::string::npos ? std::string::npos : nl2 - pos);
        pos = nl2 == std::string::npos ? text.size() + 1 : nl2 + 1;
        ++ln;
      }
      file = my_file;
      line = first_line;
      std::size_t k = raw.find_first_not_of(" \t");
      if (k != std::string::npos && raw[k] == '#') {
        std::size_t d = raw.find_first_not_of(" \t", k + 1);
        std::size_t de = d;
        while (de < raw.size() && ident_char(raw[de])) ++de;
        std::string dir = d == std::string::npos ? "" : raw.substr(d, de - d);
        std::string rest = de >= raw.size() ? "" : raw.substr(de);
        std::size_t rs = rest.find_first_not_of(" \t");
        rest = rs == std::string::npos ? "" : rest.substr(rs);
        while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
        if (dir == "if" || dir == "ifdef" || dir == "ifndef") {
          bool v = false;
          // In skipped text the condition is not evaluated, so an expression that would fail does
          // no harm there. The frame is pushed all the same to pair with its #endif.
          if (on()) {
            if (dir == "if") {
              if (!evaluate(rest, v)) return false;
            } else {
              if (rest.empty()) return fail("#" + dir + " without a name");
              v = defs.count(rest.substr(0, rest.find_first_of(" \t"))) != 0;
              if (dir == "ifndef") v = !v;
            }
          }
          conds.push_back({on(), v, v, false, line});
        } else if (dir == "elif") {
          if (conds.empty() || conds.back().seen_else) return fail("#elif without #if");
          auto& c = conds.back();
          bool v = false;
          // With #if 0, #elif 1, #elif 1 the first #elif sets taking and taken; the second finds
          // taken set, is not evaluated and stays off.
          if (c.parent_on && !c.taken && !evaluate(rest, v)) return false;
          c.taking = !c.taken && v;
          c.taken = c.taken || v;
        } else if (dir == "else") {
          if (conds.empty() || conds.back().seen_else) return fail("#else without #if");
          auto& c = conds.back();
          c.taking = !c.taken;
          c.taken = true;
          c.seen_else = true;
        } else if (dir == "endif") {
          if (conds.empty()) return fail("#endif without #if");
          conds.pop_back();
        } else if (!on()) {
          // skipped
        } else if (dir == "define") {
          std::size_t e = 0;
          if (rest.empty() || !ident_start(rest[0])) return fail("#define without a name");
          while (e < rest.size() && ident_char(rest[e])) ++e;
          if (e < rest.size() && rest[e] == '(') return fail("function-like macros are not supported");
          std::string value = rest.substr(e);
          std::size_t vs = value.find_first_not_of(" \t");
          define(rest.substr(0, e), vs == std::string::npos ? "" : value.substr(vs));
        } else if (dir == "undef") {
          defs.erase(rest);
          std::erase(order, rest);
        } else if (dir == "include") {
          if (rest.size() < 2 || !((rest.front() == '"' && rest.back() == '"') || (rest.front() == '<' && rest.back() == '>')))
            return fail("#include expects \"file\" or <file>");
          bool system = rest.front() == '<';
          std::string name = rest.substr(1, rest.size() - 2);
          if (!includes) return fail("cannot open include file '" + name + "': no include handler");
          if (depth >= max_include_depth) return fail("includes nested too deeply");
          const char* idata = nullptr;
          std::size_t isize = 0;
          if (!includes->open(system, name, self_data, idata, isize) || (!idata && isize))
            return fail("cannot open include file '" + name + "'");
          out.files.push_back(name);
          int saved_file = file, saved_line = line;
          file = int(out.files.size() - 1);
          bool ok = run(idata ? idata : "", isize, idata, depth + 1);
          // Comes before the test of ok so that the buffer is handed back on failure too.
          includes->close(idata);
          if (!ok) return false;
          file = saved_file;
          line = saved_line;
          continue;  // the directive line itself produces no output
        } else if (dir == "error") {
          return fail("#error " + rest);
        } else if (dir == "pragma" || dir == "line" || dir.empty()) {
          // ignored
        } else {
          return fail("unknown directive #" + dir);
        }
        // Directive lines stay as empty lines so the numbering holds.
        for (int i = first_line; i <= ln; ++i) {
          out.text += '\n';
          out.lines.push_back({my_file, i});
        }
        continue;
      }
      if (on()) {
        std::string expanded;
        if (!expand(raw, expanded)) return false;
        out.text += expanded;
      }
      out.text += '\n';
      out.lines.push_back({my_file, first_line});
      // The joined text went out on one line, so its continuation lines follow as empty ones: a
      // line continued from 3 to 5 gives its text for 3 and blanks for 4 and 5.
      for (int i = first_line + 1; i <= ln; ++i) {
        out.text += '\n';
        out.lines.push_back({my_file, i});
      }
    }
    if (!conds.empty()) {
      // conds belongs to this call, so an #if must end in the file where it began. The error names
      // the line of the innermost one still open.
      line = conds.back().line;
      return fail("#if without #endif");
    }
    return true;
  }
};

}  // namespace

bool preprocess(const char* data, std::size_t size, const std::string& file_name, const std::vector<macro>& macros,
                include_source* includes, pp_result& out, std::string& error) {
  out = pp_result{};
  out.files.push_back(file_name);
  state s{{}, {}, includes, out, error};
  for (const auto& m : macros) {
    if (m.name.empty() || !ident_start(m.name[0])) {
      error = file_name + "(0): error: bad macro name '" + m.name + "'";
      return false;
    }
    s.define(m.name, m.value);
  }
  if (!s.run(data ? data : "", data ? size : 0, nullptr, 0)) return false;
  // Done last so that the values are those in force at the end of the text. Names removed by
  // #undef are gone from order as well, so defs[n] finds an entry and adds none.
  for (const auto& n : s.order) out.macros.push_back({n, s.defs[n]});
  return true;
}

}  // namespace port::d3dx::fx
