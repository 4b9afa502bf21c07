#pragma once
// The play field of one level: it owns the bricks, balls, bat, carriers,
// shots and active bonus effects, the walls and the static scene, and the
// counters the statistics read. One arena per level; update() steps it once
// per frame on game time.
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/particles/particle_handle.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/play/bonus/carrier_config.h"
#include "game/play/bricks/brick.h"
#include "game/play/collision/collision_world.h"
#include "game/play/collision/oriented_box.h"
#include "game/play/common/fixed_vector.h"
#include "game/play/projectiles/projectile.h"
#include "port/d3dx9math.h"

namespace krel {
class dx9_device;
class font;
struct gui_context;
struct layout_scale;
struct material;
class mmgr;
class particle_manager;
}  // namespace krel

namespace krel::play {

class ball;
class bat;
class bonus_carrier;
class bonus_effect;
class sound_slots;
struct game_record;

inline constexpr std::size_t max_balls = 64;
inline constexpr std::size_t max_projectiles = 64;
inline constexpr std::size_t max_bricks = fixed_vector_capacity;

// Where a hit came from.
enum hit_source : int { hit_by_ball = 0, hit_by_projectile = 1, hit_by_other = 2 };

struct pending_hit {
  brick* target = nullptr;
  vec2 push{0.0f, 0.0f};  // the velocity a released carrier takes
  int source = hit_by_other;
};

struct pickup_text {
  std::wstring text;
  time_stamp when = 0;
  float x = 0.0f;
  float z = 0.0f;
  bool is_blob = false;
};

// One object of the level's static scene.
struct arena_render_item {
  std::shared_ptr<cover_record> cover;
  int layer = 0;  // layer 16 (shadow surroundings) covers bricks
  bool blended = false;
  D3DXMATRIX world;
  mesh_handle mesh;
  texture_handle texture;
  const material* item_material = nullptr;
};

// What a caught carrier hands over besides its effect: its configured
// pick-up sound, score and display name.
struct pickup_details {
  sound_handle sound;
  int score = 0;
  std::wstring name;
  bool is_blob = false;
};

struct arena_sounds {
  sound_handle bounce_bat;
  sound_handle bounce_border;
  sound_handle lost;
  sound_handle attach;
  sound_handle gone;
};

// What the arena is built with; nothing is owned. A null game record is the
// menu's background arena; null resources or particles leave play silent
// and without effects.
struct arena_context {
  dx9_device* device = nullptr;
  mmgr* materials = nullptr;
  resource_set* resources = nullptr;
  particle_manager* particles = nullptr;
  int difficulty = 0;
  sound_slots* slots = nullptr;
  game_record* game = nullptr;
  std::wstring config_folder = L"config/";
};

class arena {
 public:
  // Throws "Unable to load arena config" when arena_config.sp is missing,
  // "Unable to load projectile_config" without projectile_config.sp.
  explicit arena(const arena_context& context);
  ~arena();
  arena(const arena&) = delete;
  arena& operator=(const arena&) = delete;

  void add_scene_item(const material* m, const arena_render_item& item);
  // Keeps a particle effect of play alive as long as the arena.
  void hold_effect_instance(const particle_handle& h) { effect_instances.push_back(h); }
  // Refused with a "game" log line beyond 64 balls in play.
  void add_ball(std::shared_ptr<ball> b);
  void add_effect(std::shared_ptr<bonus_effect> e);
  // Refused with a "game" log line beyond 64 shots in flight.
  void add_projectile(std::shared_ptr<projectile> p);
  void add_guard_band(int delta);
  // Counts a dropped carrier (blob or other) and lets it fall.
  void add_bonus_carrier(std::shared_ptr<bonus_carrier> c);
  void start(time_stamp start_time);
  // Rests each brick on the highest overlapping brick placed before it.
  // Throws when the level has more bricks than a frame's lists hold.
  void stack_bricks();
  void release_bricks_above(brick& b);
  void query_bricks(const oriented_box& box, fixed_vector<brick*>& out) const;
  void clear_effects();
  void on_button(time_stamp now, bool pressed);
  void update(const camera_matrices& camera, time_stamp now);
  // The level's static scene, group by layer, blended items far to near.
  void draw_scene_items(const camera_matrices& camera);
  // Shadows, balls, carriers, shots, bricks, the bat, the effects' models
  // and the balls' gloss, in that order.
  void draw(const camera_matrices& camera);
  // Inside the GUI frame: the effects' indicators, the names of caught
  // bonuses and the score-blob counter. scale carries the back-buffer size;
  // the names follow the field's camera, the icons are posed by the GUI's
  // model camera (one looking at its origin, so that an icon lands on its
  // point); zwrite is the GUI effect.
  void draw_hud(gui_context& gui, const layout_scale& scale, const font& text_font, const camera_matrices& camera,
                const camera_matrices& models, const effect_handle& zwrite);

  // A caught carrier's effect joins the arena: it displaces the effects its
  // mask names (the one of its own group becomes its predecessor), starts,
  // and scores through the step's score change.
  void pick_up(const camera_matrices& camera, const std::shared_ptr<bonus_effect>& effect,
               const pickup_details& details);

  // The ball's bat test of its passes; remaining is reduced by the contact.
  bool collide_ball_with_bat(const std::shared_ptr<ball>& b, float& remaining);

  std::list<pending_hit> pending_hits;
  mmgr* materials;
  resource_set* resources;
  std::vector<std::unique_ptr<arena_render_item>> scene_items;
  dx9_device* device;
  particle_manager* particles;
  sound_slots* slots;
  game_record* game;
  std::list<std::shared_ptr<brick>> bricks;
  std::list<std::shared_ptr<brick>> finished_bricks;
  std::list<particle_handle> effect_instances;
  std::list<std::shared_ptr<ball>> balls;
  std::list<std::shared_ptr<ball>> lost_balls;
  std::list<std::shared_ptr<projectile>> projectiles;
  std::list<std::shared_ptr<bonus_carrier>> carriers;
  std::list<std::shared_ptr<bonus_effect>> effects;
  std::shared_ptr<bat> player_bat;
  particle_handle guard_band_effect;
  int difficulty;
  std::vector<oriented_box> walls;
  // By bonus kind, from bonus_carriers.sp.
  bonus_carrier_config carrier_configs[27];
  // minigun, rocket, laser
  std::shared_ptr<projectile_type> projectile_types[3];
  bool projectile_destroyed_brick = false;
  time_stamp start_time = 0;
  time_stamp now = 0;
  time_stamp last_drop_time = 0;
  int guard_band_count = 0;
  std::list<pickup_text> pickup_texts;
  arena_sounds sounds;
  texture_handle blob_icon_texture;
  const material* blob_icon_material = nullptr;
  skin_mesh_handle blob_icon_mesh;  // animated in the HUD
  int bricks_destroyed = 0;
  int bricks_destroyed_by_balls = 0;
  int blobs_dropped = 0;
  int blobs_caught = 0;
  int others_dropped = 0;
  int others_caught = 0;

  // The kinds the drop rule chose, in order, for the carriers to come.
  // Read by tests and the statistics of a run.
  std::vector<int> drops;

 private:
  struct ball_pass_lists;
  void step_bricks(time_stamp now);
  void step_projectiles(time_stamp now);
  void build_world();
  void run_ball_passes(const std::shared_ptr<ball>& b, float dt);
  void resolve_hits();
  bool queue_hit(brick* b, vec2 push, int source);
  void start_falling(brick& b);
  void step_carriers(const camera_matrices& camera, time_stamp now);
  void drop_carrier(int kind, const pending_hit& h);

  collision_world world_;
  fixed_vector<pending_hit> hits_;
  fixed_vector<brick*> starting_;
  fixed_vector<std::shared_ptr<ball>, max_balls> lost_;
  fixed_vector<brick*> scratch_;
  int score_delta_ = 0;
  unsigned frame_ = 0;
  float dt_ = 0.0f;
};

}  // namespace krel::play
