// The start-up's pictures: every sprite and background of the manifests drawn from its recipe,
// on one thread and spread over the cores as the atlas does; and the precise masks that logic
// runs build on first collision.
#include <benchmark/benchmark.h>

#include "engine/assets.h"
#include "engine/gfx/raster.h"

namespace {

const eng::asset_db& game_assets() {
    static eng::asset_db db = [] {
        eng::asset_db d;
        d.load(DRAKMOOR_DATA_DIR);
        return d;
    }();
    return db;
}

void counters(benchmark::State& state) {
    const eng::asset_db& db = game_assets();
    std::size_t frames = 0;
    for (const eng::sprite_info& s : db.sprites()) frames += std::size_t(s.frames);
    state.counters["sprites"] = double(db.sprites().size());
    state.counters["frames"] = double(frames);
    state.counters["backgrounds"] = double(db.backgrounds().size());
}

void bm_render_all_sprites_one_thread(benchmark::State& state) {
    const eng::asset_db& db = game_assets();
    for (auto _ : state) {
        for (const eng::sprite_info& s : db.sprites()) benchmark::DoNotOptimize(gfx::render_sprite(s));
    }
    counters(state);
}
BENCHMARK(bm_render_all_sprites_one_thread)->Unit(benchmark::kMillisecond);

void bm_render_all_sprites_batch(benchmark::State& state) {
    const eng::asset_db& db = game_assets();
    for (auto _ : state) benchmark::DoNotOptimize(gfx::render_sprites(db.sprites()));
    counters(state);
}
BENCHMARK(bm_render_all_sprites_batch)->Unit(benchmark::kMillisecond)->UseRealTime();

void bm_render_all_backgrounds(benchmark::State& state) {
    const eng::asset_db& db = game_assets();
    for (auto _ : state)
        for (const eng::background_info& b : db.backgrounds()) benchmark::DoNotOptimize(gfx::render_background(b));
    counters(state);
}
BENCHMARK(bm_render_all_backgrounds)->Unit(benchmark::kMillisecond);

// What a logic run pays: the masks of every sprite whose collisions are exact.
void bm_build_all_precise_masks(benchmark::State& state) {
    eng::asset_db db = game_assets();
    int n = 0;
    for (auto _ : state) {
        n = 0;
        for (eng::sprite_info& s : db.sprites())
            if (s.mask == eng::mask_kind::precise) gfx::build_precise_mask(s), ++n;
    }
    state.counters["masks"] = n;
}
BENCHMARK(bm_build_all_precise_masks)->Unit(benchmark::kMillisecond);

}  // namespace
