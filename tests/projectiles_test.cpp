// Enemy projectiles: bullets hurting or turned to coins, the magnet's edges, proximity growth
// and removal, the drone pet and the blast; the rocket's shield; the mine's three hits; and
// the beams' thickening, fading and ties to their firers.
#include <gtest/gtest.h>

#include "enemies/projectiles.h"
#include "enemies_fixture.h"
#include "engine/math.h"

using namespace enemies_test;

TEST(bullets, hurt_the_craft_or_are_absorbed_as_coins) {
    struct absorb_case {
        const char* name;
        double brask_at_birth;  // Brask mode while it lives its first frame
        double brask_at_contact;
        double kombocd_before, kombocd_after;
        double hp_loss, kombosum, reflect;
    };
    for (const absorb_case& c : {
             absorb_case{"a bullet", 0, 0, 50, 1, 4, 0, 0},
             {"a coin, still a coin after Brask mode", 20, 0, 50, 60, 0, 10, 1},  // 50 + 20 stops at 60
             {"a coin in Brask mode", 20, 20, 30, 50, 0, 10, 1},
         }) {
        arena a;
        a.craft(480, 320);
        auto& g = a.s.g();
        g.brask = c.brask_at_birth;
        auto* b = a.make<game::enemy_bullet>("o_foeshot_gerade", 700, 320);  // flies straight left
        a.s.run(1);
        EXPECT_EQ(b->coin, c.brask_at_birth > 0 ? 1 : 0) << c.name;
        g.brask = c.brask_at_contact;
        g.kombocd = c.kombocd_before;
        g.kombosum = g.reflect = 0;
        const double hp0 = g.playerhp;
        b->x = 480;
        a.s.rt().touched(b);
        auto m = craft_test::mark(a.s);
        a.s.run(1);
        auto made = craft_test::made_since(a.s, m);
        EXPECT_FALSE(a.alive(b)) << c.name;
        EXPECT_NEAR(hp0 - g.playerhp, c.hp_loss, 1e-9) << c.name;
        EXPECT_EQ(g.kombocd, c.kombocd_after) << c.name;
        EXPECT_EQ(g.kombosum, c.kombosum) << c.name;
        EXPECT_EQ(g.reflect, c.reflect) << c.name;
        EXPECT_EQ(craft_test::made(made, "o_fx_red"), c.hp_loss > 0 ? 1 : 0) << c.name;
    }
}

TEST(bullets, the_drone_and_the_blast_take_them_in_the_same_frame_as_the_craft) {
    arena a;
    a.craft(480, 320);
    auto& g = a.s.g();
    g.buyed.at(30, 0) = 1;
    auto* b = a.make<game::enemy_bullet>("o_foeshot_gerade", 480, 320);
    a.make("o_drone", 480, 320);
    a.make("o_overload", 480, 320);
    g.kombosum = g.score_bulletdollar = 0;
    const double hp0 = g.playerhp;
    auto m = craft_test::mark(a.s);
    a.s.run(1);
    auto made = craft_test::made_since(a.s, m);
    EXPECT_FALSE(a.alive(b));
    EXPECT_NEAR(hp0 - g.playerhp, 4, 1e-9);
    EXPECT_EQ(g.kombosum, 50) << "the drone's block";
    EXPECT_EQ(g.score_bulletdollar, 1) << "the blast's coin";
    EXPECT_GE(craft_test::made(made, "o_dollar"), 1);
}

TEST(bullets, the_magnet_pulls_coins_only_above_30_frames_of_brask) {
    struct magnet_case {
        double brask;
        double gap_x;  // the bullet's x; the craft stands at 480
        bool pulled;
    };
    for (auto [brask, bx, pulled] : {magnet_case{30, 700, false}, {31, 700, true}, {31, 880, false}}) {
        arena a;
        a.craft(480, 200);
        auto& g = a.s.g();
        g.brask = brask;
        auto* b = a.make<game::enemy_bullet>("o_foeshot_gerade", bx, 400);
        a.s.run(1);
        EXPECT_NEAR(b->speed(), pulled ? 10 : 1.5 * 5.5, 1e-9) << "brask " << brask << " x " << bx;
        if (!pulled) continue;
        // Brask mode drops to 30: it flies on straight at the magnet's speed.
        const double dir = b->direction();
        g.brask = 30;
        a.s.run(3);
        EXPECT_NEAR(b->speed(), 10, 1e-9);
        EXPECT_NEAR(b->direction(), dir, 1e-9);
    }
}

TEST(bullets, grow_near_the_craft_and_leave_far_from_it) {
    // The gap is measured between the boxes; the proximity step grows the bullet to 1.6 - gap/500.
    {
        arena a;
        eng::instance* c = a.craft(300, 320);
        auto* b = a.make<game::enemy_bullet>("o_foeshot_gerade", 800, 320);
        a.s.run(1);
        const double gap = b->distance_to_object(c->object_index());
        EXPECT_NEAR(b->distotav, (gap + 1.5 * 5.5) / 500, 0.02);  // measured before this frame's move
        EXPECT_NEAR(b->image_xscale, 1.6 - b->distotav, 1e-9);
    }
    // A craft over 2500 px away: the bullets leave, but not the leftward cone's.
    struct far_case {
        const char* bullet;
        double fps;
        bool stays;
        double scale;
    };
    for (auto [bullet, fps, stays, scale] : {far_case{"o_foeshot_red1", 60, false, 0}, {"o_foeshot_redfront", 60, true, 0.8},
                                             {"o_foeshot_red1", 25, true, 0.8}, {"o_foeshot_fast", 25, false, 0}}) {
        arena a;
        a.craft(480, 320)->x = 3600;
        a.s.g().stop = 1;  // so the craft is not held inside the view
        a.s.g().tavfps = fps;
        auto* b = a.make<game::enemy_bullet>(bullet, 500, 320);
        a.s.run(1);
        EXPECT_EQ(a.alive(b), stays) << bullet << " at " << fps << " fps";
        if (!stays) continue;
        EXPECT_EQ(b->image_xscale, scale) << bullet;
        // The slow frame rate leaves the common bullet at a gap of 0: it shows the cross.
        if (fps <= 25) EXPECT_EQ(b->distotav, 0) << bullet;
    }
}

TEST(bullets, each_kind_sets_off_its_own_way) {
    arena a;
    a.craft(200, 320);
    game::script_foe_rolls({0.5, 0.5});
    auto* mini = a.make<game::enemy_bullet>("o_foeshot_redmini", 600, 320);
    auto* front = a.make<game::enemy_bullet>("o_foeshot_redfront", 600, 320);
    auto* aimed = a.make<game::enemy_bullet>("o_foeshot_red1", 600, 120);
    auto* fast = a.make<game::enemy_bullet>("o_foeshot_fast", 600, 320);
    EXPECT_NEAR(mini->direction(), 179.5, 1e-9);
    EXPECT_NEAR(mini->speed(), 5.5, 1e-9);
    EXPECT_NEAR(front->direction(), 180, 1e-9);
    EXPECT_NEAR(aimed->speed(), 1.5 * 5.5, 1e-9);
    EXPECT_NEAR(aimed->direction(), eng::point_direction(600, 120, 200, 320), 1e-9);
    EXPECT_NEAR(fast->speed(), 3 * 5.5, 1e-9);
    EXPECT_EQ(aimed->alarm_get(1), 200);
    a.s.run(1);
    EXPECT_NEAR(aimed->image_angle, 10, 1e-9);
    EXPECT_NEAR(front->image_angle, 20, 1e-9);
    EXPECT_NEAR(fast->image_angle, 180, 1e-9);
}

TEST(rocket, can_be_shot_down_only_after_two_clear_frames) {
    // Frames with (1) or without (0) a player shot on it, and whether it is still there after.
    struct timeline_case {
        std::vector<int> shot;
        int dies_on;  // the frame it is shot down, 0 for never
    };
    for (const auto& [shot, dies_on] : {timeline_case{{1, 1, 1, 1}, 0}, {{0, 0, 1}, 3}, {{0, 1, 0, 1}, 4},
                                        {{1, 0, 1, 0, 0, 1}, 6}}) {
        arena a;
        auto* r = a.make<game::o_foerocket>("o_foerocket", 600, 320);  // no craft: it stands still
        EXPECT_EQ(r->col, 1);
        int died = 0;
        for (std::size_t f = 0; f < shot.size() && died == 0; ++f) {
            eng::instance* s = shot[f] ? a.shot(600, 320) : nullptr;
            a.s.run(1);
            if (!a.alive(r)) died = int(f) + 1;
            if (s) s->destroy();
        }
        EXPECT_EQ(died, dies_on) << "timeline of " << shot.size();
    }
}

TEST(rocket, strikes_outside_brask_mode_and_rides_over_the_craft_in_it) {
    arena a;
    a.craft(480, 320);
    auto& g = a.s.g();
    g.brask = 40;
    auto* r = a.make<game::o_foerocket>("o_foerocket", 480, 320);
    const double hp0 = g.playerhp;
    a.s.run(5);
    EXPECT_TRUE(a.alive(r));
    EXPECT_EQ(g.playerhp, hp0);
    g.brask = 0;
    r->x = 480, r->y = 320;
    a.s.rt().touched(r);
    a.s.run(1);
    EXPECT_FALSE(a.alive(r));
    EXPECT_NEAR(hp0 - g.playerhp, 4 * 2, 1e-9);
}

TEST(mine, dies_on_its_third_frame_under_fire_and_feeds_the_combo) {
    arena a;
    auto& g = a.s.g();
    auto* m = a.make<game::o_fb_mine>("o_fb_mine", 600, 320);  // no craft: it keeps still
    a.shot(600, 320);
    g.kombocd = 50;
    g.kombosum = 0;
    a.s.run(1);
    EXPECT_EQ(m->col, 1);
    EXPECT_EQ(m->image_index, 13);
    a.s.run(1);
    EXPECT_EQ(m->col, 0);
    EXPECT_TRUE(a.alive(m));
    a.s.run(1);
    EXPECT_FALSE(a.alive(m));
    EXPECT_EQ(g.kombocd, 70) << "no cap at the window's length";
    EXPECT_EQ(g.kombosum, 20);

    // Touching the craft: it bursts, and hurts only outside Brask mode.
    for (auto [brask, loss] : {std::pair{0.0, 8.0}, {5.0, 0.0}}) {
        arena b;
        b.craft(480, 320);
        b.s.g().brask = brask;
        auto* mine = b.make<game::o_fb_mine>("o_fb_mine", 480, 320);
        const double hp0 = b.s.g().playerhp;
        b.s.run(1);
        EXPECT_FALSE(b.alive(mine));
        EXPECT_NEAR(hp0 - b.s.g().playerhp, loss, 1e-9) << "brask " << brask;
    }
}

TEST(beams, thicken_then_fade_and_hurt_through_the_wings_once_a_frame) {
    struct beam_case {
        const char* beam;
        const char* firer;
        int thickening;
        double divisor;
    };
    for (auto [beam, firer, thickening, divisor] :
         {beam_case{"o_foelaserbig", "o_foe_laser3b", 35, 5}, {"o_foelasersmall", "o_foe_craft_3", 25, 6},
          {"o_boss3laser", "o_boss3", 15, 6}, {"o_foebosslaser_7", "o_boss7", 35, 5}, {"o_boss5laser", "o_boss5", 35, 5}}) {
        arena a;
        a.firer(firer);
        a.craft(400, 320);
        auto& g = a.s.g();
        a.make(firer, 900, 320);
        auto* b = a.make(beam, 900, 320);
        EXPECT_EQ(b->image_yscale, 0.1);
        int last = 0;
        double hp = g.playerhp, first_loss = 0;
        for (int f = 1; f <= 80 && a.alive(b); ++f) {
            a.s.run(1);
            if (f == 1) first_loss = hp - g.playerhp;
            if (a.alive(b)) last = f;
            if (f == thickening) EXPECT_NEAR(b->image_yscale, thickening * 0.02 + 0.1, 1e-9) << beam;
            if (f == thickening + 1) EXPECT_NEAR(b->image_alpha, 0.95, 1e-9) << beam;
        }
        EXPECT_EQ(last, thickening + 20) << beam << ": it is gone on the frame after its fade";
        // One hurt a frame, however many wings it lies on, from its first frame.
        EXPECT_NEAR(first_loss, 4 / divisor, 1e-9) << beam;
        EXPECT_NEAR(hp - g.playerhp, last * 4 / divisor, 1e-9) << beam;
    }
}

TEST(beams, live_by_their_firers) {
    // A firer gone: the beam goes on the next frame; the gunship's beam also when it drifts
    // 100 px or more from it; boss 7's at any distance.
    struct tie_case {
        const char* beam;
        const char* firer;
        double move_to;  // the firer's new x, or 0 to remove it
        bool lives;
    };
    for (auto [beam, firer, move_to, lives] :
         {tie_case{"o_foelaserbig", "o_foe_laser3b", 0, false}, {"o_foelaserbig", "o_foe_laser3b", 1040, false},
          {"o_foelaserbig", "o_foe_laser3b", 980, true}, {"o_foebosslaser_7", "o_boss7", 3000, true},
          {"o_foebosslaser_7", "o_boss7", 0, false}, {"o_boss3laser", "o_boss3", 0, false}}) {
        arena a;
        a.firer(firer);
        eng::instance* f = a.make(firer, 900, 320);
        auto* b = a.make(beam, 900, 320);
        a.s.run(1);
        if (move_to == 0) f->destroy();
        else f->x = move_to, a.s.rt().touched(f);
        a.s.run(1);
        EXPECT_EQ(a.alive(b), lives) << beam << " firer at " << move_to;
    }
    // Boss 3's beam rides on the boss.
    {
        arena a;
        a.firer("o_boss3");
        eng::instance* boss = a.make("o_boss3", 900, 320);
        auto* b = a.make("o_boss3laser", 900, 320);
        boss->y = 200;
        a.s.run(1);
        EXPECT_EQ(b->y, 200);
    }
    // Two laser craft keep their own beams; a beam whose craft is gone rides the first left.
    arena a;
    a.firer("o_foe_craft_3");
    eng::instance* one = a.make("o_foe_craft_3", 700, 200);
    eng::instance* two = a.make("o_foe_craft_3", 800, 450);
    auto* b1 = a.make("o_foelasersmall", 700, 200);
    auto* b2 = a.make("o_foelasersmall", 800, 450);
    one->y = 210, two->y = 460;
    a.s.run(1);
    EXPECT_EQ(b1->y, 210);
    EXPECT_EQ(b2->y, 460);
    one->destroy();
    a.s.run(1);
    EXPECT_EQ(b1->y, 460) << "its own craft gone, it holds on the one still flying";
    two->destroy();
    a.s.run(1);
    EXPECT_FALSE(a.alive(b1));
    EXPECT_FALSE(a.alive(b2));
}
