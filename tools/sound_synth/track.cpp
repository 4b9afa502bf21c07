/*
 * Scales all channels by one gain, keeping their balance.
 */
#include <algorithm>
#include <cmath>

#include "synth.h"

namespace sound_synth {

void track::normalise(float peak) {
  float m = 0;
  for (float s : samples) m = std::max(m, std::fabs(s));
  // Silence would divide by zero below.
  if (m <= 0) return;
  for (float& s : samples) s *= peak / m;
}

}  // namespace sound_synth
