/*
 * Narrows wide messages and throws them as standard runtime or logic errors.
 */
#include "engine/core/errors.h"

#include <stdexcept>

#include "engine/core/text_convert.h"

namespace krel {

void throw_runtime_error(std::wstring_view message) { throw std::runtime_error(to_narrow(message)); }

void throw_logic_error(std::wstring_view message) { throw std::logic_error(to_narrow(message)); }

}  // namespace krel
