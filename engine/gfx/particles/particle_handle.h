#pragma once
// A counted handle to a running particle system. The manager holds one
// copy; the system lives while anybody else holds another and is dropped at
// the manager's next update after the last other holder let go. Every
// operation on the empty handle does nothing.
#include "port/d3dx9.h"

namespace krel {

class particle_system;

class particle_handle {
 public:
  // The shared empty handle.
  particle_handle();
  // Takes ownership of a new system (count 1).
  explicit particle_handle(particle_system* instance);
  particle_handle(const particle_handle& other);
  particle_handle& operator=(const particle_handle& other);
  ~particle_handle();

  static particle_handle empty() { return particle_handle(); }

  // Shares the other's system; assigning a handle to itself keeps it valid.
  void assign(const particle_handle& other);
  // Lets go of the system and becomes the empty handle.
  void reset();
  // Places the system in the world.
  void set_transform(const D3DXMATRIX& world) const;

  particle_system* get() const;
  explicit operator bool() const { return get() != nullptr; }
  // Holders of this system, the manager's list included.
  int use_count() const;

 private:
  struct cell {
    int refs;
    particle_system* instance;
  };
  static cell* empty_cell();
  void release();

  cell* cell_;
};

}  // namespace krel
