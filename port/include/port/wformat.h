#pragma once
// Wide printf-style formatting with the original runtime's rules, which
// glibc's swprintf does not follow: in a wide format %s, %ls, %ws and %c
// take wide text and %S, %hs and %C narrow text; "l" is 32 bits, "ll" and
// "I64" 64 bits, "I" pointer-sized; %p is 16 upper-case hex digits; %n is
// refused. Conversions: %d %i %u %o %x %X %c %C %s %S %f %F %e %E %g %G %a
// %A %p %%, flags "-+ #0", width and precision (also as "*"), sizes h hh l
// ll I I32 I64 z t j L w.
//
// Two forms:
// - _snwprintf / _vsnwprintf / _scwprintf / _vscwprintf take C varargs and
//   trust them, as the original did;
// - port::format_wide takes typed arguments and refuses a format whose
//   conversions do not match them, so a format that comes from a file
//   cannot read past or mistype its arguments.
#include <cstdarg>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace port {

struct format_arg {
  enum class type { signed_int, unsigned_int, floating, wide_string, narrow_string, pointer, wide_char };
  type kind = type::signed_int;
  union {
    long long i;
    unsigned long long u;
    double d;
    const void* p;
  };
  std::size_t length = 0;  // strings: units, when known (else npos)

  format_arg() : i(0) {}
};

template <class T>
format_arg make_format_arg(const T& value) {
  format_arg a;
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, wchar_t> || std::is_same_v<U, char16_t>) {
    a.kind = format_arg::type::wide_char;
    a.u = static_cast<unsigned long long>(value);
  } else if constexpr (std::is_same_v<U, bool>) {
    a.kind = format_arg::type::signed_int;
    a.i = value ? 1 : 0;
  } else if constexpr (std::is_enum_v<U>) {
    a.kind = format_arg::type::signed_int;
    a.i = static_cast<long long>(value);
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    a.kind = format_arg::type::signed_int;
    a.i = value;
  } else if constexpr (std::is_integral_v<U>) {
    a.kind = format_arg::type::unsigned_int;
    a.u = value;
  } else if constexpr (std::is_floating_point_v<U>) {
    a.kind = format_arg::type::floating;
    a.d = static_cast<double>(value);
  } else if constexpr (std::is_same_v<U, std::wstring> || std::is_same_v<U, std::wstring_view>) {
    a.kind = format_arg::type::wide_string;
    a.p = value.data();
    a.length = value.size();
  } else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, std::string_view>) {
    a.kind = format_arg::type::narrow_string;
    a.p = value.data();
    a.length = value.size();
  } else if constexpr (std::is_convertible_v<U, const wchar_t*>) {
    a.kind = format_arg::type::wide_string;
    a.p = static_cast<const wchar_t*>(value);
    a.length = static_cast<std::size_t>(-1);
  } else if constexpr (std::is_convertible_v<U, const char*>) {
    a.kind = format_arg::type::narrow_string;
    a.p = static_cast<const char*>(value);
    a.length = static_cast<std::size_t>(-1);
  } else if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>) {
    a.kind = format_arg::type::pointer;
    a.p = static_cast<const void*>(value);
  } else {
    static_assert(!sizeof(T*), "no format argument for this type");
  }
  return a;
}

enum class format_status {
  ok,
  truncated,         // the text did not fit; the buffer holds its start
  bad_format,        // an unknown conversion or a format cut short
  count_refused,     // %n
  type_mismatch,     // an argument of the wrong kind for its conversion
  missing_argument,  // fewer arguments than conversions
};

struct format_result {
  format_status status = format_status::ok;
  std::size_t length = 0;  // units written to the buffer (no terminator)
  std::size_t needed = 0;  // length of the whole text
};

// Formats into buffer[0, capacity). The text is cut at capacity - 1 units and
// always terminated (when capacity > 0). When the status is neither ok nor
// truncated nothing is formatted: the buffer holds an empty text.
format_result format_wide(wchar_t* buffer, std::size_t capacity, std::wstring_view format,
                          std::span<const format_arg> args);

// The whole text; status as above (never truncated).
std::wstring format_wide_string(std::wstring_view format, std::span<const format_arg> args,
                                format_status* status = nullptr);

template <class... Args>
std::wstring format_wide_string_of(std::wstring_view format, format_status* status, const Args&... args) {
  const format_arg list[] = {make_format_arg(args)..., format_arg()};
  return format_wide_string(format, std::span<const format_arg>(list, sizeof...(Args)), status);
}

}  // namespace port

// At most count units are written. Returns the length when it is at most
// count (a terminator is added only when there is room for it), -1 when the
// text was cut or the format is invalid (%n included).
int _vsnwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, va_list args);
int _snwprintf(wchar_t* buffer, std::size_t count, const wchar_t* format, ...);
// The length the text would have; -1 for an invalid format.
int _vscwprintf(const wchar_t* format, va_list args);
int _scwprintf(const wchar_t* format, ...);
