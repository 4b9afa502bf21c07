// Wide printf-style formatting with the original runtime's rules.
#include "port/wformat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

namespace port {
namespace {

// As a length it means unknown, so scan for the terminator; as a limit it means none.
constexpr std::size_t npos = static_cast<std::size_t>(-1);

// Collects output up to a capacity and counts all of it.
class sink {
 public:
  // The sink does not add a terminator, so callers reserve room for it. The buffer may be null
  // when the capacity is 0.
  sink(wchar_t* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
  void put(wchar_t c) {
    if (written_ < capacity_) buffer_[written_++] = c;
    ++total_;
  }
  void put(const wchar_t* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) put(s[i]);
  }
  // Padding is counted without a loop once the buffer is full, so a huge
  // width costs nothing.
  void pad(wchar_t c, std::size_t n) {
    // The loop stores what fits, and put counts those units; what is left of n is then only
    // counted. With room for 3 and n = 5, three are stored and two added, so the total is 5.
    while (n > 0 && written_ < capacity_) {
      put(c);
      --n;
    }
    total_ += n;
  }
  // Stays within the capacity, while total can exceed it; a difference between them means output
  // was cut.
  std::size_t written() const { return written_; }
  std::size_t total() const { return total_; }

 private:
  wchar_t* buffer_;
  std::size_t capacity_;
  std::size_t written_ = 0;
  std::size_t total_ = 0;
};

// Width of an integer argument. normal and l are both handled as 32 bits, ll and ptr as 64.
enum class int_size { hh, h, normal, l, ll, ptr };

// Where the arguments come from: C varargs (trusted) or a typed list
// (checked). Each read reports whether the argument fits the conversion.
class arg_source {
 public:
  virtual ~arg_source() = default;
  virtual format_status next_int(unsigned long long& bits) = 0;  // raw 64 bits
  virtual format_status next_int_narrow(unsigned long long& bits) { return next_int(bits); }
  virtual format_status next_double(double& out) = 0;
  virtual format_status next_wide_string(const wchar_t*& s, std::size_t& len) = 0;
  virtual format_status next_narrow_string(const char*& s, std::size_t& len) = 0;
  virtual format_status next_pointer(const void*& p) = 0;
  virtual format_status next_char(unsigned long long& c) = 0;
};

class va_source final : public arg_source {
 public:
  // Works on a copy, so the caller's va_list is not advanced. The destructor ends the copy.
  explicit va_source(va_list args) { va_copy(args_, args); }
  ~va_source() override { va_end(args_); }
  // Must be set before each integer read, because varargs carry no type information. A stale size
  // would take the wrong width and could misplace the arguments after it.
  void set_size(int_size s) { size_ = s; }
  format_status next_int(unsigned long long& bits) override {
    if (size_ == int_size::ll || size_ == int_size::ptr) {
      bits = va_arg(args_, unsigned long long);
    } else {
      // char and short arguments arrive promoted to int, so a 32-bit read covers them; the
      // conversion narrows the value later.
      bits = va_arg(args_, unsigned int);
    }
    return format_status::ok;
  }
  format_status next_double(double& out) override {
    // A float passed through varargs arrives as a double.
    out = va_arg(args_, double);
    return format_status::ok;
  }
  format_status next_wide_string(const wchar_t*& s, std::size_t& len) override {
    s = va_arg(args_, const wchar_t*);
    len = npos;
    return format_status::ok;
  }
  format_status next_narrow_string(const char*& s, std::size_t& len) override {
    s = va_arg(args_, const char*);
    len = npos;
    return format_status::ok;
  }
  format_status next_pointer(const void*& p) override {
    p = va_arg(args_, const void*);
    return format_status::ok;
  }
  format_status next_char(unsigned long long& c) override {
    c = va_arg(args_, unsigned int);
    return format_status::ok;
  }

 private:
  va_list args_;
  int_size size_ = int_size::normal;
};

// Checks each argument's kind before handing out its value. An argument of the wrong kind is still
// consumed, but run_format stops at the first error, so nothing after it is read.
class typed_source final : public arg_source {
 public:
  explicit typed_source(std::span<const format_arg> args) : args_(args) {}
  format_status next_int(unsigned long long& bits) override {
    const format_arg* a = take();
    if (!a) return format_status::missing_argument;
    // A character is accepted as a number too, so a wide_char argument can be printed with %d or
    // %x.
    if (a->kind != format_arg::type::signed_int && a->kind != format_arg::type::unsigned_int &&
        a->kind != format_arg::type::wide_char) {
      return format_status::type_mismatch;
    }
    // Hands over the raw bits whether the argument was signed or unsigned; the conversion letter
    // decides how they are read.
    bits = a->u;
    return format_status::ok;
  }
  format_status next_double(double& out) override {
    const format_arg* a = take();
    if (!a) return format_status::missing_argument;
    if (a->kind != format_arg::type::floating) return format_status::type_mismatch;
    out = a->d;
    return format_status::ok;
  }
  format_status next_wide_string(const wchar_t*& s, std::size_t& len) override {
    const format_arg* a = take();
    if (!a) return format_status::missing_argument;
    if (a->kind != format_arg::type::wide_string) return format_status::type_mismatch;
    s = static_cast<const wchar_t*>(a->p);
    len = a->length;
    return format_status::ok;
  }
  format_status next_narrow_string(const char*& s, std::size_t& len) override {
    const format_arg* a = take();
    if (!a) return format_status::missing_argument;
    if (a->kind != format_arg::type::narrow_string) return format_status::type_mismatch;
    s = static_cast<const char*>(a->p);
    len = a->length;
    return format_status::ok;
  }
  format_status next_pointer(const void*& p) override {
    const format_arg* a = take();
    if (!a) return format_status::missing_argument;
    if (a->kind != format_arg::type::pointer) return format_status::type_mismatch;
    p = a->p;
    return format_status::ok;
  }
  format_status next_char(unsigned long long& c) override {
    const format_arg* a = take();
    if (!a) return format_status::missing_argument;
    if (a->kind != format_arg::type::wide_char && a->kind != format_arg::type::signed_int &&
        a->kind != format_arg::type::unsigned_int) {
      return format_status::type_mismatch;
    }
    c = a->u;
    return format_status::ok;
  }

 private:
  // Past the end it returns null without advancing, which the readers report as missing_argument.
  const format_arg* take() { return next_ < args_.size() ? &args_[next_++] : nullptr; }
  // A view only: the caller's argument array must outlive this object.
  std::span<const format_arg> args_;
  std::size_t next_ = 0;
};

// One parsed conversion. The defaults describe a bare %d: no minimum width, no precision, 32-bit
// size.
struct spec {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  long long width = 0;
  long long precision = -1;  // -1: none
  int_size size = int_size::normal;
  // Kept apart from size because text conversions look at narrow and wide, while integer
  // conversions look at size.
  bool narrow = false;  // h / hs / hc
  bool wide = false;    // l / w
  wchar_t conversion = 0;
};

// Keeps the low bits for unsigned conversions: 0x12345 with h gives 0x2345.
unsigned long long mask_to(unsigned long long bits, int_size size) {
  switch (size) {
    case int_size::hh:
      return bits & 0xFFu;
    case int_size::h:
      return bits & 0xFFFFu;
    case int_size::ll:
    case int_size::ptr:
      return bits;
    default:
      return bits & 0xFFFFFFFFu;
  }
}

// Narrows first and then widens with the sign: 0xFFFF gives -1 with h but 65535 with normal.
long long sign_extend(unsigned long long bits, int_size size) {
  switch (size) {
    case int_size::hh:
      return static_cast<std::int8_t>(bits & 0xFFu);
    case int_size::h:
      return static_cast<std::int16_t>(bits & 0xFFFFu);
    case int_size::ll:
    case int_size::ptr:
      return static_cast<long long>(bits);
    default:
      return static_cast<std::int32_t>(bits & 0xFFFFFFFFu);
  }
}

// Writes prefix, precision zeros and body, with fill up to the width. For -5, %8.3d has prefix
// "-", 2 zeros and body "5", so 4 spaces go in front: "    -005". With %08d the 6 units of fill
// become zeros after the sign: "-0000005".
void emit_padded(sink& out, const spec& s, const wchar_t* prefix, std::size_t prefix_len, std::size_t zeros,
                 const wchar_t* body, std::size_t body_len, bool zero_pad_allowed) {
  const std::size_t content = prefix_len + zeros + body_len;
  const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
  const std::size_t fill = width > content ? width - content : 0;
  // Tested first, so left alignment overrides the zero flag.
  if (s.left) {
    out.put(prefix, prefix_len);
    out.pad(L'0', zeros);
    out.put(body, body_len);
    out.pad(L' ', fill);
  } else if (s.zero && zero_pad_allowed) {
    out.put(prefix, prefix_len);
    out.pad(L'0', zeros + fill);
    out.put(body, body_len);
  } else {
    out.pad(L' ', fill);
    out.put(prefix, prefix_len);
    out.pad(L'0', zeros);
    out.put(body, body_len);
  }
}

void format_integer(sink& out, const spec& s, unsigned long long bits) {
  // 32 is enough for the longest case, a 64-bit value in octal with 22 digits. Precision zeros are
  // padded separately and do not use this array.
  wchar_t digits[32];
  std::size_t n = 0;
  // At most two units are used: a sign comes only with d and i, and 0x only with base 16.
  wchar_t prefix[3];
  std::size_t prefix_len = 0;
  unsigned long long magnitude = 0;
  const bool is_signed = s.conversion == L'd' || s.conversion == L'i';
  if (is_signed) {
    const long long v = sign_extend(bits, s.size);
    // Negating in unsigned arithmetic keeps the most negative value defined: its magnitude 2^63
    // does not fit in a long long.
    magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    if (v < 0) {
      prefix[prefix_len++] = L'-';
    } else if (s.plus) {
      prefix[prefix_len++] = L'+';
    } else if (s.space) {
      prefix[prefix_len++] = L' ';
    }
  } else {
    magnitude = mask_to(bits, s.size);
  }
  unsigned base = 10;
  const wchar_t* alphabet = L"0123456789abcdef";
  if (s.conversion == L'x') base = 16;
  if (s.conversion == L'X') {
    base = 16;
    alphabet = L"0123456789ABCDEF";
  }
  if (s.conversion == L'o') base = 8;
  for (unsigned long long m = magnitude; m != 0; m /= base) digits[n++] = alphabet[m % base];
  // Digits were produced lowest first.
  for (std::size_t i = 0; i < n / 2; ++i) std::swap(digits[i], digits[n - 1 - i]);
  // Zero leaves the loop with no digits. It prints as "0", except with an explicit precision of 0,
  // which prints no digits.
  if (n == 0 && s.precision != 0) digits[n++] = L'0';
  // Zero gets no prefix, and the prefix letter follows the case of the conversion: 255 gives 0xff
  // or 0XFF.
  if (s.alt && magnitude != 0 && base == 16) {
    prefix[prefix_len++] = L'0';
    prefix[prefix_len++] = s.conversion;
  }
  std::size_t zeros = 0;
  // Precision is the minimum number of digits: 42 with %.5d has n = 2, so 3 zeros are added and
  // 00042 results.
  if (s.precision >= 0 && static_cast<std::size_t>(s.precision) > n) zeros = static_cast<std::size_t>(s.precision) - n;
  // Alternate octal needs one leading zero and adds it only if there is none yet: 8 gives 010.
  // Zero with precision 0 has no digits, so this also makes it print 0.
  if (s.alt && base == 8 && zeros == 0 && (n == 0 || digits[0] != L'0')) zeros = 1;
  // An explicit precision turns off zero padding, so %08.3d fills with spaces.
  emit_padded(out, s, prefix, prefix_len, zeros, digits, n, s.precision < 0);
}

void format_double(sink& out, const spec& s, double v) {
  // The digits are the same in both runtimes; build a narrow format.
  char fmt[32];
  // The longest format is 10 characters plus the terminator: the percent sign, five flags, "*.*"
  // and the conversion letter.
  std::size_t f = 0;
  fmt[f++] = '%';
  if (s.left) fmt[f++] = '-';
  if (s.plus) fmt[f++] = '+';
  if (s.space) fmt[f++] = ' ';
  if (s.alt) fmt[f++] = '#';
  if (s.zero) fmt[f++] = '0';
  fmt[f++] = '*';
  fmt[f++] = '.';
  fmt[f++] = '*';
  fmt[f++] = static_cast<char>(s.conversion);
  fmt[f] = 0;
  const int width = s.width > 0 && s.width < 100000 ? static_cast<int>(s.width) : 0;
  // The cap bounds the size of the temporary text. The value -1 passes through, and snprintf
  // treats a negative "*" precision as if none were given, so the default of 6 applies to %f.
  const int precision = s.precision > 100000 ? 100000 : static_cast<int>(s.precision);
  char small[128];
  int n = std::snprintf(small, sizeof small, fmt, width, precision, v);
  if (n < 0) return;
  std::vector<char> big;
  const char* text = small;
  // snprintf returns the full length without the terminator, so 127 characters still fit and 128
  // need the heap buffer. The second call then has the exact size.
  if (static_cast<std::size_t>(n) >= sizeof small) {
    big.resize(static_cast<std::size_t>(n) + 1);
    std::snprintf(big.data(), big.size(), fmt, width, precision, v);
    text = big.data();
  }
  // Going through unsigned char keeps a byte above 0x7F from turning into a negative value.
  for (int i = 0; i < n; ++i) out.put(static_cast<wchar_t>(static_cast<unsigned char>(text[i])));
  // Widths beyond the cap above are padded here.
  if (s.width >= 100000 && static_cast<long long>(n) < s.width) {
    out.pad(L' ', static_cast<std::size_t>(s.width - n));
  }
}

std::size_t bounded_length(const wchar_t* s, std::size_t known, long long precision) {
  const std::size_t limit = precision >= 0 ? static_cast<std::size_t>(precision) : npos;
  if (known != npos) return known < limit ? known : limit;
  std::size_t n = 0;
  while (n < limit && s[n] != 0) ++n;
  return n;
}

std::size_t bounded_length(const char* s, std::size_t known, long long precision) {
  const std::size_t limit = precision >= 0 ? static_cast<std::size_t>(precision) : npos;
  // A known length is not scanned, so a zero byte inside the text counts as text.
  if (known != npos) return known < limit ? known : limit;
  std::size_t n = 0;
  while (n < limit && s[n] != 0) ++n;
  return n;
}

void emit_text(sink& out, const spec& s, const wchar_t* text, std::size_t n) {
  const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
  const std::size_t fill = width > n ? width - n : 0;
  // The zero flag applies to text as well: "ab" with %05s gives 000ab. With left alignment the
  // fill is always spaces.
  if (!s.left) out.pad(s.zero ? L'0' : L' ', fill);
  out.put(text, n);
  if (s.left) out.pad(L' ', fill);
}

void emit_narrow_text(sink& out, const spec& s, const char* text, std::size_t n) {
  // Width can be compared with the byte count because each byte becomes exactly one output unit.
  const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
  const std::size_t fill = width > n ? width - n : 0;
  if (!s.left) out.pad(s.zero ? L'0' : L' ', fill);
  // The "C" locale widens each byte.
  for (std::size_t i = 0; i < n; ++i) out.put(static_cast<wchar_t>(static_cast<unsigned char>(text[i])));
  if (s.left) out.pad(L' ', fill);
}

// Reads "*" or digits; a "*" takes an int argument.
format_status read_number(const wchar_t*& p, const wchar_t* end, arg_source& args, va_source* va, long long& out,
                          bool& negative_star) {
  negative_star = false;
  if (p != end && *p == L'*') {
    ++p;
    // A "*" argument is always an int. Without this reset, the size left from an earlier %lld
    // would make it read 64 bits.
    if (va) va->set_size(int_size::normal);
    unsigned long long bits = 0;
    const format_status st = args.next_int(bits);
    if (st != format_status::ok) return st;
    out = sign_extend(bits, int_size::normal);
    // The negative value stays in out; the caller decides what it means, as width and precision
    // treat it differently.
    if (out < 0) negative_star = true;
    return format_status::ok;
  }
  long long v = 0;
  while (p != end && *p >= L'0' && *p <= L'9') {
    // Once v reaches 10^11 further digits are skipped but still consumed, so v cannot overflow and
    // parsing goes on after the number.
    if (v < 100000000000ll) v = v * 10 + (*p - L'0');
    ++p;
  }
  // Clamps to the largest int. With no digits the result is 0, which is how "%.f" gets precision
  // 0.
  out = v > 2147483647 ? 2147483647 : v;
  return format_status::ok;
}

// The flag characters "-+ #0" in any order.
void read_flags(const wchar_t*& p, const wchar_t* end, spec& s) {
  // A 0 here is a flag, and digits after it belong to the width: %05d sets zero and leaves 5 to be
  // read as the width.
  for (; p != end; ++p) {
    if (*p == L'-') s.left = true;
    else if (*p == L'+') s.plus = true;
    else if (*p == L' ') s.space = true;
    else if (*p == L'#') s.alt = true;
    else if (*p == L'0') s.zero = true;
    else break;
  }
}

// Width and precision, each digits or "*"; a negative "*" width means left
// alignment, a negative "*" precision none.
format_status read_width_and_precision(const wchar_t*& p, const wchar_t* end, arg_source& args, va_source* va,
                                       spec& s) {
  bool negative = false;
  format_status st = read_number(p, end, args, va, s.width, negative);
  if (st != format_status::ok) return st;
  if (negative) {
    // A "*" width of -6 acts like "%-6". The negation is done in long long, so even the smallest
    // int is handled.
    s.left = true;
    s.width = -s.width;
  }
  // Without a dot the precision stays -1; a dot with no number after it sets 0.
  if (p != end && *p == L'.') {
    ++p;
    st = read_number(p, end, args, va, s.precision, negative);
    if (st != format_status::ok) return st;
    if (negative) s.precision = -1;
  }
  return format_status::ok;
}

// h, hh, l, ll, w, L, z, t, j, I, I32 and I64.
void read_size_prefix(const wchar_t*& p, const wchar_t* end, spec& s) {
  if (p == end) return;
  if (*p == L'h') {
    ++p;
    s.narrow = true;
    s.size = int_size::h;
    // A second h changes only the integer size; narrow stays set for text.
    if (p != end && *p == L'h') {
      ++p;
      s.size = int_size::hh;
    }
  } else if (*p == L'l') {
    ++p;
    s.wide = true;
    s.size = int_size::l;
    if (p != end && *p == L'l') {
      ++p;
      s.size = int_size::ll;
    }
  } else if (*p == L'w') {
    // Affects text conversions only; the integer size stays normal.
    ++p;
    s.wide = true;
  } else if (*p == L'L') {
    // Consumed with no effect: the value is still read as a double.
    ++p;
  } else if (*p == L'z' || *p == L't' || *p == L'j') {
    ++p;
    // These are read as 64 bits.
    s.size = int_size::ll;
  } else if (*p == L'I') {
    ++p;
    if (end - p >= 2 && p[0] == L'6' && p[1] == L'4') {
      p += 2;
      s.size = int_size::ll;
    } else if (end - p >= 2 && p[0] == L'3' && p[1] == L'2') {
      p += 2;
      s.size = int_size::l;
    } else {
      s.size = int_size::ptr;
    }
  }
}

// One conversion with its argument.
format_status convert(sink& out, const spec& s, arg_source& args) {
  format_status st = format_status::ok;
  switch (s.conversion) {
    case L'd':
    case L'i':
    case L'u':
    case L'o':
    case L'x':
    case L'X': {
      unsigned long long bits = 0;
      st = args.next_int(bits);
      if (st != format_status::ok) return st;
      format_integer(out, s, bits);
      break;
    }
    case L'f':
    case L'F':
    case L'e':
    case L'E':
    case L'g':
    case L'G':
    case L'a':
    case L'A': {
      double v = 0;
      st = args.next_double(v);
      if (st != format_status::ok) return st;
      format_double(out, s, v);
      break;
    }
    case L'c':
    case L'C': {
      unsigned long long c = 0;
      st = args.next_char(c);
      if (st != format_status::ok) return st;
      // In a wide format %c takes a wide character unless h is given, while %C takes a narrow one
      // unless l or w is given.
      const bool narrow = s.conversion == L'C' ? !s.wide : s.narrow;
      // A wide character is cut to one 16-bit unit.
      const wchar_t ch = narrow ? static_cast<wchar_t>(c & 0xFFu) : static_cast<wchar_t>(c & 0xFFFFu);
      emit_text(out, s, &ch, 1);
      break;
    }
    case L's':
    case L'S': {
      // The same rule as for characters. It also fixes the kind a typed argument must have: plain
      // %s needs a wide_string and plain %S a narrow_string, otherwise type_mismatch results.
      const bool narrow = s.conversion == L'S' ? !s.wide : s.narrow;
      if (narrow) {
        const char* text = nullptr;
        std::size_t len = npos;
        st = args.next_narrow_string(text, len);
        if (st != format_status::ok) return st;
        // The length is reset because the source may have given one for the null pointer. The
        // precision still cuts the replacement: %.3s prints "(nu".
        if (!text) {
          text = "(null)";
          len = npos;
        }
        emit_narrow_text(out, s, text, bounded_length(text, len, s.precision));
      } else {
        const wchar_t* text = nullptr;
        std::size_t len = npos;
        st = args.next_wide_string(text, len);
        if (st != format_status::ok) return st;
        if (!text) {
          text = L"(null)";
          len = npos;
        }
        emit_text(out, s, text, bounded_length(text, len, s.precision));
      }
      break;
    }
    case L'p': {
      const void* ptr = nullptr;
      st = args.next_pointer(ptr);
      if (st != format_status::ok) return st;
      // Printed as upper-case hex with two digits per pointer byte and no 0x: on a 64-bit build
      // 0x1A2B gives 0000000000001A2B. Width and left alignment from the original spec still
      // apply.
      spec hex = s;
      hex.conversion = L'X';
      hex.size = int_size::ptr;
      hex.precision = static_cast<long long>(sizeof(void*) * 2);
      hex.alt = false;
      hex.plus = hex.space = false;
      format_integer(out, hex, reinterpret_cast<std::uintptr_t>(ptr));
      break;
    }
    case L'n':
      // %n would write through a pointer taken from the arguments, so it fails without reading
      // one.
      return format_status::count_refused;
    default:
      // An unknown letter ends the whole call with an error and is not copied to the output.
      return format_status::bad_format;
  }
  return format_status::ok;
}

// Copies plain text and converts each specification in turn, stopping at the first error. va is
// null for typed arguments; otherwise it is the same object as args, passed separately so the read
// size can be set.
format_status run_format(sink& out, std::wstring_view format, arg_source& args, va_source* va) {
  const wchar_t* p = format.data();
  const wchar_t* end = p + format.size();
  while (p != end) {
    if (*p != L'%') {
      out.put(*p++);
      continue;
    }
    ++p;
    if (p == end) return format_status::bad_format;
    // Only "%%" with nothing between counts as a literal percent; "%5%" goes on to convert and
    // fails with bad_format.
    if (*p == L'%') {
      out.put(*p++);
      continue;
    }
    spec s;
    read_flags(p, end, s);
    // Reads "*" width, then "*" precision, before the value itself, which is the order the
    // arguments must be passed in.
    const format_status st = read_width_and_precision(p, end, args, va, s);
    if (st != format_status::ok) return st;
    read_size_prefix(p, end, s);
    if (p == end) return format_status::bad_format;
    s.conversion = *p++;
    // Must come after the width and precision, since a "*" there sets the size back to normal.
    if (va) va->set_size(s.size);
    const format_status converted = convert(out, s, args);
    if (converted != format_status::ok) return converted;
  }
  return format_status::ok;
}

}  // namespace

format_result format_wide(wchar_t* buffer, std::size_t capacity, std::wstring_view format,
                          std::span<const format_arg> args) {
  format_result result;
  typed_source source(args);
  // Holds back one unit for the terminator. With capacity 0 nothing is stored and the call only
  // measures.
  sink out(buffer, capacity > 0 ? capacity - 1 : 0);
  result.status = run_format(out, format, source, nullptr);
  if (result.status != format_status::ok) {
    // On an error the partial output is dropped and the caller gets an empty string.
    if (capacity > 0) buffer[0] = 0;
    return result;
  }
  result.length = out.written();
  result.needed = out.total();
  if (capacity > 0) buffer[result.length] = 0;
  // The cut text is still terminated and usable. "hello" with capacity 4 gives length 3, needed 5
  // and truncated.
  if (result.needed > result.length) result.status = format_status::truncated;
  return result;
}

std::wstring format_wide_string(std::wstring_view format, std::span<const format_arg> args,
                                format_status* status) {
  std::vector<wchar_t> buffer(256);
  for (;;) {
    const format_result r = format_wide(buffer.data(), buffer.size(), format, args);
    if (r.status == format_status::truncated) {
      // needed leaves out the terminator, hence the extra unit. The next pass starts again from
      // the first argument, because format_wide builds a new source each time.
      buffer.resize(r.needed + 1);
      continue;
    }
    // status may be null; an empty result alone does not tell an error from empty output.
    if (status) *status = r.status;
    return r.status == format_status::ok ? std::wstring(buffer.data(), r.length) : std::wstring();
  }
}

}  // namespace port

int _vsnwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args) {
  if (format == nullptr || (buffer == nullptr && count > 0)) return -1;
  port::va_source source(args);
  // The sink gets the full count with nothing held back for a terminator, unlike format_wide.
  port::sink out(buffer, count);
  const port::format_status st = port::run_format(out, format, source, &source);
  if (st != port::format_status::ok) return -1;
  // Output that is too long returns -1 with the first count units already in the buffer and no
  // terminator.
  if (out.total() > count) return -1;
  // The terminator is added only if there is room. "hello" with count 6 is terminated; with count
  // 5 it returns 5 and has none, so callers must handle that case.
  if (out.total() < count) buffer[out.total()] = 0;
  return static_cast<int>(out.total());
}

int _snwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = _vsnwprintf(buffer, count, format, args);
  va_end(args);
  return n;
}

int _vscwprintf(const wchar_t* format, va_list args) {
  if (format == nullptr) return -1;
  port::va_source source(args);
  // Stores nothing and only counts. The result leaves out the terminator, so a buffer for the text
  // needs one unit more.
  port::sink out(nullptr, 0);
  if (port::run_format(out, format, source, &source) != port::format_status::ok) return -1;
  return static_cast<int>(out.total());
}

int _scwprintf(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = _vscwprintf(format, args);
  va_end(args);
  return n;
}
