/*
 * Times a loop body that only keeps the constant 1 alive.
 */
#include <benchmark/benchmark.h>
static void Smoke(benchmark::State& state) { for (auto _ : state) benchmark::DoNotOptimize(1); }
BENCHMARK(Smoke);
