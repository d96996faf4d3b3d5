// A frame of the world select screen in a logic run: eight planets gliding to new slots (the
// selection steps every 30 frames), their status texts, the planet panel measuring and laying
// out its texts in the frame, the results box and the buttons.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/game.h"
#include "core/game_state.h"
#include "core/starter.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace {

struct world_select {
    eng::runtime rt;
    std::string dir;

    world_select() {
        eng::log_quiet(true);
        eng::set_runtime(&rt);
        game::load_data(rt, DRAKMOOR_DATA_DIR);
        dir = (std::filesystem::temp_directory_path() / "drakmoor-worldselect-bench").string();
        std::filesystem::create_directories(dir);
        game::launch_options lo;
        lo.save_dir = dir;
        lo.headless = true;
        lo.fixed_date = 46000.5;
        game::install(rt, lo);
        game::launch().start_room = "room_chooseworld";
        rt.start(0);
        rt.frame();
        // Every world with two cleared stages: the panel and the box show their score lines.
        for (int w = 1; w <= 7; ++w)
            for (int s = 1; s <= 2; ++s) {
                game::g.stagesystem.at(w, s) = 1000.0 * w + s;
                game::g.stagesystem.at(w, s + 3) = 1;
                game::g.stagesystem.at(w, s + 6) = "A";
            }
    }
    ~world_select() {
        eng::set_runtime(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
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
