// Headless play inside each stage, as fast as the logic goes: a craft that cannot die (debug
// level 2) weaves through the stage by the replays' script and fires all the way, from the
// stage's first frame until it is left or two and a half minutes of play have passed. Every
// run starts from freshly loaded data, as a new process does, so pictures and masks that are
// made on first use are paid for inside the run.
//
// Counters: frames_per_s over the run, and worst_ms, the longest single frame of all runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "bench_game.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/script.h"

namespace {

constexpr int max_frames = 9000;

void bm_stage_play(benchmark::State& state, const std::string& room) {
    using clock = std::chrono::steady_clock;
    const auto script = eng::parse_script(
        eng::read_text_file(std::string(DRAKMOOR_DATA_DIR) + "/tests/data/weave.script"), "weave.script");
    double frames = 0, worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::assets().clear();
        auto run = std::make_unique<bench_game>(room, eng::platform::windows, 2, [](eng::runtime&) {});
        eng::runtime& rt = run->rt;
        eng::script_player player;
        player.load(script);
        state.ResumeTiming();
        // The start-up room hands over to the stage within a few frames; the frame that enters
        // the stage is the run's first.
        std::uint64_t first = 0;
        bool inside = false;
        while (rt.frame_count() < 600 || inside) {
            if (inside) player.feed(rt.frame_count() - first);
            auto t0 = clock::now();
            rt.frame();
            double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            if (rt.room_name() != room) {
                if (inside) break;
                continue;
            }
            if (!inside) inside = true, first = rt.frame_count() - 1;
            worst = std::max(worst, ms);
            if (rt.frame_count() - first >= max_frames) break;
        }
        frames += double(rt.frame_count() - first);
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["worst_ms"] = worst;
}

const bool registered = [] {
    for (const char* room :
         {"room_stage11", "room_stage12", "room_stage13", "room_stage21", "room_stage22", "room_stage23",
          "room_stage31", "room_stage32", "room_stage33", "room_stage41", "room_stage42", "room_stage43",
          "room_stage51", "room_stage52", "room_stage53", "room_stage61", "room_stage62", "room_stage63",
          "room_stage71", "room_stage72", "room_stage73", "room_stage_random"})
        benchmark::RegisterBenchmark((std::string("bm_stage_play/") + room).c_str(), bm_stage_play, std::string(room))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(3);
    return true;
}();

}  // namespace
