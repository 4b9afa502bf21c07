#pragma once
// Compiles effect files ("shader/" + name + ".fx", read from the native
// file system) with the loader's macros, include handler and shared pool;
// any failure gives err_effect.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/resources/resource_loader.h"
#include "engine/gfx/effects/effect_include.h"
#include "port/d3dx9.h"

namespace krel {

class dx9_device;

class effect_loader final : public resource_loader<ID3DXEffect> {
 public:
  effect_loader(dx9_device* device, std::wstring folder, std::wstring suffix);
  ~effect_loader() override;

  ID3DXEffect* load(const std::wstring& name, int flags) override;

  // Appended by the application ("SKIN_MATRIX_ARRAY_SIZE" = "30"); every
  // effect loaded afterwards sees them.
  std::vector<std::pair<std::string, std::string>> macros;
  DWORD compile_flags = 0;

  ID3DXEffectPool* pool() const { return pool_; }
  ID3DXEffect* err_effect() const { return err_effect_; }

 private:
  dx9_device* device_;
  std::wstring folder_;
  std::wstring suffix_;
  ID3DXEffect* err_effect_ = nullptr;
  ID3DXEffectPool* pool_ = nullptr;
  std::unique_ptr<effect_include> include_;
};

}  // namespace krel
