// What a save costs the frame that asks for it: the frame with an `o_save` created in it, when the
// save waits for its write (runs without a window) and when the write goes off the frame (play).
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "core/save.h"
#include "engine/storage.h"

namespace {

void BM_frame_with_a_save(benchmark::State& state) {
    bench_game b("room_getcoins");
    game::launch().save_waits = state.range(0) == 0;
    for (auto _ : state) {
        eng::instance_create<game::o_save>(0, 0);
        b.rt.frame();
        state.PauseTiming();
        eng::wait_for_writes();  // each save finds the writer idle, as saves far apart do
        for (int k = 0; k < 40; ++k) b.rt.frame();
        state.ResumeTiming();
    }
    game::launch().save_waits = true;
    state.SetLabel(state.range(0) == 0 ? "waits for the write" : "writes off the frame");
}
BENCHMARK(BM_frame_with_a_save)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
