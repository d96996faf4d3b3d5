// The enemy template and the light enemies: when each member first takes hits, what a shot, a
// ram and Brask mode do, the kill's pay and drop, the spider's latch and drain, the firing
// chances by difficulty, the orbit drones' commanders, and the template's own rules for the
// families that reuse it (growth, capsules, the remover strip, the HP bar).
#include <gtest/gtest.h>

#include "enemies/level_rules.h"
#include "enemies/light.h"
#include "enemies_fixture.h"
#include "engine/gfx/draw.h"

using namespace enemies_test;
using game::enemy_template;

namespace {

enemy_template* foe(arena& a, const char* member, double x = 600, double y = 320) {
    return a.make<enemy_template>(member, x, y);
}

}  // namespace

TEST(enemies, first_hit_testable_frame_inside_the_zone) {
    // The pulse opens the gate on the frame that finds the scale at 1.2; the alien has no gate.
    struct gate_case {
        const char* member;
        int frame;
    };
    for (auto [member, frame] : {gate_case{"o_foemine", 15}, {"o_rotadrone", 11}, {"o_foe_drone", 36},
                                 {"o_foe_fish", 41}, {"o_foe_alien_2", 1}}) {
        arena a;
        enemy_template* e = foe(a, member);
        eng::instance* shot = a.shot(600, 320, 400);  // the orbit drone's picture lies 90 px out
        const double full = e->hpmax;
        int first = 0;
        for (int f = 1; f <= 60 && first == 0; ++f) {
            shot->x = e->x, shot->y = e->y;  // the shot stays on the foe along its path
            a.s.rt().touched(shot);
            a.s.run(1);
            if (e->hp < full) first = f;
        }
        EXPECT_EQ(first, frame) << member;
        EXPECT_EQ(e->damaged, 1) << member;
    }
}

TEST(enemies, outside_the_zone_never_hurt_and_approach_at_the_scroll_speed) {
    arena a;
    enemy_template* e = foe(a, "o_foe_alien_2", 1100, 320);  // right of its zone (R - 20)
    a.shot(1100, 320);
    a.s.g().brask = 75;  // the scroll quickens in Brask mode: 2 + 75 / 150
    a.s.run(20);
    EXPECT_EQ(e->hp, e->hpmax);
    EXPECT_EQ(e->drin, 0);
    EXPECT_DOUBLE_EQ(e->hspeed, -2.5);
    EXPECT_NEAR(e->x, 1100 - 20 * 2.5, 1e-9);
}

TEST(enemies, shot_contact_and_brask_outcomes) {
    // A sniper drone with its gate already open: 340 hit points, so nothing dies here.
    struct outcome_case {
        const char* name;
        bool shot, craft;
        double brask;
        double foe_loss, craft_loss;
        bool shake;
    };
    const double melee = 10 * 1.5, ram = 4 * 2;  // playerdmg x meleedmg; foedmg x explosivedmg
    for (const outcome_case& c : {outcome_case{"a shot", true, false, 0, melee, 0, false},
                                  {"a ram", false, true, 0, melee, ram, true},
                                  {"a ram in Brask mode", false, true, 100, melee, 0, false},
                                  {"a shot and a ram together", true, true, 0, melee, 0, false},
                                  {"nothing", false, false, 0, 0, 0, false}}) {
        arena a;
        if (c.craft) a.craft(600, 320);
        auto& g = a.s.g();
        g.brask = c.brask;
        auto* e = a.make<game::o_foe_drone>("o_foe_drone", 600, 320);
        e->colx = 1, e->image_xscale = e->image_yscale = 1.2;
        if (c.shot) a.shot(600, 320);
        const double hp0 = g.playerhp;
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        EXPECT_DOUBLE_EQ(e->hpmax - e->hp, c.foe_loss) << c.name;
        EXPECT_NEAR(hp0 - g.playerhp, c.craft_loss, 1e-9) << c.name;
        EXPECT_EQ(craft_test::made(made, "o_fx_screenshake") > 0, c.shake) << c.name;
        // The sniper's rams blast in every mode; a shot shows its hit frame and the bar.
        EXPECT_EQ(craft_test::made(made, "o_fx_exp2") > 0, c.craft && !c.shot) << c.name;
        EXPECT_EQ(e->damaged, c.shot ? 1 : 0) << c.name;
        EXPECT_EQ(e->image_index, c.shot ? 1 : 0) << c.name;
    }
}

TEST(enemies, the_alien_rams_once_and_counts_only_when_emptied) {
    struct ram_case {
        double hp, brask;
        double craft_loss;
        int kills;
    };
    for (auto [hp, brask, loss, kills] : {ram_case{200, 0, 4 * 4, 0}, {200, 50, 0, 0}, {10, 0, 4 * 4, 1}}) {
        arena a;
        a.craft(600, 320);
        auto& g = a.s.g();
        g.brask = brask;
        g.kills = 0;
        enemy_template* e = foe(a, "o_foe_alien_2");
        e->hp = hp;
        const double hp0 = g.playerhp;
        a.s.run(1);
        EXPECT_FALSE(a.alive(e)) << "hp " << hp << " brask " << brask;
        EXPECT_NEAR(hp0 - g.playerhp, loss, 1e-9);
        EXPECT_EQ(g.kills, kills);
    }
}

TEST(enemies, a_kill_pays_points_and_drops_by_the_roll) {
    struct kill_case {
        const char* member;
        double roll_share;  // of random 0..2
        double points;      // at difficulty 1 in world 1
        bool coin;
    };
    for (auto [member, share, points, coin] : {kill_case{"o_foemine", 0.75, 55, true}, {"o_foemine", 0.25, 55, false},
                                               {"o_foe_fish", 0.25, 300, true}, {"o_foe_drone", 0.6, 55, true}}) {
        arena a;
        auto& g = a.s.g();
        g.kills = g.kombo = g.kombosum = 0;
        game::script_foe_rolls({share});
        enemy_template* e = foe(a, member);
        e->colx = 1;
        e->hp = 1;
        a.shot(600, 320);
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        EXPECT_FALSE(a.alive(e)) << member;
        EXPECT_EQ(g.kills, 1) << member;
        EXPECT_EQ(g.kombo, 1) << member;
        EXPECT_EQ(g.kombosum, points) << member;
        EXPECT_EQ(craft_test::made(made, "o_dollar") > 0, coin) << member << " roll " << 2 * share;
        EXPECT_EQ(craft_test::made(made, "o_fx_exp1"), 1) << member;
        EXPECT_EQ(craft_test::made(made, "o_screenfx"), 1) << member;
    }
}

TEST(spider, latches_only_under_fire_and_drains_until_it_dies) {
    // Touching the craft with no shot on it: no latch, no harm.
    {
        arena a;
        a.craft(480, 320);
        auto* sp = a.make<game::o_foespider>("o_foespider", 480, 320);
        const double hp0 = a.s.g().playerhp;
        a.s.run(20);
        EXPECT_EQ(sp->fix, 0);
        EXPECT_EQ(a.s.g().playerhp, hp0);
    }
    // Under a shot and on the craft together, it latches on its first tested frame, then drains
    // 0.2 a frame, in Brask mode too; in rail mode it takes no shot damage meanwhile.
    arena a;
    a.craft(480, 320);
    auto& g = a.s.g();
    auto* sp = a.make<game::o_foespider>("o_foespider", 480, 320);
    sp->hp = sp->hpmax = 1000;
    eng::instance* shot = a.shot(480, 320);
    a.s.run(4);  // three frames of growth, untested; the fourth tests it
    ASSERT_EQ(sp->fix, 1);
    EXPECT_EQ(sp->hp, 1000 - 10);
    g.brask = 100;
    const double hp0 = g.playerhp;
    a.s.run(10);
    EXPECT_NEAR(hp0 - g.playerhp, 10 * 0.2, 1e-9);
    EXPECT_EQ(sp->hp, 990);
    // In laser mode it burns: playerdmg a frame, and twice that on each frame under a shot.
    g.maingun = 2;
    shot->destroy();
    a.s.run(2);
    EXPECT_EQ(sp->hp, 990 - 2 * 10);
    a.shot(480, 320);
    a.s.run(1);
    EXPECT_EQ(sp->hp, 970 - 10 - 20);
    // It dies only on a frame under a shot, however low the drain has brought it.
    sp->hp = 5;
    for (eng::instance* i : a.s.rt().instances())
        if (i->object_name() == "t_shot") i->destroy();
    a.s.run(3);
    EXPECT_TRUE(a.alive(sp));
    EXPECT_LT(sp->hp, 1);
    const double score0 = g.score;
    a.shot(480, 320);
    a.s.run(1);
    EXPECT_FALSE(a.alive(sp));
    EXPECT_EQ(g.score - score0, 50 + 10 * 1);
}

TEST(enemies, firing_chances_by_difficulty) {
    // A roll is a share of random 0..n; the enemy fires when it comes out above 2.
    struct chance_case {
        const char* member;
        double d;
        double share;
        const char* shot;
        bool fires;
    };
    const chance_case cases[] = {
        {"o_foemine", 0, 0.7, "o_foeshot_red1", true},     // 2.1 of 3
        {"o_foemine", 0, 0.65, "o_foeshot_red1", false},   // 1.95 of 3
        {"o_foemine", 1, 0.34, "o_foeshot_red1", true},    // 2.04 of 6
        {"o_foemine", 1, 0.33, "o_foeshot_red1", false},   // 1.98 of 6
        {"o_foemine", 2, 0.0, "o_foeshot_red1", true},     // always, no roll
        {"o_foemine", 5, 0.0, "o_foeshot_red1", true},
        {"o_rotadrone", 3, 0.34, "o_foeshot_red1", true},
        {"o_rotadrone", 3, 0.33, "o_foeshot_red1", false},
        {"o_foe_fish", 0, 0.34, "o_foeshot_redfront", true},
        {"o_foe_fish", 5, 0.33, "o_foeshot_redfront", false},
        {"o_foe_alien_2", 1, 0.51, "o_foerocket", true},   // 2.04 of 4
        {"o_foe_alien_2", 1, 0.49, "o_foerocket", false},
        {"o_foe_drone", 0, 0.0, "o_foeshot_fast", true},   // the sniper always fires
    };
    for (const chance_case& c : cases) {
        arena a;
        a.s.g().difficulty = c.d;
        enemy_template* e = foe(a, c.member);
        a.s.run(1);  // inside its zone
        game::script_foe_rolls({c.share});
        e->set_alarm(enemy_template::attack_alarm, 1);
        a.s.run(1);
        EXPECT_EQ(a.count(c.shot), c.fires ? 1 : 0) << c.member << " d " << c.d << " share " << c.share;
        game::script_foe_rolls({});
    }
    // The big alien of the early worlds adds a bullet every time; the small kind of world 4 not.
    for (auto [world, bullets] : {std::pair{1.0, 1}, {4.0, 0}}) {
        arena a;
        a.s.g().stagesystem.at(0, 0) = world;
        enemy_template* e = foe(a, "o_foe_alien_2");
        a.s.run(1);
        game::script_foe_rolls({0});
        e->set_alarm(enemy_template::attack_alarm, 1);
        a.s.run(1);
        EXPECT_EQ(a.count("o_foeshot_red1"), bullets) << "world " << world;
    }
}

TEST(enemies, the_attack_timer_runs_outside_the_zone_without_firing) {
    arena a;
    a.s.g().difficulty = 2;  // the mine fires every time from here on
    enemy_template* e = foe(a, "o_foemine", 1200, 320);
    EXPECT_EQ(e->alarm_get(enemy_template::attack_alarm), 5 * 79);
    a.s.run(1);
    e->set_alarm(enemy_template::attack_alarm, 1);
    a.s.run(1);
    EXPECT_EQ(a.count("o_foeshot_red1"), 0);
    EXPECT_EQ(e->alarm_get(enemy_template::attack_alarm), int(1.5 * 79)) << "re-armed with the period";
}

TEST(rotadrone, rides_its_own_commander_and_stays_when_it_is_gone) {
    arena a;
    a.firer("o_foe_dronecom");
    eng::instance* one = a.make("o_foe_dronecom", 300, 200);
    eng::instance* two = a.make("o_foe_dronecom", 600, 450);
    // Each commander releases a drone at its own position.
    auto* d1 = a.make<game::o_rotadrone>("o_rotadrone", 300, 200);
    auto* d2 = a.make<game::o_rotadrone>("o_rotadrone", 600, 450);
    one->x = 350, two->x = 650;
    a.s.run(1);
    EXPECT_EQ(d1->x, 350);
    EXPECT_EQ(d2->x, 650);
    EXPECT_EQ(d2->y, 450);
    EXPECT_DOUBLE_EQ(d1->image_angle, 5);
    one->destroy();
    two->x = 700;
    a.s.run(3);
    EXPECT_EQ(d1->x, 350) << "its commander gone, it turns where it stands";
    EXPECT_DOUBLE_EQ(d1->image_angle, 20);
    EXPECT_EQ(d2->x, 700);
    // Out of its zone it is gone at once.
    d2->x = 1000;
    two->destroy();
    a.s.run(1);
    EXPECT_FALSE(a.alive(d2));
}

TEST(enemies, sniper_aim_line_narrows_fades_in_and_hides_before_each_shot) {
    arena a;
    a.craft(200, 320);
    auto* e = a.make<game::o_foe_drone>("o_foe_drone", 700, 320);
    a.s.run(1);
    for (int k = 0; k < 299; ++k) e->draw();
    EXPECT_NEAR(e->lalpha, 0.3, 1e-9);
    EXPECT_NEAR(e->lsize, 1, 0.05);
    const double at = e->lalpha;
    e->draw();
    EXPECT_EQ(e->lalpha, at) << "it stays once faded in";
    // Facing the craft, which lies straight to its left.
    EXPECT_NEAR(e->image_angle, 0, 1e-9);
}

// ---- the template for the families that reuse it ------------------------------------------------

namespace {

// A heavy foe of a later family: it grows in from 0.5 to 1 in steps of 0.1, gated, with the
// remover rule and a drop of two capsules.
struct t_heavy : enemy_template {
    void create() override {
        rules.spawn_in = game::enemy_rules::spawn::growth;
        rules.scale_start = 0.5, rules.scale_full = 1, rules.scale_step = 0.1;
        rules.alpha_start = 0, rules.alpha_step = 0.25;
        rules.gated = true;
        rules.remover = true;
        rules.points = 400;
        rules.drops = game::enemy_rules::drop::capsules;
        rules.drop_count = 2;
        begin(300, 0);
    }
};

void add_heavy(arena& a) {
    eng::registry& r = a.s.rt().objects();
    r.add<t_heavy>("t_heavy");
    r.at(r.find("t_heavy")).parent = r.find("o_foe_parent");
    r.at(r.find("t_heavy")).sprite = eng::assets().sprite("t_box60");
    r.finish();
}

}  // namespace

TEST(enemy_template, growth_gate_capsules_remover_and_bar) {
    {
        arena a;
        add_heavy(a);
        auto* e = a.make<enemy_template>("t_heavy", 500, 320);
        a.shot(500, 320);
        int first = 0;
        for (int f = 1; f <= 10 && first == 0; ++f) {
            a.s.run(1);
            if (e->hp < e->hpmax) first = f;
        }
        EXPECT_EQ(first, 5) << "five steps of 0.1 to full size, hit on the fifth frame";
        EXPECT_EQ(e->image_alpha, 1);
        // Shots without the melee factor take plain playerdmg.
        EXPECT_EQ(e->hpmax - e->hp, 10);
        e->hp = -40;  // the bar's fill never runs backward
        EXPECT_EQ(e->hp_ratio(), 0);
        e->hp = 900;
        EXPECT_EQ(e->hp_ratio(), 1);
        e->hp = 1;
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        EXPECT_EQ(a.s.g().kombosum, 400);
        // Each capsule leaves its coin, whatever its own drop roll makes of it.
        EXPECT_GE(craft_test::made(made, "o_dollar"), 2);
    }
    {
        arena a;
        add_heavy(a);
        a.make("o_foe_remover", 300, 320);
        auto* e = a.make<enemy_template>("t_heavy", 320, 320);
        a.s.g().kills = 0;
        a.s.run(1);
        EXPECT_FALSE(a.alive(e));
        EXPECT_EQ(a.s.g().kills, 0) << "the remover pays nothing";
        EXPECT_EQ(a.count("o_dollar"), 0);
    }
}

// ---- the stage rooms' rules ---------------------------------------------------------------------

TEST(level_rules, every_shipped_room_keeps_them_and_faults_are_named) {
    {
        sim s{{.room = "room_getcoins"}};
        EXPECT_NO_THROW(game::check_stage_rooms(s.rt()));
    }
    struct rule_case {
        const char* room;
        std::vector<const char*> objects;
        const char* code;
        const char* fault;  // a piece of the message, or null when the room is sound
    };
    for (const rule_case& c : {
             rule_case{"room_stage_t1", {"o_control", "o_player", "o_target", "o_target"}, "", "ends one way"},
             {"room_stage_t2", {"o_control", "o_player", "t_boss", "o_target"}, "", "ends one way"},
             {"room_stage_t3", {"o_control", "o_player"}, "", "a way to end"},
             {"room_stage_t4", {"o_player", "o_target"}, "", "controller"},
             {"room_menu_t5", {"o_control"}, "no_such_code", "room code"},
             {"room_stage_t6", {"o_control", "o_player", "t_boss", "t_boss"}, "", nullptr},  // a boss of parts
             {"room_stage_t7", {"o_control"}, "", nullptr},  // no level data yet
         }) {
        sim s{{.room = "room_getcoins"}};
        craft_test::add_fixtures(s);  // t_boss: a member of the boss group
        const std::string file = s.add_room(c.room, c.objects, c.code);
        if (!c.fault) {
            EXPECT_NO_THROW(game::check_stage_rooms(s.rt())) << c.room;
            continue;
        }
        try {
            game::check_stage_rooms(s.rt());
            ADD_FAILURE() << c.room << " passed";
        } catch (const eng::data_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            EXPECT_EQ(e.file, file);
        }
    }
}
