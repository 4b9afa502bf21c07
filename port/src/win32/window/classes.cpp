// Window classes: one registry per process, keyed by name (case-insensitive
// for ASCII, as Win32 compares them) or atom.
#include <cwctype>
#include <list>

#include "port/win32/errors.h"
#include "port/win32/kernel.h"
#include "win32/window/window_state.h"

namespace port::win32 {
namespace {

// A list keeps its elements in place. find_class returns pointers into it and windows hold such
// pointers in cls, so a container that moves its elements would break them.
std::list<window_class>& classes() {
  static std::list<window_class> l;
  return l;
}
// Unregistering a class does not give its atom back; the counter only moves on.
ATOM next_atom = 0xC000;

// Only characters below 128 are folded, so MAIN matches main while accented letters must match
// exactly.
bool same_name(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; b[i]; ++i) {
    if (i >= a.size()) return false;
    wchar_t x = a[i], y = b[i];
    if (x < 128) x = static_cast<wchar_t>(std::towlower(x));
    if (y < 128) y = static_cast<wchar_t>(std::towlower(y));
    if (x != y) return false;
  }
  // The second name has ended here; a longer first name, such as EditBox against Edit, is not a
  // match.
  return i == a.size();
}

}  // namespace

// Returns null for an unknown class without setting the last error, which is left to the callers.
// The pointer stays good until the class is unregistered.
window_class* find_class(LPCWSTR name_or_atom) {
  if (!name_or_atom) return nullptr;
  // A pointer value that fits in 16 bits is an atom and must not be read as a string.
  if (IS_INTRESOURCE(name_or_atom)) {
    auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name_or_atom));
    for (auto& c : classes())
      if (c.atom == atom) return &c;
    return nullptr;
  }
  for (auto& c : classes())
    if (same_name(c.name, name_or_atom)) return &c;
  return nullptr;
}

}  // namespace port::win32

using port::win32::window_class;

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  // The order matters: the structure pointer is tested before its fields, and the atom test comes
  // before the name is dereferenced to reject an empty one. Each extra-byte count may be from 0 to
  // 40960.
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpfnWndProc || !wc->lpszClassName ||
      IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName || wc->cbWndExtra < 0 || wc->cbClsExtra < 0 ||
      wc->cbWndExtra > 40 * 1024 || wc->cbClsExtra > 40 * 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (port::win32::find_class(wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  window_class c;
  c.name = wc->lpszClassName;
  c.wc = *wc;
  c.wc.lpszClassName = nullptr;  // the record keeps its own copy of the name
  // The caller's menu name pointer is not kept, so GetClassInfoExW reports none.
  c.wc.lpszMenuName = nullptr;
  c.atom = port::win32::next_atom++;
  port::win32::classes().push_back(std::move(c));
  return port::win32::classes().back().atom;
}

BOOL UnregisterClassW(LPCWSTR class_name, HINSTANCE) {
  auto* c = port::win32::find_class(class_name);
  if (!c) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // Windows point at this record through cls, so it must outlive them.
  if (c->windows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  // Matching by address removes exactly the record that was found. c dangles after this.
  port::win32::classes().remove_if([c](const window_class& x) { return &x == c; });
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR class_name, WNDCLASSEXW* wc) {
  auto* c = port::win32::find_class(class_name);
  if (!c || !wc) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = c->wc;
  // This points into the registry's own string, so the caller may use it only while the class
  // stays registered.
  wc->lpszClassName = c->name.c_str();
  // The atom doubles as a true result.
  return c->atom;
}

// Zero can be a real value or a failure. Only an unknown index sets the last error here.
ULONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || !w->cls) return 0;
  const auto& wc = w->cls->wc;
  switch (index) {
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(wc.hIcon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(wc.hIconSm);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(wc.hCursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(wc.hbrBackground);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(wc.hInstance);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(wc.lpfnWndProc);
    case GCL_STYLE: return wc.style;
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(wc.cbWndExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(wc.cbClsExtra);
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
}

// Writes to the class record, so the change reaches every window of the class. The module handle
// and the extra-byte counts can be read but not set, and fall to the default case.
ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  auto* w = port::win32::window_from(hwnd);
  if (!w || !w->cls) return 0;
  auto& wc = w->cls->wc;
  // Read before the switch, because the assignment below overwrites the value to be returned.
  ULONG_PTR old = GetClassLongPtrW(hwnd, index);
  switch (index) {
    case GCLP_HICON:
      wc.hIcon = reinterpret_cast<HICON>(value);
      // SDL holds an icon per window, so a new class icon has to be pushed to each window of the
      // class. The other fields are just stored.
      for (auto* other : port::win32::local_windows())
        if (other->cls == w->cls) port::win32::apply_class_icon(other);
      break;
    case GCLP_HICONSM: wc.hIconSm = reinterpret_cast<HICON>(value); break;
    case GCLP_HCURSOR: wc.hCursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HBRBACKGROUND: wc.hbrBackground = reinterpret_cast<HBRUSH>(value); break;
    case GCL_STYLE: wc.style = static_cast<UINT>(value); break;
    case GCLP_WNDPROC: wc.lpfnWndProc = reinterpret_cast<WNDPROC>(value); break;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
  }
  return old;
}

// The 32-bit forms reach only the 32-bit fields; handles need the Ptr forms.
DWORD GetClassLongW(HWND hwnd, int index) {
  if (index != GCL_STYLE && index != GCL_CBWNDEXTRA && index != GCL_CBCLSEXTRA) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<DWORD>(GetClassLongPtrW(hwnd, index));
}

DWORD SetClassLongW(HWND hwnd, int index, LONG value) {
  // Narrower than the getter: of the three 32-bit fields, only the style can be written.
  if (index != GCL_STYLE) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<DWORD>(SetClassLongPtrW(hwnd, index, value));
}
