#pragma once
// A running effect: one component per part of its template, one emitter per
// layer of the particle file the part names.
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/gfx/cameras/camera_matrices.h"
#include "engine/gfx/particles/particle_defs.h"
#include "engine/gfx/particles/particle_emitter.h"
#include "port/d3dx9.h"

namespace krel {

struct particle_library;

class particle_x01_component {
 public:
  static constexpr int max_emitters = 14;

  // Logs and stays without emitters when the part's file is not registered.
  particle_x01_component(particle_library& library, const D3DXMATRIX* world, std::shared_ptr<particle_ref> ref);

  int id() const { return ref_->layer; }
  bool is_active() const { return active_; }
  void start() { active_ = true; }
  void update(time_stamp elapsed);
  void render(const camera_matrices& camera) const;

  const std::vector<std::unique_ptr<particle_emitter>>& emitters() const { return emitters_; }

 private:
  particle_library& library_;
  const D3DXMATRIX* world_;
  time_stamp elapsed_ = 0;
  std::shared_ptr<particle_ref> ref_;
  std::vector<std::unique_ptr<particle_emitter>> emitters_;
  bool active_ = true;
};

class particle_system {
 public:
  particle_system(particle_library& library, const effect_template& effect);
  ~particle_system();
  particle_system(const particle_system&) = delete;
  particle_system& operator=(const particle_system&) = delete;

  void set_start(time_stamp start) { start_ = start; }
  time_stamp start() const { return start_; }
  // layer -1: every component; otherwise only the components of that layer.
  void update(time_stamp now, int layer);
  void render(const camera_matrices& camera, int layer) const;
  // Index 0 is the system's world matrix; other indices change nothing.
  void set_transform(int index, const D3DXMATRIX& world);

  const D3DXMATRIX& world() const { return world_; }
  const std::vector<std::unique_ptr<particle_x01_component>>& components() const { return components_; }

 private:
  time_stamp start_ = 0;
  std::vector<std::unique_ptr<particle_x01_component>> components_;
  D3DXMATRIX world_;
};

}  // namespace krel
