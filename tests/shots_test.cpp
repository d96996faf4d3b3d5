// The player's projectiles: pierce counts, expiry, the fan of the pairs and rocket homing.
#include <gtest/gtest.h>

#include "craft_fixture.h"
#include "stage/shots.h"

using namespace craft_test;

namespace {

sim& stage(sim& s) {
    enter(s, "room_stage11");
    add_fixtures(s);
    return s;
}

}  // namespace

TEST(shots, pierce_counts_and_expiry) {
    // A shot survives `col` frames of contact and ends on the next; alone it ends 20 px past
    // the view or after its 100-frame life.
    struct pierce_case {
        const char* shot;
        double rocketup;
        int contact_frames;  // frames of contact up to and including its last
    };
    const pierce_case cases[] = {
        {"o_shot", 0, 2},    {"o_shotd", 0, 2},    {"o_shots1s2", 0, 2}, {"o_shotsx1", 0, 3},
        {"o_shot2", 0, 3},   {"o_shot22b", 0, 3},  {"o_shot23bx", 0, 4}, {"o_rocket2", 0, 3},
        {"o_rocket2", 10, 5}, {"o_rocket2", 4, 3},  {"o_rocket2", 5, 4},
    };
    for (const pierce_case& c : cases) {
        sim s{{.room = "room_stage11"}};
        stage(s);
        s.g().rocketup = c.rocketup;
        s.g().drawdmg = 2;
        s.create("t_foe", 480, 320);
        eng::instance* shot = s.create(c.shot, 480, 320);
        // Held on the foe, so every frame is a frame of contact.
        eng::handle h = shot->self();
        int frames = 0, numbers = 0;
        while (frames < 20 && s.rt().get(h)) {
            shot = s.rt().get(h);
            shot->path_end();
            shot->x = 480, shot->y = 320, shot->hspeed = shot->vspeed = 0;
            std::uint64_t m = mark(s);
            s.run(1);
            ++frames;
            auto made_now = made_since(s, m);
            numbers += made(made_now, "o_draw_damage") + made(made_now, "o_draw_dmg2");
        }
        EXPECT_EQ(frames, c.contact_frames) << c.shot << " rocketup " << c.rocketup;
        EXPECT_EQ(numbers, c.contact_frames) << c.shot << ": a damage number on every frame of contact";
    }

    // Expiry without a foe.
    sim s{{.room = "room_stage11"}};
    stage(s);
    eng::instance* still = s.create("o_shot", 480, 320);
    eng::handle h = still->self();
    for (int f = 0; f < 99; ++f) {
        if (auto* i = s.rt().get(h)) i->hspeed = 0;
        s.run(1);
    }
    EXPECT_NE(s.rt().get(h), nullptr);
    s.run(1);
    EXPECT_EQ(s.rt().get(h), nullptr) << "a shot lives 100 frames";

    eng::instance* flying = s.create("o_shot", 900, 320);
    eng::handle fh = flying->self();
    s.run(1);  // 954: in the margin
    EXPECT_NE(s.rt().get(fh), nullptr);
    s.run(1);  // 1008: beyond it
    s.run(1);
    EXPECT_EQ(s.rt().get(fh), nullptr);
}

TEST(shots, damage_numbers_follow_the_option_but_the_marker_comes_always) {
    for (double drawdmg : {0.0, 2.0}) {
        sim s{{.room = "room_stage11"}};
        stage(s);
        s.g().drawdmg = drawdmg;
        s.create("t_foe", 480, 320);
        s.create("o_shot", 480, 320)->hspeed = 0;
        std::uint64_t m = mark(s);
        s.run(1);
        auto now = made_since(s, m);
        EXPECT_EQ(made(now, "o_draw_damage"), drawdmg > 0 ? 1 : 0);
        EXPECT_EQ(made(now, "o_fx_metal"), 1);
    }
}

TEST(shots, pairs_take_opposite_sides_and_fan_out) {
    sim s{{.room = "room_stage11"}};
    stage(s);
    auto& g = s.g();
    g.spread = 10;
    g.shiplr = 0;
    eng::instance* up = s.create("o_shots1s2", 480, 320);
    eng::instance* down = s.create("o_shots1s2", 480, 320);
    EXPECT_EQ(up->vspeed, -45);
    EXPECT_EQ(down->vspeed, 45);
    EXPECT_EQ(up->y, 320) << "no side offset";
    // Two pairs of o_shotd lie exactly on each other.
    eng::instance* a = s.create("o_shotd", 500, 320);
    eng::instance* b = s.create("o_shotd", 500, 320);
    eng::instance* c = s.create("o_shotd", 500, 320);
    eng::instance* d = s.create("o_shotd", 500, 320);
    EXPECT_EQ(a->y, 296);
    EXPECT_EQ(b->y, 344);
    EXPECT_EQ(c->y, a->y);
    EXPECT_EQ(d->y, b->y);
    EXPECT_EQ(a->hspeed, c->hspeed);
    // A backward shot flies left and points that way.
    eng::instance* back = s.create("o_shots12b", 500, 320);
    EXPECT_EQ(back->hspeed, -40);
    EXPECT_EQ(back->image_angle, 180);
    // The read-only side of the drone shot leaves the alternation as it was.
    double before = g.shiplr;
    s.create("o_droneshot1", 500, 320);
    EXPECT_EQ(g.shiplr, before);
}

TEST(shots, rockets_home_in_the_rail_mode_only) {
    struct homing_case {
        double maingun;
        const char* target;  // t_foe, t_boss or none
        double dx;           // target's place relative to the rocket
        bool homes;
    };
    const homing_case cases[] = {
        {0, "t_foe", 250, true},    // ahead and near: leaves the path
        {1, "t_foe", 250, false},   // plasma: never homes
        {2, "t_foe", 250, false},   // laser: never homes
        {0, "t_foe", -250, false},  // behind it
        {0, "t_foe", 500, false},   // too far (gap 400)
        {0, "t_boss", 250, true},   // no foe left: the boss ahead
        {0, "none", 0, false},
    };
    for (const homing_case& c : cases) {
        sim s{{.room = "room_stage11"}};
        stage(s);
        s.g().maingun = c.maingun;
        s.g().rocketspeed = 20;
        if (std::string(c.target) != "none") s.create(c.target, 400 + c.dx, 320);
        eng::instance* r = s.create("o_rocket2", 400, 320);
        ASSERT_NE(r->path_index, eng::no_resource);
        s.run(1);
        EXPECT_EQ(r->path_index == eng::no_resource, c.homes)
            << "mode " << c.maingun << " " << c.target << " at " << c.dx;
        if (c.homes) EXPECT_NEAR(r->speed(), 20 / 1.5, 1e-9);
    }
}
