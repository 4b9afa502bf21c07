/*
 * Turns the names in the ball section into the handles and pointers that balls draw with.
 * read_ball_config fills the names first, and resolve_ball_type then looks them up.
 */
#include "game/play/ball/ball_type.h"

#include "engine/gfx/materials/mmgr.h"

namespace krel::play {

void read_ball_config(const props::props_composite& root, ball_config& out) {
  const props::props_value* v = root.find_value(L"plain");
  // A value that is not a composite is treated like a missing one: both read from the empty
  // composite, which must live as long as the reader.
  const props::props_composite* found = v != nullptr ? v->composite() : nullptr;
  const props::props_composite empty;
  props::props_reader r(found != nullptr ? *found : empty);
  r.read_string(L"material", out.material)
      .read_string_or_default(L"mesh", out.mesh)
      .read_string(L"texture", out.texture)
      .read_string(L"effect", out.effect)
      .read_string(L"explosive_tex_0", out.explosive_tex_0)
      .read_string(L"acid_tex_0", out.acid_tex_0)
      .read_string(L"acid_expl_tex_0", out.acid_expl_tex_0)
      .read_string(L"explosive_effect", out.explosive_effect)
      .read_string(L"acid_effect", out.acid_effect)
      .read_string(L"lost_effect", out.lost_effect)
      .read_string(L"new_effect", out.new_effect);
}

ball_type resolve_ball_type(const ball_config& c, resource_set& resources, const mmgr& materials) {
  ball_type t;
  // A plain pointer that ball_type does not own; ball::draw skips the ball when it is null.
  t.ball_material = materials.get(c.material);
  t.mesh = resources.static_meshes->get(c.mesh, 0);
  t.plain = resources.textures->get(c.texture, 0);
  t.explosive = resources.textures->get(c.explosive_tex_0, 0);
  t.acid = resources.textures->get(c.acid_tex_0, 0);
  t.acid_explosive = resources.textures->get(c.acid_expl_tex_0, 0);
  // Effects stay names because a ball creates its own instance from them when it needs one.
  t.own_effect = c.effect;
  t.explosive_effect = c.explosive_effect;
  t.acid_effect = c.acid_effect;
  t.lost_effect = c.lost_effect;
  t.new_effect = c.new_effect;
  t.shadow_mesh = resources.static_meshes->get(L"misc/identity_plane", 0);
  t.shadow_material = materials.get(L"ball.shadow");
  // The highlight shares the shadow's plane and differs only in material and transform.
  t.gloss_mesh = t.shadow_mesh;
  t.gloss_material = materials.get(L"ball.gloss");
  return t;
}

}  // namespace krel::play
