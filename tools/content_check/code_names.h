#pragma once
// What the code asks for by fixed name: resources, materials, particle
// effects, atlas images, effect techniques and the texts of lang.sp with the
// kinds of the arguments passed with them. The tests hold these tables
// against the sources, so a name added to the code and not here fails.
#include <vector>

namespace krel::content {

enum class resource_kind { texture, cube_texture, mesh, skin_mesh, effect, sound, music, material, particle_effect };

const char* kind_name(resource_kind kind);

struct fixed_name {
  resource_kind kind;
  const wchar_t* name;
  int flags;
  const char* where;
};

struct atlas_image {
  const wchar_t* atlas;  // the .tai file as the code opens it
  const wchar_t* image;
  const char* where;
};

struct technique_use {
  const wchar_t* effect;
  int flags;
  const char* technique;
  const char* where;
};

// A key of lang.sp the code asks for; kinds as read_format_kinds gives them
// ("" for a plain text).
struct text_use {
  const wchar_t* key;
  const char* kinds;
  const char* where;
};

const std::vector<fixed_name>& fixed_names();
const std::vector<atlas_image>& atlas_images();
const std::vector<technique_use>& techniques();
const std::vector<text_use>& texts();

// The techniques the drawing code switches to on effects it takes from
// content: transparent bricks, fading carriers and models in the GUI.
inline constexpr const char* transparent_brick_technique = "transparent_brick";
inline constexpr const char* transparent_technique = "transparent";

}  // namespace krel::content
