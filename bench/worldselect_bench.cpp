// A frame of the world select screen in a logic run: eight planets gliding to new slots (the
// selection steps every 30 frames), their status texts, the planet panel measuring and laying
// out its texts in the frame, the results box and the buttons.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "core/game_state.h"

namespace {

struct world_select : bench_game {
    world_select() : bench_game("room_chooseworld", eng::platform::windows) {
        // Every world with two cleared stages: the panel and the box show their score lines.
        for (int w = 1; w <= 7; ++w)
            for (int s = 1; s <= 2; ++s) {
                game::g.stagesystem.at(w, s) = 1000.0 * w + s;
                game::g.stagesystem.at(w, s + 3) = 1;
                game::g.stagesystem.at(w, s + 6) = "A";
            }
    }
};

void bm_world_select_frame(benchmark::State& state) {
    world_select ws;
    long long f = 0;
    for (auto _ : state) {
        if (++f % 30 == 0) game::g.stagesystem.at(0, 0) = double(f / 30 % 8);
        ws.rt.frame();
    }
    state.counters["instances"] = double(ws.rt.live_count());
}
BENCHMARK(bm_world_select_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
