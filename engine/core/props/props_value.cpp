/*
 * Implements a tagged union that owns its payload, and the lookups over trees built from it. kind_
 * decides which union member may be read; the set and adopt calls free the old payload through
 * release before they write kind_ and the member. Assignment builds the new state in a temporary
 * and swaps it in, leaving the temporary's destructor to free the old one. The elements of a
 * composite or an array are values themselves, so copying and destruction recurse through the
 * whole tree.
 */
#include "engine/core/props/props_value.h"

#include <cmath>
#include <limits>
#include <utility>

namespace krel::props {

props_value::props_value(const props_value& other) { *this = other; }

// This value starts as none with a null word_, so the swap leaves other empty but still usable.
props_value::props_value(props_value&& other) noexcept { swap(other); }

props_value& props_value::operator=(const props_value& other) {
  if (this == &other) return *this;
  // Build the copy first: the source may live inside this value's subtree,
  // and releasing first would free it.
  props_value copy;
  switch (other.kind_) {
    case props_kind::none:
      break;
    case props_kind::int_value:
      copy.set_int(other.int_);
      break;
    case props_kind::float_value:
      copy.set_float(other.float_);
      break;
    case props_kind::narrow_string:
      copy.set_narrow_string(*other.narrow_);
      break;
    case props_kind::wide_string:
      copy.set_wstring(*other.wide_);
      break;
    case props_kind::composite:
      copy.adopt_composite(std::make_unique<props_composite>(*other.composite_));
      break;
    case props_kind::array:
      copy.adopt_array(std::make_unique<props_array>(*other.array_));
      break;
  }
  swap(copy);
  return *this;
}

// taken empties other first, then trades places with this value and frees the old payload when it
// goes out of scope. That order lets other sit inside the old payload: its contents are already
// out when the old tree is destroyed.
props_value& props_value::operator=(props_value&& other) noexcept {
  if (this != &other) {
    props_value taken(std::move(other));
    swap(taken);
  }
  return *this;
}

props_value::~props_value() { release(); }

void props_value::swap(props_value& other) noexcept {
  std::swap(kind_, other.kind_);
  // word_ is pointer-sized and shares its storage with every other member, so one exchange carries
  // an int, a float or an owning pointer alike. Nothing is allocated, which lets swap be noexcept.
  std::swap(word_, other.word_);
}

void props_value::release() noexcept {
  switch (kind_) {
    case props_kind::narrow_string:
      delete narrow_;
      break;
    case props_kind::wide_string:
      delete wide_;
      break;
    case props_kind::composite:
      delete composite_;
      break;
    case props_kind::array:
      delete array_;
      break;
    default:
      break;
  }
  // Back to none, so that a second release, or the destructor after a manual one, deletes nothing.
  kind_ = props_kind::none;
  word_ = nullptr;
}

void props_value::set_int(int v) {
  release();
  kind_ = props_kind::int_value;
  int_ = v;
}

void props_value::set_float(float v) {
  release();
  kind_ = props_kind::float_value;
  float_ = v;
}

void props_value::set_wstring(std::wstring_view text) {
  // Copied before release because text may view this value's own string. If the allocation throws,
  // the old value is still whole.
  auto* copy = new std::wstring(text);
  release();
  kind_ = props_kind::wide_string;
  wide_ = copy;
}

void props_value::set_narrow_string(std::string_view text) {
  auto* copy = new std::string(text);
  release();
  kind_ = props_kind::narrow_string;
  narrow_ = copy;
}

// The copy is complete before adopt_composite frees the old payload, so the argument may be part
// of this value's own tree.
void props_value::set_composite(const props_composite& composite) {
  adopt_composite(std::make_unique<props_composite>(composite));
}

void props_value::set_array(const props_array& array) { adopt_array(std::make_unique<props_array>(array)); }

// The pointer must not be null: copying a value of this kind dereferences it.
void props_value::adopt_composite(std::unique_ptr<props_composite> composite) {
  release();
  kind_ = props_kind::composite;
  composite_ = composite.release();
}

void props_value::adopt_array(std::unique_ptr<props_array> array) {
  release();
  kind_ = props_kind::array;
  array_ = array.release();
}

// The pointer is borrowed and good only until this value is next set, assigned or released.
const std::wstring* props_value::wstring_payload() const noexcept {
  return kind_ == props_kind::wide_string ? wide_ : nullptr;
}

const std::string* props_value::narrow_payload() const noexcept {
  return kind_ == props_kind::narrow_string ? narrow_ : nullptr;
}

props_composite* props_value::composite() noexcept {
  return kind_ == props_kind::composite ? composite_ : nullptr;
}

const props_composite* props_value::composite() const noexcept {
  return kind_ == props_kind::composite ? composite_ : nullptr;
}

props_array* props_value::array() noexcept { return kind_ == props_kind::array ? array_ : nullptr; }

const props_array* props_value::array() const noexcept {
  return kind_ == props_kind::array ? array_ : nullptr;
}

int float_to_int_clamped(float v) noexcept {
  // NaN fails both range tests below and would reach the cast, whose result is undefined for it.
  if (std::isnan(v)) return 0;
  // 2^31 is exact in float; every float below it truncates into range.
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

bool props_value::as_int(int& out) const noexcept {
  if (kind_ == props_kind::int_value) {
    out = int_;
    return true;
  }
  if (kind_ == props_kind::float_value) {
    out = float_to_int_clamped(float_);
    return true;
  }
  return false;
}

bool props_value::as_float(float& out) const noexcept {
  if (kind_ == props_kind::float_value) {
    out = float_;
    return true;
  }
  if (kind_ == props_kind::int_value) {
    // Above 2^24 not every int has an exact float: 16777217 comes out as 16777216.
    out = static_cast<float>(int_);
    return true;
  }
  return false;
}

bool props_value::as_wstring(std::wstring& out) const {
  if (kind_ != props_kind::wide_string) return false;
  out = *wide_;
  return true;
}

// An int is read as packed 0xAARRGGBB, so 0xFF8000FF gives about 0.502, 0, 1, 1. An array needs at
// least four numbers, already in R, G, B, A order; they are taken unscaled and further elements
// are ignored. Other kinds fail, a lone float included.
bool props_value::as_color(float out[4]) const noexcept {
  constexpr float k = 0.003921569f;
  if (kind_ == props_kind::int_value) {
    const auto v = static_cast<unsigned>(int_);
    out[0] = static_cast<float>((v >> 16) & 255u) * k;
    out[1] = static_cast<float>((v >> 8) & 255u) * k;
    out[2] = static_cast<float>(v & 255u) * k;
    out[3] = static_cast<float>((v >> 24) & 255u) * k;
    return true;
  }
  if (kind_ == props_kind::array) {
    if (array_->size() < 4) return false;
    for (int i = 0; i < 4; ++i) {
      if (!(*array_)[static_cast<std::size_t>(i)].as_float(out[i])) return false;
    }
    return true;
  }
  return false;
}

const props_value* props_composite::find_value(const std::wstring& key) const {
  // Unlike operator[], find adds no entry for an absent key, so the lookup can be const.
  auto it = find(key);
  return it == end() ? nullptr : &it->second;
}

const props_composite* props_find_path(const props_composite& root, std::wstring_view path) {
  const props_composite* current = &root;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find(L'/', pos);
    // The last piece runs to the end of the path. Left at npos, slash + 1 would wrap to 0 and
    // start the walk again; size() puts pos past the end and stops the loop.
    if (slash == std::wstring_view::npos) slash = path.size();
    // "a//b/" splits into "a", an empty piece, "b" and another empty piece; the empty ones leave
    // current where it is.
    if (slash > pos) {
      const props_value* v = current->find_value(std::wstring(path.substr(pos, slash - pos)));
      // The last piece must name a composite too: a path that ends at an int or a string gives
      // null.
      if (!v || !v->composite()) return nullptr;
      current = v->composite();
    }
    pos = slash + 1;
  }
  return current;
}

props_composite make_variable_table() {
  props_composite table;
  table[L"PI"].set_float(3.1415927f);
  return table;
}

}  // namespace krel::props
