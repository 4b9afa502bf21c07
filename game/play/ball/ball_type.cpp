#include "game/play/ball/ball_type.h"

namespace krel::play {

void read_ball_config(const props::props_composite& root, ball_config& out) {
  const props::props_value* v = root.find_value(L"plain");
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

}  // namespace krel::play
