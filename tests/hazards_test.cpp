// Crossing hazards and their wrecks: the approach and the dash from either side of the view,
// what a ram, a shot and Brask mode do, the coins shaken loose, the reward and the wreck, the
// left-entry warning, the ice block's stall, the far-side exits and the wrecks' fall.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/hazards.h"
#include "enemies_fixture.h"

using namespace enemies_test;
using game::crossing_hazard;

namespace {

crossing_hazard* hazard(arena& a, const char* member, double x, double y = 320) {
    return a.make<crossing_hazard>(member, x, y);
}

// Every scripted roll a test leaves unspent would leak into the next test.
struct rolls {
    explicit rolls(std::initializer_list<double> shares) { game::script_foe_rolls(shares); }
    ~rolls() { game::script_foe_rolls({}); }
};

}  // namespace

TEST(hazards, creep_in_at_their_own_speed_then_dash) {
    // Difficulty 1; from the right the zone begins at x < R + 200, from the left at x > L - 200.
    struct dash_case {
        const char* member;
        bool from_left;
        double brask;
        double dash;
    };
    for (auto [member, from_left, brask, dash] :
         {dash_case{"o_foe_carrier_3", false, 0, -15}, {"o_foe_carrier_3", true, 0, 13},
          {"o_foe_carrier_3", false, 50, -15.5}, {"o_uboot", false, 0, -10}, {"o_uboot", true, 0, 4},
          {"o_plane", false, 0, -13}, {"o_plane", true, 50, 5.5}}) {
        arena a;
        a.s.g().brask = brask;
        const double x0 = from_left ? -300 : 1260;
        const double creep = from_left ? 1 : -2;  // Brask mode does not quicken the approach
        crossing_hazard* h = hazard(a, member, x0);
        EXPECT_EQ(h->left, from_left ? 1 : 0) << member;
        const int outside = from_left ? 101 : 51;  // frames until its x first lies in the zone
        a.s.run(outside);
        EXPECT_EQ(h->drin, 0) << member;
        EXPECT_DOUBLE_EQ(h->hspeed, creep) << member;
        EXPECT_NEAR(h->x, x0 + outside * creep, 1e-9) << member;
        a.s.run(1);
        EXPECT_EQ(h->drin, 1) << member << (from_left ? " from the left" : " from the right");
        EXPECT_NEAR(h->hspeed, dash, 1e-9) << member << (from_left ? " from the left" : " from the right");
    }
}

TEST(hazards, rocks_draw_their_dash_anew_every_frame) {
    // Placed right of the view but inside R + 200: they dash from their first frame. Shares of
    // the rolls: the asteroid draws its roll, two scales and its spin at creation; the ice block
    // its weight first (0.5: g = 0.8).
    {
        arena a;
        rolls r{0.5, 0.5, 0.5, 0.5, 0.25, 0.75};
        crossing_hazard* h = hazard(a, "o_foe_astroids", 1000);
        EXPECT_DOUBLE_EQ(h->hpmax, 60);
        a.s.run(1);
        EXPECT_NEAR(h->hspeed, -(10 + 2.5 + 1), 1e-9);
        a.s.run(1);
        EXPECT_NEAR(h->hspeed, -(10 + 7.5 + 1), 1e-9);
    }
    struct ice_case {
        double x, dash_share, dash;
    };
    for (auto [x, share, dash] : {ice_case{1000, 0.25, -(10 + 2.5 + 1 + 1.6)}, {-100, 0.5, 5 + 2.5 + 1 - 1.6}}) {
        arena a;
        rolls r{0.5, 0.5, 0.5, 0.5, 0.5, share};
        auto* ice = a.make<game::o_foe_ice>("o_foe_ice", x, 320);
        EXPECT_DOUBLE_EQ(ice->gewicht, 0.8);
        EXPECT_NEAR(ice->hpmax, 80 + 10, 1e-9);
        EXPECT_NEAR(ice->image_xscale, 1.2 + 0.2, 1e-9);  // random (0.4 + g)..(0.8 + g)
        a.s.run(1);
        EXPECT_NEAR(ice->hspeed, dash, 1e-9) << "x " << x;
    }
}

TEST(hazards, ram_shot_and_brask_outcomes) {
    // A carrier in its zone; playerdmg 10, meleedmg 1.5, foedmg 4, collisiondmg 1.
    struct outcome_case {
        const char* name;
        bool shot, craft;
        double brask;
        double foe_loss, craft_loss;
        int flashes;       // shake and red flash, one of each
        double frame;
        bool dies;
    };
    for (const outcome_case& c : {outcome_case{"a ram", false, true, 0, 15, 4, 1, 0, false},
                                  {"a shot", true, false, 0, 10, 0, 0, 1, false},
                                  {"a shot and a ram together", true, true, 0, 25, 4, 1, 1, false},
                                  {"a ram in Brask mode", false, true, 100, 0, 0, 0, 1, true},
                                  {"nothing in Brask mode", false, false, 100, 0, 0, 0, 1, false},
                                  {"nothing", false, false, 0, 0, 0, 0, 0, false}}) {
        arena a;
        auto& g = a.s.g();
        if (c.craft) a.craft(600, 320);
        g.brask = c.brask;  // after the craft's stage start, which resets it
        g.kills = g.kombosum = 0;
        g.chance = 100;  // every capsule stays
        crossing_hazard* h = hazard(a, "o_foe_carrier_3", 600);
        if (c.shot) a.shot(600, 320);
        const double hp0 = g.playerhp;
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        EXPECT_NEAR(hp0 - g.playerhp, c.craft_loss, 1e-9) << c.name;
        EXPECT_EQ(craft_test::made(made, "o_fx_screenshake"), c.flashes) << c.name;
        EXPECT_EQ(craft_test::made(made, "o_fx_red"), c.flashes) << c.name;
        if (c.dies) {
            // Burst at once, with its full reward.
            EXPECT_FALSE(a.alive(h)) << c.name;
            EXPECT_EQ(g.kills, 1) << c.name;
            EXPECT_EQ(g.kombosum, 300) << c.name;
            EXPECT_EQ(craft_test::made(made, "o_coiny"), 1) << c.name;
            EXPECT_EQ(craft_test::made(made, "o_ubootdown"), 1) << c.name;
            continue;
        }
        EXPECT_NEAR(h->hpmax - h->hp, c.foe_loss, 1e-9) << c.name;
        EXPECT_EQ(h->damaged, c.foe_loss > 0 ? 1 : 0) << c.name;
        EXPECT_EQ(h->image_index, c.frame) << c.name;
        EXPECT_EQ(h->first, c.shot ? 1 : 0) << c.name;
    }
}

TEST(hazards, a_lasting_shot_hurts_every_frame_but_shakes_loose_two_coins) {
    arena a;
    crossing_hazard* h = hazard(a, "o_uboot", 600);
    eng::instance* shot = a.shot(600, 320);
    for (int f = 0; f < 5; ++f) {
        shot->x = h->x;
        a.s.rt().touched(shot);
        a.s.run(1);
    }
    EXPECT_NEAR(h->hpmax - h->hp, 5 * 10, 1e-9);
    EXPECT_EQ(h->first, 2);
}

TEST(hazards, a_ram_knocks_a_rock_up_or_down) {
    arena a;
    // Rolls: creation (4), the dash, then the knock: share 0.9 of random -5..5 is +4.
    rolls r{0.5, 0.5, 0.5, 0.5, 0.5, 0.9};
    a.craft(600, 320);
    crossing_hazard* h = hazard(a, "o_foe_astroids", 600);
    auto m = craft_test::mark(a.s);
    a.s.run(1);
    EXPECT_NEAR(h->vspeed, 4, 1e-9);
    EXPECT_NEAR(h->hpmax - h->hp, 15, 1e-9);
    EXPECT_GE(craft_test::made(craft_test::made_since(a.s, m), "o_astrotruemmer"), 1);
}

TEST(hazards, destroyed_they_pay_and_leave_their_wreck) {
    struct death_case {
        const char* member;
        double x;
        double points;  // difficulty 1
        int capsules;
        const char* wreck;
        bool pack;
    };
    for (auto [member, x, points, capsules, wreck, pack] :
         {death_case{"o_foe_carrier_3", 600, 300, 1, "o_ubootdown", true},
          {"o_foe_carrier_3", -100, 300, 1, "o_ubootdown_left", true},
          {"o_foe_astroids", 600, 300, 0, nullptr, false},
          {"o_foe_ice", 600, 300, 0, nullptr, false},
          {"o_uboot", 600, 300, 1, "o_ubootdown", false},
          {"o_uboot", -100, 300, 1, "o_ubootdown_left", false},
          {"o_plane", 600, 350, 1, "o_planedown", false},
          {"o_plane", -100, 350, 1, "o_planedown_left", false}}) {
        arena a;
        auto& g = a.s.g();
        g.kills = g.kombo = g.kombosum = 0;
        g.chance = 100;
        crossing_hazard* h = hazard(a, member, x);
        h->hp = 5;
        a.shot(x, 320, 400);
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        const std::string what = std::string(member) + " at " + std::to_string(int(x));
        EXPECT_FALSE(a.alive(h)) << what;
        EXPECT_EQ(g.kills, 1) << what;
        EXPECT_EQ(g.kombo, 1) << what;
        EXPECT_EQ(g.kombosum, points) << what;
        EXPECT_EQ(craft_test::made(made, "o_coiny"), capsules) << what;
        EXPECT_GE(craft_test::made(made, "o_dollar"), 2) << what;  // two coins, or a coin and the capsule's
        // The explosion pack is gone at once; its streaks stay a few frames.
        EXPECT_EQ(craft_test::made(made, "o_fx_exptru") > 0, pack) << what;
        for (const char* w : {"o_ubootdown", "o_ubootdown_left", "o_planedown", "o_planedown_left"})
            EXPECT_EQ(craft_test::made(made, w), wreck && std::string(w) == wreck ? 1 : 0) << what << ": " << w;
    }
}

TEST(hazards, the_left_entry_warning_arms_as_the_box_nears_the_view) {
    // Its box reaches far enough ahead that the warning arms a few frames before the zone; the
    // submarine and the plane flash once as it arms, and the text then shows for 60 drawn frames
    // from the first frame in the zone.
    struct warning_case {
        const char* member;
        bool flash;
    };
    for (auto [member, flash] : {warning_case{"o_foe_carrier_3", false}, {"o_foe_astroids", false},
                                 {"o_foe_ice", false}, {"o_uboot", true}, {"o_plane", true}}) {
        arena a;
        crossing_hazard* h = hazard(a, member, -300);
        int armed = 0, flashes = 0;
        // 100 frames bring it to x = L - 200: still outside, and not yet drawn.
        for (int f = 1; f <= 100 && a.alive(h); ++f) {
            auto m = craft_test::mark(a.s);
            a.s.run(1);
            flashes += craft_test::made(craft_test::made_since(a.s, m), "o_fx_warning");
            if (armed == 0 && h->firstleft > 0) armed = f;
        }
        ASSERT_TRUE(a.alive(h)) << member;
        EXPECT_GT(armed, 0) << member;
        EXPECT_EQ(h->drin, 0) << member;
        EXPECT_DOUBLE_EQ(h->firstleft, 60) << member << ": undrawn frames do not count it down";
        EXPECT_EQ(flashes, flash ? 1 : 0) << member;
        EXPECT_EQ(h->machs, flash ? 0 : 1) << member;
        a.s.run(11);  // drawn from here on, dashing from the next frame
        EXPECT_EQ(h->drin, 1) << member;
        EXPECT_DOUBLE_EQ(h->firstleft, 49) << member;
    }
}

TEST(hazards, only_the_submarine_dashes_beyond_the_views_height) {
    for (auto [member, dashes] : {std::pair{"o_uboot", true}, {"o_plane", false}, {"o_foe_carrier_3", false}}) {
        arena a;
        crossing_hazard* h = hazard(a, member, 900, -150);
        a.s.run(1);
        EXPECT_EQ(h->drin, dashes ? 1 : 0) << member;
        EXPECT_DOUBLE_EQ(h->hspeed, dashes ? -10 : -2) << member;
    }
}

TEST(hazards, the_ice_block_stalls_and_wears_away_on_other_enemies) {
    arena a;
    craft_test::add_fixtures(a.s);
    auto* ice = a.make<game::o_foe_ice>("o_foe_ice", 600, 320);
    eng::instance* other = a.make("t_foe", 600, 320);
    const double hp0 = ice->hp;
    for (int f = 1; f <= 4; ++f) {
        other->x = ice->x;
        a.s.rt().touched(other);
        a.s.run(1);
        EXPECT_NEAR(hp0 - ice->hp, f, 1e-9);
        EXPECT_LE(std::fabs(ice->hspeed), 0.5);
    }
    other->destroy();
    a.s.run(1);
    EXPECT_LE(ice->hspeed, -10);  // free again: a new dash
}

TEST(hazards, past_the_far_side_they_leave_unpaid) {
    for (auto [x, removed_by] : {std::pair{600.0, 60}, {-100.0, 110}}) {
        arena a;
        auto& g = a.s.g();
        g.kills = g.kombosum = 0;
        crossing_hazard* h = hazard(a, "o_foe_carrier_3", x);
        a.s.run(removed_by);
        EXPECT_FALSE(a.alive(h)) << "from x " << x;
        EXPECT_EQ(g.kills, 0);
        EXPECT_EQ(g.kombosum, 0);
    }
}

TEST(hazards, the_remover_takes_hazards_and_wrecks) {
    for (const char* member : {"o_foe_carrier_3", "o_plane", "o_ubootdown", "o_planedown_left"}) {
        arena a;
        eng::instance* h = a.make(member, 1500, 320);
        a.make("o_foe_remover", 1500, 320);
        a.s.run(1);
        EXPECT_FALSE(a.alive(h)) << member;
    }
}

TEST(wrecks, fall_out_of_the_screen_swept_ever_faster_left) {
    struct wreck_case {
        const char* member;
        double facing;
        double shrink, turn;  // per frame, on the x-scale's size and the angle
    };
    for (auto [member, facing, shrink, turn] :
         {wreck_case{"o_ubootdown", -1, 0, 0}, {"o_ubootdown_left", 1, 0, 0}, {"o_planedown", -1, 0.02, 0.3},
          {"o_planedown_left", 1, 0.02, -0.3}}) {
        arena a;
        auto m = craft_test::mark(a.s);
        eng::instance* w = a.make(member, 480, 300);
        auto made = craft_test::made_since(a.s, m);
        EXPECT_EQ(craft_test::made(made, "o_screenfx"), 1) << member;
        EXPECT_EQ(craft_test::made(made, "o_fx_exp1"), 1) << member;
        EXPECT_DOUBLE_EQ(w->image_xscale, facing) << member;
        a.s.run(10);
        EXPECT_DOUBLE_EQ(w->hspeed, -2 - 10) << member;
        EXPECT_DOUBLE_EQ(w->vspeed, 10) << member;
        EXPECT_NEAR(w->image_xscale, facing * (1 - 10 * shrink), 1e-9) << member;
        EXPECT_NEAR(w->image_yscale, 1 - 10 * shrink, 1e-9) << member;
        EXPECT_NEAR(w->image_angle, 10 * turn, 1e-9) << member;
        // Its 33rd step finds it 528 px lower, 800 px below the view's top: gone.
        a.s.run(22);
        EXPECT_TRUE(a.alive(w)) << member;
        a.s.run(1);
        EXPECT_FALSE(a.alive(w)) << member;
    }
}
