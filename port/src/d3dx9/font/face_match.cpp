/*
 * Describes the wanted font as a fontconfig pattern, lets the configuration extend it, and copies
 * file, face index and embolden flag of the best match into out. Both substitution calls must come
 * before FcFontMatch, which expects a completed pattern. Each pattern is destroyed here once it is
 * no longer needed.
 */
#include "d3dx9/font/face_match.h"

#include <fontconfig/fontconfig.h>

namespace port::d3dx::font {

bool match_face(const std::string& family_utf8, unsigned weight, bool italic, face_match& out) {
  // Initialised once per process; a failure is remembered and makes each later call return false.
  static const bool ready = FcInit() == FcTrue;
  if (!ready) return false;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  if (!family_utf8.empty())
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family_utf8.c_str()));
  // Weight 0 means no preference and is treated as 400, regular.
  const int fc_weight = FcWeightFromOpenType(weight == 0 ? 400 : static_cast<int>(weight));
  FcPatternAddInteger(pattern, FC_WEIGHT, fc_weight);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* file = nullptr;
  int index = 0;
  FcBool embolden = FcFalse;
  const bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
  if (found) {
    // The string belongs to match, so it has to be copied before match is destroyed.
    out.file = reinterpret_cast<const char*>(file);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
    if (FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) out.embolden = embolden == FcTrue;
  }
  FcPatternDestroy(match);
  return found;
}

}  // namespace port::d3dx::font
