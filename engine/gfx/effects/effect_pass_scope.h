#pragma once
// Walks the passes of an effect's current technique:
//   for (effect_pass_scope s(effect); s.pass_index < s.pass_count; s.next()) draw();
//   ... s.end();
// Begin saves the device state and End restores it. A technique without
// passes draws nothing: no pass is begun or ended.
#include "engine/core/resources/resource_handle.h"
#include "port/d3dx9.h"

namespace krel {

class effect_pass_scope {
 public:
  explicit effect_pass_scope(const resource_handle<ID3DXEffect>& effect);
  ~effect_pass_scope();
  effect_pass_scope(const effect_pass_scope&) = delete;
  effect_pass_scope& operator=(const effect_pass_scope&) = delete;

  void next();
  void end();

  resource_handle<ID3DXEffect> effect;
  UINT pass_index = 0;
  UINT pass_count = 0;

 private:
  bool ended_ = false;
};

}  // namespace krel
