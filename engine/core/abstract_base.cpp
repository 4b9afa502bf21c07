#include "engine/core/abstract_base.h"

namespace krel {

// Out of line so every derived interface shares one key function.
abstract_base::~abstract_base() = default;

}  // namespace krel
