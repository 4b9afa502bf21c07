#pragma once
// What the skinned-mesh cache holds: the animation and the mesh of one file,
// counted so several holders can share them.
namespace krel {

class skel_anim;
class skin_mesh;

struct skin_mesh_entry {
  int count = 1;
  skel_anim* anim = nullptr;
  skin_mesh* mesh = nullptr;
};

}  // namespace krel
