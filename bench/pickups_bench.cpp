// Frames of a stage strewn with credit coins (and the chains they drop): every coin spins,
// slides, measures its gap to the craft and pushes its neighbours apart by four overlap tests a
// frame. The second argument is the measured frame rate: above 25 each coin also bursts its
// particles.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/game.h"
#include "core/game_state.h"
#include "core/starter.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "stage/pickups.h"

namespace {

void bm_frame_with_coins(benchmark::State& state) {
    eng::log_quiet(true);
    eng::runtime rt;
    eng::set_runtime(&rt);
    game::load_data(rt, DRAKMOOR_DATA_DIR);
    const std::string dir = (std::filesystem::temp_directory_path() / "drakmoor-pickups-bench").string();
    std::filesystem::create_directories(dir);
    game::launch_options lo;
    lo.platform = eng::platform::android;
    lo.save_dir = dir;
    lo.headless = true;
    lo.fixed_date = 46000.5;
    game::install(rt, lo);
    game::launch().start_room = "room_stage11";
    rt.start(0);
    rt.frame();
    for (eng::instance* i : rt.instances()) i->destroy();
    rt.frame();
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
    eng::set_runtime(nullptr);
}
BENCHMARK(bm_frame_with_coins)->Args({100, 0})->Args({500, 0})->Args({100, 60})->Unit(benchmark::kMillisecond);

}  // namespace
