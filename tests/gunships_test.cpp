// Gunships: their zones and the spawn-in before the first hit; what a shot, a ram and Brask
// mode do; salvos, their periods by difficulty and world, in and out of the zone; the drone
// commander's twenty; the damage stages' speeds and smoke; the laser gunship's glow and its
// beam's tie; the kill's counts, points and capsule; the left-edge rule; the alien burster's
// turn and frames; regeneration, height tracking and drift.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "enemies/gunships.h"
#include "enemies/light.h"
#include "enemies/projectiles.h"
#include "enemies_fixture.h"

using namespace enemies_test;
using game::gunship;

namespace {

gunship* ship(arena& a, const char* member, double x = 800, double y = 320) {
    return a.make<gunship>(member, x, y);
}

// Full size at once, as after its 25 frames of spawn-in.
gunship* grown(arena& a, const char* member, double x = 800, double y = 320) {
    gunship* e = ship(a, member, x, y);
    e->image_xscale = e->image_yscale = 1;
    return e;
}

// What one salvo makes, the gunship already in its zone.
std::map<std::string, int> salvo(arena& a, gunship* e) {
    auto m = craft_test::mark(a.s);
    e->set_alarm(gunship::attack_alarm, 1);
    a.s.run(1);
    return craft_test::made_since(a.s, m);
}

}  // namespace

TEST(gunships, zones_and_the_spawn_in_before_the_first_hit) {
    // L - 100 < x < R with T < y < B; the laser gunship's zone ends at R - 60, and the drone
    // commander's needs above 25 frames a second.
    struct zone_case {
        const char* member;
        double x, y, fps;
        bool inside;
    };
    for (auto [member, x, y, fps, inside] :
         {zone_case{"o_foe_miner_1b", 959, 320, 60, true}, {"o_foe_miner_1b", 961, 320, 60, false},
          {"o_foe_miner_1b", -99, 320, 60, true}, {"o_foe_miner_1b", -101, 320, 60, false},
          {"o_foe_miner_1b", 500, -1, 60, false}, {"o_foe_miner_1b", 500, 641, 60, false},
          {"o_foe_laser3b", 899, 320, 60, true}, {"o_foe_laser3b", 901, 320, 60, false},
          {"o_foe_dronecom", 500, 320, 26, true}, {"o_foe_dronecom", 500, 320, 25, false}}) {
        arena a;
        a.s.g().tavfps = fps;
        gunship* e = ship(a, member, x, y);
        a.s.run(1);
        EXPECT_EQ(e->inside, inside ? 1 : 0) << member << " at " << x << ", " << y << " fps " << fps;
        EXPECT_EQ(e->drin, e->inside) << member;
    }
    // Growing from 0.5 by 0.02 takes 25 frames in the zone; it is first hurt on the 26th, and
    // only then does its alpha rise from 0.8, by 0.05.
    for (const char* member : {"o_foe_miner_1b", "o_foe_max7", "o_foe_dronecom"}) {
        arena a;
        gunship* e = ship(a, member, 800, 320);
        EXPECT_DOUBLE_EQ(e->image_xscale, 0.5);
        EXPECT_DOUBLE_EQ(e->image_alpha, 0.8);
        eng::instance* shot = a.shot(800, 320, 400);
        int first = 0;
        for (int f = 1; f <= 40 && first == 0; ++f) {
            shot->x = e->x, shot->y = e->y;
            a.s.rt().touched(shot);
            a.s.run(1);
            if (e->hp < e->hpmax) first = f;
        }
        EXPECT_EQ(first, 26) << member;
        EXPECT_NEAR(e->image_yscale, 1, 1e-9) << member;
        EXPECT_NEAR(e->image_alpha, 0.85, 1e-9) << member;
        a.s.run(5);
        EXPECT_EQ(e->image_alpha, 1) << member;
    }
}

TEST(gunships, shot_ram_and_brask_outcomes) {
    // The arena: playerdmg 10, meleedmg 1.5, foedmg 4, collisiondmg 1. A ram marks the gunship
    // hurt and shows its hit frame, but makes no shake and no hit marker.
    struct outcome_case {
        const char* member;
        bool shot, ram;
        double brask;
        double foe_loss, craft_loss;
        bool marker;
        int frame;
    };
    const outcome_case cases[] = {
        {"o_foe_miner_1b", true, false, 0, 10, 0, true, 1},
        {"o_foe_miner_1b", false, true, 0, 15, 4, false, 1},
        {"o_foe_miner_1b", false, true, 100, 15, 0, false, 1},
        {"o_foe_miner_1b", true, true, 0, 10, 0, true, 1},  // the shot alone counts
        {"o_foe_miner_1b", false, false, 0, 0, 0, false, 0},
        {"o_foe_laser3b", true, false, 0, 10, 0, false, 1},  // no marker on its shots
        {"o_foe_laser3b", false, true, 0, 15, 4, false, 1},
        {"o_foe_alien_2b", true, false, 0, 10, 0, true, 4},
        {"o_foe_alien_2b", false, true, 0, 15, 4, false, 4},
        {"o_foe_bomber4", false, true, 0, 15, 4, false, 1},
        {"o_foe_dronecom", true, false, 0, 10, 0, true, 1},
    };
    for (const outcome_case& c : cases) {
        arena a;
        auto& g = a.s.g();
        if (c.ram) a.craft(800, 320);
        g.brask = c.brask;
        gunship* e = grown(a, c.member);
        if (c.shot) a.shot(800, 320);
        const double hp0 = g.playerhp;
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        const std::string what = std::string(c.member) + (c.shot ? " shot" : "") + (c.ram ? " ram" : "") +
                                 (c.brask > 0 ? " in Brask mode" : "");
        EXPECT_DOUBLE_EQ(e->hpmax - e->hp, c.foe_loss) << what;
        EXPECT_NEAR(hp0 - g.playerhp, c.craft_loss, 1e-9) << what;
        EXPECT_EQ(craft_test::made(made, "o_fx_screenshake"), 0) << what;
        EXPECT_EQ(craft_test::made(made, "o_fx_metal") > 0, c.marker) << what;
        EXPECT_EQ(e->image_index, c.frame) << what;
        EXPECT_EQ(e->damaged, c.shot || c.ram ? 1 : 0) << what;
    }
}

TEST(gunships, salvos) {
    struct salvo_case {
        const char* member;
        double world;
        double craft_x;  // 0: no craft
        std::map<std::string, int> made;
    };
    const salvo_case cases[] = {
        {"o_foe_miner_1b", 2, 0, {{"o_fb_mine", 1}}},
        {"o_foe_miner_1b", 3, 0, {{"o_fb_mine", 2}, {"o_foeshot_red1", 1}}},
        {"o_foe_miner_1b", 4, 0, {{"o_fb_mine", 3}, {"o_foeshot_red1", 1}}},
        {"o_foe_alien_2b", 1, 0, {{"o_foeshot_redmini", 21}}},
        {"o_foe_spiderface_3b", 2, 0, {{"o_foespider", 2}}},
        {"o_foe_spiderface_3b", 3, 0, {{"o_foespider", 4}}},
        {"o_foe_max7", 1, 0, {{"o_foeshot_gerade", 6}, {"o_foerocket", 2}, {"o_foeshot_red1", 2}}},
        {"o_foe_laser3b", 1, 200, {{"o_foelaserbig", 1}}},
        {"o_foe_wface_4b", 1, 0, {{"o_foeshot_redfront", 5}}},
        {"o_foe_bomber4", 1, 0, {{"o_foemine", 2}}},
        {"o_foe_dronecom", 1, 0, {{"o_rotadrone", 1}}},
    };
    const char* kinds[] = {"o_fb_mine", "o_foeshot_red1", "o_foeshot_redmini", "o_foespider", "o_foeshot_gerade",
                           "o_foerocket", "o_foelaserbig", "o_foeshot_redfront", "o_foemine", "o_rotadrone"};
    for (const salvo_case& c : cases) {
        arena a;
        a.s.g().stagesystem.at(0, 0) = c.world;
        if (c.craft_x != 0) a.craft(c.craft_x, 320);
        gunship* e = ship(a, c.member);
        a.s.run(1);
        auto made = salvo(a, e);
        for (const char* k : kinds) {
            auto it = c.made.find(k);
            EXPECT_EQ(craft_test::made(made, k), it == c.made.end() ? 0 : it->second)
                << c.member << " world " << c.world << ": " << k;
        }
    }
    // The laser gunship fires only at a craft less than 1000 px from its box: from the view's
    // top left corner, the craft in the bottom right one lies beyond.
    for (auto [craft_x, beams] : {std::pair{910.0, 0}, {700.0, 1}}) {
        arena a;
        a.craft(craft_x, 600);
        gunship* e = grown(a, "o_foe_laser3b", -95, 5);
        a.s.run(1);
        auto made = salvo(a, e);
        EXPECT_EQ(craft_test::made(made, "o_foelaserbig"), beams) << "craft at " << craft_x;
        EXPECT_EQ(e->alarm_get(gunship::attack_alarm), 190) << "re-armed as ever";
    }
    // The miner of the later worlds lays its mines above and below its line.
    arena a;
    a.s.g().stagesystem.at(0, 0) = 5;
    gunship* e = ship(a, "o_foe_miner_1b");
    a.s.run(1);
    const double y = e->y;
    salvo(a, e);
    std::multiset<double> heights;
    for (eng::instance* m : a.s.rt().all(a.s.rt().objects().find("o_fb_mine"))) heights.insert(m->y - y);
    EXPECT_EQ(heights, (std::multiset<double>{-20, 10, 40}));
}

TEST(gunships, periods_by_difficulty_world_and_zone) {
    // The timer is first due 60 frames after creation; after a firing moment it holds the
    // member's period (a stopped timer reads -1).
    struct period_case {
        const char* member;
        double d, world;
        bool inside, with_craft;
        int period;
    };
    const period_case cases[] = {
        {"o_foe_miner_1b", 0, 1, true, false, 80},      {"o_foe_miner_1b", 5, 1, false, false, 60},
        {"o_foe_alien_2b", 1, 1, true, false, 72},      {"o_foe_alien_2b", 5, 7, true, false, 32},
        {"o_foe_alien_2b", 1, 1, false, false, 60},     {"o_foe_spiderface_3b", 5, 1, false, false, 35},
        {"o_foe_max7", 2, 1, true, false, 40},          {"o_foe_max7", 2, 1, false, false, 100},
        {"o_foe_laser3b", 3, 1, true, true, 170},       {"o_foe_laser3b", 3, 1, false, true, 170},
        {"o_foe_laser3b", 3, 1, true, false, -1},       {"o_foe_wface_4b", 1, 1, true, false, 55},
        {"o_foe_bomber4", 4, 1, true, false, 60},       {"o_foe_dronecom", 1, 1, true, false, 7},
        {"o_foe_dronecom", 1, 1, false, false, 20},
    };
    for (const period_case& c : cases) {
        arena a;
        auto& g = a.s.g();
        g.difficulty = c.d;
        g.stagesystem.at(0, 0) = c.world;
        if (c.with_craft) a.craft(200, 320);
        gunship* e = ship(a, c.member, c.inside ? 800 : 1500);
        EXPECT_EQ(e->alarm_get(gunship::attack_alarm), 60) << c.member;
        a.s.run(1);
        e->set_alarm(gunship::attack_alarm, 1);
        a.s.run(1);
        EXPECT_EQ(e->alarm_get(gunship::attack_alarm), c.period)
            << c.member << " d " << c.d << " world " << c.world << (c.inside ? " inside" : " outside");
    }
}

TEST(gunships, the_drone_commander_releases_twenty_in_its_life) {
    arena a;
    auto* e = a.make<game::o_foe_dronecom>("o_foe_dronecom", 800, 320);
    a.s.run(60 + 9 * 7);  // ten released, every 7 frames from the first firing moment
    EXPECT_EQ(e->drones, 10);
    EXPECT_EQ(a.count("o_rotadrone"), 10);
    for (eng::instance* i : a.s.rt().all(a.s.rt().objects().find("o_rotadrone")))
        EXPECT_EQ(static_cast<game::o_rotadrone*>(i)->commander, e->self()) << "each rides its own commander";
    // Out of its zone for a while it releases nothing, and counts on when it is back.
    e->x = 1500;
    a.s.rt().touched(e);
    a.s.run(45);
    EXPECT_EQ(e->drones, 10);
    e->x = 800;
    a.s.rt().touched(e);
    a.s.run(200);
    EXPECT_EQ(e->drones, 20);
    EXPECT_EQ(e->alarm_get(gunship::attack_alarm), -1) << "its timer stops for good";
    e->x = 1500;
    a.s.rt().touched(e);
    a.s.run(30);
    e->x = 800;
    a.s.rt().touched(e);
    a.s.run(100);
    EXPECT_EQ(e->drones, 20);
    // While the game runs slowly it counts as outside: no drone, no hurt.
    arena slow;
    slow.s.g().tavfps = 20;
    auto* s = slow.make<game::o_foe_dronecom>("o_foe_dronecom", 800, 320);
    slow.shot(800, 320);
    slow.s.run(120);
    EXPECT_EQ(s->drones, 0);
    EXPECT_EQ(s->hp, s->hpmax);
}

TEST(gunships, damage_stages_slow_then_hasten_the_miner_and_bomber) {
    // Shares of hpmax as num / den; the bounds lie at a third, a quarter and a fifth.
    struct share {
        double num, den;
    };
    struct stage_case {
        share before, now;     // a frame at the first, then at the second
        double hspeed, smoke;  // at details 2
    };
    const stage_case cases[] = {
        {{1, 1}, {1, 2}, -2, 4},     // above a third: the entry speed and 4 stay
        {{1, 1}, {1, 3}, -2, 4},     // exactly on a bound: nothing is set
        {{1, 1}, {3, 10}, -1, 8},    // a third to a quarter
        {{1, 1}, {9, 40}, -2, 12},   // a quarter to a fifth
        {{1, 1}, {1, 10}, -3, 16},   // below a fifth
        {{3, 10}, {1, 4}, -1, 8},    // exactly a quarter keeps the stage before
        {{9, 40}, {1, 5}, -2, 12},
    };
    for (const stage_case& c : cases) {
        for (const char* member : {"o_foe_miner_1b", "o_foe_bomber4"}) {
            arena a;
            a.s.g().details = 2;
            auto* e = static_cast<game::staged_gunship*>(grown(a, member));
            e->hp = e->hpmax * c.before.num / c.before.den;
            a.s.run(1);
            e->hp = e->hpmax * c.now.num / c.now.den;
            a.s.run(1);
            const std::string what = std::string(member) + " at " + std::to_string(c.now.num) + "/" +
                                     std::to_string(c.now.den);
            EXPECT_DOUBLE_EQ(e->hspeed, c.hspeed) << what;
            EXPECT_DOUBLE_EQ(e->smoke, c.smoke) << what;
        }
    }
}

TEST(gunships, a_kill_counts_pays_and_drops_a_capsule) {
    struct kill_case {
        const char* member;
        double kills, kombo, points;  // at difficulty 1 in world 1
        std::map<std::string, int> effects;
    };
    const kill_case cases[] = {
        {"o_foe_miner_1b", 1, 1, 450, {{"o_fx_expbig", 1}, {"o_screenfx", 1}}},
        {"o_foe_alien_2b", 1, 1, 200, {{"o_fx_exp1", 1}, {"o_screenfx", 1}}},
        {"o_foe_spiderface_3b", 1, 1, 250, {{"o_fx_expbig", 1}, {"o_screenfx", 1}}},
        {"o_foe_max7", 5, 2, 2200, {{"o_fx_expbig", 2}, {"o_fx_exp1", 1}, {"o_screenfx", 1}}},
        {"o_foe_laser3b", 1, 1, 800, {{"o_fx_expbig", 1}, {"o_screenfx", 1}}},
        {"o_foe_wface_4b", 1, 1, 350, {{"o_fx_expbig", 1}, {"o_screenfx", 1}}},
        {"o_foe_bomber4", 1, 1, 200, {{"o_fx_expbig", 1}, {"o_screenfx", 1}}},
        {"o_foe_dronecom", 1, 1, 200, {{"o_fx_expbig", 1}, {"o_screenfx", 1}}},
    };
    for (const kill_case& c : cases) {
        arena a;
        auto& g = a.s.g();
        g.kills = g.kombo = g.kombosum = 0;
        gunship* e = grown(a, c.member);
        e->hp = 5;
        a.shot(800, 320, 10);
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        EXPECT_FALSE(a.alive(e)) << c.member;
        EXPECT_EQ(g.kills, c.kills) << c.member;
        EXPECT_EQ(g.kombo, c.kombo) << c.member;
        EXPECT_EQ(g.kombosum, c.points) << c.member;
        for (const char* k : {"o_fx_expbig", "o_fx_exp1", "o_screenfx"}) {
            auto it = c.effects.find(k);
            EXPECT_EQ(craft_test::made(made, k), it == c.effects.end() ? 0 : it->second) << c.member << ": " << k;
        }
        EXPECT_GE(craft_test::made(made, "o_dollar"), 1) << c.member << ": the capsule's coin at least";
    }
}

TEST(gunships, the_left_edge_rule_removes_five_unpaid_while_the_craft_flies) {
    struct edge_case {
        const char* member;
        double x;
        bool craft, removed;
    };
    for (auto [member, x, with_craft, removed] :
         {edge_case{"o_foe_alien_2b", -101, true, true}, {"o_foe_spiderface_3b", -101, true, true},
          {"o_foe_max7", -101, true, true}, {"o_foe_laser3b", -101, true, true},
          {"o_foe_wface_4b", -101, true, true}, {"o_foe_miner_1b", -101, true, false},
          {"o_foe_bomber4", -101, true, false}, {"o_foe_dronecom", -101, true, false},
          {"o_foe_alien_2b", -101, false, false}, {"o_foe_alien_2b", 1200, true, false}}) {
        arena a;
        auto& g = a.s.g();
        if (with_craft) a.craft(480, 320);
        g.kills = 0, g.kombosum = 0;
        gunship* e = ship(a, member, x);
        a.s.run(1);
        EXPECT_EQ(a.alive(e), !removed) << member << " at " << x << (with_craft ? "" : " without a craft");
        EXPECT_EQ(g.kills, 0);
        EXPECT_EQ(g.kombosum, 0);
        EXPECT_EQ(a.count("o_dollar"), 0);
    }
    // The remover takes all eight, unpaid.
    for (const char* member : {"o_foe_miner_1b", "o_foe_dronecom", "o_foe_max7"}) {
        arena a;
        a.make("o_foe_remover", 800, 320);
        gunship* e = ship(a, member);
        a.s.run(1);
        EXPECT_FALSE(a.alive(e)) << member;
        EXPECT_EQ(a.count("o_dollar"), 0) << member;
    }
}

TEST(gunships, the_laser_gunship_glows_before_each_firing_moment) {
    arena a;
    eng::instance* c = a.craft(200, 320);
    auto* e = a.make<game::o_foe_laser3b>("o_foe_laser3b", 800, 320);
    EXPECT_TRUE(e->glowing()) << "from its creation to its first firing moment";
    a.s.run(60);
    EXPECT_EQ(a.count("o_foelaserbig"), 1);
    EXPECT_FALSE(e->glowing()) << "190 frames to the next";
    a.s.run(90);
    EXPECT_FALSE(e->glowing());
    a.s.run(1);
    EXPECT_TRUE(e->glowing()) << "99 frames before the next";
    a.s.run(99);
    EXPECT_EQ(a.count("o_foelaserbig"), 1);
    // Without a craft at a firing moment the timer stops: no beam again, the glow stays on.
    c->destroy();
    a.s.run(190);
    EXPECT_EQ(e->alarm_get(gunship::attack_alarm), -1);
    EXPECT_TRUE(e->glowing());
    a.s.run(300);
    EXPECT_TRUE(e->glowing());
    EXPECT_EQ(a.count("o_foelaserbig"), 0);
}

TEST(gunships, the_big_beam_lives_by_the_gunship_that_fired_it) {
    // The beam stays while its maker lies within 100 px of it; once the maker is gone, while
    // any laser gunship does.
    struct tie_case {
        const char* name;
        double other_x;      // another laser gunship, 0: none
        double maker_moves;  // the maker's new x, 0: destroyed
        bool lives;
    };
    for (auto [name, other_x, maker_x, lives] :
         {tie_case{"maker gone, none near", 0, 0, false}, {"maker gone, another near", 830, 0, true},
          {"maker gone, another far", 1200, 0, false}, {"maker drifted off, another near", 830, 1100, false},
          {"maker near", 0, 850, true}}) {
        arena a;
        a.craft(200, 320);
        auto* maker = grown(a, "o_foe_laser3b", 800, 320);
        gunship* other = other_x != 0 ? grown(a, "o_foe_laser3b", other_x, 320) : nullptr;
        if (other) other->set_alarm(gunship::attack_alarm, 1000);
        a.s.run(1);  // in the zone
        maker->set_alarm(gunship::attack_alarm, 1);
        a.s.run(1);
        auto* beam = a.s.first<game::o_foelaserbig>();
        ASSERT_NE(beam, nullptr) << name;
        EXPECT_EQ(beam->maker, maker->self()) << name;
        if (maker_x == 0) maker->destroy();
        else maker->x = maker_x, a.s.rt().touched(maker);
        a.s.run(1);
        EXPECT_EQ(a.alive(beam), lives) << name;
    }
}

TEST(gunships, the_alien_burster_turn_and_frames) {
    // Turned upright when a mini-boss was there at its creation, and for good.
    for (bool with_boss : {false, true}) {
        arena a;
        a.firer("o_foe_craftboss_5");
        eng::instance* boss = with_boss ? a.make("o_foe_craftboss_5", 300, 300) : nullptr;
        gunship* e = ship(a, "o_foe_alien_2b", 1500);
        EXPECT_EQ(e->image_angle, with_boss ? 90 : 0);
        if (boss) boss->destroy();
        a.s.run(3);
        EXPECT_EQ(e->image_angle, with_boss ? 90 : 0);
        // Frames 0, 1, 2, 3 in turn, outside the zone as inside it.
        EXPECT_EQ(e->image_index, 3);
        a.s.run(1);
        EXPECT_EQ(e->image_index, 0);
    }
}

TEST(gunships, regeneration_tracking_and_drift) {
    // The spider nest heals 1 a frame, the face ship 0.5, while below full health.
    for (auto [member, per_frame] : {std::pair{"o_foe_spiderface_3b", 1.0}, {"o_foe_wface_4b", 0.5}}) {
        arena a;
        gunship* e = grown(a, member);
        e->hp = e->hpmax - 3;
        a.s.run(2);
        EXPECT_DOUBLE_EQ(e->hpmax - e->hp, 3 - 2 * per_frame) << member;
        a.s.run(10);
        EXPECT_GE(e->hp, e->hpmax) << member;
        EXPECT_LT(e->hp, e->hpmax + per_frame) << member;
    }
    // Height: 0.15 a frame toward the craft, still within 10 px of its height.
    for (auto [craft_y, vspeed] : {std::pair{500.0, 0.15}, {325.0, 0.0}, {100.0, -0.15}}) {
        arena a;
        a.craft(200, craft_y);
        gunship* e = grown(a, "o_foe_bomber4");
        a.s.run(1);
        EXPECT_DOUBLE_EQ(e->vspeed, vspeed) << "craft at " << craft_y;
    }
    // Horizontal speed in the zone, during the spawn-in and after it.
    struct drift_case {
        const char* member;
        double brask;
        double growing, after;
    };
    for (auto [member, brask, growing, after] :
         {drift_case{"o_foe_miner_1b", 0, -2, -2}, {"o_foe_alien_2b", 0, -2, -2},
          {"o_foe_spiderface_3b", 0, -0.5, -0.5}, {"o_foe_max7", 0, -0.5, -0.5},
          {"o_foe_laser3b", 75, -2, -1.5}, {"o_foe_dronecom", 0, -2, -0.5}}) {
        arena a;
        a.s.g().brask = brask;
        gunship* e = ship(a, member, 800, 320);
        a.s.run(1);
        EXPECT_DOUBLE_EQ(e->hspeed, growing) << member << " growing";
        a.s.run(30);
        EXPECT_DOUBLE_EQ(e->hspeed, after) << member << " grown";
    }
}
