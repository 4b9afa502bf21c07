#pragma once
// Finds the installed face for a font description: by family name through
// fontconfig, whose aliases map a request for a well-known family to a
// metric-compatible one, with the asked weight and slant.
#include <string>

namespace port::d3dx::font {

struct face_match {
  std::string file;
  int index = 0;
  bool embolden = false;  // the family has no bold face: thicken the outlines
};

// False when fontconfig finds no face at all.
bool match_face(const std::string& family_utf8, unsigned weight, bool italic, face_match& out);

}  // namespace port::d3dx::font
