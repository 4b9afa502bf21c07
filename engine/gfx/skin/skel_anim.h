#pragma once
// The animation half of a skinned mesh: the keys of the file's first
// animation set copied into plain tracks, one per animated frame, and which
// track moves which bone. No playback state: callers keep their own clock
// and ask for the pose at a time.
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/skin/bone.h"
#include "port/d3dx9.h"

namespace krel {

struct mesh_hierarchy;

struct skel_anim_key {
  float time;  // seconds from the track's first key
  D3DXVECTOR3 translation;
  D3DXQUATERNION rotation;
  D3DXVECTOR3 scale;
};
static_assert(sizeof(skel_anim_key) == 44);

struct skel_anim_track {
  std::vector<skel_anim_key> keys;  // in time order, never empty
  std::string name;
  std::size_t cached = 0;  // where the last search ended
};

struct skel_anim_data {
  float period = 0;  // the largest last-key time over all tracks
  std::vector<skel_anim_track> tracks;
};

struct bone_transform {
  D3DXVECTOR3 translation;
  D3DXQUATERNION rotation;
  D3DXVECTOR3 scale;
};

class skel_anim {
 public:
  // bone_tracks: per bone the index of its track or -1. Takes a reference
  // to the set.
  skel_anim(std::vector<int> bone_tracks, skel_anim_data data, ID3DXAnimationSet* set);
  ~skel_anim();
  skel_anim(const skel_anim&) = delete;
  skel_anim& operator=(const skel_anim&) = delete;

  // At or after the last key: the last key. Before the first: the first.
  bone_transform sample(std::size_t track, float time);

  const std::vector<int>& bone_tracks() const { return bone_tracks_; }
  const skel_anim_data& data() const { return data_; }
  float period() const { return data_.period; }

 private:
  std::vector<int> bone_tracks_;
  skel_anim_data data_;
  ID3DXAnimationSet* set_;
};

// The tracks of the hierarchy's first animation set mapped onto its bones.
// Null, logged on "error", when the set is not keyframed or a track's scale
// or translation keys do not match its rotation keys one for one (or it
// has none).
std::unique_ptr<skel_anim> make_skel_anim(const mesh_hierarchy& hierarchy);

// Local matrices, one per bone: scaling x rotation x translation from the
// bone's track at the time, identity for a bone without one.
void compute_bone_pose(skel_anim& anim, float time, D3DXMATRIX* out);
// Combined matrices, parents first: out[j] = local[j] x out[parent(j)].
void compute_bone_palette(std::vector<D3DXMATRIX>& out, std::size_t bone_count, const D3DXMATRIX* local,
                          const std::vector<bone>& bones);

}  // namespace krel
