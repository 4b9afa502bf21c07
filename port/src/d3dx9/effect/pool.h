#pragma once
// Parameter storage shared between effects of one pool.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "d3dx9/core/com_object.h"
#include "d3dx9/effect/effect_desc.h"
#include "port/d3dx9effect.h"

namespace port::d3dx::fx {

// One parameter's value. Textures hold a reference.
struct value_slot {
  std::vector<float> data;
  IDirect3DBaseTexture9* texture = nullptr;
  std::string text;
  std::uint64_t version = 1;
  // The declaration every sharer must repeat.
  base_type type = base_type::float_;
  int rows = 1, columns = 1, elements = 0;
  ~value_slot() {
    if (texture) texture->Release();
  }
};

class effect_pool final : public com_object<ID3DXEffectPool> {
 public:
  // The slot for a shared parameter: the existing one when the declaration
  // matches, a new one (holding the default) when the name is new, null when
  // the declarations differ.
  std::shared_ptr<value_slot> share(const parameter_desc& d);

 protected:
  bool accepts(REFIID riid) const override { return riid == IID_ID3DXEffectPool; }

 private:
  std::map<std::string, std::shared_ptr<value_slot>> slots_;
};

}  // namespace port::d3dx::fx
