/*
 * Loads content through the game's own managers and reports what fails. A failed load shows up as
 * a shared error resource, so the constructor first fetches several of these and later loads are
 * compared with them by address. The public checks pass through load(), directly or by way of
 * resource(), which remembers each result; a broken item is thus loaded once but can be reported
 * for several users. Failures go to out_.add, while out_.note takes remarks about late loading.
 * where_ must be set before load(), which puts it into those remarks.
 */
#include "content_checker.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/string_table.h"
#include "engine/core/text_convert.h"
#include "engine/core/vfs/vfs_queries.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/materials/material.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/particles/particle_manager.h"
#include "engine/gfx/resources/resource_set.h"
#include "engine/platform/sound/ogg_source.h"
#include "engine/platform/sound/wave_source.h"
#include "format_kinds.h"
#include "game/app/application.h"
#include "log_watch.h"
#include "port/text.h"

namespace krel::content {
namespace {

// No content is ever called this: asking for it gives each loader's error
// resource, which every failed name shares.
const std::wstring no_such_name = L"content_check/\x01no such file";

// The size test has to come first: for a text shorter than the suffix the subtraction would wrap
// around and compare would throw. Case counts, so a name ending in .WAV does not match .wav.
bool ends_with(const std::wstring& text, const wchar_t* suffix) {
  const std::wstring s(suffix);
  return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

bool file_there(const std::wstring& path) { return vfs_exists(path) && vfs_not_directory(path); }

std::string quoted(resource_kind kind, const std::wstring& name) {
  return std::string(kind_name(kind)) + " '" + narrow(name) + "'";
}

// Reads a little of the sound as the game's sources do; "" when it plays.
std::string sound_source_problem(sample_source& source) {
  // A source without a format did not open, so this is asked before length and read. The trial
  // read takes up to 4096 bytes; zero or a negative result counts as failure.
  if (source.format() == nullptr) return "the file does not open as sound";
  if (source.length(unit_samples) <= 0) return "the sound holds no samples";
  std::vector<char> buffer(4096);
  if (source.read(buffer.data(), static_cast<int>(buffer.size())) <= 0) return "the samples cannot be read";
  return {};
}

}  // namespace

std::string narrow(const std::wstring& text) { return to_narrow(text); }

content_checker::content_checker(application& app, report& out) : app_(app), out_(out) {
  resource_set& r = *app.resources();
  // Kept as bare pointers, since they serve for comparing addresses. Effects have no entry here:
  // their loader gives its error effect directly.
  error_texture_ = r.textures->get(no_such_name, 0).get();
  error_cube_texture_ = r.cube_textures->get(no_such_name, 0).get();
  error_mesh_ = r.static_meshes->get(no_such_name, 0).get();
  error_skin_mesh_ = r.skin_meshes->get(no_such_name, 0).get();
}

content_checker::~content_checker() = default;

// The reason may come from the cache, but the report line is added on each call, so two sources
// that need the same missing mesh both appear.
void content_checker::resource(resource_kind kind, const std::wstring& name, int flags, const std::string& where) {
  where_ = where;
  const std::string why = load(kind, name, flags);
  if (!why.empty()) out_.add(quoted(kind, name), why, where);
}

// Returns an empty string when the item is usable, otherwise the reason. Flags are part of the
// key: the effect igui with flags 0 and with flags 1 are two loads with two results.
std::string content_checker::load(resource_kind kind, const std::wstring& name, int flags) {
  const auto key = std::make_tuple(kind, name, flags);
  if (auto found = loaded_.find(key); found != loaded_.end()) return found->second;
  std::string why;
  resource_set& r = *app_.resources();
  // The letter starts the remark about late loading. Music, materials and particle effects get 0,
  // which turns the remark off for them.
  const char letter = kind == resource_kind::texture        ? 't'
                      : kind == resource_kind::cube_texture ? 'c'
                      : kind == resource_kind::mesh         ? 'm'
                      : kind == resource_kind::skin_mesh    ? 'k'
                      : kind == resource_kind::effect       ? 'f'
                      : kind == resource_kind::sound        ? 's'
                                                            : 0;
  // Remembered so that a rise in the counter during this load can be told apart from earlier ones.
  const int late_before = watch().late_loads;
  try {
    switch (kind) {
      case resource_kind::texture: why = load_texture(name, flags); break;
      case resource_kind::cube_texture:
        if (r.cube_textures->get(name, flags).get() == error_cube_texture_)
          why = "not found or unreadable: the error cube texture stands in";
        break;
      case resource_kind::mesh:
        if (r.static_meshes->get(name, flags).get() == error_mesh_)
          why = "not found or unreadable: the error mesh stands in";
        break;
      case resource_kind::skin_mesh:
        if (r.skin_meshes->get(name, flags).get() == error_skin_mesh_)
          why = "not found or unreadable: the error skinned mesh stands in";
        break;
      case resource_kind::effect: {
        ID3DXEffect* e = r.effects->get(name, flags).get();
        // Both a null effect and the loader's own error effect count as failed.
        if (e == nullptr || e == r.effects_loader->err_effect())
          why = "missing, does not compile or has no valid technique: err_effect stands in";
        break;
      }
      case resource_kind::sound:
        // Into the cache as the game asks; the file is read through its source.
        r.static_sounds->get(name, flags);
        // What the cache returned is not looked at; the verdict comes from opening the file
        // itself.
        why = load_sound(name, false);
        break;
      case resource_kind::music:
        r.streaming_sounds->get(name, flags);
        why = load_sound(name, true);
        break;
      case resource_kind::material: {
        const mmgr& m = *app_.materials();
        // __default is left out of the comparison, because it would match itself and be reported
        // as missing.
        if (name != L"__default" && m.get(name) == m.get(L"__default"))
          why = "not in config/materials.sp (or invalid there): __default stands in";
        break;
      }
      case resource_kind::particle_effect: why = load_particle_effect(name); break;
    }
  } catch (const std::exception& e) {
    // An exception becomes the reason for this one item, so the check can go on with the next; the
    // result is stored below like any other.
    why = std::string("loading it failed: ") + e.what();
  }
  // The first load after the preload list: the game would load it in play.
  if (letter != 0 && watch().late_loads != late_before && name != no_such_name) {
    char hex[16] = "";
    // The flags are shown only when set: texture power_up/gem2_blue with flags 2 reads "t
    // power_up/gem2_blue 0x2". At most 11 characters are written, which fits the 16 in hex.
    if (flags != 0) std::snprintf(hex, sizeof hex, " 0x%x", static_cast<unsigned>(flags));
    out_.note(std::string(1, letter) + " " + narrow(name) + hex +
              " is not in config/preload.txt: it loads when play first asks for it (" + where_ + ")");
  }
  loaded_.emplace(key, why);
  return why;
}

std::string content_checker::load_texture(const std::wstring& name, int flags) {
  if (app_.resources()->textures->get(name, flags).get() == error_texture_)
    return "not found or unreadable: the error texture stands in";
  return {};
}

// The loaders' own rules for finding the file; a sound device is not needed
// to read it through the same sources they use.
std::string content_checker::load_sound(const std::wstring& name, bool music) {
  const std::wstring& prefix = app_.options()->data_prefix;
  std::unique_ptr<sample_source> source;
  if (music) {
    std::wstring file = prefix + L"sound/music/" + name + L".ogg";
    if (!file_there(file)) return "not found (" + narrow(file) + ")";
    source = std::make_unique<ogg_source>(file);
  } else {
    std::wstring file = prefix + L"sound/" + name;
    // A name with an ending is taken at its word. Without one, .wav is tried first and .ogg next,
    // so the .wav wins if both exist. The file_there tests inside the branches matter for names
    // that brought their own ending.
    if (ends_with(name, L".wav") || (!ends_with(name, L".ogg") && file_there(file + L".wav"))) {
      if (!ends_with(name, L".wav")) file += L".wav";
      if (!file_there(file)) return "not found (" + narrow(file) + ")";
      source = std::make_unique<wave_source>(file);
    } else if (ends_with(name, L".ogg") || file_there(file + L".ogg")) {
      if (!ends_with(name, L".ogg")) file += L".ogg";
      if (!file_there(file)) return "not found (" + narrow(file) + ")";
      source = std::make_unique<ogg_source>(file);
    } else {
      return "not found (" + narrow(file) + ".wav or .ogg): the sound is silent";
    }
  }
  return sound_source_problem(*source);
}

// Its parts are checked where config/effect/*.sp is walked.
std::string content_checker::load_particle_effect(const std::wstring& name) {
  if (!app_.particles()->has_effect(name)) return "no effect of that name in config/effect/*.sp";
  return {};
}

void content_checker::particle_file(const std::wstring& name, const std::string& where) {
  where_ = where;
  const std::string why = particle_file_problem(name);
  if (!why.empty()) out_.add("particle file '" + narrow(name) + "'", why, where);
}

std::string content_checker::particle_file_problem(const std::wstring& name) {
  if (auto found = particle_files_.find(name); found != particle_files_.end()) return found->second;
  std::string why;
  particle_library& lib = app_.particles()->library();
  const auto file = lib.layers.find(name);
  // The entry can exist and still hold a null pointer, so both are tested before the list of
  // layers is used.
  if (file == lib.layers.end() || !file->second) {
    why = "not registered: config/particle/" + narrow(name) + ".sp is missing or not in the preload list";
  } else if (file->second->empty()) {
    why = "the file holds no layer";
  } else {
    for (const auto& layer : *file->second) {
      // The loop goes on after a bad texture so that the other layers are loaded and remembered
      // too, but the reason names the first failure alone.
      const std::string t = load(resource_kind::texture, layer->rendering->texture_id, 0);
      if (!t.empty() && why.empty())
        why = "layer '" + narrow(layer->name) + "' texture '" + narrow(layer->rendering->texture_id) + "': " + t;
    }
  }
  particle_files_.emplace(name, why);
  return why;
}

void content_checker::technique(const std::wstring& effect, int flags, const char* technique,
                                const std::string& where) {
  where_ = where;
  // A failed effect is reported as an effect and the technique is not looked up, since the answer
  // would be about the error effect. The call to resource() finds the result in the cache and adds
  // the line.
  if (!load(resource_kind::effect, effect, flags).empty()) {
    resource(resource_kind::effect, effect, flags, where);
    return;
  }
  ID3DXEffect* e = app_.resources()->effects->get(effect, flags).get();
  D3DXHANDLE h = e->GetTechniqueByName(technique);
  if (h == nullptr)
    out_.add(quoted(resource_kind::effect, effect), std::string("has no technique '") + technique + "'", where);
  else if (FAILED(e->ValidateTechnique(h)))
    out_.add(quoted(resource_kind::effect, effect), std::string("technique '") + technique + "' is not valid here",
             where);
}

void content_checker::material_technique(const std::wstring& material_name, const char* technique,
                                         const std::string& where) {
  if (!load(resource_kind::material, material_name, 0).empty()) return;  // reported as a material
  const material* m = app_.materials()->get(material_name);
  ID3DXEffect* e = m->effect.get();
  // A material without an effect has no technique to test and is passed over without a report.
  if (e == nullptr) return;
  D3DXHANDLE h = e->GetTechniqueByName(technique);
  if (h == nullptr || FAILED(e->ValidateTechnique(h)))
    out_.add(quoted(resource_kind::material, material_name),
             std::string("its effect has no valid technique '") + technique + "'", where);
}

void content_checker::atlas_image(const std::wstring& atlas_path, const std::wstring& image,
                                  const std::string& where) {
  auto& a = atlases_[atlas_path];
  // The new atlas stays in the map even when loading fails. Later images of that atlas then find
  // it empty and return without a line, so a missing atlas gives one report instead of one per
  // image.
  if (!a) {
    a = std::make_unique<atlas>();
    if (!load_atlas(atlas_path, *a)) {
      out_.add("atlas '" + narrow(atlas_path) + "'", "missing or does not parse", where);
      return;
    }
  }
  const atlas_entry* e = a->find(image);
  if (e == nullptr) {
    if (!a->entries.empty())
      out_.add("atlas image '" + narrow(image) + "'", "not in " + narrow(atlas_path), where);
    return;
  }
  where_ = where;
  // Finding the entry is not enough: it names a texture file, which has to load as well.
  const std::string t = load(resource_kind::texture, e->file, 0);
  if (!t.empty())
    out_.add("atlas image '" + narrow(image) + "'", "its texture '" + narrow(e->file) + "': " + t, where);
}

void content_checker::text(const std::wstring& key, const std::string& kinds, const std::string& where) {
  const std::wstring& t = string_table_get(key);
  // Unknown keys share one string, so equal addresses mean the key is missing. Comparing addresses
  // rather than words keeps a text that happens to read the same from being taken for a missing
  // one.
  if (&t == &string_table_get(L"\x01no such key")) {
    out_.add("text '" + narrow(key) + "'", "not in config/lang.sp: the game shows \"missing\"", where);
    return;
  }
  const format_kinds f = read_format_kinds(t);
  if (!f.error.empty()) {
    out_.add("text '" + narrow(key) + "'", f.error, where);
  } else if (f.kinds != kinds) {
    // Makes an empty list readable: kinds "" against a text with one integer gives "read 'i' but
    // the code passes no arguments".
    auto shown = [](const std::string& k) { return k.empty() ? std::string("no arguments") : "'" + k + "'"; };
    out_.add("text '" + narrow(key) + "'",
             "its conversions read " + shown(f.kinds) + " but the code passes " + shown(kinds) +
                 " (i integer, f double, s text)",
             where);
  }
}

// Finds characters that the chosen font cannot draw. It ends quietly without a GUI, a font or the
// text, and leaves reporting a missing key to text(). A font name other than the three compared
// here selects the ingame font.
void content_checker::text_in_font(const std::wstring& key, const std::wstring& font_name, const std::string& where) {
  const ingame_gui* gui = app_.gui();
  if (gui == nullptr) return;
  const font* f = font_name == L"geekabyte2"       ? gui->geekabyte2.get()
                  : font_name == L"armorpiercing2" ? gui->armorpiercing2.get()
                  : font_name == L"centurygothic"  ? gui->centurygothic.get()
                                                   : gui->ingame.get();
  if (f == nullptr) return;
  const std::wstring& t = string_table_get(key);
  if (&t == &string_table_get(L"\x01no such key")) return;
  std::wstring lacking;
  for (wchar_t ch : t) {
    // Line breaks and tabs are layout, so no glyph is expected for them.
    if (ch == L'\n' || ch == L'\r' || ch == L'\t') continue;
    // Glyphs are keyed by 16-bit codes, hence the cast. A lacking character is collected once,
    // however often the text uses it.
    if (f->glyphs.count(static_cast<std::uint16_t>(ch)) == 0 && lacking.find(ch) == std::wstring::npos) lacking += ch;
  }
  if (!lacking.empty())
    out_.add("text '" + narrow(key) + "'",
             "the font " + narrow(font_name) + " has no glyph for \"" + port::utf16_to_utf8(lacking) + "\"", where);
}

}  // namespace krel::content
