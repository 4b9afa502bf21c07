/*
 * Keeps keyframed animation sets in memory and samples them, with a controller that hands the sets
 * out by index or name. For playback, a time in seconds goes through GetPeriodicPosition and then
 * to GetSRT, which interpolates the scale, rotation and translation of one animation. Key setters
 * change the stored tracks directly, while the period stays as computed at construction.
 */
#pragma once
// Keyframed animation sets and the controller that holds them.
#include <string>
#include <vector>

#include "d3dx9/core/com_object.h"
#include "port/d3dx9anim.h"

namespace port::d3dx {

class keyframed_set_impl final : public com_object<ID3DXKeyframedAnimationSet> {
 public:
  // One animated target, found by its name. The three tracks are independent and can differ in
  // length or be empty, but each must be sorted by ascending key time.
  struct animation {
    std::string name;
    std::vector<D3DXKEY_VECTOR3> scale;
    std::vector<D3DXKEY_QUATERNION> rotation;
    std::vector<D3DXKEY_VECTOR3> translation;
  };
  // Key times in ticks; the period is the last key time over the ticks.
  keyframed_set_impl(std::string name, double ticks_per_second, D3DXPLAYBACK_TYPE playback,
                     std::vector<animation> animations);

  LPCSTR GetName() override { return name_.c_str(); }
  // In seconds; 0 when the set has no keys or its last key is at time 0.
  double GetPeriod() override { return period_; }
  double GetPeriodicPosition(double position) override;
  UINT GetNumAnimations() override { return UINT(animations_.size()); }
  HRESULT GetAnimationNameByIndex(UINT index, LPCSTR* name) override;
  HRESULT GetAnimationIndexByName(LPCSTR name, UINT* index) override;
  HRESULT GetSRT(double periodic_position, UINT animation, D3DXVECTOR3* scale, D3DXQUATERNION* rotation,
                 D3DXVECTOR3* translation) override;
  D3DXPLAYBACK_TYPE GetPlaybackType() override { return playback_; }
  // Reports the rate in use, which is 4800 if the constructor was given one that is not positive.
  double GetSourceTicksPerSecond() override { return ticks_; }
  UINT GetNumScaleKeys(UINT animation) override;
  HRESULT GetScaleKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) override;
  HRESULT GetScaleKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) override;
  // The key's time is replaced together with its value and must keep the track sorted.
  HRESULT SetScaleKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) override;
  UINT GetNumRotationKeys(UINT animation) override;
  HRESULT GetRotationKeys(UINT animation, LPD3DXKEY_QUATERNION keys) override;
  HRESULT GetRotationKey(UINT animation, UINT key, LPD3DXKEY_QUATERNION value) override;
  HRESULT SetRotationKey(UINT animation, UINT key, LPD3DXKEY_QUATERNION value) override;
  UINT GetNumTranslationKeys(UINT animation) override;
  HRESULT GetTranslationKeys(UINT animation, LPD3DXKEY_VECTOR3 keys) override;
  HRESULT GetTranslationKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) override;
  HRESULT SetTranslationKey(UINT animation, UINT key, LPD3DXKEY_VECTOR3 value) override;

 protected:
  // Protected, so code holding a set cannot delete it directly and has to go through its reference
  // count.
  ~keyframed_set_impl() override = default;
  bool accepts(REFIID riid) const override;

 private:
  std::string name_;
  // Ticks per second, above 0 after construction; GetSRT multiplies by it and the period is
  // divided by it.
  double ticks_;
  D3DXPLAYBACK_TYPE playback_;
  std::vector<animation> animations_;
  double period_ = 0;
};

// Stores and looks up sets; it does not advance time or mix animations.
class animation_controller_impl final : public com_object<ID3DXAnimationController> {
 public:
  // Takes over the references.
  explicit animation_controller_impl(std::vector<ID3DXAnimationSet*> sets) : sets_(std::move(sets)) {}

  // Equal to the current number, because the list is fixed at construction.
  UINT GetMaxNumAnimationSets() override { return UINT(sets_.size()); }
  UINT GetNumAnimationSets() override { return UINT(sets_.size()); }
  HRESULT GetAnimationSet(UINT index, LPD3DXANIMATIONSET* set) override;
  HRESULT GetAnimationSetByName(LPCSTR name, LPD3DXANIMATIONSET* set) override;

 protected:
  ~animation_controller_impl() override;
  bool accepts(REFIID riid) const override { return riid == IID_ID3DXAnimationController; }

 private:
  // Holds one reference per entry, released in the destructor. Entries must not be null, since
  // they are used without a test.
  std::vector<ID3DXAnimationSet*> sets_;
};

}  // namespace port::d3dx
