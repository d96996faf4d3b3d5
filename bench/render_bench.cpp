// What a stage costs to draw through OpenGL (Mesa's software rasteriser where there is no GPU):
// the draw calls of every frame of a busy stage run, and the CPU time of a drawn stage frame,
// the whole process's (the rasteriser's threads included), offscreen and in the game's own
// window shown at 60 frames a second. The window's cost side by side with a peer game is
// measured by shared/tools/peer-cpu.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/game.h"
#include "core/starter.h"
#include "engine/assets.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/runtime.h"
#include "engine/script.h"

namespace {

// A desktop stage drawn for real, offscreen or in the game's window, its craft weaving through
// the waves from frame 30 on and, at the debug level 2, unable to die.
struct drawn_stage {
    eng::runtime rt;
    eng::script_player script;
    std::string dir;
    std::unique_ptr<eng::window_backend> window;
    bool ok = false;
    drawn_stage(const std::string& room, double zdebug, bool in_window = false) {
        eng::log_quiet(true);
        eng::set_runtime(&rt);
        game::load_data(rt, DRAKMOOR_DATA_DIR);
        dir = (std::filesystem::temp_directory_path() / ("drakmoor-render-bench-" + room)).string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        game::launch_options lo;
        lo.save_dir = dir;
        lo.headless = true;
        lo.zdebug = zdebug;
        lo.seed = 7;
        lo.fixed_date = 46000.5;
        game::install(rt, lo);
        game::launch().start_room = room;
        if (in_window) {
            window = gfx::make_window();
            ok = window->open(eng::loop_options{});
            if (!ok) window.reset();
        } else {
            ok = gfx::open_offscreen(960, 640);
        }
        std::string text = "30 down 200 320\n";
        for (int f = 33; f < 60 * 120; f += 3)
            text += std::to_string(f) + " move " + std::to_string(std::lround(200 + 80 * std::sin(f / 97.0))) + " " +
                    std::to_string(std::lround(320 + 220 * std::sin(f / 61.0))) + "\n";
        script.load(eng::parse_script(text, "weave"));
        rt.start(0);
    }
    ~drawn_stage() {
        if (window) window->close();
        else gfx::close_offscreen();
        eng::set_runtime(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() {
        if (window) window->pump(rt);
        script.feed(rt.frame_count());
        rt.frame();
        if (window) window->present();
    }
};

// Stage 7-2 flown for 40 seconds: the median and the most draw calls of its frames.
void bm_render_busy_stage_draw_calls(benchmark::State& s) {
    for (auto _ : s) {
        drawn_stage st("room_stage72", 2);
        if (!st.ok) {
            s.SkipWithError("no OpenGL context");
            return;
        }
        std::vector<int> calls;
        for (int f = 0; f < 2400; ++f) {
            st.frame();
            if (st.rt.room_name() == "room_stage72") calls.push_back(gfx::last_frame_stats().draw_calls);
        }
        std::sort(calls.begin(), calls.end());
        s.counters["frames"] = double(calls.size());
        s.counters["median_draw_calls"] = calls.empty() ? 0 : calls[calls.size() / 2];
        s.counters["most_draw_calls"] = calls.empty() ? 0 : calls.back();
    }
}
BENCHMARK(bm_render_busy_stage_draw_calls)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of stage 1-2 drawn on the desktop (blur, backgrounds, clouds, combat, HUD), waited
// for with glFinish; the process's CPU time per frame is the figure to compare.
void bm_render_stage_frame(benchmark::State& s) {
    drawn_stage st("room_stage12", 0);
    if (!st.ok) {
        s.SkipWithError("no OpenGL context");
        return;
    }
    for (int f = 0; f < 300; ++f) st.frame();  // into the waves
    for (auto _ : s) {
        st.frame();
        glFinish();
    }
    s.counters["draw_calls"] = gfx::last_frame_stats().draw_calls;
}
BENCHMARK(bm_render_stage_frame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Twelve seconds of stage 1-2 in the game's window (960 x 640, as the desktop opens it), paced
// at 60 frames a second as the game is: the process's CPU time per frame is the figure, and
// times 720 it is the window's cost that peer-cpu sets beside the peer's. Skipped where no
// window can be opened.
void bm_render_stage_window(benchmark::State& s) {
    drawn_stage st("room_stage12", 0, true);
    if (!st.ok) {
        s.SkipWithError("no window");
        return;
    }
    using clock = std::chrono::steady_clock;
    const auto step = std::chrono::nanoseconds(1'000'000'000 / 60);
    auto next = clock::now();
    auto paced = [&] {
        st.frame();
        next += step;
        if (next > clock::now()) std::this_thread::sleep_until(next);
        else next = clock::now();
    };
    for (int f = 0; f < 60; ++f) paced();  // the waves begin
    for (auto _ : s) paced();
    s.counters["draw_calls"] = gfx::last_frame_stats().draw_calls;
}
BENCHMARK(bm_render_stage_window)->Iterations(720)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
