/*
 * Reduces the leading word to a plain version and steps over a class name if one follows, leaving
 * the stream behind both.
 */
#include "engine/serial/class_version.h"

#include <string>

#include "engine/serial/errors.h"
#include "engine/serial/primitives.h"

namespace trevlani {

class_version read_class_version(input_stream& in, class_version maximum) {
  std::int32_t word = 0;
  read_int(in, word);
  if (word < 0) {
    std::string class_name;
    read_string(in, class_name);
    // For example, 0x80000003 is negative and becomes version 3.
    word = static_cast<std::int32_t>(static_cast<std::uint32_t>(word) & 0x7FFFFFFFu);
  }
  if (word > maximum) throw version_error();
  return word;
}

void write_class_version(output_stream& out, class_version version) { write_int(out, version); }

}  // namespace trevlani
