// The clock is read several times per frame; the matrix product runs for
// every drawn item.
#include <benchmark/benchmark.h>

#include "engine/core/clock.h"
#include "port/d3dx9math.h"

static void hires_now(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(krel::hires_now());
}
BENCHMARK(hires_now);

static void matrix_multiply(benchmark::State& state) {
  D3DXMATRIX a, b, out;
  D3DXMatrixRotationYawPitchRoll(&a, 0.1f, 0.2f, 0.3f);
  D3DXMatrixTranslation(&b, 1, 2, 3);
  for (auto _ : state) {
    D3DXMatrixMultiply(&out, &a, &b);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(matrix_multiply);
