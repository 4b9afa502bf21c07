// Tokeniser and generic tree for text .x files.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "d3dx9/xfile/xfile.h"

namespace port::d3dx::xfile {
namespace {

// Objects nest by recursion between parse_object and parse_body, so this bounds the call stack a
// file can use up. A top-level object has depth 0, which makes 64 the deepest level accepted and
// 65 an error.
constexpr int max_depth = 64;

enum class tok { end, name, number, string, open, close, guid, error };

// Reads straight from the caller's buffer, which must outlive it and need not end in a NUL. text
// and number belong to the last token that set them and are overwritten later, so a caller copies
// what it wants to keep before it calls next() again.
struct lexer {
  const char* p;
  const char* e;
  int line = 1;
  std::string text;
  double number = 0;
  std::string error;

  void skip_space() {
    for (;;) {
      // Separators count as white space, so "3;1.0,2.0;;" yields just the numbers 3, 1 and 2.
      // Array bounds are lost here; whoever reads the tree has to find them from the counts among
      // the values.
      while (p < e && (std::isspace(static_cast<unsigned char>(*p)) || *p == ';' || *p == ',' || *p == '\0')) {
        if (*p == '\n') ++line;
        ++p;
      }
      // A comment runs up to its newline but does not consume it, so the loop above counts that
      // line. A single '/' is no comment and ends up as an unexpected character.
      if (p < e && (*p == '#' || (*p == '/' && p + 1 < e && p[1] == '/'))) {
        while (p < e && *p != '\n') ++p;
        continue;
      }
      return;
    }
  }

  tok next() {
    skip_space();
    if (p >= e) return tok::end;
    char c = *p;
    if (c == '{') { ++p; return tok::open; }
    if (c == '}') { ++p; return tok::close; }
    if (c == '<') {
      const char* q = static_cast<const char*>(std::memchr(p, '>', std::size_t(e - p)));
      if (!q) { error = "unterminated <guid>"; return tok::error; }
      p = q + 1;
      return tok::guid;
    }
    if (c == '"') {
      const char* q = p + 1;
      while (q < e && *q != '"') {
        // Strings may span lines, so the count is kept here too. There are no escapes: a backslash
        // is plain text and the next quote ends the string.
        if (*q == '\n') ++line;
        ++q;
      }
      if (q >= e) { error = "unterminated string"; return tok::error; }
      text.assign(p + 1, q);
      p = q + 1;
      return tok::string;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      const char* q = p;
      while (q < e && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '.' || *q == '-' || *q == '+')) ++q;
      // strtod needs a terminated string, which the buffer does not promise, hence the copy.
      std::string s(p, q);
      char* end = nullptr;
      number = std::strtod(s.c_str(), &end);
      // strtod must use up the whole run: "1.5e-3" passes as 0.0015, while "12abc" and "1-2" are
      // errors rather than a number with leftovers.
      if (s.empty() || end != s.c_str() + s.size()) { error = "bad number '" + s + "'"; return tok::error; }
      p = q;
      return tok::number;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const char* q = p;
      while (q < e && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_' || *q == '-' || *q == '.')) ++q;
      text.assign(p, q);
      p = q;
      return tok::name;
    }
    error = std::string("unexpected character '") + c + "'";
    return tok::error;
  }

  // Peek without consuming.
  tok peek() {
    lexer copy = *this;
    return copy.next();
  }
};

// The result is false in every case, so callers can report and leave in one return statement.
bool fail(lexer& lx, std::string& error, const std::string& what) {
  error = "line " + std::to_string(lx.line) + ": " + what;
  return false;
}

bool skip_template(lexer& lx, std::string& error) {
  // template Name { ... } with nested brackets [ ] and no nested braces.
  if (lx.next() != tok::name) return fail(lx, error, "template without a name");
  if (lx.next() != tok::open) return fail(lx, error, "template without '{'");
  // The body is scanned as raw bytes because next() would reject the '[' of an array member. The
  // first '}' ends the template.
  const char* q = lx.p;
  while (q < lx.e && *q != '}') {
    if (*q == '\n') ++lx.line;
    ++q;
  }
  if (q >= lx.e) return fail(lx, error, "unterminated template");
  lx.p = q + 1;
  return true;
}

bool parse_body(lexer& lx, node& n, int depth, std::string& error);

// After the type name has been read: [name] '{' body '}'.
bool parse_object(lexer& lx, node& n, int depth, std::string& error) {
  if (depth > max_depth) return fail(lx, error, "objects nested too deeply");
  n.line = lx.line;
  tok t = lx.next();
  // The instance name is optional: "Frame Root {" stores Root, "Mesh {" leaves the name empty.
  if (t == tok::name) {
    n.name = lx.text;
    t = lx.next();
  }
  if (t != tok::open) return fail(lx, error, "expected '{' after " + n.type);
  return parse_body(lx, n, depth, error);
}

// Expects the '{' to be consumed already and returns true once the matching '}' is. Values and
// children go into separate lists, so their order relative to each other is not kept.
bool parse_body(lexer& lx, node& n, int depth, std::string& error) {
  for (;;) {
    tok t = lx.next();
    switch (t) {
      case tok::close:
        return true;
      case tok::end:
        return fail(lx, error, "unexpected end of file inside " + n.type);
      case tok::error:
        return fail(lx, error, lx.error);
      case tok::guid:
        break;
      case tok::number:
        n.values.push_back({false, lx.number, {}});
        break;
      case tok::string:
        n.values.push_back({true, 0, lx.text});
        break;
      // A brace with no type before it is a reference such as "{ Name }", "{ <guid> }" or both
      // together. Only the name is stored; nothing is looked up here, so the target may come later
      // in the file or not exist.
      case tok::open: {
        node ref;
        ref.reference = true;
        ref.line = lx.line;
        tok r = lx.next();
        if (r == tok::name) {
          ref.name = lx.text;
          r = lx.next();
        }
        if (r == tok::guid) r = lx.next();
        if (r != tok::close) return fail(lx, error, "bad reference in " + n.type);
        n.children.push_back(std::move(ref));
        break;
      }
      case tok::name: {
        node child;
        // Must be copied before parse_object runs, since its first token may overwrite text.
        child.type = lx.text;
        if (!parse_object(lx, child, depth + 1, error)) return false;
        n.children.push_back(std::move(child));
        break;
      }
    }
  }
}

}  // namespace

// On failure top keeps the objects completed before the error, so callers must go by the result
// and not by whether top is empty.
bool parse_tree(const char* data, std::size_t size, std::vector<node>& top, std::string& error) {
  top.clear();
  // The header is 16 bytes: magic, version, format and four more that are skipped. The size test
  // comes first so that the reads at offsets 4 and 8 stay inside the buffer.
  if (!data || size < 16 || std::memcmp(data, "xof ", 4) != 0) {
    error = "not a .x file (missing 'xof ' header)";
    return false;
  }
  std::string version(data + 4, 4), format(data + 8, 4);
  if (version != "0302" && version != "0303" && version != "0301") {
    error = "unsupported .x version " + version;
    return false;
  }
  if (format != "txt ") {
    error = format == "bin " ? "binary .x files are not supported" : "compressed .x files are not supported";
    return false;
  }
  lexer lx{data + 16, data + size};
  for (;;) {
    tok t = lx.next();
    // The end of input is a success only here, between objects; inside a body it is an error.
    if (t == tok::end) return true;
    if (t == tok::error) return fail(lx, error, lx.error);
    if (t != tok::name) return fail(lx, error, "expected a data object");
    if (lx.text == "template") {
      if (!skip_template(lx, error)) return false;
      continue;
    }
    node n;
    n.type = lx.text;
    if (!parse_object(lx, n, 0, error)) return false;
    top.push_back(std::move(n));
  }
}

}  // namespace port::d3dx::xfile
