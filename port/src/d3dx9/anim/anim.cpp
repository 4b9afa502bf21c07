// Keyframed animation sets: keys by animation, sampling, the controller.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3dx9/anim/anim_impl.h"

// accepts() compares a requested id with these, so they must equal the caller's ids byte for byte.
const IID IID_ID3DXAnimationSet = {0x54b569ac, 0x0aef, 0x473e, {0x97, 0x04, 0x3f, 0xef, 0x31, 0x7f, 0x64, 0xab}};
const IID IID_ID3DXKeyframedAnimationSet = {0xfa4e8e3a, 0x9786, 0x407d, {0x8b, 0x4c, 0x59, 0x95, 0x89, 0x37, 0x64, 0xaf}};
const IID IID_ID3DXAnimationController = {0xac8948ec, 0xf86d, 0x43e2, {0x96, 0xde, 0x31, 0xfc, 0x35, 0xf9, 0x6d, 0x9e}};

namespace port::d3dx {
namespace {

// Reads only the last key, which is the latest one because tracks are expected in ascending time
// order.
template <class K>
float last_time(const std::vector<K>& keys) {
  return keys.empty() ? 0.0f : keys.back().Time;
}

// The key pair around t (in ticks) and the fraction between them.
template <class K>
bool bracket(const std::vector<K>& keys, float t, std::size_t& a, std::size_t& b, float& f) {
  // An empty track returns false and leaves the outputs alone, so GetSRT keeps its default for
  // that part.
  if (keys.empty()) return false;
  // Finds the first key later than t, which needs keys sorted by time. With keys at 0, 10 and 20,
  // t = 15 gives a = 1, b = 2, f = 0.5, and t = 10 gives a = 1, f = 0. Before the first key or
  // from the last one on, both indices name that end key, so the pose holds there.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.Time; });
  if (it == keys.begin()) {
    a = b = 0;
    f = 0;
  } else if (it == keys.end()) {
    a = b = keys.size() - 1;
    f = 0;
  } else {
    b = std::size_t(it - keys.begin());
    a = b - 1;
    const float span = keys[b].Time - keys[a].Time;
    // In a sorted track the span is positive, since key b lies after t and key a does not. The
    // test keeps a zero span from being divided by.
    f = span > 0 ? (t - keys[a].Time) / span : 0;
  }
  return true;
}

template <class K>
HRESULT get_key(const std::vector<K>& keys, UINT key, K* value) {
  if (!value || key >= keys.size()) return D3DERR_INVALIDCALL;
  *value = keys[key];
  return D3D_OK;
}

// Replaces time and value in place without sorting again. A new time must stay between its
// neighbours' times, or the binary search in bracket loses its footing.
template <class K>
HRESULT set_key(std::vector<K>& keys, UINT key, const K* value) {
  if (!value || key >= keys.size()) return D3DERR_INVALIDCALL;
  keys[key] = *value;
  return D3D_OK;
}

}  // namespace

// A tick rate that is not above 0 is replaced by 4800, so the division for the period below is
// sound.
keyframed_set_impl::keyframed_set_impl(std::string name, double ticks_per_second, D3DXPLAYBACK_TYPE playback,
                                       std::vector<animation> animations)
    : name_(std::move(name)), ticks_(ticks_per_second > 0 ? ticks_per_second : 4800), playback_(playback),
      animations_(std::move(animations)) {
  // The longest track of any animation sets the period for the whole set: a last key at 9600 with
  // 4800 ticks per second gives 2 seconds. A set without keys gets 0.
  float last = 0;
  for (const auto& a : animations_)
    last = std::max({last, last_time(a.scale), last_time(a.rotation), last_time(a.translation)});
  period_ = last / ticks_;
}

bool keyframed_set_impl::accepts(REFIID riid) const {
  return riid == IID_ID3DXAnimationSet || riid == IID_ID3DXKeyframedAnimationSet;
}

// Folds a running time in seconds into the range 0 to period_, according to the playback type.
double keyframed_set_impl::GetPeriodicPosition(double position) {
  // Covers sets without keys, where fmod by zero would give NaN.
  if (!(period_ > 0)) return 0;
  if (playback_ == D3DXPLAY_ONCE) return std::clamp(position, 0.0, period_);
  if (playback_ == D3DXPLAY_PINGPONG) {
    // One ping-pong cycle runs forward and back, so it lasts two periods. With a period of 2,
    // position 3 folds to 1; position -1 first becomes 3 and then also 1.
    double p = std::fmod(position, 2 * period_);
    if (p < 0) p += 2 * period_;
    return p > period_ ? 2 * period_ - p : p;
  }
  // fmod keeps the sign of its input, so negative times need one period added: with a period of 2,
  // 5 gives 1 and -0.5 gives 1.5. A position of exactly one period wraps to 0.
  double p = std::fmod(position, period_);
  return p < 0 ? p + period_ : p;
}

// The pointer refers to the set's own string and is valid only while the set lives.
HRESULT keyframed_set_impl::GetAnimationNameByIndex(UINT index, LPCSTR* name) {
  if (!name || index >= animations_.size()) return D3DERR_INVALIDCALL;
  *name = animations_[index].name.c_str();
  return D3D_OK;
}

// Linear search with an exact, case-sensitive match; the first of several equal names wins. index
// is left unchanged when nothing matches.
HRESULT keyframed_set_impl::GetAnimationIndexByName(LPCSTR name, UINT* index) {
  if (!name || !index) return D3DERR_INVALIDCALL;
  for (UINT i = 0; i < animations_.size(); ++i)
    if (animations_[i].name == name) {
      *index = i;
      return D3D_OK;
    }
  return D3DERR_NOTFOUND;
}

// Samples the three tracks of one animation. A track without keys gives unit scale, identity
// rotation or zero translation. Time is not wrapped here: callers fold it with GetPeriodicPosition
// first, otherwise times past the end hold the last key.
HRESULT keyframed_set_impl::GetSRT(double periodic_position, UINT animation, D3DXVECTOR3* scale,
                                   D3DXQUATERNION* rotation, D3DXVECTOR3* translation) {
  if (animation >= animations_.size() || !scale || !rotation || !translation) return D3DERR_INVALIDCALL;
  const auto& a = animations_[animation];
  // Converts seconds to the ticks used by the keys: 0.5 at 4800 ticks per second is 2400.
  const float t = float(periodic_position * ticks_);
  std::size_t i = 0, j = 0;
  float f = 0;
  *scale = D3DXVECTOR3(1, 1, 1);
  // Each track is bracketed separately, because its key count and times can differ from the
  // others'.
  if (bracket(a.scale, t, i, j, f)) D3DXVec3Lerp(scale, &a.scale[i].Value, &a.scale[j].Value, f);
  D3DXQuaternionIdentity(rotation);
  // Keys hold the file's quaternions; the local transform turns by their
  // conjugate.
  if (bracket(a.rotation, t, i, j, f)) {
    D3DXQUATERNION q;
    // Interpolates the stored values and conjugates the result once, so the keys themselves stay
    // as loaded.
    D3DXQuaternionSlerp(&q, &a.rotation[i].Value, &a.rotation[j].Value, f);
    *rotation = D3DXQUATERNION(-q.x, -q.y, -q.z, q.w);
  }
  *translation = D3DXVECTOR3(0, 0, 0);
  if (bracket(a.translation, t, i, j, f))
    D3DXVec3Lerp(translation, &a.translation[i].Value, &a.translation[j].Value, f);
  return D3D_OK;
}

// An index out of range gives 0, just like a track without keys.
UINT keyframed_set_impl::GetNumScaleKeys(UINT animation) {
  return animation < animations_.size() ? UINT(animations_[animation].scale.size()) : 0;
}
UINT keyframed_set_impl::GetNumRotationKeys(UINT animation) {
  return animation < animations_.size() ? UINT(animations_[animation].rotation.size()) : 0;
}
UINT keyframed_set_impl::GetNumTranslationKeys(UINT animation) {
  return animation < animations_.size() ? UINT(animations_[animation].translation.size()) : 0;
}

// No buffer size is passed, so keys must have room for GetNumScaleKeys entries.
HRESULT keyframed_set_impl::GetScaleKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) {
  if (animation >= animations_.size() || !keys) return D3DERR_INVALIDCALL;
  std::copy(animations_[animation].scale.begin(), animations_[animation].scale.end(), keys);
  return D3D_OK;
}
// Copies the stored quaternions, which are the conjugates of the rotations GetSRT returns.
HRESULT keyframed_set_impl::GetRotationKeys(UINT animation, LPD3DXKEY_QUATERNION keys) {
  if (animation >= animations_.size() || !keys) return D3DERR_INVALIDCALL;
  std::copy(animations_[animation].rotation.begin(), animations_[animation].rotation.end(), keys);
  return D3D_OK;
}
HRESULT keyframed_set_impl::GetTranslationKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) {
  if (animation >= animations_.size() || !keys) return D3DERR_INVALIDCALL;
  std::copy(animations_[animation].translation.begin(), animations_[animation].translation.end(), keys);
  return D3D_OK;
}

// Checks the animation index here; get_key checks the key index and the pointer.
HRESULT keyframed_set_impl::GetScaleKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) {
  if (animation >= animations_.size()) return D3DERR_INVALIDCALL;
  return get_key(animations_[animation].scale, key, value);
}
HRESULT keyframed_set_impl::GetRotationKey(UINT animation, UINT key, LPD3DXKEY_QUATERNION value) {
  if (animation >= animations_.size()) return D3DERR_INVALIDCALL;
  return get_key(animations_[animation].rotation, key, value);
}
HRESULT keyframed_set_impl::GetTranslationKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) {
  if (animation >= animations_.size()) return D3DERR_INVALIDCALL;
  return get_key(animations_[animation].translation, key, value);
}
// Later GetSRT calls see the new key, but period_ is not recomputed, even if the last key's time
// moves.
HRESULT keyframed_set_impl::SetScaleKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) {
  if (animation >= animations_.size()) return D3DERR_INVALIDCALL;
  return set_key(animations_[animation].scale, key, value);
}
// Expects the stored orientation, as GetSRT will conjugate it.
HRESULT keyframed_set_impl::SetRotationKey(UINT animation, UINT key, LPD3DXKEY_QUATERNION value) {
  if (animation >= animations_.size()) return D3DERR_INVALIDCALL;
  return set_key(animations_[animation].rotation, key, value);
}
HRESULT keyframed_set_impl::SetTranslationKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) {
  if (animation >= animations_.size()) return D3DERR_INVALIDCALL;
  return set_key(animations_[animation].translation, key, value);
}

// Gives back the one reference per set that the constructor took over. Sets handed out earlier
// carry their own reference and can outlive the controller.
animation_controller_impl::~animation_controller_impl() {
  for (auto* s : sets_) s->Release();
}

// Adds a reference that the caller must release. On failure the output is left unchanged.
HRESULT animation_controller_impl::GetAnimationSet(UINT index, LPD3DXANIMATIONSET* set) {
  if (!set || index >= sets_.size()) return D3DERR_INVALIDCALL;
  sets_[index]->AddRef();
  *set = sets_[index];
  return D3D_OK;
}

// Returns the first set whose name matches exactly, with a reference added. Unlike the lookup by
// index, an unsuccessful search sets the output to null.
HRESULT animation_controller_impl::GetAnimationSetByName(LPCSTR name, LPD3DXANIMATIONSET* set) {
  if (!set || !name) return D3DERR_INVALIDCALL;
  for (auto* s : sets_)
    if (std::strcmp(s->GetName(), name) == 0) {
      s->AddRef();
      *set = s;
      return D3D_OK;
    }
  *set = nullptr;
  return D3DERR_NOTFOUND;
}

}  // namespace port::d3dx
