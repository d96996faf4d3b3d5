// The game's particles drawn offscreen through OpenGL: bursts and streams of the shared types
// (but the screen-wide glow) and two of the ready-made explosions, some frames on, against a committed picture. A run
// that works out the looks in every frame and one that draws only the last give one picture.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "core/starter.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/renderer.h"
#include "engine/particles/particles.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "gfx_fixture.h"

namespace {

namespace p = particles;

class particles_image : public gl_test {
protected:
    void SetUp() override {
        // The particle images alone, from the game's manifest.
        if (eng::assets().sprite("pt_flare") == eng::no_resource)
            eng::assets().add_manifest(
                eng::read_data_file(std::string(DRAKMOOR_DATA_DIR) + "/assets/manifest/particles.txt"));
        disp_w = 320, disp_h = 200;
        gl_test::SetUp();
    }
};

// Sixteen frames of the scene; drawn in every frame or only in the last.
gfx::image scene(bool draw_every_frame) {
    eng::runtime rt;
    eng::set_runtime(&rt);
    p::bind(rt);
    eng::fx_rng().seed(2024);
    game::g = game::game_state{};
    game::create_particle_types();
    auto& g = game::g;
    const int ps = int(g.tavsystem);
    struct source {
        double game::game_state::*type, game::game_state::*em;
        double x, y, n;
        bool stream;
    };
    using gs = game::game_state;
    const source sources[] = {
        {&gs::prt_portal, &gs::prt_portal_em, 40, 40, 6, true},
        {&gs::zprt_playerblue, &gs::zprt_playerblue_em, 100, 40, 4, true},
        {&gs::zprt_antrieb, &gs::zprt_antrieb_em, 160, 40, 12, true},
        {&gs::prt_foeantrieb, &gs::prt_foeantrieb_em, 240, 40, 12, true},
        {&gs::zprt_laser, &gs::zprt_laser_em, 60, 110, 1, true},
        {&gs::zprt_rocket, &gs::zprt_rocket_em, 250, 110, 5, true},
        {&gs::prt_smoke, &gs::prt_smoke_em, 60, 170, 6, true},
    };
    for (const source& s : sources) {
        p::emitter_region(ps, int(g.*s.em), s.x - 10, s.x + 10, s.y - 6, s.y + 6, p::region::ellipse,
                          p::distribution::gaussian);
        if (s.stream) p::emitter_stream(ps, int(g.*s.em), int(g.*s.type), s.n);
        else p::emitter_burst(ps, int(g.*s.em), int(g.*s.type), s.n);
    }
    p::effect_explosion(250, 170, eng::rgb(143, 85, 33));
    for (int f = 0; f < 16; ++f) {
        if (f == 6) p::effect_explosion(290, 150, eng::rgb(40, 90, 255));
        // Overload rings grow fast: they come late, or they would fill the picture.
        if (f == 13) {
            p::emitter_region(ps, int(g.prt_overload_em), 150, 170, 160, 180, p::region::ellipse,
                              p::distribution::gaussian);
            p::emitter_burst(ps, int(g.prt_overload_em), int(g.prt_overload), 20);
        }
        p::update_all();
        if (!draw_every_frame && f < 15) continue;
        gfx::begin_frame();
        gfx::begin_view(0, 0, 320, 200, 0, 0, 0, 320, 200);
        gfx::clear_display(eng::rgb(8, 10, 24));
        for (int k = 0; k < 4; ++k)
            if (p::system_exists(k)) p::system_draw(k);
        gfx::end_frame();
    }
    gfx::image im = gfx::read_frame();
    p::reset();
    eng::set_runtime(nullptr);
    return im;
}

}  // namespace

TEST_F(particles_image, bursts_and_streams_match_the_committed_picture_however_often_drawn) {
    const gfx::image every = scene(true), last = scene(false);
    ASSERT_FALSE(every.rgba.empty());
    EXPECT_TRUE(every.rgba == last.rgba);
    EXPECT_TRUE(matches_image(every, "particles.png"));
}
