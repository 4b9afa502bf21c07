#include "engine/gfx/materials/mmgr.h"

#include <stdexcept>

#include "engine/core/log/log.h"

namespace krel {

mmgr::mmgr(const material_caches& caches) : caches_(caches) {
  auto fallback = std::make_unique<material>();
  try {
    caches_.effects->get(fallback->effect, L"__error", 0);
  } catch (const std::runtime_error&) {
    // Not even the built-in error effect compiles (the cache has logged it):
    // the default keeps no effect, and every apply of it says so.
  }
  default_ = fallback.get();
  materials_.emplace(L"__default", std::move(fallback));
}

mmgr::~mmgr() = default;

void mmgr::parse_config(const props::props_composite& root) {
  for (const auto& [name, value] : root) {
    const props::props_composite* description = value.composite();
    if (description == nullptr || (!name.empty() && name[0] == L'_')) continue;
    material parsed;
    if (!material::parse(*this, *description, parsed)) {
      KREL_LOG(log_warning(), "mmgr.parse_config: Invalid config of '" << log_wide(name) << "' material, skipping");
      continue;
    }
    // Only "__default" can already be there: it keeps the built-in one.
    materials_.emplace(name, std::make_unique<material>(std::move(parsed)));
  }
}

const material* mmgr::get(const std::wstring& name) const {
  auto found = materials_.find(name);
  return found != materials_.end() ? found->second.get() : default_;
}

void mmgr::apply(const material* m) const {
  if (m == nullptr) {
    KREL_LOG(log_error(), "Null material has been tried to apply");
    return;
  }
  if (m->effect.get() == nullptr) {
    KREL_LOG(log_error(), "Null effect (in material) has been tried to apply to");
    return;
  }
  material::apply(*m, m->effect);
}

}  // namespace krel
