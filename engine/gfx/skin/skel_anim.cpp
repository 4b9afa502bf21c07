/*
 * Copies the keys of the first animation set into plain tracks, matches tracks to bones by name
 * and turns a time into matrices. make_skel_anim runs once per hierarchy; for each pose
 * compute_bone_pose samples a local matrix per bone and compute_bone_palette then chains these
 * through the parents. Sampling writes the search position back into the track, so one skel_anim
 * must not be sampled from two threads at once without a lock.
 */
#include "engine/gfx/skin/skel_anim.h"

#include <algorithm>

#include "engine/core/log/log.h"
#include "engine/gfx/skin/mesh_hierarchy.h"

namespace krel {
namespace {

template <class T>
T lerp(const T& a, const T& b, float f) {
  return a + (b - a) * f;
}

}  // namespace

skel_anim::skel_anim(std::vector<int> bone_tracks, skel_anim_data data, ID3DXAnimationSet* set)
    : bone_tracks_(std::move(bone_tracks)), data_(std::move(data)), set_(set) {
  if (set_) set_->AddRef();
}

skel_anim::~skel_anim() {
  if (set_) set_->Release();
}

// Needs a valid track index and at least one key; make_skel_anim refuses tracks without keys. Past
// the two clamps, t lies strictly between the first and the last key time.
bone_transform skel_anim::sample(std::size_t track_index, float t) {
  skel_anim_track& track = data_.tracks[track_index];
  const auto& keys = track.keys;
  const std::size_t n = keys.size();
  if (t >= keys[n - 1].time || n == 1) return {keys[n - 1].translation, keys[n - 1].rotation, keys[n - 1].scale};
  if (t <= keys[0].time) return {keys[0].translation, keys[0].rotation, keys[0].scale};
  // The cached interval and the next two first, then a bisection.
  std::size_t k = n;
  // Playback mostly moves forward a little, so the interval is usually found here. The bound n - 1
  // keeps keys[i + 1] valid: with 6 keys and cached 4, only interval 4 is tried.
  for (std::size_t i = track.cached; i < std::min(track.cached + 3, n - 1); ++i)
    if (keys[i].time <= t && t < keys[i + 1].time) {
      k = i;
      break;
    }
  if (k == n) {
    // With keys at 0, 1, ... 8, t = 5.5 and cached 0, the scan of intervals 0 to 2 fails; lo and
    // hi then go 0-8, 4-8, 4-6, 5-6, which gives k = 5.
    std::size_t lo = 0, hi = n - 1;  // keys[lo].time <= t < keys[hi].time
    while (hi - lo > 1) {
      const std::size_t mid = (lo + hi) / 2;
      (keys[mid].time <= t ? lo : hi) = mid;
    }
    k = lo;
  }
  track.cached = k;
  const skel_anim_key& a = keys[k];
  const skel_anim_key& b = keys[k + 1];
  // Both searches end with a.time <= t < b.time, so the divisor is above zero and f lies in [0,
  // 1).
  const float f = (t - a.time) / (b.time - a.time);
  // Component-wise: the continuity fix keeps neighbouring keys in one
  // hemisphere.
  D3DXQUATERNION r(lerp(a.rotation.x, b.rotation.x, f), lerp(a.rotation.y, b.rotation.y, f),
                   lerp(a.rotation.z, b.rotation.z, f), lerp(a.rotation.w, b.rotation.w, f));
  return {lerp(a.translation, b.translation, f), r, lerp(a.scale, b.scale, f)};
}

std::unique_ptr<skel_anim> make_skel_anim(const mesh_hierarchy& hierarchy) {
  ID3DXAnimationSet* set = nullptr;
  if (!hierarchy.controller || hierarchy.controller->GetNumAnimationSets() == 0 ||
      FAILED(hierarchy.controller->GetAnimationSet(0, &set)) || !set) {
    KREL_LOG(log_error(), "skel_anim: no animation set");
    return nullptr;
  }
  ID3DXKeyframedAnimationSet* keyed = nullptr;
  if (FAILED(set->QueryInterface(IID_ID3DXKeyframedAnimationSet, reinterpret_cast<void**>(&keyed))) || !keyed) {
    KREL_LOG(log_error(), "skel_anim: the animation set is not keyframed");
    set->Release();
    return nullptr;
  }
  skel_anim_data data;
  data.period = float(keyed->GetPeriod());
  const double ticks = keyed->GetSourceTicksPerSecond();
  float largest = 0;
  bool fits = true;
  // A mismatch leaves the loop through fits, so that the keyed interface and the set are released
  // in one place below.
  for (UINT a = 0; a < keyed->GetNumAnimations() && fits; ++a) {
    skel_anim_track track;
    LPCSTR name = nullptr;
    keyed->GetAnimationNameByIndex(a, &name);
    track.name = name ? name : "";
    const UINT n = keyed->GetNumRotationKeys(a);
    // Every key is read at the rotation keys' indices, so the other two
    // kinds must come one for one with them.
    if (n == 0 || keyed->GetNumScaleKeys(a) != n || keyed->GetNumTranslationKeys(a) != n) {
      KREL_LOG(log_error(), "skel_anim: track '" << track.name << "' has " << n << " rotation, "
                                                 << keyed->GetNumScaleKeys(a) << " scale and "
                                                 << keyed->GetNumTranslationKeys(a) << " translation keys");
      fits = false;
      break;
    }
    D3DXKEY_QUATERNION first{};
    keyed->GetRotationKey(a, 0, &first);
    track.keys.reserve(n);
    for (UINT m = 0; m < n; ++m) {
      D3DXKEY_QUATERNION r{};
      D3DXKEY_VECTOR3 s{}, t{};
      keyed->GetRotationKey(a, m, &r);
      keyed->GetScaleKey(a, m, &s);
      keyed->GetTranslationKey(a, m, &t);
      skel_anim_key key;
      // Times count from the track's own first rotation key: at 4800 ticks per second, a first key
      // at 2400 and a key at 7200 give 0 and 1 second. The times stored in the scale and
      // translation keys are not used.
      key.time = float((r.Time - first.Time) / ticks);
      // The file's quaternions turn the other way round.
      key.rotation = D3DXQUATERNION(-r.Value.x, -r.Value.y, -r.Value.z, r.Value.w);
      key.translation = t.Value;
      key.scale = s.Value;
      track.keys.push_back(key);
    }
    largest = std::max(largest, track.keys.back().time);
    data.tracks.push_back(std::move(track));
  }
  keyed->Release();
  if (!fits) {
    set->Release();
    return nullptr;
  }
  // Replaces the set's own period, so playback wraps at the last key. Tracks ending at 1.5 and 2.0
  // give 2.0, and the shorter one holds its last key for the final 0.5 seconds.
  data.period = largest;

  std::vector<int> bone_tracks;
  bone_tracks.reserve(hierarchy.bones.size());
  // The first track of the same name wins. A bone without one gets -1 and is posed with identity.
  for (const auto& b : hierarchy.bones) {
    int found = -1;
    for (std::size_t i = 0; i < data.tracks.size(); ++i)
      if (data.tracks[i].name == b.name) {
        found = int(i);
        break;
      }
    bone_tracks.push_back(found);
  }
  KREL_LOG(log_gfx(), "skel_anim: period: " << data.period);
  auto out = std::make_unique<skel_anim>(std::move(bone_tracks), std::move(data), set);
  // The skel_anim took its own reference in the constructor, so the one from GetAnimationSet is
  // dropped here.
  set->Release();
  return out;
}

// The caller provides room in out for one matrix per bone.
void compute_bone_pose(skel_anim& anim, float time, D3DXMATRIX* out) {
  const auto& tracks = anim.bone_tracks();
  for (std::size_t j = 0; j < tracks.size(); ++j) {
    if (tracks[j] < 0) {
      D3DXMatrixIdentity(&out[j]);
      continue;
    }
    const bone_transform p = anim.sample(std::size_t(tracks[j]), time);
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, p.scale.x, p.scale.y, p.scale.z);
    D3DXMatrixRotationQuaternion(&r, &p.rotation);
    D3DXMatrixTranslation(&t, p.translation.x, p.translation.y, p.translation.z);
    out[j] = s * r * t;
  }
}

// Relies on parents standing before children: out[parent] must already be final when a child reads
// it. For a chain 0, 1, 2 the last becomes local[2] * local[1] * local[0], which applies the
// bone's own matrix first. local must not point into out, which is resized and overwritten here.
void compute_bone_palette(std::vector<D3DXMATRIX>& out, std::size_t bone_count, const D3DXMATRIX* local,
                          const std::vector<bone>& bones) {
  out.resize(bone_count);
  for (std::size_t j = 0; j < bone_count; ++j)
    out[j] = bones[j].parent < 0 ? local[j] : local[j] * out[std::size_t(bones[j].parent)];
}

}  // namespace krel
