// The mini-boss and the rising craft: the mini-boss's spawn-in, sweep and stance cycle, when its
// salvos come and what each stance fires, a shot and a ram together, its kill and dying spin and
// its left-edge rule; the rising craft's look by world, its wave about the craft's height, its
// hits, its kill, its shots and its way out.
#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/miniboss.h"
#include "enemies_fixture.h"

using namespace enemies_test;
using game::o_foe_craftboss_5;
using game::o_foe_upsat_2m;

namespace {

struct rolls {
    explicit rolls(std::initializer_list<double> shares) { game::script_foe_rolls(shares); }
    ~rolls() { game::script_foe_rolls({}); }
};

o_foe_craftboss_5* miniboss(arena& a, double x = 700, double y = 320) {
    return a.make<o_foe_craftboss_5>("o_foe_craftboss_5", x, y);
}

// Runs until the mini-boss has grown in (10 frames in its zone), its salvo timer held off.
o_foe_craftboss_5* grown_miniboss(arena& a, double x = 700, double y = 320) {
    o_foe_craftboss_5* m = miniboss(a, x, y);
    m->set_alarm(o_foe_craftboss_5::attack_alarm, 0);
    a.s.run(10);
    return m;
}

}  // namespace

TEST(miniboss, comes_in_at_the_scroll_speed_grows_in_and_sweeps) {
    arena a;
    o_foe_craftboss_5* m = miniboss(a, 1000);
    m->set_alarm(o_foe_craftboss_5::attack_alarm, 0);
    a.s.run(21);  // x < R first on its 22nd step
    EXPECT_EQ(m->inside, 0);
    EXPECT_DOUBLE_EQ(m->image_index, 1);
    EXPECT_DOUBLE_EQ(m->image_alpha, 0.8);
    EXPECT_NEAR(m->x, 958, 1e-9);
    a.s.run(1);
    EXPECT_EQ(m->inside, 1);
    EXPECT_NEAR(m->image_alpha, 0.85, 1e-9);
    a.s.run(9);
    EXPECT_NEAR(m->image_yscale, 0.6, 1e-9);
    EXPECT_DOUBLE_EQ(m->bossrotcd, 300);  // the stance count waits for the growth
    a.s.run(1);
    EXPECT_DOUBLE_EQ(m->bossrotcd, 299);
    // To and fro between L + 150 and R - 100, one frame past each turning point.
    double lo = m->x, hi = 0;
    for (int f = 0; f < 2400; ++f) {
        a.s.run(1);
        lo = std::min(lo, m->x);
        if (m->moveleft == 0 || hi > 0) hi = std::max(hi, m->x);
    }
    EXPECT_NEAR(lo, 149, 1e-6);
    EXPECT_NEAR(hi, 861, 1e-6);
    EXPECT_TRUE(a.alive(m));
}

TEST(miniboss, turns_about_every_391_frames) {
    arena a;
    o_foe_craftboss_5* m = grown_miniboss(a);  // stance frames start with the 11th
    a.s.run(300);
    EXPECT_DOUBLE_EQ(m->bossrotcd, 0);
    EXPECT_DOUBLE_EQ(m->image_angle, 0);
    a.s.run(90);
    EXPECT_NEAR(m->image_angle, 180, 1e-9);
    EXPECT_EQ(m->bossrot, 0);
    a.s.run(1);  // the frame that finds the turn done
    EXPECT_EQ(m->bossrot, 1);
    EXPECT_DOUBLE_EQ(m->bossrotcd, 300);
    a.s.run(391);
    EXPECT_EQ(m->bossrot, 0);
    EXPECT_NEAR(m->image_angle, 0, 1e-9);
    EXPECT_DOUBLE_EQ(m->bossrotcd, 300);
}

TEST(miniboss, salvos_by_stance_and_when_none_come) {
    struct salvo_case {
        const char* name;
        int grow;       // frames run before the timer is set
        int turn;       // stance 1: frames run after the growth to reach it
        bool fires;
        int mines, drones, bullets, coins;
    };
    // The timer is set to run out on the frame after those run. Growth takes frames 1 to 10 and
    // the first stance count frame is the 11th; the first turn ends on the 401st frame.
    for (const salvo_case& c : {salvo_case{"during the spawn-in", 4, 0, false, 0, 0, 0, 0},
                                {"stance 0", 11, 0, true, 2, 1, 0, 0},
                                {"right after a turn, the count at 300", 10, 391, false, 0, 0, 0, 0},
                                {"stance 1", 10, 392, true, 0, 1, 6, 1},
                                {"stance 1, turning back", 10, 391 + 300 + 10, true, 0, 1, 6, 1}}) {
        arena a;
        a.craft(100, 600);  // far below its sweep; a coin without a craft would leave at once
        o_foe_craftboss_5* m = miniboss(a);
        m->set_alarm(o_foe_craftboss_5::attack_alarm, 0);
        a.s.run(c.grow + c.turn);
        m->set_alarm(o_foe_craftboss_5::attack_alarm, 1);
        auto mark = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, mark);
        EXPECT_EQ(craft_test::made(made, "o_fb_mine"), c.mines) << c.name;
        EXPECT_EQ(craft_test::made(made, "o_foemine"), c.drones) << c.name;
        EXPECT_EQ(craft_test::made(made, "o_foeshot_red1"), c.bullets) << c.name;
        EXPECT_GE(craft_test::made(made, "o_dollar"), c.coins) << c.name;
        // Re-armed whatever it found: dif_foeshotcd + 10 - 2d.
        EXPECT_EQ(m->alarm_get(o_foe_craftboss_5::attack_alarm), 79 + 10 - 2) << c.name;
    }
}

TEST(miniboss, first_salvo_after_60_frames_then_every_period) {
    arena a;
    miniboss(a);
    std::vector<int> salvos;
    for (int f = 1; f <= 240; ++f) {
        auto mark = craft_test::mark(a.s);
        a.s.run(1);
        if (craft_test::made(craft_test::made_since(a.s, mark), "o_foemine") > 0) salvos.push_back(f);
    }
    EXPECT_EQ(salvos, (std::vector<int>{60, 147, 234}));
}

TEST(miniboss, a_shot_and_a_ram_cost_it_once_and_hurt_the_craft) {
    struct hit_case {
        const char* name;
        bool shot, craft;
        double brask;
        double foe_loss, craft_loss;
    };
    for (const hit_case& c : {hit_case{"a shot", true, false, 0, 10, 0},
                              {"a ram", false, true, 0, 10, 4},
                              {"a shot and a ram together", true, true, 0, 10, 4},
                              {"a ram in Brask mode", false, true, 100, 10, 0},
                              {"nothing", false, false, 0, 0, 0}}) {
        arena a;
        auto& g = a.s.g();
        o_foe_craftboss_5* m = grown_miniboss(a);
        if (c.craft) a.s.rt().touched(a.craft(m->x, m->y));  // it steps before the craft
        if (c.shot) a.shot(m->x, m->y);
        g.brask = c.brask;  // the craft's stage start resets it
        const double hp0 = g.playerhp;
        auto mark = craft_test::mark(a.s);
        a.s.run(1);
        EXPECT_NEAR(m->hpmax - m->hp, c.foe_loss, 1e-9) << c.name;
        EXPECT_NEAR(hp0 - g.playerhp, c.craft_loss, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(m->image_index, c.foe_loss > 0 ? 1 : 0) << c.name;
        auto made = craft_test::made_since(a.s, mark);
        EXPECT_EQ(craft_test::made(made, "o_fx_screenshake"), 0) << c.name;
        EXPECT_EQ(craft_test::made(made, "o_fx_metal"), 0) << c.name;
    }
}

TEST(miniboss, the_kill_pays_at_once_and_the_spin_ends_it) {
    arena a;
    // Rolls: its own roll, randomx (share 0.75 of -10..10: 5), randomy (0.5 of 5..10: 7.5, so 8),
    // then three a spin frame, all at the top of 0.01..0.04; a mine drone laid during the spin
    // draws one of its own.
    rolls r{0.5, 0.75, 0.5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
            1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    auto& g = a.s.g();
    g.kills = g.kombo = g.kombosum = 0;
    g.chance = 100;
    o_foe_craftboss_5* m = grown_miniboss(a);
    EXPECT_DOUBLE_EQ(m->randomx, 5);
    EXPECT_DOUBLE_EQ(m->randomy, 8);
    m->hp = 5;
    eng::instance* shot = a.shot(m->x, m->y);
    auto mark = craft_test::mark(a.s);
    a.s.run(1);
    auto made = craft_test::made_since(a.s, mark);
    EXPECT_EQ(m->iamdown, 1);
    EXPECT_TRUE(a.alive(m));
    EXPECT_EQ(g.kills, 1);
    EXPECT_EQ(g.kombo, 1);
    EXPECT_EQ(g.kombosum, 900 + 100);
    EXPECT_EQ(craft_test::made(made, "o_coiny"), 2);
    for (eng::instance* i : a.s.rt().instances()) {
        if (i->object_name() == "o_coiny") {
            EXPECT_NEAR(i->x, m->x - 40 - m->hspeed, 1e-9);
        }
    }
    EXPECT_EQ(craft_test::made(made, "o_fx_expbig"), 1);
    // The spin: not hit any more, and a salvo that falls due is still fired.
    const double hp_dead = m->hp;
    m->set_alarm(o_foe_craftboss_5::attack_alarm, 3);
    mark = craft_test::mark(a.s);
    a.s.run(3);
    EXPECT_DOUBLE_EQ(m->hp, hp_dead);
    EXPECT_EQ(craft_test::made(craft_test::made_since(a.s, mark), "o_foemine"), 1);
    EXPECT_NEAR(m->image_angle, 3 * 5, 1e-9);
    EXPECT_NEAR(m->image_xscale, 0.6 - 3 * 0.04, 1e-9);
    EXPECT_NEAR(m->vspeed, 3 * 4, 1e-9);
    shot->destroy();
    // 0.6 lasts 15 spin frames; the 16th finds nothing left and ends it with a small blast.
    a.s.run(12);
    EXPECT_TRUE(a.alive(m));
    mark = craft_test::mark(a.s);
    a.s.run(1);
    EXPECT_FALSE(a.alive(m));
    EXPECT_EQ(craft_test::made(craft_test::made_since(a.s, mark), "o_fx_exp1"), 1);
    EXPECT_EQ(g.kills, 1);
}

TEST(miniboss, left_edge_rule) {
    // Outside its zone (here below the view) left of L + 100 it vanishes unpaid, but only while
    // the craft exists; elsewhere it steers back toward the craft's height.
    struct edge_case {
        double x;
        bool with_craft, removed;
    };
    for (auto [x, with_craft, removed] : {edge_case{50, true, true}, {50, false, false}, {300, true, false}}) {
        arena a;
        a.s.g().kills = 0;
        if (with_craft) a.craft(480, 320);
        o_foe_craftboss_5* m = miniboss(a, x, 700);
        a.s.run(1);
        EXPECT_EQ(!a.alive(m), removed) << "x " << x << (with_craft ? " with" : " without") << " the craft";
        if (!removed && with_craft) {
            EXPECT_DOUBLE_EQ(m->vspeed, -0.2);
        }
        EXPECT_EQ(a.s.g().kills, 0);
    }
    // It has no remover rule.
    arena a;
    o_foe_craftboss_5* m = miniboss(a, 1500);
    a.make("o_foe_remover", 1500, 320);
    a.s.run(1);
    EXPECT_TRUE(a.alive(m));
}

// ---- rising craft -----------------------------------------------------------------------------

TEST(rising_craft, look_and_hit_points_by_world) {
    struct world_case {
        double w, hp;
        const char* sprite;
    };
    for (auto [w, hp, sprite] : {world_case{1, 180 + 10 + 10, "sp_foecraftup"}, {3, 180 + 10 + 30, "sp_foecraftup"},
                                 {4, 300 + 20 + 80, "sp_foeplatform"}, {7, 300 + 20 + 140, "sp_foeplatform"}}) {
        arena a;
        a.s.g().stagesystem.at(0, 0) = w;
        auto* r = a.make<o_foe_upsat_2m>("o_foe_upsat_2m", 1200, 320);
        EXPECT_DOUBLE_EQ(r->hpmax, hp) << "world " << w;
        EXPECT_EQ(r->sprite_index, eng::assets().sprite(sprite)) << "world " << w;
        EXPECT_DOUBLE_EQ(r->image_xscale, 0.7);
        EXPECT_EQ(r->alarm_get(o_foe_upsat_2m::attack_alarm), 79);
    }
}

TEST(rising_craft, climbs_below_the_craft_and_sinks_above_it) {
    struct wave_case {
        double y;
        double hspeed, vspeed;
    };
    for (auto [y, hs, vs] : {wave_case{500, -0.02, -0.015}, {100, -2, 0.025}}) {
        arena a;
        a.craft(100, 320);
        auto* r = a.make<o_foe_upsat_2m>("o_foe_upsat_2m", 900, y);
        a.s.run(1);
        EXPECT_EQ(r->drin, 1);
        EXPECT_NEAR(r->hspeed, hs, 1e-9) << "y " << y;
        EXPECT_NEAR(r->vspeed, vs, 1e-9) << "y " << y;
        EXPECT_NEAR(r->image_angle, 3, 1e-9) << "y " << y;  // moving straight left when it was set
        EXPECT_NEAR(r->image_xscale, 0.75, 1e-9);
    }
    // Below the craft the climb speeds up every frame, and the leftward drift with it.
    arena a;
    a.craft(100, 320);
    auto* r = a.make<o_foe_upsat_2m>("o_foe_upsat_2m", 900, 600);
    a.s.run(10);
    EXPECT_NEAR(r->vspeed, -0.15, 1e-9);
    EXPECT_NEAR(r->hspeed, -0.2, 1e-9);
}

TEST(rising_craft, a_shot_and_a_ram_cost_it_both) {
    struct hit_case {
        const char* name;
        bool shot, craft;
        double brask;
        double foe_loss, craft_loss;
        int shakes;
    };
    for (const hit_case& c : {hit_case{"a shot", true, false, 0, 10, 0, 0},
                              {"a ram", false, true, 0, 15, 4, 1},
                              {"a shot and a ram together", true, true, 0, 25, 4, 1},
                              {"a ram in Brask mode", false, true, 100, 15, 0, 0}}) {
        arena a;
        auto& g = a.s.g();
        if (c.craft) a.craft(600, 320);
        g.brask = c.brask;  // the craft's stage start resets it
        auto* r = a.make<o_foe_upsat_2m>("o_foe_upsat_2m", 600, 320);
        if (c.shot) a.shot(600, 320);
        const double hp0 = g.playerhp;
        auto mark = craft_test::mark(a.s);
        a.s.run(1);
        EXPECT_NEAR(r->hpmax - r->hp, c.foe_loss, 1e-9) << c.name;
        EXPECT_NEAR(hp0 - g.playerhp, c.craft_loss, 1e-9) << c.name;
        EXPECT_EQ(craft_test::made(craft_test::made_since(a.s, mark), "o_fx_screenshake"), c.shakes) << c.name;
        EXPECT_EQ(r->damaged, c.shot ? 1 : 0) << c.name;
    }
}

TEST(rising_craft, the_kill_pays_a_capsule) {
    arena a;
    auto& g = a.s.g();
    g.kills = g.kombo = g.kombosum = 0;
    g.chance = 100;
    auto* r = a.make<o_foe_upsat_2m>("o_foe_upsat_2m", 600, 320);
    r->hp = 5;
    a.shot(600, 320);
    auto mark = craft_test::mark(a.s);
    a.s.run(1);
    auto made = craft_test::made_since(a.s, mark);
    EXPECT_FALSE(a.alive(r));
    EXPECT_EQ(g.kills, 1);
    EXPECT_EQ(g.kombo, 1);
    EXPECT_EQ(g.kombosum, 170 + 10);
    EXPECT_EQ(craft_test::made(made, "o_coiny"), 1);
    EXPECT_EQ(craft_test::made(made, "o_fx_expbig"), 1);
}

TEST(rising_craft, fires_only_in_its_zone_and_never_leaves_by_itself) {
    struct fire_case {
        double x;
        int bullets;
    };
    for (auto [x, bullets] : {fire_case{800, 1}, {1200, 0}}) {
        arena a;
        auto* r = a.make<o_foe_upsat_2m>("o_foe_upsat_2m", x, 320);
        r->set_alarm(o_foe_upsat_2m::attack_alarm, 2);
        a.s.run(1);
        auto mark = craft_test::mark(a.s);
        a.s.run(1);
        EXPECT_EQ(craft_test::made(craft_test::made_since(a.s, mark), "o_foeshot_red1"), bullets) << "x " << x;
        EXPECT_EQ(r->alarm_get(o_foe_upsat_2m::attack_alarm), 79) << "x " << x;
    }
    // Left behind at the scroll speed, shown struck by a shot there, until the room ends.
    arena a;
    auto* r = a.make<o_foe_upsat_2m>("o_foe_upsat_2m", -100, 320);
    eng::instance* shot = a.shot(-100, 320);
    a.s.run(1);
    EXPECT_DOUBLE_EQ(r->image_index, 2);
    EXPECT_DOUBLE_EQ(r->hp, r->hpmax);
    shot->destroy();
    a.s.run(300);
    EXPECT_TRUE(a.alive(r));
    EXPECT_DOUBLE_EQ(r->hspeed, -2);
    EXPECT_DOUBLE_EQ(r->image_index, 0);
}

TEST(rising_craft, the_light_dims_and_brightens_on_drawn_frames) {
    arena a;
    auto* r = a.make<o_foe_upsat_2m>("o_foe_upsat_2m", 600, 320);
    for (int k = 0; k < 25; ++k) r->draw();
    EXPECT_NEAR(r->lichtalpha, 0.5, 1e-9);
    EXPECT_EQ(r->lichtan, 0);
    r->draw();
    EXPECT_EQ(r->lichtan, 1);
    for (int k = 0; k < 25; ++k) r->draw();
    EXPECT_NEAR(r->lichtalpha, 1, 1e-9);
    r->draw();
    EXPECT_EQ(r->lichtan, 0);
    // Beyond its drawing band it neither draws nor pulses.
    r->x = 1200;
    r->draw();
    EXPECT_NEAR(r->lichtalpha, 1, 1e-9);
}
