/*
 * Scales one port::rand draw by x; a negative x gives results from x to 0.
 */
#include "engine/core/random.h"

#include "port/crt.h"

namespace krel {

float random_float(float x) {
  return static_cast<float>(port::rand()) * x / static_cast<float>(port::rand_max);
}

}  // namespace krel
