// Drawing through OpenGL offscreen (Mesa's software rasteriser in CI, so the times are the CPU's
// and an upper bound for a real GPU): a frame of 2000 sprites, a frame of 2000 particles, text,
// and the start-up's packing of every sprite into atlas pages. Each frame ends with glFinish so
// the drawing itself is timed, not only its submission.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/particles/particles.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace {

// An offscreen context with the game's sprites packed, for the benchmark's life.
struct gl_session {
    bool ok = false;
    gl_session() {
        if (eng::assets().source() != DRAKMOOR_DATA_DIR) eng::assets().load(DRAKMOOR_DATA_DIR);
        eng::set_display_size(960, 640);
        ok = gfx::open_offscreen(960, 640);
    }
    ~gl_session() { gfx::close_offscreen(); }
    bool ready(benchmark::State& s) const {
        if (!ok) s.SkipWithError("no OpenGL context");
        return ok;
    }
};

void frame_start() {
    gfx::begin_frame();
    gfx::begin_view(0, 0, 960, 640, 0, 0, 0, 960, 640);
    gfx::clear_display(eng::rgb(8, 10, 24));
}
void frame_finish(benchmark::State& s) {
    gfx::end_frame();
    glFinish();
    s.counters["draw_calls"] = gfx::last_frame_stats().draw_calls;
}

// 2000 sprites turned, scaled and tinted, a tenth of them added: of every kind the game has
// (planets and bosses among them, so most of the time is the rasteriser filling pixels), or
// only the small kinds a busy stage is full of (bullets, coins, shots, light enemies).
void sprites_2000(benchmark::State& s, int max_side) {
    gl_session gl;
    if (!gl.ready(s)) return;
    std::vector<int> kinds;
    for (const eng::sprite_info& sp : eng::assets().sprites())
        if (std::max(sp.width, sp.height) <= max_side) kinds.push_back(eng::assets().sprite(sp.name));
    struct item {
        int spr;
        double x, y, xs, ys, angle;
        eng::colour c;
        bool add;
    };
    std::vector<item> items;
    eng::rng r(7);
    for (int i = 0; i < 2000; ++i)
        items.push_back({kinds[std::size_t(i) % kinds.size()], r.range(0, 960), r.range(0, 640), r.range(0.5, 1.5),
                         r.range(0.5, 1.5), r.range(0, 360), eng::rgb(int(r.range(128, 255)), 255, int(r.range(128, 255))),
                         i % 10 == 0});
    // Drawn in depth order, as the runtime does: the additive ones grouped at the end.
    std::stable_partition(items.begin(), items.end(), [](const item& it) { return !it.add; });
    for (auto _ : s) {
        frame_start();
        for (const item& it : items) {
            gfx::set_blend(it.add ? gfx::blend::add : gfx::blend::normal);
            gfx::draw_sprite_ext(it.spr, 0, it.x, it.y, it.xs, it.ys, it.angle, it.c, 0.9);
        }
        gfx::set_blend(gfx::blend::normal);
        frame_finish(s);
    }
    s.counters["kinds"] = double(kinds.size());
}
void bm_gfx_2000_sprites(benchmark::State& s) { sprites_2000(s, 1 << 20); }
void bm_gfx_2000_small_sprites(benchmark::State& s) { sprites_2000(s, 64); }
BENCHMARK(bm_gfx_2000_sprites)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(bm_gfx_2000_small_sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2000 live particles of an additive engine exhaust, drawn by the particle system.
void bm_gfx_2000_particles(benchmark::State& s) {
    gl_session gl;
    if (!gl.ready(s)) return;
    namespace p = particles;
    eng::runtime rt;
    eng::set_runtime(&rt);
    p::bind(rt);
    int ps = p::system_create(), em = p::emitter_create(ps), t = p::type_create();
    p::type_shape(t, p::shape::flare);
    p::type_size(t, 0.2, 0.6, 0, 0.05);
    p::type_colour3(t, eng::rgb(0, 128, 255), eng::rgb(255, 128, 64), eng::c_red);
    p::type_alpha3(t, 0.4, 0.6, 0.1);
    p::type_speed(t, 0.7, 2.6, -0.02, 0);
    p::type_direction(t, 0, 359, 0, 9);
    p::type_blend(t, true);
    p::type_life(t, 20, 20);
    p::emitter_region(ps, em, 100, 860, 100, 540, p::region::rectangle, p::distribution::linear);
    p::emitter_stream(ps, em, t, 100);
    for (int i = 0; i < 40; ++i) p::update_all();
    for (auto _ : s) {
        frame_start();
        p::system_draw(ps);
        frame_finish(s);
    }
    s.counters["particles"] = p::particle_count(ps);
    p::reset();
    eng::set_runtime(nullptr);
}
BENCHMARK(bm_gfx_2000_particles)->Unit(benchmark::kMillisecond)->UseRealTime();

// The HUD's share of text: forty shadowed lines with gradients.
void bm_gfx_hud_text(benchmark::State& s) {
    gl_session gl;
    if (!gl.ready(s)) return;
    gfx::set_font(eng::assets().font("fnt000"));
    for (auto _ : s) {
        frame_start();
        gfx::begin_gui(960, 640);
        for (int i = 0; i < 20; ++i) {
            gfx::draw_text_colour(12, 10 + i * 30, "1234 / 5678 x combo", eng::c_black, eng::c_black, eng::c_black,
                                  eng::c_black, 1);
            gfx::draw_text_colour(10, 8 + i * 30, "1234 / 5678 x combo", eng::c_white, eng::c_red, eng::c_white,
                                  eng::c_silver, 1);
        }
        frame_finish(s);
    }
}
BENCHMARK(bm_gfx_hud_text)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start-up without anything drawn ahead: the shaders compiled, the common page's sprites drawn
// through the recipe drawer on the cores and uploaded (a launch draws them while its window opens).
void bm_gfx_startup_atlas(benchmark::State& s) {
    if (eng::assets().source() != DRAKMOOR_DATA_DIR) eng::assets().load(DRAKMOOR_DATA_DIR);
    eng::set_display_size(960, 640);
    if (!gfx::open_offscreen(960, 640)) {
        s.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : s) {
        gfx::use_gl();
        glFinish();
    }
    s.counters["sprites"] = double(eng::assets().sprites().size());
    gfx::close_offscreen();
}
BENCHMARK(bm_gfx_startup_atlas)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
