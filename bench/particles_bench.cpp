// A frame of 2000 live particles: updating them and drawing them, through a backend that takes
// the triangles and drops them (what the particle system and the geometry cost) and, when an
// offscreen context can be made, through OpenGL (Mesa's software rasteriser in CI: an upper
// bound for a real GPU; each frame ends with glFinish so the drawing itself is timed). A run
// that draws nothing (the null backend) moves no particle until one is looked at: the update
// alone is that case.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>

#include "core/game_state.h"
#include "core/starter.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "engine/particles/particles.h"
#include "engine/runtime.h"

namespace {

namespace p = particles;

struct bench_world {
    eng::runtime rt;
    bench_world() {
        // The built-in particle images come from the manifest.
        if (eng::assets().source() != DRAKMOOR_DATA_DIR) eng::assets().load(DRAKMOOR_DATA_DIR);
        eng::set_runtime(&rt);
        p::bind(rt);
    }
    ~bench_world() { eng::set_runtime(nullptr); }
};

// Drawing for real, into nothing.
struct dropping_backend : gfx::detail::backend {
    bool draws() const override { return true; }
};
struct dropping {
    dropping() { gfx::detail::set_backend(std::make_unique<dropping_backend>()); }
    ~dropping() { gfx::use_null(); }
};

// Engine exhaust: wiggles, gravity and a relative angle, the costliest look the game has.
// A stream of 100 a frame of life 20 holds 2000 particles.
void exhaust_type(int& ps, int& em, int& t) {
    ps = p::system_create();
    em = p::emitter_create(ps);
    t = p::type_create();
    p::type_shape(t, p::shape::line);
    p::type_size(t, 0.2, 0.6, 0, 0.05);
    p::type_scale(t, 0.65, 2.5);
    p::type_colour3(t, eng::rgb(0, 128, 255), eng::rgb(255, 128, 64), eng::c_red);
    p::type_alpha3(t, 0.04, 0.06, 0.07);
    p::type_speed(t, 0.7, 2.6, -0.02, 0);
    p::type_direction(t, 0, 359, 0, 9);
    p::type_gravity(t, 3, 180);
    p::type_orientation(t, 0, 0, 10, 20, true);
    p::type_blend(t, true);
    p::type_life(t, 20, 20);
    p::emitter_region(ps, em, 400, 560, 300, 340, p::region::ellipse, p::distribution::gaussian);
    p::emitter_stream(ps, em, t, 100);
}

void bm_particles_update_2000(benchmark::State& s) {
    bench_world w;
    int ps, em, t;
    exhaust_type(ps, em, t);
    for (int i = 0; i < 40; ++i) p::update_all();
    for (auto _ : s) p::update_all();
    s.counters["particles"] = p::particle_count(ps);
}
BENCHMARK(bm_particles_update_2000);

// Updated and drawn every frame: every particle moves and its look is worked out.
void bm_particles_update_draw_2000(benchmark::State& s) {
    bench_world w;
    dropping d;
    int ps, em, t;
    exhaust_type(ps, em, t);
    for (int i = 0; i < 40; ++i) p::update_all();
    for (auto _ : s) {
        p::update_all();
        p::system_draw(ps);
    }
    s.counters["particles"] = p::particle_count(ps);
}
BENCHMARK(bm_particles_update_draw_2000);

// The game's nine shared types, each streaming so that together they hold about 2000.
int game_types_streaming() {
    game::g = game::game_state{};
    game::create_particle_types();
    auto& g = game::g;
    int ps = int(g.tavsystem);
    const double types[] = {g.prt_portal, g.zprt_playerblue, g.zprt_antrieb, g.prt_foeantrieb, g.zprt_laser,
                            g.zprt_screenfx1, g.zprt_rocket, g.prt_smoke, g.prt_overload};
    const double emitters[] = {g.prt_portal_em, g.zprt_playerblue_em, g.zprt_antrieb_em, g.prt_foeantrieb_em,
                               g.zprt_laser_em, g.zprt_screenfx1_em, g.zprt_rocket_em, g.prt_smoke_em,
                               g.prt_overload_em};
    for (int i = 0; i < 9; ++i) {
        const p::type_info* ti = p::type_get(int(types[i]));
        double mean_life = (ti->life_min + ti->life_max) / 2.0;
        p::emitter_region(ps, int(emitters[i]), 300, 660, 200, 440, p::region::ellipse, p::distribution::gaussian);
        p::emitter_stream(ps, int(emitters[i]), int(types[i]), std::round(2000.0 / 9 / mean_life));
    }
    for (int i = 0; i < 40; ++i) p::update_all();
    return ps;
}

void bm_particles_game_types_frame(benchmark::State& s) {
    bench_world w;
    dropping d;
    int ps = game_types_streaming();
    for (auto _ : s) {
        p::update_all();
        p::system_draw(ps);
    }
    s.counters["particles"] = p::particle_count(ps);
}
BENCHMARK(bm_particles_game_types_frame);

// The same frame drawn through OpenGL offscreen: the game's blasts and laser streaks are large,
// so this is mostly fill.
void bm_particles_game_types_frame_gl(benchmark::State& s) {
    if (eng::assets().source() != DRAKMOOR_DATA_DIR) eng::assets().load(DRAKMOOR_DATA_DIR);
    eng::set_display_size(960, 640);
    if (!gfx::open_offscreen(960, 640)) {
        s.SkipWithError("no OpenGL context");
        return;
    }
    {
        bench_world w;
        int ps = game_types_streaming();
        for (auto _ : s) {
            p::update_all();
            gfx::begin_frame();
            gfx::begin_view(0, 0, 960, 640, 0, 0, 0, 960, 640);
            gfx::clear_display(eng::rgb(8, 10, 24));
            p::system_draw(ps);
            gfx::end_frame();
            glFinish();
        }
        s.counters["particles"] = p::particle_count(ps);
        s.counters["draw_calls"] = gfx::last_frame_stats().draw_calls;
    }
    gfx::close_offscreen();
}
BENCHMARK(bm_particles_game_types_frame_gl)->Unit(benchmark::kMillisecond);

}  // namespace
