// What a stage costs to draw through OpenGL offscreen (Mesa's software rasteriser, as in a
// window without a GPU): the draw calls of every frame of a busy stage run, and the CPU time of
// a drawn stage frame, the whole process's (the rasteriser's threads included). The window's own
// cost, side by side with a peer game, is measured by shared/tools/peer-cpu.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/starter.h"
#include "engine/assets.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/script.h"

namespace {

// A desktop stage drawn for real, its craft weaving through the waves from frame 30 on and, at
// the debug level 2, unable to die.
struct drawn_stage {
    eng::runtime rt;
    eng::script_player script;
    std::string dir;
    bool ok = false;
    drawn_stage(const std::string& room, double zdebug) {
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
        ok = gfx::open_offscreen(960, 640);
        std::string text = "30 down 200 320\n";
        for (int f = 33; f < 60 * 120; f += 3)
            text += std::to_string(f) + " move " + std::to_string(std::lround(200 + 80 * std::sin(f / 97.0))) + " " +
                    std::to_string(std::lround(320 + 220 * std::sin(f / 61.0))) + "\n";
        script.load(eng::parse_script(text, "weave"));
        rt.start(0);
    }
    ~drawn_stage() {
        gfx::close_offscreen();
        eng::set_runtime(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void frame() {
        script.feed(rt.frame_count());
        rt.frame();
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

}  // namespace
