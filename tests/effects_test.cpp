#include <gtest/gtest.h>

#include "control_fixture.h"
#include "engine/particles/particles.h"
#include "stage/effects.h"

using namespace control_test;

namespace {

// A room without a controller, so `tavfps` stays what the test sets; fps sets both measures.
struct fx_room {
    sim s;
    explicit fx_room(double fps = 60, double details = 1, std::uint64_t seed = 1)
        : s{{.room = "room_getcoins", .seed = seed}} {
        set(fps, details);
        s.create("obj_effects_surface", 0, 0);  // the view picture that shock rings need
    }
    void set(double fps, double details) {
        s.rt().set_fps(fps);
        s.g().tavfps = fps;
        s.g().details = details;
    }
    // Frames until no instance of the type is left (the creation counts as frame 0).
    int lifetime(const char* type, int limit = 400) {
        s.create(type, 480, 320);
        for (int f = 0; f <= limit; ++f) {
            if (s.count(type) == 0) return f;
            s.run(1);
        }
        return -1;
    }
    int sparks() { return particles::particle_count(int(s.g().tavsystem), int(s.g().zprt_screenfx1)); }
    // Particles of the runtime's ready-made explosions: every system but the game's own.
    int readymade() {
        int n = 0;
        for (int ps = 0; ps < 64; ++ps)
            if (ps != int(s.g().tavsystem) && particles::system_exists(ps)) n += particles::particle_count(ps);
        return n;
    }
};

}  // namespace

TEST(effects, every_effect_removes_itself_after_its_life) {
    struct life_case {
        const char* type;
        int frames;
    };
    const life_case cases[] = {
        {"o_fx_metal", 10},      {"o_fx_soundmetal", 10}, {"o_fx_screenshake", 10},
        {"o_fx_red", 7},         {"o_fx_blackblend", 7},  {"o_fx_white", 15},
        {"o_fx_fadein", 51},     {"o_fx_warning", 9},     {"o_fx_bnw", 9},
        {"o_fx_exp1", 16},       {"o_fx_expblu", 16},     {"o_fx_expbig", 16},
        {"o_screenfx", 50},      {"o_fx_exptru", 8},      {"o_explosionz", 0},
        {"o_expt_fxpack", 0},  // it has made its pieces and has nothing left to do
    };
    for (const life_case& c : cases) {
        fx_room r;
        EXPECT_EQ(r.lifetime(c.type), c.frames) << c.type;
    }
    // Debris leaves by its 30-to-90-frame timer at the latest.
    for (const char* d : {"o_truemmer", "o_astrotruemmer", "o_icet", "o_expfx"}) {
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            fx_room r(60, 1, seed);
            int f = r.lifetime(d);
            EXPECT_GE(f, 0) << d;
            EXPECT_LE(f, 90) << d;
        }
    }
}

TEST(effects, ten_hits_in_a_frame_make_ten_sparks_and_one_clank) {
    fx_room r;
    for (int i = 0; i < 10; ++i) r.s.create("o_fx_metal", 400 + i, 300);
    EXPECT_EQ(r.s.count("o_bulletend"), 10);
    EXPECT_EQ(r.s.count("o_fx_soundmetal"), 1);
    EXPECT_EQ(r.s.count("o_truemmer"), 10);
    EXPECT_TRUE(playing("fx_metal"));
    // The clank is back only once its 10 frames are over.
    r.s.run(9);
    r.s.create("o_fx_metal", 400, 300);
    EXPECT_EQ(r.s.count("o_fx_soundmetal"), 1);
    r.s.run(1);
    r.s.create("o_fx_metal", 400, 300);
    EXPECT_EQ(r.s.count("o_fx_soundmetal"), 1);
    EXPECT_EQ(r.s.first("o_fx_soundmetal")->alarm_get(0), 10);
}

TEST(effects, frame_rate_and_detail_gates) {
    struct gate_case {
        const char* made;
        double fps, details;
        const char* counted;
        int expected;
    };
    const gate_case cases[] = {
        {"o_fx_metal", 16, 1, "o_truemmer", 0},   // asked for above 15, but debris is made only above 20
        {"o_fx_metal", 15, 1, "o_truemmer", 0},
        {"o_fx_metal", 22, 1, "o_truemmer", 1},
        {"o_fx_expbig", 30, 2, "o_fx_exptru", 8},  // pack: four streaks per detail level
        {"o_fx_expbig", 30, 0, "o_fx_exptru", 0},
        {"o_fx_expbig", 30, 0, "obj_effects_shockring", 1},
        {"o_fx_expbig", 25, 3, "obj_effects_shockring", 0},
        {"o_fx_exp1", 30, 3, "o_fx_exptru", 0},    // no pack for the small and medium ones
        {"o_fx_exp2", 30, 3, "o_fx_exptru", 0},
        {"o_truemmer", 20, 1, "o_truemmer", 0},
        {"o_icet", 21, 1, "o_icet", 1},
        {"o_expfx", 25, 1, "o_expfx", 0},
        {"o_fx_exptru", 25, 1, "o_fx_exptru", 0},
    };
    for (const gate_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.made << " at " << c.fps << " fps, details " << c.details);
        fx_room r(c.fps, c.details);
        r.s.create(c.made, 480, 320);
        EXPECT_EQ(r.s.count(c.counted), c.expected);
    }
    // The ready-made explosion comes with every explosion but the blue one, above 20 fps.
    struct readymade_case {
        const char* made;
        double fps;
        bool expected;
    };
    for (auto [made, fps, expected] : {readymade_case{"o_fx_expbig", 21, true}, {"o_fx_expbig", 20, false},
                                       {"o_fx_exp1", 30, true}, {"o_fx_exp2", 30, true}, {"o_fx_expblu", 60, false}}) {
        fx_room r(fps, 1);
        const int before = r.readymade();
        r.s.create(made, 480, 320);
        EXPECT_EQ(r.readymade() > before, expected) << made << " at " << fps << " fps";
    }
    // Fragments: one per detail level, of which two in three stay.
    int kept = 0;
    for (int i = 0; i < 60; ++i) {
        fx_room r(60, 1, std::uint64_t(i + 1));
        r.s.create("o_expt_fxpack", 480, 320);
        kept += r.s.count("o_expfx");
    }
    EXPECT_GT(kept, 25);
    EXPECT_LT(kept, 55);
}

TEST(effects, debris_made_at_22_fps_dies_at_its_first_step_unseen) {
    fx_room r(22);
    auto* d = static_cast<game::debris*>(r.s.create("o_truemmer", 480, 320));
    ASSERT_EQ(r.s.count("o_truemmer"), 1);
    EXPECT_FALSE(d->stepped);
    r.s.run(1);
    EXPECT_EQ(r.s.count("o_truemmer"), 0);
    // At 30 fps it tumbles, is swept left and falls.
    r.set(30, 1);
    eng::instance* p = r.s.create("o_truemmer", 480, 320);
    const double h = p->hspeed;
    r.s.run(1);
    EXPECT_NEAR(p->hspeed, h - 0.8, 1e-9);  // gravity pulls downward only
    EXPECT_EQ(p->gravity, 0.3);
    EXPECT_EQ(p->gravity_direction, 270);
}

TEST(effects, spark_burst_counts_by_details_and_frame_rate) {
    struct burst_case {
        double fps, details;
        int sparks;
    };
    for (auto [fps, details, sparks] :
         {burst_case{60, 0, 0}, {60, 1, 3}, {60, 3, 9}, {26, 2, 6}, {25, 0, 3}, {25, 3, 3}}) {
        fx_room r(fps, details);
        const int before = r.sparks();
        r.s.create("o_screenfx", 480, 320);
        EXPECT_EQ(r.sparks() - before, sparks) << fps << " fps, details " << details;
    }
}

TEST(effects, impact_spark_points_at_the_craft_and_keeps_zero_width) {
    fx_room r;
    eng::instance* lone = r.s.create("o_bulletend", 480, 320);
    EXPECT_EQ(lone->image_angle, 180);
    stand_in_craft(r.s);
    r.s.create("o_player", 480, 100);
    eng::instance* spark = r.s.create("o_bulletend", 480, 320);
    EXPECT_NEAR(spark->image_angle, 90, 1e-9);
    spark->image_yscale = 0.12;
    spark->image_speed = 0.05;  // a long animation, so the width runs out first
    const double x0 = spark->image_xscale, a0 = spark->image_alpha;
    r.s.run(3);
    EXPECT_EQ(spark->image_yscale, 0);
    EXPECT_NEAR(spark->image_xscale, x0 + 0.18, 1e-9);
    EXPECT_NEAR(spark->image_alpha, a0 - 0.03, 1e-9);
    r.s.run(5);
    EXPECT_EQ(spark->image_yscale, 0);
    EXPECT_NEAR(spark->image_xscale, x0 + 0.18, 1e-9);
}

TEST(effects, overlapping_shakes_level_the_view_when_the_first_ends) {
    fx_room r;
    r.s.create("o_fx_screenshake", 0, 0);
    r.s.run(4);
    r.s.create("o_fx_screenshake", 0, 0);
    r.s.run(5);
    EXPECT_GE(r.s.rt().view(0).angle, 0);
    EXPECT_LE(r.s.rt().view(0).angle, 5);
    r.s.run(1);  // the first ends at its timer: level, before the second's step tilts it again
    EXPECT_EQ(r.s.count("o_fx_screenshake"), 1);
    r.s.run(3);
    r.s.run(1);
    EXPECT_EQ(r.s.count("o_fx_screenshake"), 0);
    EXPECT_EQ(r.s.rt().view(0).angle, 0);
}

TEST(effects, explosions_drift_left_and_make_their_add_ons_above_20_fps) {
    fx_room r(30, 1);
    eng::instance* e = r.s.create("o_fx_expbig", 480, 320);
    EXPECT_EQ(e->hspeed, -6);
    EXPECT_GE(e->vspeed, -2);
    EXPECT_LE(e->vspeed, 2);
    EXPECT_GE(e->image_xscale, 2.8);
    EXPECT_LE(e->image_xscale, 3.2);
    EXPECT_EQ(e->image_xscale, e->image_yscale);
    EXPECT_EQ(r.s.count("o_fx_exptru"), 4);
    EXPECT_EQ(r.s.count("obj_effects_shockring"), 1);
    EXPECT_EQ(r.s.count("o_explosionz"), 0);  // gone as soon as it has started the runtime's explosion
    r.s.run(1);
    EXPECT_EQ(e->x, 474);
    // The blue explosion plays its own sound and brings nothing along.
    fx_room b(30, 3);
    b.s.create("o_fx_expblu", 480, 320);
    EXPECT_TRUE(playing("s_exps"));
    EXPECT_EQ(b.s.count("o_fx_exptru"), 0);
    EXPECT_EQ(b.s.count("obj_effects_shockring"), 0);
}
