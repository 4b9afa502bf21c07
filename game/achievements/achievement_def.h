#pragma once
// The 14 achievements: each a trophy model with its place on the shelf and a
// name, read from achievement_config.sp.
#include <array>
#include <string>

#include "engine/core/props/props_reader.h"
#include "engine/core/props/props_value.h"
#include "engine/gfx/resources/resource_set.h"

namespace krel {

struct material;
class mmgr;

inline constexpr int achievement_count = 14;

struct achievement_def {
  skin_mesh_handle model;
  texture_handle texture;
  const material* model_material = nullptr;
  int x = 0;  // shelf position in 1024 x 768 layout units
  int y = 0;
  int id = -1;  // -1: no entry named this slot
  int mask = 0;
  float scale = 1.0f;
  std::wstring name;
};

// The keys of one entry as they stand in the file.
struct achievement_entry {
  int id = 0;
  std::wstring mesh;
  std::wstring texture;
  std::wstring material;
  std::wstring text1;
  float mesh_position[2] = {0.0f, 0.0f};
  float mesh_scale = 1.0f;
};

using achievement_table = std::array<achievement_def, achievement_count>;

void read_achievement_entry(props::props_reader& reader, achievement_entry& out);

// Every composite child of the root is an entry; ids outside 0..13 are
// skipped and a later entry replaces an earlier one of the same id. Null
// caches leave the models and textures empty.
void fill_achievement_table(const props::props_composite& root, resource_cache<skin_mesh_entry>* models,
                            resource_cache<IDirect3DTexture9>* textures, const mmgr* materials,
                            achievement_table& out);

// achievement_config.sp from the folder; throws "Unable to load
// achievement_config config" when it is missing.
void load_achievement_table(const std::wstring& config_folder, resource_cache<skin_mesh_entry>* models,
                            resource_cache<IDirect3DTexture9>* textures, const mmgr* materials,
                            achievement_table& out);

}  // namespace krel
