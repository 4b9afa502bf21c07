#pragma once
// One breakable block of a level. The arena owns bricks through shared
// pointers, stacks them, makes them fall, and destroys each once through
// hit(); a hit brick shrinks out within 0.2 s and is finished after 3 s.
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/gfx/particles/particle_handle.h"
#include "engine/gfx/resources/resource_set.h"
#include "game/play/bricks/brick_class.h"
#include "game/play/collision/oriented_box.h"
#include "port/d3dx9math.h"

namespace krel {
struct material;
class particle_manager;
}  // namespace krel

namespace krel::play {

class sound_slots;
struct render_context;

// A brick's box in its own frame.
struct brick_box {
  D3DXVECTOR3 half{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 centre{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 axis_x{1.0f, 0.0f, 0.0f};
  D3DXVECTOR3 axis_y{0.0f, 1.0f, 0.0f};
  D3DXVECTOR3 axis_z{0.0f, 0.0f, 1.0f};
};

// A covering scene item and the bricks under it (the item fades as they go).
struct cover_record {
  oriented_box box;
  int attached = 0;
  int standing = 0;
};

// Everything a brick is built from, copied into it.
struct brick_placement {
  brick_box box;
  mesh_handle static_mesh;
  skin_mesh_handle skinned_mesh;
  D3DXVECTOR3 scale{1.0f, 1.0f, 1.0f};
  D3DXMATRIX placement;  // rotation and translation, scale 1
  D3DXMATRIX spin;       // class rotation, and the shrink after a hit
  const material* brick_material = nullptr;
  texture_handle texture;
  sound_handle destruction_sound;
  sound_handle hit_sound;
  std::shared_ptr<const brick_class> cls;

  brick_placement();
};

class brick : public brick_placement {
 public:
  brick(const brick_placement& p, particle_manager* particles, sound_slots* slots);
  virtual ~brick();
  brick(const brick&) = delete;
  brick& operator=(const brick&) = delete;

  virtual void update(time_stamp now);
  // Only the class's material settings; the kinds draw their meshes.
  virtual void draw(const render_context& context);
  // Inside a pass of the caller's effect: the opaque and transparent brick
  // passes draw static bricks this way.
  virtual void draw_second_pass(const render_context& context);
  // Destroys the brick: starts its destruction effect and sound and lowers
  // the standing count of the items covering it.
  void hit(time_stamp now);
  // Rests the bottom of the box at h.
  void set_base_height(float h);
  void update_box();
  void set_time(time_stamp now) { last_update_ = now; }
  // The class's specular settings on the material's effect.
  void set_material_params() const;

  const oriented_box& box2() const { return box2_; }
  float height() const { return height_; }
  float base_height() const { return base_height_; }
  float top() const { return base_height_ + height_; }
  const D3DXMATRIX& world() const { return world_; }
  int hits_left() const { return hits_left_; }
  void set_hits_left(int n) { hits_left_ = n; }

  bool falling = false;
  bool fall_pending = false;
  bool is_hit = false;
  bool finished = false;
  time_stamp fall_pending_time = 0;
  time_stamp fall_start_time = 0;
  // Given in list order at level start; orders the hits of a frame.
  int serial = 0;
  // Index of the brick's shape in this frame's collision world, -1 when none.
  int shape_index = -1;
  // The frame that last queued a hit on the brick (one hit per brick a frame).
  unsigned hit_mark = 0;
  std::vector<cover_record*> covers;
  std::weak_ptr<brick> self;
  // The first holds the destruction effect; the other two stay empty.
  particle_handle effects[3];

 protected:
  particle_manager* particles_;
  sound_slots* slots_;
  int hits_left_;
  float spin_angle_ = 0.0f;
  oriented_box box2_;
  float height_ = 0.0f;
  float base_height_ = 0.0f;
  time_stamp hit_time_ = 0;
  time_stamp last_update_ = 0;
  D3DXMATRIX saved_spin_;
  D3DXMATRIX world_;

 private:
  D3DXMATRIX effect_matrix() const;
};

class static_brick : public brick {
 public:
  using brick::brick;
  void draw(const render_context& context) override;
  void draw_second_pass(const render_context& context) override;
};

// A brick with a skinned mesh posed every update.
class animated_brick : public brick {
 public:
  using brick::brick;
  void update(time_stamp now) override;
  void draw(const render_context& context) override;

  // The bone palette of the skinned mesh at the last update.
  std::vector<D3DXMATRIX> pose;
};

}  // namespace krel::play
