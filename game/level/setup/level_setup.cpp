/*
 * Maps level numbers to file names and back, assembles an arena ready to play, and serves balls
 * into it. set_up_level fills the arena, cuts the bat's rail out of its walls, puts the bat on
 * that rail and starts the arena last. new_ball then works on such an arena: it makes the ball
 * with spawn_ball, hands it over, and ties it to the bat through an effect. Sounds, particles and
 * the bat are each optional there and are skipped when null.
 */
#include "game/level/setup/level_setup.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <iterator>

#include "engine/core/random.h"
#include "engine/gfx/materials/mmgr.h"
#include "engine/gfx/particles/particle_manager.h"
#include "game/play/ball/ball.h"
#include "game/play/ball/ball_type.h"
#include "game/play/bonus/other_effects.h"
#include "game/play/common/game_record.h"
#include "game/play/common/sound_slots.h"
#include "game/session/level_sequence.h"

namespace krel {

namespace {
constexpr int new_ball_slot = 4;
constexpr int skinned_mesh_flags = 2;
}  // namespace

// Pads to two digits and grows beyond that: 7 gives Level07.lev and 100 gives Level100.lev.
std::wstring level_file_name(int n) {
  wchar_t name[32];
  std::swprintf(name, std::size(name), L"level/Level%02d.lev", n);
  return name;
}

// With the sequence (3, 1, 2), Level01.lev gives 2 and Level04.lev, past the end, gives 4. With
// (2, 2), Level01.lev gives 0 because no level plays it.
int level_place(const std::vector<int>& sequence, const std::wstring& file_name) {
  const std::wstring prefix = L"level/Level", suffix = L".lev";
  if (file_name.size() <= prefix.size() + suffix.size() || !file_name.starts_with(prefix) ||
      !file_name.ends_with(suffix))
    return 0;
  const std::wstring digits = file_name.substr(prefix.size(), file_name.size() - prefix.size() - suffix.size());
  // At most six digits keeps std::stoi within the range of int, so it cannot throw here.
  if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
    return 0;
  const int number = std::stoi(digits);
  // Building the name again refuses other spellings of the same number, such as Level7.lev or
  // Level007.lev.
  if (level_file_name(number) != file_name) return 0;
  // Past the sequence's end a level number is its file's number.
  const int last = std::max(static_cast<int>(sequence.size()), number);
  for (int n = 1; n <= last; ++n)
    if (map_level_index(sequence, n) == number) return n;
  return 0;
}

play::bat_model load_bat_model(resource_set& resources, mmgr& materials) {
  play::bat_model m;
  for (int i = 0; i < 3; ++i) m.clips[i] = bat_clips[i];
  m.skin_material = materials.get(L"skin.skin_tex0");
  if (resources.skin_meshes) m.skin = resources.skin_meshes->get(L"bat/simple_bat", skinned_mesh_flags);
  if (resources.textures) m.texture = resources.textures->get(L"bat");
  if (resources.static_meshes) m.shadow_mesh = resources.static_meshes->get(L"misc/identity_plane");
  m.shadow_material = materials.get(L"ball.shadow");
  return m;
}

std::unique_ptr<play::arena> set_up_level(const play::arena_context& arena_context,
                                          const level_build_context& scene, const play::brick_class_map& classes,
                                          const play::bat_model& bat, time_stamp now) {
  auto a = std::make_unique<play::arena>(arena_context);
  build_level_scene(scene, classes, *a);
  // Needs the walls built just above, and removes the near ones from the arena. If it throws, the
  // half-built arena is freed with the unique_ptr.
  const bat_rail rail = find_bat_rail(a->walls);
  a->player_bat = std::make_shared<play::bat>(rail.left_end, rail.right_end, bat, now);
  a->start(now);
  return a;
}

std::shared_ptr<play::ball> spawn_ball(particle_manager* particles, time_stamp now, float base_speed, float spread,
                                       std::shared_ptr<const play::ball_type> type) {
  // The range is a quarter of pi, shifted by half of itself so that it centres on zero. The sine
  // and cosine below then form a unit vector, which leaves the pace to speed alone.
  const float a = random_float(0.7853982f) - 0.3926991f;
  const float speed = base_speed + random_float(spread);
  auto b = std::make_shared<play::ball>(play::vec2(2.0f, 2.0f), play::vec2(std::sin(a), -std::cos(a)), speed,
                                        std::move(type), particles);
  b->start_effect(now);
  return b;
}

std::shared_ptr<play::ball> new_ball(play::arena& arena, const std::shared_ptr<const play::ball_type>& type,
                                     time_stamp now) {
  if (arena.slots && arena.resources && arena.resources->static_sounds)
    arena.slots->queue(new_ball_slot, arena.resources->static_sounds->get(L"sound/ball_new"));
  // The table is indexed directly, so a difficulty outside 0 to 2 takes the nearest row instead of
  // reading past it.
  const int d = std::clamp(arena.difficulty, 0, 2);
  auto b = spawn_ball(arena.particles, now, play::difficulty_table[d].speed_factor * 10.0f, 0.0f, type);
  if (arena.particles && type && !type->new_effect.empty()) {
    // The effect is created first and then moved to the ball, since the transform is set on the
    // created instance.
    arena.particles->create(b->new_effect, type->new_effect, now);
    b->new_effect.set_transform(b->world_matrix());
  }
  arena.add_ball(b);
  // The ball waits on the bat until a click sends it off.
  if (arena.player_bat) {
    auto hold = std::make_shared<play::ball_on_bat>(*arena.player_bat, b);
    hold->start(now);
    arena.add_effect(hold);
  }
  b->update_visuals(now);
  if (arena.player_bat) {
    arena.player_bat->play_animation(0, true);
    // Clears only the frozen bit; the bat's other flags stay as they are.
    arena.player_bat->flags &= ~play::bat_frozen_bit;
  }
  return b;
}

}  // namespace krel
