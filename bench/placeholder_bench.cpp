/*
 * Times a loop that does nothing but pass on a constant.
 */
#include <benchmark/benchmark.h>
static void bm_nothing(benchmark::State& s) { for (auto _ : s) benchmark::DoNotOptimize(0); }
BENCHMARK(bm_nothing);
