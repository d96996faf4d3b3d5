// Shock rings through OpenGL offscreen (Mesa's software rasteriser in CI: an upper bound for a
// real GPU). Each ring drawn in view 0 bends the picture drawn so far into view 0's own target,
// which costs a copy of that target; the frame is the stage's view 0 drawn into the holder's
// target with 0, 1 or 8 rings in flight, then shown on the display.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <vector>

#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/window.h"
#include "stage/scenery.h"

namespace {

void bm_scenery_shock_rings(benchmark::State& s) {
    if (eng::assets().source() != DRAKMOOR_DATA_DIR) eng::assets().load(DRAKMOOR_DATA_DIR);
    eng::set_display_size(960, 640);
    if (!gfx::open_offscreen(960, 640)) {
        s.SkipWithError("no OpenGL context");
        return;
    }
    const eng::background_id far = eng::assets().background("bg_stars_far");
    const eng::background_id sky = eng::assets().background("bg_nebula_1");
    const int surf = gfx::surface_create(960, 640);
    std::vector<game::obj_effects_shockring> rings(std::size_t(s.range(0)));
    for (std::size_t i = 0; i < rings.size(); ++i) {
        game::obj_effects_shockring& r = rings[i];
        r.x = 120 + 90.0 * double(i), r.y = 200 + 40.0 * double(i % 4);
        r.tex = gfx::surface_texture(surf);
        r.ux = 1.0 / 960, r.vy = 1.0 / 640;
        r.radius = 5.0 * double(i * 9 % 70);
    }
    for (auto _ : s) {
        gfx::begin_frame();
        gfx::begin_view(0, 0, 960, 640, 0, 0, 0, 960, 640, surf);
        gfx::clear_display(eng::rgb(5, 6, 12));
        gfx::draw_background_layer(far, 0, 0, true, true, 1, 1, eng::c_white, 1, 0, 0, 960, 640);
        gfx::draw_background_layer(sky, 0, 0, true, true, 1, 1, eng::c_white, 1, 0, 0, 960, 640);
        for (game::obj_effects_shockring& r : rings) {
            if (r.radius >= 355) r.radius = 0;  // kept growing, never removed
            r.draw();
        }
        gfx::begin_gui(960, 640);
        gfx::draw_surface(surf, 0, 0);
        gfx::end_frame();
        glFinish();
    }
    s.counters["draw_calls"] = gfx::last_frame_stats().draw_calls;
    gfx::surface_free(surf);
    gfx::close_offscreen();
}
BENCHMARK(bm_scenery_shock_rings)->Arg(0)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
