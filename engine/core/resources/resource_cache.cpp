/*
 * Builds the messages behind resource_cache::get outside the template, so they do not depend on T.
 * Both throwing helpers log their text before raising it, so it is on record even when a caller
 * swallows the exception.
 */
#include "engine/core/resources/resource_cache.h"

#include "engine/core/errors.h"
#include "engine/core/log/log.h"

namespace krel::detail {

void log_late_resource_load(const std::wstring& name) {
  KREL_LOG(log_warning(), "Loading resource (!)" << log_wide(name));
}

// Flags follow the name because they are part of the key: name "a" with flags 3 ends in "a|3".
void throw_resource_load_failed(const std::wstring& name, int flags) {
  const std::wstring message = L"Failed to load resource: " + name + L"|" + std::to_wstring(flags);
  KREL_LOG(log_resource(), log_wide(message));
  throw_runtime_error(message);
}

void throw_no_resource_loader(const std::wstring& kind, const std::wstring& name) {
  const std::wstring message = L"No " + kind + L" loader in this build: cannot load " + kind + L" '" + name + L"'";
  KREL_LOG(log_resource(), log_wide(message));
  throw_runtime_error(message);
}

}  // namespace krel::detail
