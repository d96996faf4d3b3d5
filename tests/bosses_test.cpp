// The single-body bosses and what every boss shares: hit points by difficulty, the volley
// timers and what each volley makes, the one-outcome hit test, the hits that shots show on a
// boss, the contact rule's cut of the combo window, the death's pay, target and dying animation, boss 4's remains and room, the
// last boss's way to the credits, and the bosses held inside their zones.
#include <gtest/gtest.h>

#include <filesystem>

#include "bosses_fixture.h"
#include "core/save.h"
#include "enemies/bosses.h"
#include "engine/services.h"
#include "stage/pickups.h"
#include "stage/shots.h"

using namespace bosses_test;
using game::boss_base;

namespace {

boss_base* boss(arena& a, const char* name, double x = 700, double y = 320) { return a.make<boss_base>(name, x, y); }

// Coins dropped since the mark: a coin may bring another out of the same point by its roll,
// and each drop's chain ends in one coin that brought none.
int dropped_coins(arena& a, std::uint64_t mark) {
    int n = 0;
    for (eng::instance* i : a.s.rt().instances())
        if (auto* c = dynamic_cast<game::o_dollar*>(i); c && c->alive() && c->serial() > mark && c->roll <= 6) ++n;
    return n;
}

}  // namespace

TEST(bosses, hit_points_by_difficulty) {
    struct hp_case {
        const char* name;
        double base, per_d;
    };
    for (auto [name, base, per_d] : {hp_case{"o_boss1", 6850, 500}, {"o_boss3", 10000, 1000}, {"o_boss4", 10000, 1000},
                                     {"o_boss5", 20000, 1000}, {"o_boss7", 60000, 10000}, {"o_boss2head", 6000, 500},
                                     {"o_boss6_head", 9000, 300}}) {
        for (double d : {0, 3, 5}) {
            arena a;
            a.s.g().difficulty = d;
            boss_base* b = boss(a, name);
            EXPECT_EQ(b->hpmax, base + per_d * d) << name << " at difficulty " << d;
            EXPECT_EQ(b->hp, b->hpmax) << name;
            EXPECT_EQ(b->alarm_get(boss_base::attack_alarm), 60) << name;
        }
    }
}

TEST(bosses, volley_timers_come_again_by_difficulty) {
    // dif_foeshotcd 79; the period of each boss's attack timer after its first volley at 60.
    struct timer_case {
        const char* name;
        double d;
        double boss_x;       // boss 4 fires at a craft within 600 px
        int timer1, timer2;  // what the two timers hold after the first volley (-1: not armed)
    };
    for (auto c : {timer_case{"o_boss1", 0, 700, 89, 30}, {"o_boss1", 5, 700, 79, 30}, {"o_boss5", 2, 700, 85, -1},
                   {"o_boss7", 1, 700, 89, -1}, {"o_boss7", 5, 700, 81, -1}, {"o_boss3", 1, 700, -1, 79},
                   {"o_boss4", 1, 700, 30, -1}, {"o_boss4", 1, 1800, 60, -1}}) {
        arena a;
        a.s.g().difficulty = c.d;
        a.craft(200, 320);
        boss_base* b = boss(a, c.name, c.boss_x);
        full_size(b);
        a.s.run(60);
        EXPECT_EQ(b->alarm_get(1), c.timer1) << c.name << " at difficulty " << c.d;
        if (c.timer2 >= 0) EXPECT_EQ(b->alarm_get(2), c.timer2) << c.name;
        if (c.name == std::string("o_boss7")) EXPECT_GT(b->alarm_get(game::o_boss7::beam_alarm), 0);
    }
}

TEST(bosses, each_volley_makes_its_projectiles) {
    struct volley_case {
        const char* what;
        const char* name;
        double craft_x;
        std::map<std::string, int> made;
    };
    const std::string red1 = "o_foeshot_red1", rocket = "o_foerocket", mine = "o_fb_mine", drone = "o_foemine";
    for (const volley_case& c : {
             volley_case{"boss 1 facing forward", "o_boss1", 200, {{mine, 2}, {drone, 1}, {red1, 0}}},
             {"boss 5, the craft ahead", "o_boss5", 200, {{rocket, 2}, {red1, 6}, {mine, 0}}},
             {"boss 5, the craft behind", "o_boss5", 900, {{mine, 2}, {drone, 1}, {red1, 6}, {rocket, 0}}},
             {"boss 7, the craft ahead", "o_boss7", 200,
              {{"o_foe_craft_5", 1}, {rocket, 2}, {red1, 4}, {"o_foeshot_redfront", 10}, {drone, 0}}},
             {"boss 7, the craft behind", "o_boss7", 900,
              {{rocket, 10}, {drone, 2}, {red1, 4}, {"o_foeshot_redfront", 10}, {"o_foe_craft_5", 0}}},
             {"boss 3's first attack, with its ring", "o_boss3", 200, {{red1, 2}, {"o_foeshot_redmini", 10}}},
         }) {
        arena a;
        a.craft(c.craft_x, 500);
        boss_base* b = boss(a, c.name, 600, 320);
        full_size(b);
        a.s.run(59);
        const auto made = made_in(a, 1);
        for (const auto& [type, n] : c.made) EXPECT_EQ(of(made, type), n) << c.what << ": " << type;
    }
}

TEST(bosses, boss1_follows_up_and_turned_about_changes_its_volley) {
    arena a;
    a.craft(200, 500);
    auto* b = a.make<game::o_boss1>("o_boss1", 600, 320);
    full_size(b);
    a.s.run(60);
    // Thirty frames after every attack, three bullets.
    a.s.run(29);
    EXPECT_EQ(of(made_in(a, 1), "o_foeshot_red1"), 3);

    // Turned about, six bullets and a mine drone; in the 100 frames after a completed turn, none.
    b->bossrot = 1, b->image_angle = 180, b->bossrotcd = 150;
    b->set_alarm(1, 1);
    auto made = made_in(a, 1);
    EXPECT_EQ(of(made, "o_foeshot_red1"), 6);
    EXPECT_EQ(of(made, "o_foemine"), 1);
    b->bossrotcd = 250;
    b->set_alarm(1, 1);
    made = made_in(a, 1);
    EXPECT_EQ(of(made, "o_foeshot_red1") + of(made, "o_foemine") + of(made, "o_fb_mine"), 0);
}

TEST(bosses, boss3_warns_then_burns_every_third_attack_and_rings_once) {
    arena a;
    auto& g = a.s.g();
    g.dif_foeshotcd = 20;
    a.craft(200, 500);
    auto* b = a.make<game::o_boss3>("o_boss3", 600, 320);
    int warnings = 0, beams = 0, minis = 0;
    for (int f = 0; f < 60 + 6 * 20; ++f) {
        g.playerhp = g.playerhpmax;  // the craft it aims at stays in the fight
        const auto made = made_in(a, 1);
        warnings += of(made, "o_fx_warning");
        beams += of(made, "o_boss3laser");
        minis += of(made, "o_foeshot_redmini");
        b->hp = b->hpmax;  // it stays in the fight
    }
    // Timer 1 at 60, 100, 140: the warning on the second, the beam on the third.
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(beams, 1);
    // The ring once, and ten mini bullets on each of the three timer-2 volleys.
    EXPECT_EQ(minis, 10 + 3 * 10);
}

TEST(bosses, one_outcome_a_frame) {
    // hp exactly 1 lives on; ten shots cost one playerdmg; bosses 1 and 7 take nothing while
    // growing, bosses 3, 4 and 5 take hits from their first frame in the zone.
    struct hit_case {
        const char* name;
        int shots;
        bool grown;
        double loss;
    };
    for (auto c : {hit_case{"o_boss3", 10, false, 10}, {"o_boss4", 1, false, 10}, {"o_boss5", 1, false, 10},
                   {"o_boss1", 1, false, 0}, {"o_boss7", 1, false, 0}, {"o_boss1", 3, true, 10},
                   {"o_boss7", 1, true, 10}}) {
        arena a;
        a.craft(100, 500);
        boss_base* b = boss(a, c.name, 600, 320);
        if (c.grown) full_size(b);
        for (int k = 0; k < c.shots; ++k) a.shot(600, 320);
        a.s.run(1);
        EXPECT_DOUBLE_EQ(b->hpmax - b->hp, c.loss) << c.name << (c.grown ? " grown" : " growing");
        EXPECT_EQ(b->damaged, c.loss > 0 ? 1 : 0) << c.name;
    }
    arena a;
    a.craft(100, 500);
    boss_base* b = boss(a, "o_boss5", 600, 320);
    b->hp = 11;
    eng::instance* shot = a.shot(600, 320);
    a.s.run(1);
    EXPECT_EQ(b->hp, 1);
    shot->destroy();
    a.s.run(1);
    EXPECT_EQ(a.s.g().bossdown, 0) << "hp 1 is still alive";
}

TEST(bosses, every_shot_and_rocket_that_hurts_a_boss_shows_its_hit) {
    // Each projectile on a hurt boss makes its hit marker and, with numbers shown, its own
    // damage number; the boss still takes one playerdmg and leaves the pierce counts alone. A
    // boss not yet taking hits shows none.
    struct hit_case {
        const char* boss;
        bool grown;
        std::vector<const char*> projectiles;
        double drawdmg;
        int markers, numbers, doubled;
    };
    for (const hit_case& c : {
             hit_case{"o_boss3", false, {"o_shot"}, 2, 1, 1, 0},
             {"o_boss3", false, {"o_shot", "o_shot2", "o_rocket2"}, 2, 3, 1, 2},
             {"o_boss5", false, {"o_shot"}, 0, 1, 0, 0},
             {"o_boss7", true, {"o_shotd"}, 2, 1, 1, 0},
             {"o_boss1", true, {"o_rocket2"}, 2, 1, 0, 1},
             {"o_boss1", false, {"o_shot"}, 2, 0, 0, 0},
         }) {
        SCOPED_TRACE(testing::Message() << c.boss << " with " << c.projectiles.size() << " projectile(s)");
        arena a;
        a.craft(100, 500);
        a.s.g().drawdmg = c.drawdmg;
        a.s.g().crit = 0;
        boss_base* b = boss(a, c.boss, 600, 320);
        if (c.grown) full_size(b);
        std::vector<eng::instance*> on_it;
        for (const char* p : c.projectiles) on_it.push_back(a.s.create(p, 600, 320));
        const auto made = made_in(a, 1);
        EXPECT_EQ(of(made, "o_fx_metal"), c.markers);
        EXPECT_EQ(of(made, "o_draw_damage"), c.numbers);
        EXPECT_EQ(of(made, "o_draw_dmg2"), c.doubled);
        EXPECT_DOUBLE_EQ(b->hpmax - b->hp, c.markers > 0 ? 10 : 0);
        for (eng::instance* p : on_it) {
            ASSERT_TRUE(a.s.holds(p)) << p->object_name() << " passes on";
            if (auto* shot = dynamic_cast<game::player_shot*>(p)) EXPECT_EQ(shot->col, shot->object_name() == "o_shot2" ? 2 : 1);
            if (auto* rocket = dynamic_cast<game::o_rocket2*>(p)) EXPECT_EQ(rocket->col, 2);
        }
    }
}

TEST(bosses, contact_cuts_the_combo_window_outside_brask_mode) {
    struct contact_case {
        double brask, kombocd_before, kombocd_after, hull_loss;
    };
    for (auto c : {contact_case{0, 50, 40, 2}, {0, 12, 2, 2}, {0, 11, 1, 2}, {0, 1, 1, 2}, {100, 50, 50, 0}}) {
        arena a;
        a.craft(600, 320);
        auto& g = a.s.g();
        g.brask = c.brask;
        g.kombocd = c.kombocd_before;
        boss_base* b = boss(a, "o_boss3", 600, 320);
        const double hull = g.playerhp;
        const auto made = made_in(a, 1);
        EXPECT_EQ(g.kombocd, c.kombocd_after) << "kombocd " << c.kombocd_before << ", brask " << c.brask;
        EXPECT_DOUBLE_EQ(hull - g.playerhp, c.hull_loss);  // foedmg / 2
        EXPECT_DOUBLE_EQ(b->hpmax - b->hp, 10) << "a ram costs the boss playerdmg, in Brask mode too";
        EXPECT_EQ(of(made, "o_fx_screenshake"), 1);
        EXPECT_EQ(of(made, "o_fx_red"), c.brask > 0 ? 0 : 1);
        EXPECT_EQ(b->damaged, 0) << "a ram alone shows no bar";
    }
    // Boss 1 never hurts the craft: a ram only costs it, and shows its bar.
    arena a;
    a.craft(600, 320);
    auto& g = a.s.g();
    g.kombocd = 50;
    boss_base* b = boss(a, "o_boss1", 600, 320);
    full_size(b);
    const double hull = g.playerhp;
    a.s.run(30);
    EXPECT_EQ(g.playerhp, hull);
    EXPECT_EQ(g.kombocd, 50);
    EXPECT_DOUBLE_EQ(b->hpmax - b->hp, 300);
    EXPECT_EQ(b->damaged, 1);
}

TEST(bosses, death_pays_drops_the_target_and_dies_down) {
    struct death_case {
        const char* name;
        double points;  // at difficulty 2
        int coins;
        bool target;
        bool removed_at_once, stays;
    };
    for (auto c : {death_case{"o_boss1", 5000, 4, true, false, false}, {"o_boss3", 9300, 10, true, true, false},
                   {"o_boss4", 10300, 10, false, false, true}, {"o_boss5", 5000, 12, true, false, false}}) {
        arena a;
        auto& g = a.s.g();
        g.difficulty = 2;
        g.kills = g.kombo = g.kombosum = 0;
        a.craft(200, 500);
        boss_base* b = boss(a, c.name, 600, 320);
        full_size(b);
        a.s.run(1);
        b->hp = 0.5;
        const double x = b->x, y = b->y;
        const auto mark = craft_test::mark(a.s);
        const auto made = made_in(a, 1);
        EXPECT_EQ(g.bossdown, 1) << c.name;
        EXPECT_EQ(g.kills, 1) << c.name;
        EXPECT_EQ(g.kombo, 1) << c.name;
        EXPECT_EQ(g.kombosum, c.points) << c.name;
        EXPECT_EQ(dropped_coins(a, mark), c.coins) << c.name;
        EXPECT_EQ(of(made, "o_fx_expbig"), 1) << c.name;
        EXPECT_EQ(of(made, "o_screenfx"), 1) << c.name;
        EXPECT_EQ(of(made, "o_target"), c.target ? 1 : 0) << c.name;
        if (c.target) {
            const eng::instance* t = a.s.first("o_target");
            EXPECT_EQ(t->xstart, x + 640) << c.name;
            EXPECT_EQ(t->ystart, y) << c.name;
        }
        EXPECT_EQ(a.alive(b), !c.removed_at_once) << c.name;
        if (eng::instance* t = a.s.first("o_target")) t->destroy();  // no results screen to freeze it
        a.s.run(80);
        EXPECT_EQ(a.alive(b), c.stays) << c.name << " after its dying animation";
        EXPECT_EQ(g.kills, 1) << c.name << " pays once";
    }
}

TEST(bosses, boss1_posts_its_achievement_at_every_death) {
    for (double flag : {0, 1}) {
        arena a;
        auto& g = a.s.g();
        g.achievements = 1;
        g.achy.at(5, 0) = flag;
        g.achy.at(5, 1) = "first_boss";
        a.craft(200, 500);
        boss_base* b = boss(a, "o_boss1", 600, 320);
        full_size(b);
        a.s.run(1);
        b->hp = 0;
        const std::size_t posts = eng::gs_posts().size();
        a.s.run(1);
        ASSERT_EQ(eng::gs_posts().size(), posts + 1);
        EXPECT_EQ(eng::gs_posts().back().id, "first_boss");
        EXPECT_EQ(eng::gs_posts().back().value, 100);
        EXPECT_EQ(g.achy.at(5, 0).num(), 1);
    }
}

TEST(bosses, boss4_drops_its_target_only_in_its_own_room_and_its_remains_burst) {
    for (const char* room : {"room_stage43", "room_stage11"}) {
        arena a;
        move_to(a, room);
        auto& g = a.s.g();
        g.details = 1;
        a.craft(200, 500);
        auto* b = a.make<game::o_boss4>("o_boss4", 600, 320);
        a.s.run(1);
        b->hp = 0;
        const double x = b->x;
        a.s.run(1);
        EXPECT_EQ(g.bossdown, 1) << room;
        EXPECT_EQ(a.count("o_target"), room == std::string("room_stage43") ? 1 : 0) << room;
        if (eng::instance* t = a.s.first("o_target")) {
            EXPECT_EQ(t->xstart, x + 440);
            t->destroy();
        }
        // The remains rise and burst one explosion pack every 38 + 1 frames (a pack flings four
        // streaks at one detail level).
        a.s.run(1);
        int streaks = 0;
        for (int f = 0; f < 39 * 3; ++f) streaks += of(made_in(a, 1), "o_fx_exptru");
        EXPECT_EQ(streaks, 3 * 4) << room;
        EXPECT_EQ(b->hspeed, 0);
        EXPECT_EQ(b->vspeed, -0.5);
        EXPECT_TRUE(a.alive(b));
        EXPECT_EQ(g.kills, 1) << "the remains pay nothing more";
    }
}

TEST(bosses, the_last_boss_leaves_for_the_credits_keeping_its_clear) {
    arena a;
    auto& g = a.s.g();
    a.craft(200, 500);
    g.stagesystem.at(0, 0) = 7;
    g.stagesystem.at(7, 0) = 3;
    g.stagesystem.at(7, 6) = 0;
    g.score = 5000, g.startscore = 1200;
    const double ecore = g.ecore;
    boss_base* b = boss(a, "o_boss7", 600, 320);
    full_size(b);
    a.s.run(1);
    b->hp = 0;
    a.s.run(1);
    EXPECT_EQ(a.s.rt().room_name(), "room_credits");
    EXPECT_EQ(g.bossdown, 1);
    EXPECT_EQ(g.ecore, ecore + 1);
    EXPECT_EQ(g.stagesystem.at(7, 6).num(), 1);
    EXPECT_EQ(g.stagesystem.at(7, 3).num(), 3800);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(a.s.save_dir()) / game::save_file_name));
}

TEST(bosses, stay_in_their_zones_while_the_craft_hugs_an_edge) {
    // The craft may fly 40 px from the view's top and bottom, nearer than the zones of bosses 3
    // and 5 reach; boss 3's chase also overshoots a craft near the left edge.
    struct hold_case {
        const char* name;
        double craft_x, craft_y;
        double top, bottom, left;
    };
    for (auto c : {hold_case{"o_boss3", 60, 40, T + 50, B - 50, L - 100}, {"o_boss3", 60, 600, T + 50, B - 50, L - 100},
                   {"o_boss5", 300, 40, T + 50, B - 50, L - 100}, {"o_boss5", 300, 600, T + 50, B - 50, L - 100},
                   {"o_boss1", 300, 600, T, B, L + 100}}) {
        arena a;
        a.craft(c.craft_x, c.craft_y);
        boss_base* b = boss(a, c.name, 700, 320);
        full_size(b);
        if (c.name == std::string("o_boss1")) b->vspeed = 0.2;  // the drift its approach gave it
        bool held = true;
        for (int f = 0; f < 3000 && held; ++f) {
            a.s.g().playerhp = 100;
            a.s.run(1);
            b->hp = b->hpmax;
            held = a.alive(b) && b->y > c.top && b->y < c.bottom && b->x > c.left;
        }
        EXPECT_TRUE(held) << c.name << " with the craft at " << c.craft_x << ", " << c.craft_y;
    }
}
