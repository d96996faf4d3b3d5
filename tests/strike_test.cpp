// Strike craft: where each is hit-tested and what a shot, a ram and Brask mode do there; the
// height clamp and the steering; hit points and looks by world; volleys and their timing by
// difficulty; the laser craft's beam on its own maker; the kill's pay and capsule, and the
// exits that pay nothing.
#include <gtest/gtest.h>

#include <vector>

#include "enemies/projectiles.h"
#include "enemies/strike.h"
#include "enemies_fixture.h"

using namespace enemies_test;
using game::strike_craft;

namespace {

strike_craft* fighter(arena& a, const char* member, double x = 800, double y = 320) {
    return a.make<strike_craft>(member, x, y);
}

// The frames, counted from now, on which a volley made `what`, over the next n frames.
std::vector<int> volley_frames(arena& a, const char* what, int n) {
    std::vector<int> out;
    for (int f = 1; f <= n; ++f) {
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        if (craft_test::made(craft_test::made_since(a.s, m), what) > 0) out.push_back(f);
    }
    return out;
}

}  // namespace

TEST(strike, hit_tested_from_the_first_frame_in_the_zone_never_outside_it) {
    // The zone is L - 100 < x < R + 100; the laser craft's x < R - 50, with no left bound.
    // Outside, a shot only shows frame 2 (the laser craft keeps its frame).
    struct zone_case {
        const char* member;
        double x;
        bool inside;
        int frame;
    };
    for (auto [member, x, inside, frame] :
         {zone_case{"o_foe_craft_1", 1059, true, 1}, {"o_foe_craft_1", 1061, false, 2},
          {"o_foe_craft_1", -99, true, 1}, {"o_foe_craft_1", -101, false, 2}, {"o_foe_craft_4", 1100, false, 2},
          {"o_foe_craft_3", 909, true, 1}, {"o_foe_craft_3", 911, false, 0}, {"o_foe_craft_3", -45, true, 1}}) {
        arena a;
        strike_craft* e = fighter(a, member, x);
        a.shot(x, 320);
        a.s.run(1);
        EXPECT_EQ(e->drin, inside ? 1 : 0) << member << " at " << x;
        EXPECT_EQ(e->hpmax - e->hp, inside ? 10 : 0) << member << " at " << x << ": still growing, it is hit";
        EXPECT_EQ(e->image_index, frame) << member << " at " << x;
    }
}

TEST(strike, a_craft_out_of_the_view_height_comes_back_at_the_top_edge) {
    struct clamp_case {
        double y;
        std::vector<double> after;  // y after each frame
    };
    for (const clamp_case& c : {clamp_case{700, {-2, 2, 2}}, {-30, {2, 2}}, {320, {320}}}) {
        arena a;
        strike_craft* e = fighter(a, "o_foe_craft_1", 1300, c.y);
        for (std::size_t f = 0; f < c.after.size(); ++f) {
            a.s.run(1);
            EXPECT_EQ(e->y, c.after[f]) << "from y " << c.y << ", frame " << f + 1;
        }
        EXPECT_DOUBLE_EQ(e->hspeed, -2) << "approaching at the scroll speed";
    }
}

TEST(strike, steering_nudges_toward_the_craft_and_speeds_up_while_it_is_ahead) {
    struct steer_case {
        const char* member;
        double y, craft_x, craft_y, brask;
        double dh, dv;  // speed changes per frame
    };
    for (auto [member, y, cx, cy, brask, dh, dv] :
         {steer_case{"o_foe_craft_1", 300, 200, 500, 0, -0.016, 0.01},
          {"o_foe_craft_1", 300, 200, 100, 300, -(0.016 + 0.1), -0.01},
          {"o_foe_craft_1", 300, 950, 500, 0, 0, 0.01},           // the craft is behind it
          {"o_foe_craft_2b", 700, 200, 100, 0, -0.006, -0.01 - 0.01},  // below the view
          {"o_foe_craft_4", -20, 200, 500, 0, -0.02, 0.01 + 0.06},     // above it
          {"o_foe_flederalien", 300, 200, 500, 0, -0.05, 0.01}}) {
        arena a;
        a.craft(cx, cy);
        a.s.g().brask = brask;
        strike_craft* e = fighter(a, member, 800, y);
        const double h0 = e->hspeed;
        a.s.run(1);
        const double h1 = e->hspeed, v1 = e->vspeed;
        EXPECT_NEAR(h1 - h0, dh, 1e-9) << member << " brask " << brask;
        EXPECT_NEAR(v1, dv, 1e-9) << member;
        a.s.run(1);
        EXPECT_NEAR(e->hspeed - h1, dh, 1e-9) << member << ": no limit";
    }
    // The swooping fighter flies its path instead, down toward a craft below it.
    for (auto [cy, path] : {std::pair{500.0, "p_foexdown"}, {100.0, "p_foex"}}) {
        arena a;
        a.craft(200, cy);
        auto* e = a.make<game::o_foe_craft_2>("o_foe_craft_2", 800, 320);
        a.s.run(1);
        EXPECT_EQ(e->pfad, 1);
        EXPECT_EQ(e->path_index, eng::assets().path(path));
        EXPECT_EQ(e->path_speed, 6);
    }
}

TEST(strike, hit_points_and_looks_by_world) {
    struct life_case {
        const char* member;
        double world, d, items;
        double hp;
        const char* look;  // nullptr: the placed one
    };
    for (auto [member, world, d, items, hp, look] :
         {life_case{"o_foe_craft_1", 0, 5, 0, 90, nullptr}, {"o_foe_craft_1", 1, 2, 0, 105, "sp_foeship11"},
          {"o_foe_craft_1", 2, 2, 0, 160, "sp_fish"}, {"o_foe_craft_1", 4, 2, 0, 280, "sp_shipfoe11"},
          {"o_foe_craft_1", 6, 2, 0, 440, "sp_shipxmini"}, {"o_foe_craft_2b", 3, 2, 0, 630, "sp_foecraftx1"},
          {"o_foe_craft_2b", 5, 2, 0, 620, "sp_foecruiser"}, {"o_foe_craft_4", 1, 2, 7, 530, nullptr},
          {"o_foe_flederalien", 1, 2, 0, 310, nullptr}, {"o_foe_flederice", 1, 2, 0, 210, nullptr},
          {"o_foe_craft_2", 1, 2, 0, 380, nullptr}, {"o_foe_craft_3", 1, 2, 0, 340, nullptr},
          {"o_foe_craft_5", 1, 2, 0, 590, nullptr}}) {
        arena a;
        auto& g = a.s.g();
        g.stagesystem.at(0, 0) = world;
        g.difficulty = d;
        g.items = items;
        strike_craft* e = fighter(a, member);
        EXPECT_EQ(e->hpmax, hp) << member << " world " << world;
        EXPECT_EQ(e->hp, hp) << member;
        const eng::sprite_id want =
            look ? eng::assets().sprite(look) : a.s.rt().objects().at(e->object_index()).sprite;
        EXPECT_EQ(e->sprite_index, want) << member << " world " << world;
    }
}

TEST(strike, growth_keeps_the_placed_mirroring) {
    struct growth_case {
        const char* member;
        double placed_x, placed_y;
        double start_x, full_x, full_y;
        int frames;  // to full size on the slower axis
    };
    for (auto [member, px, py, sx, fx, fy, frames] :
         {growth_case{"o_foe_craft_1", 1, 1, 0.6, 1, 1, 20}, {"o_foe_craft_1", -1, 1, -0.6, -1, 1, 20},
          {"o_foe_craft_2b", 1, 1, 0.6, 0.8, 0.8, 10}, {"o_foe_craft_2b", -1, 1, -0.6, -1, 0.8, 20}}) {
        arena a;
        strike_craft* e = fighter(a, member);
        e->image_xscale = px, e->image_yscale = py;
        e->create();  // as placed with that scale
        EXPECT_DOUBLE_EQ(e->image_xscale, sx) << member;
        a.s.run(frames - 1);
        EXPECT_FALSE(e->image_xscale == fx && e->image_yscale == fy) << member << " mirrored " << px;
        a.s.run(1);
        EXPECT_NEAR(e->image_xscale, fx, 1e-9) << member << " mirrored " << px;
        EXPECT_NEAR(e->image_yscale, fy, 1e-9) << member << " mirrored " << px;
        a.s.run(5);
        EXPECT_NEAR(e->image_xscale, fx, 1e-9) << member << ": it stays at full size";
    }
}

TEST(strike, shot_ram_and_brask_outcomes) {
    // The arena: playerdmg 10, meleedmg 1.5, foedmg 4, collisiondmg 1.
    struct outcome_case {
        const char* member;
        bool shot, ram;
        double brask;
        double foe_loss, craft_loss;
        bool shake, marker;
        int frame;
    };
    const double melee = 15;
    const outcome_case cases[] = {
        {"o_foe_craft_1", true, false, 0, 10, 0, false, true, 1},
        {"o_foe_craft_1", false, true, 0, melee, 4, true, true, 1},
        {"o_foe_craft_1", false, true, 100, melee, 0, false, false, 0},  // no hit frame in Brask mode
        {"o_foe_craft_1", true, true, 0, 10, 0, false, true, 1},         // the shot alone counts
        {"o_foe_flederalien", false, true, 0, melee, 4, true, true, 5},
        {"o_foe_flederice", true, false, 0, 10, 0, false, true, 7},
        {"o_foe_craft_2b", false, true, 100, melee, 0, false, true, 1},  // its marker in every mode
        {"o_foe_craft_4", false, true, 100, melee, 0, false, false, 1},
        {"o_foe_craft_5", false, false, 0, 0, 0, false, false, 0},
        // The swooping fighter counts a ram besides a shot, and shakes in Brask mode too.
        {"o_foe_craft_2", true, true, 0, 10 + melee, 4, true, true, 1},
        {"o_foe_craft_2", false, true, 100, melee, 0, true, true, 0},
    };
    for (const outcome_case& c : cases) {
        arena a;
        auto& g = a.s.g();
        if (c.ram) a.craft(800, 320);
        g.brask = c.brask;  // after the craft's stage start, which ends Brask mode
        strike_craft* e = fighter(a, c.member);
        e->image_speed = 0;  // the ice bat's beat would move its frame on after the step
        if (c.shot) a.shot(800, 320);
        const double hp0 = g.playerhp;
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        const std::string what = std::string(c.member) + (c.shot ? " shot" : "") + (c.ram ? " ram" : "") +
                                 (c.brask > 0 ? " in Brask mode" : "");
        EXPECT_DOUBLE_EQ(e->hpmax - e->hp, c.foe_loss) << what;
        EXPECT_NEAR(hp0 - g.playerhp, c.craft_loss, 1e-9) << what;
        EXPECT_EQ(craft_test::made(made, "o_fx_screenshake") > 0, c.shake) << what;
        EXPECT_EQ(craft_test::made(made, "o_fx_metal") > 0, c.marker) << what;
        EXPECT_EQ(e->image_index, c.frame) << what;
        EXPECT_EQ(e->damaged, c.shot ? 1 : 0) << what;
    }
    // A fighter a ram empties dies on its next frame in the zone, not on the ram's.
    arena a;
    a.craft(800, 320);
    strike_craft* e = fighter(a, "o_foe_craft_2");
    e->hp = 10;
    a.s.g().kills = 0;
    a.s.run(1);
    EXPECT_TRUE(a.alive(e));
    EXPECT_LT(e->hp, 1);
    a.s.run(1);
    EXPECT_FALSE(a.alive(e));
    EXPECT_EQ(a.s.g().kills, 1);
}

TEST(strike, volley_timing_by_difficulty) {
    // The first volley comes dif_foeshotcd frames after creation, then one every period.
    struct timing_case {
        const char* member;
        double d, cd;
        const char* shot;
        std::vector<int> frames;
    };
    const timing_case cases[] = {
        {"o_foe_craft_1", 0, 79, "o_foeshot_red1", {79, 79 + 95}},  // cd + 2 (8 - d)
        {"o_foe_craft_1", 5, 54, "o_foeshot_red1", {54, 54 + 60, 54 + 120}},
        {"o_foe_flederalien", 1, 74, "o_foespider", {74, 74 + 84}},  // cd + 2 (6 - d)
        {"o_foe_flederice", 5, 54, "o_foeshot_red1", {54, 54 + 56, 54 + 112}},
        {"o_foe_craft_2", 3, 64, "o_foeshot_redfront", {64, 128, 192}},
        {"o_foe_craft_2b", 2, 69, "o_foerocket", {69, 138}},
        {"o_foe_craft_3", 0, 79, "o_foelasersmall", {79, 79 + 170}},  // 2 cd + 2 (6 - d)
        {"o_foe_craft_3", 5, 54, "o_foelasersmall", {54, 54 + 110, 54 + 220}},
    };
    for (const timing_case& c : cases) {
        arena a;
        auto& g = a.s.g();
        g.difficulty = c.d;
        g.dif_foeshotcd = c.cd;
        fighter(a, c.member, 900, 320);  // without a craft it does not steer: it drifts in at 2 px a frame
        const int span = c.frames.back() + 5;
        EXPECT_EQ(volley_frames(a, c.shot, span), c.frames) << c.member << " d " << c.d;
    }
    // Outside the zone the timer runs on and fires nothing.
    arena a;
    strike_craft* e = fighter(a, "o_foe_craft_1", 3000);
    EXPECT_TRUE(volley_frames(a, "o_foeshot_red1", 80).empty());
    EXPECT_EQ(e->alarm_get(strike_craft::attack_alarm), 79 + 2 * 7 - 1);
}

TEST(strike, volleys_by_kind_share_of_health_and_turn) {
    struct volley_case {
        const char* member;
        double world, hp_share;
        int volley;  // which volley is looked at, from 1
        int red1, mini, front, rockets;
    };
    const volley_case cases[] = {
        {"o_foe_craft_1", 1, 1, 1, 1, 0, 0, 0},     {"o_foe_craft_1", 3, 1, 1, 0, 2, 0, 0},
        {"o_foe_craft_1", 5, 1, 1, 0, 2, 0, 1},     {"o_foe_craft_1", 5, 0.26, 1, 0, 2, 0, 1},
        {"o_foe_craft_1", 5, 0.25, 1, 0, 0, 0, 0},  // at a quarter it only steers
        {"o_foe_flederice", 1, 1, 1, 2, 0, 0, 0},   {"o_foe_craft_2", 1, 1, 1, 0, 0, 2, 0},
        {"o_foe_craft_2b", 1, 0.34, 1, 0, 0, 0, 2}, {"o_foe_craft_2b", 1, 0.33, 1, 0, 0, 0, 0},
        {"o_foe_craft_4", 1, 1, 1, 0, 0, 3, 0},     {"o_foe_craft_4", 1, 1, 2, 0, 0, 0, 1},
        {"o_foe_craft_4", 1, 1, 3, 0, 0, 3, 0},     {"o_foe_craft_5", 1, 1, 1, 0, 0, 3, 0},
        {"o_foe_craft_5", 1, 1, 2, 0, 0, 2, 1},     {"o_foe_craft_5", 1, 1, 3, 0, 0, 3, 0},
    };
    for (const volley_case& c : cases) {
        arena a;
        a.s.g().stagesystem.at(0, 0) = c.world;
        strike_craft* e = fighter(a, c.member);
        e->hp = e->hpmax * c.hp_share;
        a.s.run(1);
        std::map<std::string, int> made;
        for (int v = 1; v <= c.volley; ++v) {
            auto m = craft_test::mark(a.s);
            e->set_alarm(strike_craft::attack_alarm, 1);
            a.s.run(1);
            made = craft_test::made_since(a.s, m);
        }
        const std::string what = std::string(c.member) + " world " + std::to_string(int(c.world)) + " volley " +
                                 std::to_string(c.volley);
        EXPECT_EQ(craft_test::made(made, "o_foeshot_red1"), c.red1) << what;
        EXPECT_EQ(craft_test::made(made, "o_foeshot_redmini"), c.mini) << what;
        EXPECT_EQ(craft_test::made(made, "o_foeshot_redfront"), c.front) << what;
        EXPECT_EQ(craft_test::made(made, "o_foerocket"), c.rockets) << what;
    }
    // The heavy fighters open with the shot volley however long they waited outside.
    arena a;
    auto* e = a.make<game::o_foe_craft_4>("o_foe_craft_4", 2000, 320);
    a.s.run(200);
    EXPECT_EQ(e->weles, 0);
    e->x = 800;
    a.s.rt().touched(e);
    a.s.run(1);
    auto m = craft_test::mark(a.s);
    e->set_alarm(strike_craft::attack_alarm, 1);
    a.s.run(1);
    EXPECT_EQ(craft_test::made(craft_test::made_since(a.s, m), "o_foeshot_redfront"), 3);
}

TEST(strike, the_laser_beam_rides_the_craft_that_fired_it) {
    // Two laser craft in one spot: the beam of the second to be made must not take the first
    // for its maker.
    arena a;
    auto* other = fighter(a, "o_foe_craft_3", 700, 300);
    auto* maker = fighter(a, "o_foe_craft_3", 700, 300);
    other->set_alarm(strike_craft::attack_alarm, 500);
    a.s.run(79);
    auto* beam = a.s.first<game::o_foelasersmall>();
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(a.count("o_foelasersmall"), 1);
    maker->y = 200, other->y = 450;
    a.s.run(1);
    EXPECT_EQ(beam->y, 200);
    // With its maker gone it holds on the one still flying.
    maker->destroy();
    a.s.run(1);
    EXPECT_NEAR(beam->y, other->y, 1e-9);
}

TEST(strike, a_kill_pays_its_points_and_a_capsule_exits_pay_nothing) {
    struct kill_case {
        const char* member;
        double points;  // at difficulty 1
        const char* blast;
        int debris;
    };
    for (auto [member, points, blast, debris] :
         {kill_case{"o_foe_craft_1", 150, "o_fx_exp1", 0}, {"o_foe_flederalien", 150, "o_fx_exp1", 4},
          {"o_foe_flederice", 150, "o_fx_exp1", 4}, {"o_foe_craft_2", 200, "o_fx_exp1", 0},
          {"o_foe_craft_2b", 250, "o_fx_expbig", 0}, {"o_foe_craft_3", 450, "o_fx_exp1", 0},
          {"o_foe_craft_4", 250, "o_fx_exp1", 0}, {"o_foe_craft_5", 550, "o_fx_exp1", 0}}) {
        arena a;
        auto& g = a.s.g();
        g.kills = g.kombo = g.kombosum = 0;
        g.details = 1;
        strike_craft* e = fighter(a, member);
        e->hp = 5;
        a.shot(800, 320, 10);
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        EXPECT_FALSE(a.alive(e)) << member;
        EXPECT_EQ(g.kills, 1) << member;
        EXPECT_EQ(g.kombo, 1) << member;
        EXPECT_EQ(g.kombosum, points) << member;
        EXPECT_EQ(craft_test::made(made, blast), 1) << member;
        EXPECT_EQ(craft_test::made(made, "o_screenfx"), 1) << member;
        // The hit markers' own debris comes on top of the bat craft's four.
        const int marker_debris = a.s.rt().fps() > 15 ? craft_test::made(made, "o_fx_metal") : 0;
        EXPECT_EQ(craft_test::made(made, "o_truemmer"), debris + marker_debris) << member;
        EXPECT_GE(craft_test::made(made, "o_dollar"), 1) << member << ": the capsule's coin at least";
    }
    // The remover and the laser craft's left exit take them without kill, points or capsule.
    struct exit_case {
        const char* member;
        double x;
        bool remover;
    };
    for (auto [member, x, remover] : {exit_case{"o_foe_craft_1", 200, true}, {"o_foe_craft_5", 200, true},
                                      {"o_foe_craft_3", -55, false}}) {
        arena a;
        auto& g = a.s.g();
        g.kills = 0, g.kombosum = 0;
        if (remover) a.make("o_foe_remover", x, 320);
        strike_craft* e = fighter(a, member, x);
        a.s.run(1);
        EXPECT_FALSE(a.alive(e)) << member;
        EXPECT_EQ(g.kills, 0) << member;
        EXPECT_EQ(g.kombosum, 0) << member;
        EXPECT_EQ(a.count("o_dollar"), 0) << member;
    }
}
