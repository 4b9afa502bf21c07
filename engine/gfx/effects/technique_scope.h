#pragma once
// Switches an effect to a named technique for one scope and back. A name the
// effect lacks leaves the technique as it is, also on the way out.
#include "port/d3dx9.h"

namespace krel {

class technique_scope {
 public:
  technique_scope(ID3DXEffect* effect, const char* technique);
  ~technique_scope();
  technique_scope(const technique_scope&) = delete;
  technique_scope& operator=(const technique_scope&) = delete;

 private:
  ID3DXEffect* effect_;
  D3DXHANDLE previous_;
};

}  // namespace krel
