#pragma once
// Names of the texture formats for the loaders' log lines.
#include "port/d3d9.h"

namespace krel {
const char* texture_format_name(D3DFORMAT format);
}
