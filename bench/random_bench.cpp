// The random generators' cost per number, as particles draw them (a real in a range): the
// game's own twister against the standard library's, which gives the same numbers.
#include <benchmark/benchmark.h>

#include <random>

#include "engine/random.h"

namespace {

template <class G>
void draw_reals(benchmark::State& state, G& gen) {
    double sum = 0;
    for (auto _ : state) {
        for (int k = 0; k < 1000; ++k) sum += 2 + double(gen() >> 11) * (1.0 / 9007199254740992.0) * 3;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void bm_random_reals_ours(benchmark::State& state) {
    eng::mt64 gen(7);
    draw_reals(state, gen);
}
BENCHMARK(bm_random_reals_ours);

void bm_random_reals_standard(benchmark::State& state) {
    std::mt19937_64 gen(7);
    draw_reals(state, gen);
}
BENCHMARK(bm_random_reals_standard);

}  // namespace
