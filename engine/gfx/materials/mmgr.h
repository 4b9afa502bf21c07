#pragma once
// The material manager: every material of materials.sp by name, read once
// at start-up. A name without a material gets the built-in "__default",
// whose effect is "__error", so content mistakes look wrong but never fail.
#include <map>
#include <memory>
#include <string>

#include "engine/core/props/props_value.h"
#include "engine/core/resources/resource_cache.h"
#include "engine/gfx/materials/material.h"
#include "port/d3d9.h"
#include "port/d3dx9.h"

namespace krel {

// The caches materials load through; not owned.
struct material_caches {
  resource_cache<IDirect3DTexture9>* textures = nullptr;
  resource_cache<IDirect3DCubeTexture9>* cube_textures = nullptr;
  resource_cache<ID3DXEffect>* effects = nullptr;
};

class mmgr {
 public:
  // Makes "__default" at once (its effect loads now).
  explicit mmgr(const material_caches& caches);
  ~mmgr();
  mmgr(const mmgr&) = delete;
  mmgr& operator=(const mmgr&) = delete;

  // Adds every composite top-level entry not beginning with "_" that parses;
  // a name already present keeps its first material.
  void parse_config(const props::props_composite& root);
  // The named material, else "__default"; never null.
  const material* get(const std::wstring& name) const;
  // Applies the material to its own effect; the caller then draws with it.
  void apply(const material* m) const;

  const material_caches& caches() const { return caches_; }
  std::size_t size() const { return materials_.size(); }

 private:
  material_caches caches_;
  std::map<std::wstring, std::unique_ptr<material>> materials_;
  const material* default_ = nullptr;
};

}  // namespace krel
