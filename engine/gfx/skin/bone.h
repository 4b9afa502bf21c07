#pragma once
// The flat skeleton of a skinned mesh and the bone groups of its blended
// mesh.
#include <string>
#include <vector>

#include "port/d3dx9.h"

namespace krel {

// One kept frame of the file. Parents always come before their children.
struct bone {
  std::string name;
  D3DXMATRIX offset;     // the skin's offset matrix for bones, identity otherwise
  int parent = -1;       // index in the bone list, -1 for a root
  int skin_bone = -1;    // index in the skin information, -1 for frames that are not bones
};

// One bone combination of the blended mesh: the five counts as the
// conversion reports them, and the bones that move it.
struct bone_group {
  DWORD attribute = 0, first_face = 0, face_count = 0, first_vertex = 0, vertex_count = 0;
  std::vector<int> skin_bones;  // indices into the skin information
  std::vector<int> bones;       // the same bones as indices into the bone list
};

}  // namespace krel
