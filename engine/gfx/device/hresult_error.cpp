/*
 * Turns a failure code and its context into one text, built once so that the log entry, narrowed,
 * and the exception, kept wide, say the same.
 */
#include "engine/gfx/device/hresult_error.h"

#include "engine/core/errors.h"
#include "engine/core/log/log.h"
#include "engine/core/text_convert.h"
#include "port/dxerr.h"

namespace krel {

std::wstring hresult_error_text(HRESULT hr, std::wstring_view context) {
  std::wstring text(context);
  text += L" (";
  text += DXGetErrorStringW(hr);
  text += L": ";
  text += DXGetErrorDescriptionW(hr);
  text += L")";
  return text;
}

void throw_hresult_error(HRESULT hr, std::wstring_view context) {
  const std::wstring text = hresult_error_text(hr, context);
  KREL_LOG(log_error(), to_narrow(text));
  throw_runtime_error(text);
}

}  // namespace krel
