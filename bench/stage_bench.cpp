// Headless play inside each stage, as fast as the logic goes: a craft that cannot die (debug
// level 2) weaves through the stage by the replays' script and fires all the way, from the
// stage's first frame until it is left or two and a half minutes of play have passed. Every
// run starts from freshly loaded data, as a new process does, and opens the fonts and asks for
// the precise masks as the program's start-up does. bm_stage_play enters the stage once they are made, as a
// player does seconds after the start; bm_stage_play_at_once enters it while they are still
// being made, as `--room` does from the command line.
//
// Counters: frames_per_s over the run (by the clock around the frames alone), and cpu_frames_per_s
// by the processor time of the thread that runs them; worst_ms, the longest single frame of all
// runs by the clock, and worst_cpu_ms by that processor time (the machine may be shared: a frame
// by the clock also holds the time others had the processor, while a frame that waits for a mask
// being drawn shows by the clock only).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench_game.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/gfx/text.h"
#include "engine/mask.h"
#include "engine/script.h"

namespace {

constexpr int max_frames = 9000;

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

void bm_stage_play(benchmark::State& state, const std::string& room, bool at_once) {
    using clock = std::chrono::steady_clock;
    const auto script = eng::parse_script(
        eng::read_text_file(std::string(DRAKMOOR_DATA_DIR) + "/tests/data/weave.script"), "weave.script");
    double frames = 0, busy_ms = 0, busy_cpu_ms = 0, worst = 0, worst_cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        eng::assets().clear();
        auto run = std::make_unique<bench_game>(room, eng::platform::windows, 2, [&](eng::runtime&) {
            // A player who has seen the tutorials and the stage hints, as in the pinned replays.
            std::ofstream(bench_game::save_dir(room) + "/drakmoor100.ini")
                << "[savegame]\ntutdone1=1\ntutdone2=1\ntutdone3=1\ntutdone4=1\ntutdone5=1\n";
            // What the program's start-up does besides: the fonts opened, the masks asked for.
            gfx::text::check_fonts();
            eng::precise_masks_wanted_all();
        });
        while (!at_once && !eng::precise_masks_idle()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
            double c0 = thread_cpu_ms();
            auto t0 = clock::now();
            rt.frame();
            double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            double cpu = thread_cpu_ms() - c0;
            if (rt.room_name() != room) {
                if (inside) break;
                continue;
            }
            if (!inside) inside = true, first = rt.frame_count() - 1;
            busy_ms += ms, busy_cpu_ms += cpu, ++frames;
            worst = std::max(worst, ms);
            worst_cpu = std::max(worst_cpu, cpu);
            if (rt.frame_count() - first >= max_frames) break;
        }
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["frames_per_s"] = frames / (busy_ms / 1000);
    state.counters["cpu_frames_per_s"] = frames / (busy_cpu_ms / 1000);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["worst_ms"] = worst;
    state.counters["worst_cpu_ms"] = worst_cpu;
}

const bool registered = [] {
    for (const char* room :
         {"room_stage11", "room_stage12", "room_stage13", "room_stage21", "room_stage22", "room_stage23",
          "room_stage31", "room_stage32", "room_stage33", "room_stage41", "room_stage42", "room_stage43",
          "room_stage51", "room_stage52", "room_stage53", "room_stage61", "room_stage62", "room_stage63",
          "room_stage71", "room_stage72", "room_stage73", "room_stage_random"})
        for (bool at_once : {false, true})
            benchmark::RegisterBenchmark((std::string(at_once ? "bm_stage_play_at_once/" : "bm_stage_play/") + room).c_str(),
                                         bm_stage_play, std::string(room), at_once)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(3);
    return true;
}();

}  // namespace
