#pragma once
// A level made ready for play: a fresh arena filled from the level data, the
// bat on its rail, and new balls served onto the bat.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "game/level/scene/level_scene.h"
#include "game/level/setup/bat_rail.h"
#include "game/play/arena/arena.h"
#include "game/play/bat/bat.h"

namespace krel::play {
class ball;
struct ball_type;
}  // namespace krel::play

namespace krel {

// Clip start and length in the bat model's timeline: idle loop, ball lost,
// level cleared.
inline constexpr play::bat_clip bat_clips[3] = {{0.0f, 2.25f}, {2.28125f, 2.6875f}, {5.0f, 2.4375f}};

// "level/Level%02d.lev" of a level file number.
std::wstring level_file_name(int n);

// The level number (from 1) that plays the file of that name in the order of
// play, the first when several do; 0 for a file the order never plays or a
// name level_file_name does not make.
int level_place(const std::vector<int>& sequence, const std::wstring& file_name);

// The bat's look from the caches: "bat/simple_bat" and its shadow.
play::bat_model load_bat_model(resource_set& resources, mmgr& materials);

// A new arena with the level's scene, the bat on the rail, started at now.
// Throws bat_rail_error for a level the bat could leave, and whatever the
// arena throws for missing configuration.
std::unique_ptr<play::arena> set_up_level(const play::arena_context& arena_context,
                                          const level_build_context& scene, const play::brick_class_map& classes,
                                          const play::bat_model& bat, time_stamp now);

// At (2, 2), heading away from the bat within 22.5 degrees of straight on,
// at base speed plus up to spread, its own effect started.
std::shared_ptr<play::ball> spawn_ball(particle_manager* particles, time_stamp now, float base_speed, float spread,
                                       std::shared_ptr<const play::ball_type> type);

// The next ball of a level: "sound/ball_new" in slot 4, the ball at the
// difficulty's speed with its arrival effect, and the bat back to idle.
std::shared_ptr<play::ball> new_ball(play::arena& arena, const std::shared_ptr<const play::ball_type>& type,
                                     time_stamp now);

}  // namespace krel
