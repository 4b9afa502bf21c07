#pragma once
// One particle: what it is born with, and what it is at a given age. The
// state is computed in closed form from the birth values, never integrated.
#include <cstdint>

#include "engine/gfx/particles/particle_defs.h"

namespace krel {

struct particle {
  float position[3];  // emitter space; spherical motion: theta, phi (degrees), radius
  float velocity[3];
  float initial_rotation;  // radians
  float initial_scale;
  float birth;  // emitter-local seconds
};

// What a particle is at normalised age x (0 at birth, 1 at death).
struct particle_state {
  float position[3];
  std::uint32_t color;  // A8R8G8B8
  float rotation;       // radians
  float scale;
  float aspect;
  int frame;
};

// Places and launches a new particle from the emission block with the
// game's random generator; birth is left to the caller.
void init_particle(const particle_emission& e, particle& p);

particle_state compute_particle_state(const particle_appearance& a, const particle& p, float x);

// 255 at or above 1, 0 at or below 0, else the whole part of c * 255 + 0.5.
std::uint8_t color_channel_byte(float c);

}  // namespace krel
