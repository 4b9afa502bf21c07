/*
 * Builds the achievement table from a property file. The loader parses the file and passes its
 * root on; each section is read into a plain achievement_entry, whose names are then turned into
 * models, textures, materials and display text. The entry's id picks the slot, and slots that no
 * section names stay as the caller passed them.
 */
#include "game/achievements/achievement_def.h"

#include <stdexcept>

#include "engine/core/props/props_loader.h"
#include "engine/core/string_table.h"
#include "engine/gfx/materials/mmgr.h"

namespace krel {

namespace {
constexpr int skinned_mesh_flags = 2;
}

void read_achievement_entry(props::props_reader& reader, achievement_entry& out) {
  const float origin[2] = {0.0f, 0.0f};
  reader.read_int(L"id", out.id, 0)
      .read_wstring(L"mesh", out.mesh)
      .read_wstring(L"texture", out.texture)
      .read_wstring(L"material", out.material)
      .read_wstring(L"text1", out.text1)
      .read_vec2(L"mesh_position", out.mesh_position, origin)
      .read_float(L"mesh_scale", out.mesh_scale, 1.0f);
}

void fill_achievement_table(const props::props_composite& root, resource_cache<skin_mesh_entry>* models,
                            resource_cache<IDirect3DTexture9>* textures, const mmgr* materials,
                            achievement_table& out) {
  for (const auto& [name, value] : root) {
    const props::props_composite* section = value.composite();
    if (!section) continue;
    achievement_entry e;
    props::props_reader reader(*section);
    read_achievement_entry(reader, e);
    // The id is both the array index and the shift count below, so this check has to come before
    // either use.
    if (e.id < 0 || e.id >= achievement_count) continue;
    achievement_def& d = out[static_cast<std::size_t>(e.id)];
    // Clears what an earlier section with the same id left, since the model and texture are
    // assigned only under conditions.
    d = achievement_def{};
    if (models && !e.mesh.empty()) d.model = models->get(e.mesh, skinned_mesh_flags);
    if (textures && !e.texture.empty()) d.texture = textures->get(e.texture, 0);
    if (materials) d.model_material = materials->get(e.material);
    // The cast drops the fraction: 512.7 becomes 512.
    d.x = static_cast<int>(e.mesh_position[0]);
    d.y = static_cast<int>(e.mesh_position[1]);
    d.id = e.id;
    // The same bit that achievement_queue tests and sets; id 13 gives 8192.
    d.mask = 1 << e.id;
    d.scale = e.mesh_scale;
    d.name = string_table_get(e.text1);
  }
}

void load_achievement_table(const std::wstring& config_folder, resource_cache<skin_mesh_entry>* models,
                            resource_cache<IDirect3DTexture9>* textures, const mmgr* materials,
                            achievement_table& out) {
  props::props_holder file = props::load_stream(config_folder + L"achievement_config.sp");
  if (!file) throw std::runtime_error("Unable to load achievement_config config");
  fill_achievement_table(*file, models, textures, materials, out);
}

}  // namespace krel
