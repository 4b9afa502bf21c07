#pragma once
// The one way a failed Direct3D or D3DX call becomes an exception.
#include <string>
#include <string_view>

#include "port/win32.h"

namespace krel {

// context + " (" + the error's name + ": " + its description + ")", logged on
// the "error" channel and thrown as a runtime error.
[[noreturn]] void throw_hresult_error(HRESULT hr, std::wstring_view context);
// The text throw_hresult_error uses.
std::wstring hresult_error_text(HRESULT hr, std::wstring_view context);

}  // namespace krel
