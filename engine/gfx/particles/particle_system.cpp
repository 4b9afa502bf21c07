/*
 * Turns an effect template into components and emitters and hands time and draw calls down to
 * them. The system converts absolute time to time since its start, and components filter by layer
 * before their emitters see the call. The world matrix lives in the system and components keep a
 * pointer to it, so a new transform shows at the next draw.
 */
#include "engine/gfx/particles/particle_system.h"

#include "engine/core/log/log.h"
#include "engine/gfx/particles/particle_library.h"

namespace krel {

particle_x01_component::particle_x01_component(particle_library& library, const D3DXMATRIX* world,
                                               std::shared_ptr<particle_ref> ref)
    : library_(library), world_(world), ref_(std::move(ref)) {
  auto found = library_.layers.find(ref_->system);
  // Looked up only here: a file registered later does not fill a component that already exists.
  if (found == library_.layers.end()) {
    KREL_LOG(log_error(), "particle_x01_component: no " << log_wide(ref_->system) << " particle component");
    return;
  }
  for (const auto& layer : *found->second) {
    // Layers past the fourteenth are dropped without a log entry.
    if (static_cast<int>(emitters_.size()) == max_emitters) break;
    auto texture = library_.textures->get(layer->rendering->texture_id, 0);
    auto info = std::make_shared<particle_render_info>(make_particle_render_info(*layer->rendering, texture));
    // Flag 1: compiled for software vertex processing on a mixed device.
    auto effect = library_.effects->get(L"p1", 1);
    emitters_.push_back(std::make_unique<particle_emitter>(*layer, std::move(info), effect));
  }
}

void particle_x01_component::update(time_stamp elapsed) {
  if (!active_) return;
  elapsed_ = elapsed;
  for (auto& e : emitters_) e->update(elapsed);
}

void particle_x01_component::render(const camera_matrices& camera) const {
  if (!active_) return;
  for (const auto& e : emitters_) e->draw(*library_.buffers, camera, *world_);
}

particle_system::particle_system(particle_library& library, const effect_template& effect) {
  // The matrix has no initial value of its own, so a system that is never placed draws at the
  // origin.
  D3DXMatrixIdentity(&world_);
  for (const auto& ref : effect.parts)
    components_.push_back(std::make_unique<particle_x01_component>(library, &world_, ref));
}

particle_system::~particle_system() = default;

void particle_system::update(time_stamp now, int layer) {
  // Relies on set_start having been called; with start_ still 0, elapsed would be now itself.
  const time_stamp elapsed = now - start_;
  for (auto& c : components_)
    if (layer == -1 || c->id() == layer) c->update(elapsed);
}

void particle_system::render(const camera_matrices& camera, int layer) const {
  for (const auto& c : components_)
    if (layer == -1 || c->id() == layer) c->render(camera);
}

void particle_system::set_transform(int index, const D3DXMATRIX& world) {
  if (index == 0) world_ = world;
}

}  // namespace krel
