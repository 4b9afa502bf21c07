/*
 * Gathers names from the code tables, the configuration files, the levels, the atlases and the
 * fonts, and passes each to the content_checker with a text telling where it stands. The check
 * functions share nothing but that checker and its report, so none relies on another having run.
 * Many read a file with the game's own reader and then check the fields it filled, while others
 * walk the sections directly. A file that is absent or does not load becomes one problem and skips
 * just what depends on it, so a single run reports as much as it can.
 */
#include "references.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <set>
#include <string>

#include "content_checker.h"
#include "engine/core/paths.h"
#include "engine/core/text_convert.h"
#include "engine/core/props/props_loader.h"
#include "engine/core/props/props_reader.h"
#include "engine/core/vfs/vfs_queries.h"
#include "engine/gfx/atlas/atlas.h"
#include "engine/gfx/fonts/font.h"
#include "engine/gfx/particles/particle_defs.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/achievements/achievement_def.h"
#include "game/app/application.h"
#include "game/level/level_file.h"
#include "game/level/setup/camera_path.h"
#include "game/play/ball/ball_type.h"
#include "game/play/bonus/bonus_kinds.h"
#include "game/play/bonus/carrier_config.h"
#include "game/play/bricks/brick_class.h"
#include "game/play/projectiles/projectile.h"
#include "game/session/level_sequence.h"
#include "game/startup/globals.h"
#include "port/text.h"

namespace krel::content {
namespace {

using k = resource_kind;

// The flags the game asks skinned meshes with (software skinning allowed).
constexpr int skinned_flags = 2;

// Builds the place shown with a problem: file "a.sp", section "plain" and key "mesh" give "a.sp:
// plain mesh". An empty section or a null or empty key leaves its part out.
std::string at(const std::wstring& file, const std::wstring& section, const char* key) {
  std::string s = narrow(file);
  if (!section.empty()) s += ": " + narrow(section);
  if (key != nullptr && *key) s += std::string(" ") + key;
  return s;
}

void named(content_checker& c, resource_kind kind, const std::wstring& name, int flags, const std::string& where) {
  if (!name.empty()) c.resource(kind, name, flags, where);
}

// A file the game requires; its absence is a problem of its own.
props::props_holder required_file(content_checker& c, const std::wstring& path) {
  // Turns both an exception and a null holder into a problem, so callers just test for null and
  // need not report the file again.
  props::props_holder file;
  try {
    file = props::load_stream(path);
  } catch (const std::exception& e) {
    c.out().add("file '" + narrow(path) + "'", e.what(), "run folder");
    return nullptr;
  }
  if (!file) c.out().add("file '" + narrow(path) + "'", "missing", "run folder");
  return file;
}

// Returns bare names, to which callers add the folder again. The suffix is compared with its case,
// and a file called nothing but the suffix is left out because the name must be longer.
std::vector<std::wstring> files_in(const std::wstring& folder, const wchar_t* suffix) {
  std::vector<std::wstring> out;
  vfs_file_list list(folder);
  const std::wstring s(suffix);
  for (const char* entry : list) {
    std::wstring name = to_wide(entry);
    if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) out.push_back(name);
  }
  return out;
}

}  // namespace

void check_code_names(content_checker& c) {
  // The entries of these tables carry their own place, so no at() text is built here.
  for (const fixed_name& n : fixed_names()) c.resource(n.kind, n.name, n.flags, n.where);
  for (const atlas_image& a : atlas_images()) c.atlas_image(a.atlas, a.image, a.where);
  for (const technique_use& t : techniques()) c.technique(t.effect, t.flags, t.technique, t.where);
  for (const text_use& t : texts()) c.text(t.key, t.kinds, t.where);
}

void check_preload_list(content_checker& c) {
  const std::wstring file = config_folder + L"preload.txt";
  const resource_list& list = c.app().preload_list();
  // The list is taken as the application parsed it, which does not tell an absent file from an
  // empty one; hence the joint wording.
  if (list.empty()) c.out().add("file '" + narrow(file) + "'", "missing or empty", "run folder");
  for (const resource_list_entry& e : list) {
    const std::string where = narrow(file) + ": " + static_cast<char>(e.kind) + " " + narrow(e.name);
    switch (e.kind) {
      case 't': c.resource(k::texture, e.name, e.flags, where); break;
      case 'c': c.resource(k::cube_texture, e.name, e.flags, where); break;
      case 'm': c.resource(k::mesh, e.name, e.flags, where); break;
      case 'k': c.resource(k::skin_mesh, e.name, e.flags, where); break;
      case 'f': c.resource(k::effect, e.name, e.flags, where); break;
      case 's': c.resource(k::sound, e.name, e.flags, where); break;
      // Effects refer to a particle file by its registered name, so the path is cut down to its
      // stem before it is looked up.
      case 'p': c.particle_file(path_stem(e.name), where); break;
      default: c.out().add("entry '" + narrow(e.name) + "'", "a kind the game cannot load", where);
    }
  }
}

void check_materials(content_checker& c) {
  const std::wstring file = config_folder + L"materials.sp";
  props::props_holder root = required_file(c, file);
  if (!root) return;
  for (const auto& [name, value] : *root) {
    const props::props_composite* m = value.composite();
    // Plain values and sections with a leading underscore are passed over, __default among them.
    if (m == nullptr || name.empty() || name[0] == L'_') continue;
    // The material is loaded as a whole first. Its effect and textures are then checked one by
    // one, so that a failing one is reported with the key that names it.
    c.resource(k::material, name, 0, at(file, name, ""));
    for (const auto& [key, v] : *m) {
      const std::wstring* text = v.wstring_payload();
      if (text == nullptr) continue;
      const std::string key_n = narrow(key);
      // rfind with position 0 is a prefix test: "tex_0" and "tex_1" both count as textures, while
      // "cube_tex_0" does not start with "tex" and goes to the cube textures.
      if (key == L"effect")
        c.resource(k::effect, *text, 0, at(file, name, "effect"));
      else if (key.rfind(L"cube_tex", 0) == 0)
        c.resource(k::cube_texture, *text, 0, at(file, name, key_n.c_str()));
      else if (key.rfind(L"tex", 0) == 0)
        c.resource(k::texture, *text, 0, at(file, name, key_n.c_str()));
    }
  }
}

void check_particle_effects(content_checker& c) {
  const std::wstring folder = config_folder + L"effect";
  const std::vector<std::wstring> files = files_in(folder, L".sp");
  // An absent folder and one without a .sp file both give an empty list and so the same report.
  if (files.empty()) c.out().add("folder '" + narrow(folder) + "'", "holds no effect file", "run folder");
  for (const std::wstring& f : files) {
    const std::wstring path = folder + L"/" + f;
    props::props_holder root = required_file(c, path);
    if (!root) continue;
    for (const auto& [name, value] : *root) {
      const props::props_composite* table = value.composite();
      if (table == nullptr) continue;
      const effect_template t = read_effect_template(*table);
      if (t.parts.empty()) c.out().add("particle effect '" + narrow(name) + "'", "has no part", at(path, name, ""));
      // The system is the name under which the particle file is registered; the part's own name
      // serves only to tell the place.
      for (const auto& part : t.parts)
        c.particle_file(part->system, at(path, name, narrow(part->name).c_str()));
    }
  }
}

// Each block handles one file and keeps its holder and names local, so a file that fails to load
// skips its own block and the next one still runs. Fields that go through named() may be empty,
// those passed to c.resource may not.
void check_game_config(content_checker& c) {
  // Read by the arena for no key yet, but a level cannot start without it.
  required_file(c, config_folder + L"arena_config.sp");
  {
    const std::wstring file = config_folder + L"brick_config.sp";
    if (props::props_holder root = required_file(c, file)) {
      play::brick_class_map classes;
      play::load_brick_classes(*root, classes, nullptr);
      // The fields are read from the parsed classes and not from the raw sections, so what is
      // checked is what load_brick_classes made of the file.
      for (const auto& [name, cls] : classes) {
        named(c, k::particle_effect, cls->expl_effect, 0, at(file, name, "expl_effect"));
        named(c, k::sound, cls->expl_sound, 0, at(file, name, "expl_sound"));
        named(c, k::sound, cls->hit_sound, 0, at(file, name, "hit_sound"));
      }
    }
  }
  {
    const std::wstring file = config_folder + L"ball_config.sp";
    if (props::props_holder root = required_file(c, file)) {
      play::ball_config b;
      play::read_ball_config(*root, b);
      // Only labels the place in the reports; read_ball_config is given the whole root.
      const std::wstring s = L"plain";
      c.resource(k::material, b.material, 0, at(file, s, "material"));
      c.resource(k::mesh, b.mesh, 0, at(file, s, "mesh"));
      c.resource(k::texture, b.texture, 0, at(file, s, "texture"));
      c.resource(k::texture, b.explosive_tex_0, 0, at(file, s, "explosive_tex_0"));
      c.resource(k::texture, b.acid_tex_0, 0, at(file, s, "acid_tex_0"));
      c.resource(k::texture, b.acid_expl_tex_0, 0, at(file, s, "acid_expl_tex_0"));
      named(c, k::particle_effect, b.effect, 0, at(file, s, "effect"));
      named(c, k::particle_effect, b.explosive_effect, 0, at(file, s, "explosive_effect"));
      named(c, k::particle_effect, b.acid_effect, 0, at(file, s, "acid_effect"));
      named(c, k::particle_effect, b.lost_effect, 0, at(file, s, "lost_effect"));
      named(c, k::particle_effect, b.new_effect, 0, at(file, s, "new_effect"));
    }
  }
  {
    const std::wstring file = config_folder + L"bonus_carriers.sp";
    if (props::props_holder root = required_file(c, file)) {
      play::bonus_carrier_config configs[play::bonus::kind_count];
      play::read_bonus_carrier_configs(*root, configs);
      for (int kind = 0; kind < play::bonus::kind_count; ++kind) {
        const play::bonus_carrier_config& b = configs[kind];
        const std::wstring s = play::bonus::section_name(kind);
        // The configs array has an element for every kind whether or not the file has its section,
        // so a gap shows only by looking in the root itself.
        if (root->find(s) == root->end()) {
          c.out().add("carrier '" + narrow(s) + "'", "no section for this bonus kind", narrow(file));
          continue;
        }
        named(c, k::particle_effect, b.effect, 0, at(file, s, "effect"));
        c.resource(k::skin_mesh, b.skin_mesh, skinned_flags, at(file, s, "skin_mesh"));
        c.resource(k::material, b.skin_material, 0, at(file, s, "skin_material"));
        // Every carrier fades out when it is missed or caught.
        c.material_technique(b.skin_material, transparent_technique, at(file, s, "skin_material"));
        named(c, k::texture, b.texture, 0, at(file, s, "texture"));
        // The attached mesh is optional, but once it is named its material is required too; the
        // texture may still be empty.
        if (!b.attach_mesh.empty()) {
          c.resource(k::skin_mesh, b.attach_mesh, skinned_flags, at(file, s, "attach_mesh"));
          c.resource(k::material, b.attach_material, 0, at(file, s, "attach_material"));
          named(c, k::texture, b.attach_tex_0, 0, at(file, s, "attach_tex_0"));
        }
        named(c, k::sound, b.pick_up_sound, 0, at(file, s, "pick_up_sound"));
        named(c, k::sound, b.spawn_sound, 0, at(file, s, "spawn_sound"));
        // A name affected by difficulty stands for three texts: "speed" would need the keys
        // "speed_0", "speed_1" and "speed_2". None of them may ask for an argument.
        if (b.difficulty_affected) {
          for (const wchar_t* suffix : {L"_0", L"_1", L"_2"}) c.text(b.name + suffix, "", at(file, s, "name"));
        } else {
          c.text(b.name, "", at(file, s, "name"));
        }
        // What the HUD indicator formats with the text: seconds left or a count.
        using namespace play::bonus;
        const bool seconds = kind == k_magnet || kind == k_score_magnet || kind == k_crazy_balls || kind == k_freeze;
        const bool count = kind == k_laser || kind == k_rocket || kind == k_minigun || kind == k_guard_band;
        // Time is passed as a double and a count as an integer, so for k_magnet "%.1f" fits and
        // "%d" is reported, and for k_laser it is the other way round. A kind in neither group has
        // no HUD text to check.
        if (seconds || count) c.text(b.hud_format, seconds ? "f" : "i", at(file, s, "hud_format"));
      }
    }
  }
  {
    const std::wstring file = config_folder + L"projectile_config.sp";
    if (props::props_holder root = required_file(c, file)) {
      for (const wchar_t* s : {L"minigun", L"rocket", L"laser"}) {
        if (root->find(s) == root->end()) {
          c.out().add(std::string("projectile '") + narrow(s) + "'", "no section", narrow(file));
          continue;
        }
        // Made anew for each section, so that no value of the previous projectile can pass for one
        // of this section.
        play::projectile_config p;
        play::read_projectile_section(*root, s, p);
        named(c, k::mesh, p.mesh, 0, at(file, s, "mesh"));
        named(c, k::texture, p.texture, 0, at(file, s, "texture"));
        c.resource(k::material, p.material, 0, at(file, s, "material"));
        named(c, k::sound, p.shoot_sound, 0, at(file, s, "shoot_sound"));
        named(c, k::particle_effect, p.effect, 0, at(file, s, "effect"));
        named(c, k::particle_effect, p.stay_effect, 0, at(file, s, "stay_effect"));
      }
    }
  }
  {
    const std::wstring file = config_folder + L"achievement_config.sp";
    if (props::props_holder root = required_file(c, file)) {
      // Collects the ids found, so that the loop after the entries can report each number from 0
      // to achievement_count - 1 that no entry uses.
      std::set<int> ids;
      for (const auto& [name, value] : *root) {
        const props::props_composite* section = value.composite();
        if (section == nullptr) continue;
        achievement_entry e;
        props::props_reader reader(*section);
        read_achievement_entry(reader, e);
        ids.insert(e.id);
        c.resource(k::skin_mesh, e.mesh, skinned_flags, at(file, name, "mesh"));
        named(c, k::texture, e.texture, 0, at(file, name, "texture"));
        c.resource(k::material, e.material, 0, at(file, name, "material"));
        // The trophies fly in and fade on the shelf.
        c.material_technique(e.material, transparent_technique, at(file, name, "material"));
        c.text(e.text1, "", at(file, name, "text1"));
      }
      for (int id = 0; id < achievement_count; ++id)
        if (ids.count(id) == 0)
          c.out().add("achievement " + std::to_string(id), "no entry has this id", narrow(file));
    }
  }
  {
    // The menu's two flights; play's own cameras have defaults for every key.
    const std::wstring file = config_folder + L"camera_config.sp";
    if (props::props_holder root = required_file(c, file)) {
      for (const wchar_t* s : {L"menu_camera", L"game_complete_camera"}) {
        try {
          // Called for its exception alone; the path it returns is not needed.
          read_camera_path(*root, s);
        } catch (const std::exception& e) {
          c.out().add(std::string("camera path '") + narrow(s) + "'", e.what(), narrow(file));
        }
      }
    }
  }
  {
    const std::wstring file = config_folder + L"start_pics.sp";
    if (props::props_holder root = required_file(c, file)) {
      for (const auto& [name, value] : *root) {
        const props::props_composite* section = value.composite();
        if (section == nullptr || name.empty() || name[0] == L'_') continue;
        const props::props_value* t = section->find_value(L"texture");
        // Stays null both when the key is absent and when its value is not a text, so one test
        // covers the two cases.
        const std::wstring* text = t ? t->wstring_payload() : nullptr;
        if (text == nullptr)
          c.out().add("start picture '" + narrow(name) + "'", "names no texture", narrow(file));
        else
          c.resource(k::texture, *text, 0, at(file, name, "texture"));
      }
    }
  }
}

void check_help_pages(content_checker& c) {
  const std::wstring file = config_folder + L"help_section.sp";
  props::props_holder root = required_file(c, file);
  if (!root) return;
  for (const auto& [page, value] : *root) {
    const props::props_composite* items = value.composite();
    if (items == nullptr) continue;
    // The first letter of an item's name decides how it is read: 't' is a text and 's' a skinned
    // mesh. Items with another first letter are not checked.
    for (const auto& [name, item_value] : *items) {
      const props::props_composite* item = item_value.composite();
      if (item == nullptr || name.empty()) continue;
      // An absent key or a value that is no text gives an empty string, and int_of below gives 0
      // for an absent key, so the checks need no null tests.
      auto text_of = [&](const wchar_t* key) {
        const props::props_value* v = item->find_value(key);
        const std::wstring* t = v ? v->wstring_payload() : nullptr;
        return t ? *t : std::wstring();
      };
      auto int_of = [&](const wchar_t* key) {
        const props::props_value* v = item->find_value(key);
        return v ? v->int_payload() : 0;
      };
      // Page and item share the section part: page "p1" with item "t0" gives "p1 t0" after the
      // file name, and each check appends its key.
      const std::string where = at(file, page + L" " + name, "");
      if (name[0] == L't') {
        const std::wstring key = text_of(L"text_id");
        c.text(key, "", where + " text_id");
        // 1 selects geekabyte2 and 2 armorpiercing2; any other number, and so an absent key with
        // its 0, means centurygothic. The text is tested against that one font.
        const int font = int_of(L"font");
        c.text_in_font(key, font == 1 ? L"geekabyte2" : font == 2 ? L"armorpiercing2" : L"centurygothic",
                       where + " text_id");
      } else if (name[0] == L's') {
        c.resource(k::skin_mesh, text_of(L"mesh"), 0, where + " mesh");
        named(c, k::texture, text_of(L"texture"), 0, where + " texture");
        const std::wstring m = text_of(L"material");
        c.resource(k::material, m, 0, where + " material");
        // Blending needs a technique that not every material's effect has, so it is asked for just
        // where the item turns blending on.
        if (int_of(L"alphablend") != 0) c.material_technique(m, transparent_technique, where + " material");
      }
    }
  }
}

void check_levels(content_checker& c) {
  play::brick_class_map classes;
  // Does not report an absent file, because check_game_config does. The class map is then empty,
  // and every brick below is reported as having an unknown class.
  if (props::props_holder root = props::load_stream(config_folder + L"brick_config.sp"))
    play::load_brick_classes(*root, classes, nullptr);
  // Every level the sequence plays, the two menu scenes, and any other
  // level file shipped.
  std::vector<std::wstring> levels;
  // Remembers what refers to each level, for the report when the level does not load.
  std::map<std::wstring, std::string> named_by;
  const std::wstring sequence_file = config_folder + L"level_sequence.sp";
  if (props::props_holder root = required_file(c, sequence_file)) {
    std::vector<int> sequence;
    read_level_sequence(*root, sequence);
    if (sequence.empty()) c.out().add("level sequence", "empty", narrow(sequence_file));
    for (int n : sequence) {
      wchar_t name[32];
      // Pads the number to two digits: 7 becomes level/Level07.lev and 12 level/Level12.lev.
      std::swprintf(name, 32, L"level/Level%02d.lev", n);
      levels.push_back(name);
      named_by[name] = narrow(sequence_file);
      // The level page shows each level of the sequence by its file's picture.
      for (const wchar_t* format : {L"levSelection_lev%02d", L"levSelection_lev%02d_pressed"}) {
        // Reuses the buffer, which is fine because levels and named_by took copies of the level's
        // name above. For level 7 the pictures are levSelection_lev07 and
        // levSelection_lev07_pressed.
        std::swprintf(name, 32, format, n);
        c.atlas_image(L"data/atlas/menu_gui.tai", name, "game/screens/menu/menu_images.cpp (level page)");
      }
    }
  }
  for (const wchar_t* scene : {L"level/menuBackground.lev", L"level/menuGameFinished.lev"}) {
    levels.push_back(scene);
    named_by[scene] = "game/screens/menu/menu_screen.cpp";
  }
  // Comes after the sequence and the menu scenes, so that a level already listed keeps the more
  // telling origin. The folder is put in front of the file name because the comparison is with the
  // whole "level/..." name.
  for (const std::wstring& f : files_in(data_folder + L"level", L".lev")) {
    const std::wstring name = L"level/" + f;
    if (std::find(levels.begin(), levels.end(), name) == levels.end()) {
      levels.push_back(name);
      named_by[name] = "data/level";
    }
  }
  std::set<std::wstring> seen;
  for (const std::wstring& name : levels) {
    // The sequence may play a level more than once; its file is checked the first time only.
    if (!seen.insert(name).second) continue;
    const std::wstring path = data_folder + name;
    level_data level;
    try {
      load_level_file(level, path);
    } catch (const std::exception& e) {
      // A level that does not load has no usable bricks or surroundings, so the loop moves on to
      // the next level.
      c.out().add("level '" + narrow(path) + "'", std::string("does not load: ") + e.what(), named_by[name]);
      continue;
    }
    const std::string file = narrow(path);
    for (std::size_t i = 0; i < level.bricks.size(); ++i) {
      const level_brick& b = level.bricks[i];
      // Counts from 1, so the element at index 0 is reported as brick 1.
      const std::string where = file + ": brick " + std::to_string(i + 1) + " (" + narrow(b.class_name) + ")";
      const auto cls = classes.find(b.class_name);
      if (cls == classes.end()) {
        // The class decides which kind of mesh is loaded and whether the brick is transparent, so
        // without one the rest of the brick cannot be checked.
        c.out().add("brick class '" + narrow(b.class_name) + "'", "not in config/brick_config.sp", where);
        continue;
      }
      // Tested before the folder is added, since an empty mesh would otherwise become the name
      // "brick/". Level files give brick meshes without that folder, and the class's animated flag
      // chooses between a skinned and a plain mesh.
      if (b.mesh.empty())
        c.out().add("brick mesh", "the brick names none", where);
      else
        c.resource(cls->second->animated ? k::skin_mesh : k::mesh, L"brick/" + b.mesh,
                   0, where + " mesh");
      if (b.material.empty()) {
        c.out().add("brick material", "the brick names none: __default stands in", where);
      } else {
        c.resource(k::material, b.material, 0, where + " material");
        // Only a sorted brick that is not animated is held to the transparent brick technique;
        // other bricks need just a material that loads.
        if (cls->second->sorting != 0 && cls->second->animated == 0)
          c.material_technique(b.material, transparent_brick_technique, where + " material");
      }
      named(c, k::texture, b.texture, 0, where + " texture");
    }
    for (std::size_t i = 0; i < level.surroundings.size(); ++i) {
      const level_surrounding& s = level.surroundings[i];
      const std::string where = file + ": surrounding " + std::to_string(i + 1) + " (kind " + std::to_string(s.kind) + ")";
      // Kind 4 is an effect and needs no mesh or material; kinds 2, 5 and 7 are drawn and need
      // both. Surroundings of other kinds have none of their names checked. Unlike a brick's, the
      // mesh name is used as it stands, with no folder added.
      if (s.kind == 4) {
        if (s.effect.empty())
          c.out().add("surrounding effect", "an effect surrounding names none", where);
        else
          c.resource(k::particle_effect, s.effect, 0, where + " effect");
      } else if (s.kind == 2 || s.kind == 5 || s.kind == 7) {
        if (s.mesh.empty())
          c.out().add("surrounding mesh", "a drawn surrounding names none", where);
        else
          c.resource(k::mesh, s.mesh, 0, where + " mesh");
        if (s.material.empty())
          c.out().add("surrounding material", "a drawn surrounding names none: __default stands in", where);
        else
          c.resource(k::material, s.material, 0, where + " material");
        named(c, k::texture, s.texture, 0, where + " texture");
      }
    }
  }
}

void check_atlases_and_fonts(content_checker& c) {
  const std::wstring folder = data_folder + L"atlas";
  for (const std::wstring& f : files_in(folder, L".tai")) {
    const std::wstring path = folder + L"/" + f;
    atlas a;
    if (!load_atlas(path, a)) {
      c.out().add("atlas '" + narrow(path) + "'", "does not parse", "run folder");
      continue;
    }
    // Many images of an atlas can lie in the same texture file, so the set has each file checked
    // once per atlas.
    std::set<std::wstring> files;
    for (const atlas_entry& e : a.entries) files.insert(e.file);
    for (const std::wstring& t : files) c.resource(k::texture, t, 0, narrow(path));
  }
  ingame_gui* gui = c.app().gui();
  // The fonts belong to the GUI, so without it the function ends here; the atlases above are done
  // by then.
  if (gui == nullptr) {
    c.out().add("in-game GUI", "not built: no effect could be compiled", "game/app/application.cpp");
    return;
  }
  // Borrowed pointers, which the GUI goes on owning. One may be null, and the loop below tests for
  // that before it looks at the glyphs.
  const std::pair<const wchar_t*, const font*> fonts[] = {{L"geekabyte2", gui->geekabyte2.get()},
                                                          {L"ingame_font_desc", gui->ingame.get()},
                                                          {L"centurygothic", gui->centurygothic.get()},
                                                          {L"armorpiercing2", gui->armorpiercing2.get()}};
  // Failed glyph images all share this one texture, so comparing pointers is enough to find them.
  const void* error_texture = c.error_texture();
  // Any text may be drawn in any of the fonts: each must hold every
  // character lang.sp uses, else the player sees the fallback glyph.
  std::map<wchar_t, std::wstring> used;  // character -> a key that uses it
  if (props::props_holder lang = props::load_stream(config_folder + L"lang.sp"))
    for (const auto& [key, value] : *lang)
      if (const std::wstring* text = value.wstring_payload())
        for (wchar_t ch : *text)
          if (ch >= 0x20) used.emplace(ch, key);
  // Looks at each font in two ways: whether it has an entry for each character in use, and whether
  // the images behind its entries loaded.
  for (const auto& [name, f] : fonts) {
    const std::string where = "config/font/" + narrow(name) + ".sp";
    if (f != nullptr) {
      std::wstring lacking;
      std::wstring example;
      for (const auto& [ch, key] : used)
        if (f->glyphs.count(static_cast<std::uint16_t>(ch)) == 0) {
          // The map is sorted by character, so the example is the key for the lowest character the
          // font lacks; emplace kept the first key seen for it.
          lacking += ch;
          if (example.empty()) example = key;
        }
      if (!lacking.empty())
        c.out().add("font '" + narrow(name) + "'",
                    "has no glyph for \"" + port::utf16_to_utf8(lacking) + "\" of config/lang.sp (as in '" +
                        narrow(example) + "')",
                    where);
    }
    // A font that is null is reported here as well, and the continue keeps the image count below
    // from using it.
    if (f == nullptr || f->glyphs.empty()) {
      c.out().add("font '" + narrow(name) + "'", "holds no glyph", where);
      continue;
    }
    int broken = 0;
    for (const auto& [code, g] : f->glyphs)
      if (g.texture.get() == error_texture || g.texture.get() == nullptr) ++broken;
    // One report with the number for the whole font, where a missing font image could otherwise
    // bring a line for each glyph on it.
    if (broken > 0)
      c.out().add("font '" + narrow(name) + "'",
                  std::to_string(broken) + " glyph images missing: the error texture stands in", where);
  }
}

}  // namespace krel::content
