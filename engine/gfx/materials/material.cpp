/*
 * Turns one material section into a material, and later pushes that material onto an effect.
 * Parsing walks the keys once, sorts them by name into effect, textures, cube textures and
 * constants, and stores narrow names that apply later hands to D3DX as parameter names. Textures
 * stay behind handles until apply fetches their pointers. A constant or resource entry of an
 * unusable type is dropped silently; only the lack of a usable effect makes parsing fail.
 */
#include "engine/gfx/materials/material.h"

#include <string_view>

#include "engine/core/log/log.h"
#include "engine/core/text_convert.h"
#include "engine/gfx/materials/mmgr.h"

namespace krel {
namespace {

using props::props_composite;
using props::props_kind;
using props::props_value;

// A string shorter than the prefix compares unequal, so no length check is needed first.
bool starts_with(const std::wstring& s, std::wstring_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Wide or narrow text; narrow text is widened byte by byte.
bool text_of(const props_value& v, std::wstring& out) {
  if (v.as_wstring(out)) return true;
  if (const std::string* n = v.narrow_payload()) {
    out = to_wide(*n);
    return true;
  }
  return false;
}

// An int is accepted where a float is wanted, so 2 reads as 2.0. On false, out is left unwritten.
bool number_of(const props_value& v, float& out) {
  if (v.kind() == props_kind::int_value) {
    out = static_cast<float>(v.int_payload());
    return true;
  }
  if (v.kind() == props_kind::float_value) {
    out = v.float_payload();
    return true;
  }
  return false;
}

// The first two characters choose the constant's type and are cut from its name: "f_glow" is
// stored in floats as "glow". Keys with another prefix are ignored.
void parse_constants(const props_composite& constants, material& out) {
  for (const auto& [key, value] : constants) {
    if (key.size() < 2) continue;
    const std::string name = to_narrow(std::wstring_view(key).substr(2));
    const std::wstring_view prefix = std::wstring_view(key).substr(0, 2);
    if (prefix == L"f_") {
      float f;
      if (number_of(value, f)) out.floats.emplace_back(name, f);
    } else if (prefix == L"c_") {
      if (value.kind() != props_kind::int_value) continue;
      // A colour with alpha 0x80 or more is a negative int, so it goes to unsigned before the
      // shifts. The packed order is ARGB but the vector is RGBA: 0x80FF0000 gives (1, 0, 0,
      // 0.502).
      const auto c = static_cast<unsigned>(value.int_payload());
      out.vectors.emplace_back(name, D3DXVECTOR4(float((c >> 16) & 255u) / 255.0f, float((c >> 8) & 255u) / 255.0f,
                                                 float(c & 255u) / 255.0f, float((c >> 24) & 255u) / 255.0f));
    } else if (prefix == L"v_") {
      const props::props_array* a = value.array();
      if (a == nullptr || a->size() != 4) continue;
      float v[4];
      bool numbers = true;
      // The first entry that is not a number stops further reads and leaves the rest of v unset,
      // so v may be used only when numbers is still true.
      for (std::size_t i = 0; i < 4; ++i) numbers = numbers && number_of((*a)[i], v[i]);
      if (numbers) out.vectors.emplace_back(name, D3DXVECTOR4(v[0], v[1], v[2], v[3]));
    } else if (prefix == L"i_") {
      // Unlike "f_", this converts nothing: a float under an "i_" key is dropped, not rounded.
      if (value.kind() == props_kind::int_value) out.ints.emplace_back(name, value.int_payload());
    } else if (prefix == L"b_") {
      std::wstring text;
      if (value.kind() == props_kind::int_value) {
        out.bools.emplace_back(name, value.int_payload() != 0);
      } else if (value.kind() == props_kind::float_value) {
        // Truncated toward zero first: 0.5 is false.
        out.bools.emplace_back(name, props::float_to_int_clamped(value.float_payload()) != 0);
      } else if (text_of(value, text)) {
        // Setting bit 0x20 lowercases ASCII letters, so "TRUE" and "True" match. Any other text,
        // such as "yes" or "1", is stored as false rather than skipped.
        bool is_true = text.size() == 4;
        for (std::size_t i = 0; is_true && i < 4; ++i) is_true = (text[i] | 0x20) == L"true"[i];
        out.bools.emplace_back(name, is_true);
      }
    }
  }
}

}  // namespace

// Because out is filled as the keys come, it may already hold textures and constants when the
// result is false; mmgr parses into a local and discards it in that case.
bool material::parse(mmgr& manager, const props_composite& description, material& out) {
  const material_caches& caches = manager.caches();
  bool has_effect = false;
  for (const auto& [key, value] : description) {
    std::wstring text;
    if (key == L"effect") {
      // An effect key that is not text leaves has_effect false, so the section fails just as if
      // the key were absent.
      if (!text_of(value, text)) continue;
      caches.effects->get(out.effect, text, 0);
      has_effect = true;
    } else if (starts_with(key, L"tex")) {
      if (!text_of(value, text)) continue;
      resource_handle<IDirect3DTexture9> t;
      caches.textures->get(t, text, 0);
      // The whole key is kept as the parameter name, prefix included: "tex_0" stays "tex_0",
      // unlike the constants, which lose theirs.
      out.textures.emplace_back(to_narrow(key), t);
    } else if (starts_with(key, L"cube_tex")) {
      if (!text_of(value, text)) continue;
      resource_handle<IDirect3DCubeTexture9> t;
      caches.cube_textures->get(t, text, 0);
      out.cube_textures.emplace_back(to_narrow(key), t);
    } else if (key == L"efx_const") {
      if (const props_composite* constants = value.composite()) parse_constants(*constants, out);
    }
  }
  if (!has_effect) {
    KREL_LOG(log_error(), "Effect is not specified in material description");
    return false;
  }
  return true;
}

// The target effect is passed separately from the material, and m.effect is not consulted here;
// mmgr::apply passes the material's own. A null effect makes this a no-op.
void material::apply(const material& m, const resource_handle<ID3DXEffect>& effect_handle) {
  ID3DXEffect* e = effect_handle.get();
  if (e == nullptr) return;
  for (const auto& [name, v] : m.floats) e->SetFloat(name.c_str(), v);
  for (const auto& [name, v] : m.vectors) e->SetVector(name.c_str(), &v);
  for (const auto& [name, v] : m.ints) e->SetInt(name.c_str(), v);
  for (const auto& [name, v] : m.bools) e->SetBool(name.c_str(), v ? TRUE : FALSE);
  // Between a device loss and the reset a texture entry is empty: nothing is set.
  for (const auto& [name, t] : m.textures)
    if (IDirect3DTexture9* texture = t.get()) e->SetTexture(name.c_str(), texture);
  for (const auto& [name, t] : m.cube_textures)
    if (IDirect3DCubeTexture9* texture = t.get()) e->SetTexture(name.c_str(), texture);
}

}  // namespace krel
