#pragma once
// The look every ball shares, from section "plain" of ball_config.sp.
#include <string>

#include "engine/core/props/props_reader.h"
#include "engine/gfx/resources/resource_set.h"

namespace krel {
struct material;
class mmgr;
}

namespace krel::play {

// The names of the section, before the game screen resolves them.
struct ball_config {
  std::wstring material;
  std::wstring mesh = L"default";
  std::wstring texture;
  std::wstring effect;
  std::wstring explosive_tex_0;
  std::wstring acid_tex_0;
  std::wstring acid_expl_tex_0;
  std::wstring explosive_effect;
  std::wstring acid_effect;
  std::wstring lost_effect;
  std::wstring new_effect;
};

// A missing section reads as an empty one.
void read_ball_config(const props::props_composite& root, ball_config& out);

struct ball_type {
  const material* ball_material = nullptr;
  mesh_handle mesh;
  std::wstring own_effect;
  std::wstring explosive_effect;
  std::wstring acid_effect;
  std::wstring lost_effect;
  std::wstring new_effect;
  texture_handle plain;
  texture_handle explosive;
  texture_handle acid;
  texture_handle acid_explosive;
  mesh_handle shadow_mesh;
  const material* shadow_material = nullptr;
  mesh_handle gloss_mesh;
  const material* gloss_material = nullptr;
};

// The names resolved: the material through the manager, the mesh and the
// four textures through the resource set, the effect names copied, and the
// shadow ("ball.shadow") and highlight ("ball.gloss") on "misc/identity_plane".
ball_type resolve_ball_type(const ball_config& config, resource_set& resources, const mmgr& materials);

}  // namespace krel::play
