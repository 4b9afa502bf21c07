/*
 * Converts a wide name to UTF-8 of at most 1039 bytes.
 */
#include "engine/core/vfs/vfs_name.h"

#include "port/text.h"

namespace krel {

namespace {
constexpr std::size_t utf8_name_limit = 1040 - 1;
}

std::string vfs_name(const std::wstring& name) {
  std::string utf8 = port::utf16_to_utf8(name);
  if (utf8.size() > utf8_name_limit) {
    // utf8[cut] is the first byte dropped. If a two-byte character fills 1038 and 1039, cut steps
    // back to 1038.
    std::size_t cut = utf8_name_limit;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    utf8.resize(cut);
  }
  return utf8;
}

}  // namespace krel
