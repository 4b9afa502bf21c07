#pragma once
// The game's random numbers: the runtime generator the game was tuned with
// (port::rand, never seeded), so every run draws the same sequence.
namespace krel {

// From 0 to x inclusive: rand() * x / 32767.
float random_float(float x);

}  // namespace krel
