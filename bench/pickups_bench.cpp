// Frames of a stage strewn with credit coins (and the chains they drop): every coin spins,
// slides, measures its gap to the craft and pushes its neighbours apart by four overlap tests a
// frame. The second argument is the measured frame rate: above 25 each coin also bursts its
// particles.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "core/game_state.h"
#include "engine/random.h"
#include "stage/pickups.h"

namespace {

void bm_frame_with_coins(benchmark::State& state) {
    bench_game game_run("room_stage11");
    eng::runtime& rt = game_run.rt;
    game_run.clear();
    // The craft stands in a corner and draws nothing in: the coins slide by, crowded.
    rt.create(rt.objects().find("o_player"), 60, 600);
    game::g.collectrange = 0;
    game::g.tavfps = double(state.range(1));

    const int coins = int(state.range(0));
    eng::rng pick{11};
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < coins; ++i)
            eng::instance_create<game::o_dollar>(pick.range(300, 960), pick.range(40, 600));
        state.ResumeTiming();
        for (int f = 0; f < 30; ++f) rt.frame();
        frames += 30;
        state.PauseTiming();
        for (eng::instance* i : rt.all(eng::oid<game::o_dollar>())) i->destroy();
        rt.frame();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(bm_frame_with_coins)->Args({100, 0})->Args({500, 0})->Args({5000, 0})->Args({100, 60})->Unit(benchmark::kMillisecond);

}  // namespace
