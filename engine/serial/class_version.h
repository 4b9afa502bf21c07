#pragma once
// Every object in an archive is led by its class-version word: an int32, the
// version when 0 or positive; when negative, a narrow class name follows and
// the version is the word with its top bit cleared.
#include <cstdint>

#include "engine/serial/stream.h"

namespace trevlani {

using class_version = std::int32_t;

// Reads the word (and discards a class name); throws version_error when the
// version is above maximum.
class_version read_class_version(input_stream& in, class_version maximum);

// Our writers only write plain non-negative versions.
void write_class_version(output_stream& out, class_version version);

}  // namespace trevlani
