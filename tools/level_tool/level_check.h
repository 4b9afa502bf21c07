#pragma once
// What a built level must hold for the game to play it fairly: a closed field
// with the bat's rail across its open near side, bricks inside it that never
// overlap, and only names the run folder can load.
#include <functional>
#include <string>
#include <vector>

#include "game/level/level_data.h"
#include "game/play/bricks/brick_class.h"

namespace krel::level_check {

// The arena's per-frame brick lists hold this many.
inline constexpr std::size_t max_bricks = 384;
// Balls beyond this are taken out of play.
inline constexpr float field_limit = 100.0f;

// What a level may name. Each question gets the name as the level gives it
// (bricks' meshes with their "brick/" folder already in front).
struct catalogue {
  play::brick_class_map classes;
  std::function<bool(const std::wstring&)> mesh;
  std::function<bool(const std::wstring&)> skin_mesh;
  std::function<bool(const std::wstring&)> texture;
  std::function<bool(const std::wstring&)> material;
  std::function<bool(const std::wstring&)> effect;
};

// Play levels get every check; a scene (the menu's background and finished
// scenes) only those of its names and brick count, since nobody plays it.
enum class level_kind { play, scene };

// One line per problem; empty when the level is fine.
std::vector<std::string> check_level(const level_data& level, const catalogue& names, level_kind kind);

// The catalogue of the run folder mounted at the root of the virtual file
// system: config/brick_config.sp, config/materials.sp, config/effect/*.sp and
// the files under data/. Throws when brick_config.sp is missing.
catalogue load_run_catalogue();

}  // namespace krel::level_check
