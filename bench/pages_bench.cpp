// The sprite pages and the pictures of a room's layers: drawing a page on the cores, and the frame
// that enters a stage, its world's page and backgrounds either drawn then (nothing was ready) or
// drawn ahead (while the room before faded out) so that the frame only uploads them. Offscreen
// through Mesa's software rasteriser, where an upload is a copy into the rasteriser's memory.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/log.h"
#include "engine/room.h"
#include "engine/runtime.h"

namespace {

// The game's data with its rooms, loaded once.
const eng::runtime& game_rooms() {
    static eng::runtime* rt = [] {
        eng::log_quiet(true);
        auto* r = new eng::runtime;
        eng::set_runtime(r);
        game::load_data(*r, DRAKMOOR_DATA_DIR);
        eng::set_runtime(nullptr);
        return r;
    }();
    return *rt;
}

const char* const page_names[] = {"common", "world1", "world2", "world3", "world4", "world5", "world6", "world7", "menus"};

// One group's pages drawn by the recipe drawer on the cores (what a room's entry waits for when
// nothing was drawn ahead).
void bm_page_drawn(benchmark::State& state) {
    game_rooms();
    const int g = gfx::pictures::groups().find(page_names[state.range(0)]);
    std::size_t bytes = 0;
    for (auto _ : state) {
        gfx::atlas::page_set p = gfx::pictures::draw_page(g, gfx::pictures::default_page_size, {});
        bytes = p.bytes();
        benchmark::DoNotOptimize(p.pages.data());
    }
    state.SetLabel(page_names[state.range(0)]);
    state.counters["MB"] = double(bytes) / (1 << 20);
}
BENCHMARK(bm_page_drawn)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first frame of stage 1 of world N: its page and its layers' backgrounds made resident.
void stage_entry(benchmark::State& state, bool drawn_ahead) {
    const eng::runtime& rooms = game_rooms();
    const eng::room_data* rd = rooms.room_at(rooms.find_room("room_stage" + std::to_string(state.range(0)) + "1"));
    std::vector<eng::background_id> layers;
    for (const eng::bg_layer& l : rd->layers)
        if (l.bg >= 0) layers.push_back(l.bg);
    eng::set_display_size(960, 640);
    if (!gfx::open_offscreen(960, 640)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the common page alone, as after a menu of its own.
        gfx::pictures::room_entered({}, {});
        gfx::lose_context();
        if (drawn_ahead) {
            gfx::pictures::room_entered(rd->pages, layers);
            gfx::pictures::finish_ahead();
        }
        state.ResumeTiming();
        if (!drawn_ahead) gfx::pictures::room_entered(rd->pages, layers);
        gfx::begin_frame();
        gfx::end_frame();
        gfx::finish_drawing();
    }
    gfx::pictures::room_entered({}, {});
    gfx::close_offscreen();
}
void bm_stage_entry_frame(benchmark::State& state) { stage_entry(state, false); }
void bm_stage_entry_frame_drawn_ahead(benchmark::State& state) { stage_entry(state, true); }
BENCHMARK(bm_stage_entry_frame)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(bm_stage_entry_frame_drawn_ahead)->DenseRange(1, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
