/*
 * Gives the effects of a pool one value_slot per shared parameter name: the first declaration
 * creates it with its default, and later ones join it if type, rows, columns and elements are
 * equal, else they get null.
 */
#include "d3dx9/effect/pool.h"

#include <new>

const IID IID_ID3DXEffectPool = {0x9537ab04, 0x3250, 0x412e, {0x82, 0x13, 0xfc, 0xd2, 0xf8, 0x67, 0x79, 0x33}};

namespace port::d3dx::fx {

std::shared_ptr<value_slot> effect_pool::share(const parameter_desc& d) {
  auto it = slots_.find(d.name);
  if (it != slots_.end()) {
    const value_slot& s = *it->second;
    if (s.type != d.type || s.rows != d.rows || s.columns != d.columns || s.elements != d.elements) return nullptr;
    // The default in d is ignored here; the slot keeps the value it has.
    return it->second;
  }
  auto s = std::make_shared<value_slot>();
  s->data = d.value;
  s->text = d.string_value;
  s->type = d.type;
  s->rows = d.rows;
  s->columns = d.columns;
  s->elements = d.elements;
  slots_.emplace(d.name, s);
  return s;
}

}  // namespace port::d3dx::fx

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool) {
  if (!pool) return D3DERR_INVALIDCALL;
  *pool = new (std::nothrow) port::d3dx::fx::effect_pool();
  return *pool ? S_OK : E_OUTOFMEMORY;
}
