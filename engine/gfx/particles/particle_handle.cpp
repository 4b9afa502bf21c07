/*
 * Counts the holders of a running system through a small heap cell: copying a handle raises the
 * count, release lowers it, and the last holder to go deletes the system and its cell. Empty
 * handles all point at one static cell, so cell_ is never null. The count is a plain int without
 * synchronisation.
 */
#include "engine/gfx/particles/particle_handle.h"

#include "engine/gfx/particles/particle_system.h"

namespace krel {

particle_handle::cell* particle_handle::empty_cell() {
  // Lives until the process ends; its count never reaches zero.
  static cell shared{1, nullptr};
  return &shared;
}

particle_handle::particle_handle() : cell_(empty_cell()) { ++cell_->refs; }

particle_handle::particle_handle(particle_system* instance)
    : cell_(instance ? new cell{1, instance} : empty_cell()) {
  if (instance == nullptr) ++cell_->refs;
}

particle_handle::particle_handle(const particle_handle& other) : cell_(other.cell_) { ++cell_->refs; }

particle_handle& particle_handle::operator=(const particle_handle& other) {
  assign(other);
  return *this;
}

particle_handle::~particle_handle() { release(); }

void particle_handle::assign(const particle_handle& other) {
  cell* taken = other.cell_;
  // Taken before the release: when a sole holder is assigned to itself, releasing first would
  // delete the cell about to be kept.
  ++taken->refs;
  release();
  cell_ = taken;
}

void particle_handle::reset() { assign(particle_handle()); }

void particle_handle::release() {
  if (--cell_->refs == 0) {
    delete cell_->instance;
    delete cell_;
  }
}

void particle_handle::set_transform(const D3DXMATRIX& world) const {
  if (cell_->instance) cell_->instance->set_transform(0, world);
}

particle_system* particle_handle::get() const { return cell_->instance; }

int particle_handle::use_count() const { return cell_->refs; }

}  // namespace krel
