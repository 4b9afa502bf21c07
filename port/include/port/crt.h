#pragma once
// The C runtime pieces whose behaviour the game depends on: the random-number
// generator the game was tuned with (never glibc's).
namespace port {
constexpr int rand_max = 32767;
int rand();
void srand(unsigned seed);
}  // namespace port
