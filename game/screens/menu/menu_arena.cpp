/*
 * Builds a level's scenery into an arena and runs a path camera, a fader, an optional sound and an
 * optional model on one clock. restart sets the zero of that clock; update_camera advances the
 * fader and works out the camera and the model's pose; draw only uses the results. In each frame
 * update_camera therefore has to come before draw.
 */
#include "game/screens/menu/menu_arena.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/props/props_loader.h"
#include "engine/gfx/cameras/look_at_camera.h"
#include "engine/gfx/device/dx9_device.h"
#include "engine/gfx/materials/material.h"
#include "engine/gfx/skin/skin_mesh.h"
#include "engine/platform/sound/sound.h"
#include "engine/platform/sound/sound_device.h"
#include "game/level/level_file.h"
#include "game/level/scene/level_scene.h"
#include "game/play/arena/arena.h"

namespace krel {

camera_path load_menu_camera(const std::wstring& camera_file, const std::wstring& camera_name) {
  props::props_holder file = props::load_stream(camera_file);
  if (!file) throw camera_path_error();
  return read_camera_path(*file, camera_name);
}

menu_arena::menu_arena(const menu_arena_context& context, const std::wstring& level_file,
                       const std::wstring& camera_file, const std::wstring& camera_name, sound_handle sound)
    : context_(context), sound_(std::move(sound)) {
  // D3DXMATRIX leaves its elements unset by default, so the matrix needs a defined value before
  // set_model is called.
  D3DXMatrixIdentity(&model_world_);
  render_.device = context_.device;
  // Lives only as long as this constructor, so nothing built from it may keep a pointer into it.
  level_data data;
  if (!read_level_archive(data, level_file)) throw std::runtime_error("Failed to read arena");

  play::arena_context ac;
  ac.device = context_.device;
  ac.materials = context_.materials;
  ac.resources = context_.resources;
  ac.particles = context_.particles;
  ac.slots = context_.slots;
  arena_ = std::make_unique<play::arena>(ac);
  level_build_context scene;
  scene.render = &render_;
  scene.level = &data;
  if (resource_set* r = context_.resources) {
    scene.static_meshes = r->static_meshes.get();
    scene.skin_meshes = r->skin_meshes.get();
    scene.textures = r->textures.get();
    scene.sounds = r->static_sounds.get();
  }
  scene.slots = context_.slots;
  scene.materials = context_.materials;
  scene.particles = context_.particles;
  // Only the scenery is drawn here: bricks need no classes.
  build_level_scene(scene, play::brick_class_map{}, *arena_);

  // If this throws, the destructor does not run, but the sound has not been started yet and needs
  // no stopping.
  path_ = load_menu_camera(camera_file, camera_name);
}

menu_arena::~menu_arena() {
  // The sound loops and would not end by itself.
  if (sound* s = sound_.get()) s->stop();
}

// The model is drawn only with both a mesh and a material. Its pose is made in update_camera, so
// call that once after a change before drawing.
void menu_arena::set_model(skin_mesh_handle mesh, texture_handle texture, const material* m, const D3DXMATRIX& world) {
  model_ = std::move(mesh);
  model_texture_ = std::move(texture);
  model_material_ = m;
  model_world_ = world;
}

void menu_arena::restart(time_stamp elapsed) {
  start_ = elapsed;
  arena_->start(0);
  fader_.set_direction(false, elapsed);
  if (sound* s = sound_.get()) {
    // Set before play, so the sound starts at the fader's present level and not at an older
    // volume.
    s->set_volume(volume_to_attenuation(fader_.value()));
    s->set_looping(true);
    s->play();
  }
}

void menu_arena::update_camera(time_stamp now, camera_matrices& out) {
  fader_.update(now);
  if (sound* s = sound_.get()) s->set_volume(volume_to_attenuation(fader_.value()));
  look_at_camera cam;
  // Used without a device or with a viewport of height 0, which would otherwise be divided by. A
  // 1280 by 1024 viewport gives 1.25.
  float aspect = 4.0f / 3.0f;
  if (context_.device) {
    const D3DVIEWPORT9& vp = context_.device->viewport();
    if (vp.Height > 0) aspect = static_cast<float>(vp.Width) / static_cast<float>(vp.Height);
  }
  cam.init(path_.znear, path_.zfar, aspect, path_.fov);
  const float seconds = static_cast<float>(elapsed_seconds(start_, now));
  const camera_path_pose pose = camera_path_at(path_, seconds);
  cam.eye = pose.eye;
  cam.target = pose.target;
  cam.roll = pose.roll;
  cam.matrices(out);
  // render_ points at this member, so the copy is what brings the new view to the arena's scenery.
  camera_ = out;
  if (model_.get() != nullptr) skin_mesh::compute_palette(model_, seconds, pose_);
}

void menu_arena::draw(const camera_matrices& camera) {
  arena_->draw_scene_items(camera);
  if (model_.get() != nullptr && model_material_ != nullptr && context_.device != nullptr)
    skin_mesh::draw(camera, context_.device, model_world_, model_material_->effect, pose_, model_, model_texture_);
}

}  // namespace krel
