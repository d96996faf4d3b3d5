// The multi-part bosses 2 and 6: the body builds its head and arms once; the head's mode and
// its mask; each head's timers by the craft's side and mode; the arms' punches; contact with
// body and arms; the head's death ending every part; and the body kept within reach.
#include <gtest/gtest.h>

#include "bosses_fixture.h"
#include "enemies/multipart.h"

using namespace bosses_test;
using game::boss_arm;
using game::boss_body;
using game::boss_head;

namespace {

// Steps both bosses frame by frame in a simulated arena and checks how body, head and arms act on
// one another and on the shared game state. A body makes its own parts, so most tests start from
// `build` and then steer the parts by writing hit points, timers or positions. Punches pass
// through the globals boss2right and boss2left, which the head's timers raise for both bosses and
// an arm clears at full reach; a test that wants one cause zeroes them and disarms those timers
// first. `made_in` itself runs the frames it is given, so state read after it is already one step
// on.
struct built {
    boss_body* body;
    boss_head* head;
    boss_arm *upper, *lower;
};

// A body in its zone, one frame to build its parts and one for them to take their places.
built build(arena& a, const char* body, double x = 700, double y = 320) {
    auto* b = a.make<boss_body>(body, x, y);
    a.s.run(2);
    // Wrapped in a string to compare the text; two const char pointers would compare their
    // addresses.
    const bool six = std::string(body) == "o_boss6_body";
    // The casts are unchecked, so each name must be an object of the class it is cast to.
    return {b, static_cast<boss_head*>(a.s.first(six ? "o_boss6_head" : "o_boss2head")),
            static_cast<boss_arm*>(a.s.first(six ? "o_boss6_arm1" : "o_boss2arm1")),
            static_cast<boss_arm*>(a.s.first(six ? "o_boss6_arm2" : "o_boss2arm2"))};
}

}  // namespace

TEST(multipart, the_body_builds_its_parts_once_and_they_take_their_places) {
    for (const char* body : {"o_boss2", "o_boss6_body"}) {
        arena a;
        a.craft(200, 320);
        // Set beforehand, so that the 0 below can only come from the body's creation.
        a.s.g().bossdown = 1;
        auto* b = a.make<boss_body>(body, 700, 320);
        EXPECT_EQ(a.s.g().bossdown, 0) << "the body's creation clears it";
        a.s.run(1);
        EXPECT_EQ(b->aufbau, 1);
        // Forty more frames give a body that builds again the time to do so; the counts below
        // would then exceed one.
        a.s.run(40);
        const bool six = std::string(body) == "o_boss6_body";
        EXPECT_EQ(a.count(six ? "o_boss6_head" : "o_boss2head"), 1) << body;
        EXPECT_EQ(a.count(six ? "o_boss6_arm1" : "o_boss2arm1"), 1) << body;
        EXPECT_EQ(a.count(six ? "o_boss6_arm2" : "o_boss2arm2"), 1) << body;
        const eng::instance* head = a.s.first(six ? "o_boss6_head" : "o_boss2head");
        const eng::instance* upper = a.s.first(six ? "o_boss6_arm1" : "o_boss2arm1");
        const eng::instance* lower = a.s.first(six ? "o_boss6_arm2" : "o_boss2arm2");
        // Positions after this frame's motion: the body and the arms' return speed move them on.
        // Boss 6's head steps no faster than its body sweeps, so it finds its place only once
        // the body turns.
        if (!six) EXPECT_NEAR(head->x, b->x - 30, 4) << body;
        // The offsets are measured from the body's present place, not from 700, 320, because the
        // body moves while the parts follow it.
        EXPECT_NEAR(head->y, b->y, 2.5) << body;
        EXPECT_NEAR(upper->x, b->x - 74, 7) << body;
        EXPECT_NEAR(upper->y, b->y - 84, 2.5) << body;
        EXPECT_NEAR(lower->y, b->y + 84, 2.5) << body;
        EXPECT_LT(lower->image_yscale, 0) << "the lower arm is drawn mirrored";
    }
}

TEST(multipart, the_head_turns_aggressive_on_its_first_unhit_frame_and_drops_its_mask_once) {
    arena a;
    a.craft(200, 500);
    auto* h = a.make<boss_head>("o_boss2head", 600, 320);
    // The shot lies on the head from its first frame, so no frame passes without a hit until it is
    // destroyed below.
    eng::instance* shot = a.shot(600, 320);
    a.s.run(1);
    EXPECT_EQ(h->mode, 0) << "still under fire since its first frame";
    EXPECT_EQ(h->damaged, 1) << "hit while still growing in";
    // The edge lies at 1 / 1.8, about 55.6 percent of full hit points, and counts as aggressive
    // itself.
    h->hp = h->hpmax / 1.8;  // exactly the edge: aggressive
    a.s.run(3);
    EXPECT_EQ(h->mode, 0) << "the mode changes only on frames without a shot hit";
    EXPECT_EQ(h->image_index, 3);
    EXPECT_EQ(a.count("o_bossmaskdown"), 0);
    // With the shot gone, the next frame is the head's first without a hit, and the low hit points
    // take effect in that one step.
    shot->destroy();
    const auto made = made_in(a, 1);
    EXPECT_EQ(h->mode, 2);
    EXPECT_EQ(h->image_index, 2);
    EXPECT_EQ(of(made, "o_bossmaskdown"), 1);
    // It never falls again; it slides and falls out below the view.
    int masks = 0;
    // Each call reports only what its own frame made, so the sum catches a second mask in
    // whichever of the sixty frames it fell.
    for (int f = 0; f < 60; ++f) masks += of(made_in(a, 1), "o_bossmaskdown");
    EXPECT_EQ(masks, 0);
    EXPECT_EQ(a.count("o_bossmaskdown"), 0) << "gone 800 px below the view's top";
}

TEST(multipart, a_shot_on_the_head_shows_its_hit_and_flies_on) {
    for (const char* head : {"o_boss2head", "o_boss6_head"}) {
        SCOPED_TRACE(head);
        arena a;
        a.craft(200, 500);
        // With 2 every hit shows its number; crit at 0 keeps the loss at the plain 10 expected
        // below.
        a.s.g().drawdmg = 2;
        a.s.g().crit = 0;
        auto* h = a.make<boss_head>(head, 600, 320);
        eng::instance* shot = a.s.create("o_shot", 600, 320);
        const auto made = made_in(a, 1);
        EXPECT_DOUBLE_EQ(h->hpmax - h->hp, 10);
        EXPECT_EQ(of(made, "o_fx_metal"), 1);
        EXPECT_EQ(of(made, "o_draw_damage"), 1);
        // The shot outlives its hit, so one shot can go on hitting the head in later frames.
        EXPECT_TRUE(a.s.holds(shot));
    }
}

TEST(multipart, head_timers_by_the_crafts_side_and_mode) {
    struct timer_case {
        const char* what;
        const char* head;
        int mode;  // 0: kept under fire since its creation
        double craft_x;  // 900: behind the head; 200: ahead of it; 0: no craft
        int timer;
        // Only the types named here are checked; a count of 0 demands that none was made, while a
        // type left out may appear unnoticed.
        std::map<std::string, int> made;
        // The order is right, then left, in every row: "0, 1" is a punch asked of boss2left alone.
        double right, left;
        int timer1, timer2;  // what the timers hold after it (-1: not armed)
    };
    const std::string rocket = "o_foerocket", red1 = "o_foeshot_red1", mini = "o_foeshot_redmini",
                      mine = "o_fb_mine", drone = "o_foemine";
    // The timers hand over to each other: when timer 1 fires it stays unarmed and timer 2 gets 90,
    // and the other way round. Two rows differ. Before the first unhit frame, timer 1 arms itself
    // again with 60; for boss 6 without a craft both end armed, at 60 and 90.
    for (const timer_case& c : {
             timer_case{"boss 2 before its first unhit frame", "o_boss2head", 0, 900, 1, {{rocket, 1}, {red1, 0}}, 0, 0, 60, -1},
             {"boss 2, craft behind", "o_boss2head", 1, 900, 1, {{rocket, 1}, {red1, 2}, {mini, 0}}, 0, 0, -1, 90},
             {"boss 2 aggressive, craft behind", "o_boss2head", 2, 900, 1, {{rocket, 1}, {red1, 2}, {mini, 10}, {mine, 2}}, 0, 0, -1, 90},
             {"boss 2, craft ahead", "o_boss2head", 1, 200, 1, {{rocket, 1}, {red1, 0}}, 0, 1, -1, 90},
             {"boss 2 aggressive, craft ahead", "o_boss2head", 2, 200, 1, {{rocket, 1}, {red1, 0}}, 1, 1, -1, 90},
             {"boss 2, no craft", "o_boss2head", 1, 0, 1, {{rocket, 1}}, 0, 0, -1, 90},
             {"boss 2 timer 2, craft behind", "o_boss2head", 1, 900, 2, {{red1, 1}, {drone, 0}}, 0, 0, 90, -1},
             {"boss 2 timer 2 aggressive, craft behind", "o_boss2head", 2, 900, 2, {{red1, 2}, {drone, 1}}, 0, 0, 90, -1},
             {"boss 2 timer 2, craft ahead", "o_boss2head", 1, 200, 2, {{red1, 0}}, 1, 0, 90, -1},
             {"boss 2 timer 2 aggressive, craft ahead", "o_boss2head", 2, 200, 2, {{red1, 0}}, 1, 1, 90, -1},
             {"boss 6, either side", "o_boss6_head", 1, 900, 1, {{rocket, 1}, {red1, 2}, {mini, 10}, {mine, 2}}, 0, 1, -1, 90},
             {"boss 6 aggressive", "o_boss6_head", 2, 200, 1, {{rocket, 1}, {red1, 2}, {mini, 10}, {mine, 2}}, 1, 1, -1, 90},
             {"boss 6 timer 2", "o_boss6_head", 1, 200, 2, {{red1, 3}, {drone, 1}}, 1, 0, 90, -1},
             {"boss 6, no craft", "o_boss6_head", 1, 0, 1, {{rocket, 1}, {red1, 0}}, 0, 0, 60, 90},
         }) {
        arena a;
        if (c.craft_x > 0) a.craft(c.craft_x, 500);
        auto& g = a.s.g();
        auto* h = a.make<boss_head>(c.head, 600, 320);
        // Mode 0 lasts only while every frame brings a hit, so the shot must be there before the
        // first frame runs.
        eng::instance* shot = c.mode == 0 ? a.shot(600, 320) : nullptr;
        a.s.run(1);
        // Half the hit points is below the edge of hpmax / 1.8 (0.5 against about 0.556). The
        // first frame ran at full hit points without a hit, so the head needs another frame to
        // reach mode 2, which the ASSERT below confirms.
        if (c.mode == 2) h->hp = h->hpmax / 2, h->once = 0;
        if (c.mode > 0) {
            a.s.run(1);
            ASSERT_EQ(h->mode, c.mode) << c.what;
        }
        // The frames above may have raised requests already; only those of the timer under test
        // should count.
        g.boss2left = g.boss2right = 0;
        // Both timers are disarmed before one is set to 1, so that exactly that one fires in the
        // next frame and the other adds no shots of its own.
        h->set_alarm(1, -1);
        h->set_alarm(2, -1);
        h->set_alarm(c.timer, 1);
        const auto made = made_in(a, 1);
        for (const auto& [type, n] : c.made) EXPECT_EQ(of(made, type), n) << c.what << ": " << type;
        EXPECT_EQ(g.boss2right, c.right) << c.what;
        EXPECT_EQ(g.boss2left, c.left) << c.what;
        // The values are read in the frame that armed them, before any countdown, so they match
        // the full 60 or 90.
        EXPECT_EQ(h->alarm_get(1), c.timer1) << c.what;
        EXPECT_EQ(h->alarm_get(2), c.timer2) << c.what;
        if (shot) shot->destroy();
    }
}

TEST(multipart, an_arm_punches_on_its_request_and_comes_back) {
    for (const char* body : {"o_boss2", "o_boss6_body"}) {
        arena a;
        a.craft(200, 560);
        auto& g = a.s.g();
        built p = build(a, body);
        a.s.run(50);  // grown in
        p.head->set_alarm(1, -1);  // the head raises no punches of its own here
        p.head->set_alarm(2, -1);
        g.boss2left = 0;
        // This request moves the upper arm; boss2left stays 0, and the lower arm must stay at
        // rest.
        g.boss2right = 1;
        // Read before the punch, because the arm asks for a new width once it has reached this
        // one.
        const double reach = p.upper->punchwidth;
        int frames = 0;
        double leftmost = p.upper->x;
        // The limit of 300 ends the loop if the arm never gets there; the check on boss2right then
        // fails instead of the test hanging.
        while (g.boss2right == 1 && frames < 300) {
            a.s.run(1);
            ++frames;
            leftmost = std::min(leftmost, p.upper->x);
        }
        EXPECT_EQ(g.boss2right, 0) << body << ": the arm clears its own request at full reach";
        // With the body at x 700 and a reach of 300, for example, the arm must have come to x 401
        // or further left.
        EXPECT_LE(leftmost, p.body->x - reach + 1) << body;
        EXPECT_EQ(p.upper->setpunch, 1) << body << ": the next punch is rolled";
        a.s.run(200);
        EXPECT_NEAR(p.upper->x, p.body->x - 74, 7) << body << ": back at rest";
        EXPECT_NEAR(p.lower->x, p.body->x - 74, 7) << body << ": the lower arm never moved";
    }
}

TEST(multipart, a_punch_rolled_near_the_left_edge_reaches_between_that_gap_and_200) {
    arena a;
    a.craft(200, 560);
    built p = build(a, "o_boss2");
    // The width is rolled at random, so one roll could fall within the bounds by luck; twenty make
    // that unlikely.
    for (int k = 0; k < 20; ++k) {
        // The arm moves during the frame, so it is put back before each roll to start every time
        // from the same gap.
        put(a, p.upper, 100, p.upper->y);
        const double gap = p.upper->distance_to_point(L, p.upper->y);
        // A setpunch of 1 makes the arm roll a new punchwidth in its next step.
        p.upper->setpunch = 1;
        a.s.run(1);
        EXPECT_GE(p.upper->punchwidth, gap);
        EXPECT_LE(p.upper->punchwidth, 200);
    }
    // Far from it, at least 200.
    put(a, p.upper, 800, p.upper->y);
    p.upper->setpunch = 1;
    a.s.run(1);
    EXPECT_GE(p.upper->punchwidth, 200);
}

TEST(multipart, contact_with_body_and_arms) {
    struct contact_case {
        const char* part;
        double brask, hull_loss;
    };
    for (auto c : {contact_case{"body", 0, 2}, {"body", 100, 0}, {"arm", 0, 2}, {"arm", 100, 0}}) {
        arena a;
        auto& g = a.s.g();
        a.craft(200, 560);
        built p = build(a, "o_boss2");
        // One side is cast to the shared base because the two pointer types have no common type
        // for the conditional otherwise.
        const eng::instance* part = c.part == std::string("body") ? static_cast<eng::instance*>(p.body) : p.lower;
        eng::instance* craft = a.s.first("o_player");
        g.brask = c.brask;
        // A start value of 50 shows the ram's cost: without brask it drops to 40, with brask it
        // stays.
        g.kombocd = 50;
        const double hp = p.head->hp;
        put(a, craft, part->x, part->y);
        // Read after the craft is put on the part and before the frame runs, so the difference is
        // the loss of this single frame.
        const double hull = g.playerhp;
        const auto made = made_in(a, 1);
        EXPECT_EQ(of(made, "o_fx_screenshake"), 1) << c.part << ", brask " << c.brask;
        EXPECT_DOUBLE_EQ(hull - g.playerhp, c.hull_loss) << c.part << ", brask " << c.brask;
        EXPECT_EQ(g.kombocd, c.brask > 0 ? 50 : 40) << c.part;
        EXPECT_EQ(p.head->hp, hp) << "rams cost the boss nothing";
    }
}

TEST(multipart, the_heads_death_ends_every_part) {
    struct death_case {
        const char* body;
        double points;  // at difficulty 1
    };
    for (auto [body, points] : {death_case{"o_boss2", 6000}, {"o_boss6_body", 11500}}) {
        arena a;
        auto& g = a.s.g();
        a.craft(200, 560);
        built p = build(a, body);
        a.s.run(10);
        // Cleared after the build, so that the totals below come from this death alone.
        g.kombosum = g.kills = 0;
        p.head->hp = 0;
        // Taken before the frame in which the head dies; its last step explains the tolerance of 2
        // below.
        const double hx = p.head->x, hy = p.head->y;
        const auto made = made_in(a, 1);
        EXPECT_EQ(g.bossdown, 1) << body;
        EXPECT_EQ(g.kills, 1) << body;
        EXPECT_EQ(g.kombosum, points) << body;
        EXPECT_EQ(of(made, "o_target"), 1) << body;
        const eng::instance* t = a.s.first("o_target");
        ASSERT_NE(t, nullptr);
        // Where the head stood when it died: it had taken its step beside the body that frame.
        EXPECT_NEAR(t->xstart, hx + 640, 2) << body;
        EXPECT_NEAR(t->ystart, hy, 2) << body;
        // Taken away so that it has no part in the eighty frames that follow; the cast is needed
        // because t was declared const.
        a.s.rt().destroy(const_cast<eng::instance*>(t));
        EXPECT_FALSE(a.alive(p.head)) << body;
        // Body and arms spin, shrink and fall away, each by its own rolls, and are gone.
        EXPECT_TRUE(a.alive(p.body) && a.alive(p.upper) && a.alive(p.lower)) << body;
        a.s.run(80);
        EXPECT_FALSE(a.alive(p.body)) << body;
        EXPECT_FALSE(a.alive(p.upper)) << body;
        EXPECT_FALSE(a.alive(p.lower)) << body;
        // Still 1: the body and arms that fall away do not count as kills of their own.
        EXPECT_EQ(g.kills, 1) << body;
    }
}

TEST(multipart, a_head_gone_without_a_death_takes_the_body_and_arms_with_it) {
    arena a;
    a.craft(200, 560);
    built p = build(a, "o_boss2");
    p.head->destroy();
    // The body goes in the first frame after the head, and the arms are checked one frame later.
    a.s.run(1);
    EXPECT_FALSE(a.alive(p.body));
    const auto made = made_in(a, 1);
    EXPECT_FALSE(a.alive(p.upper));
    EXPECT_FALSE(a.alive(p.lower));
    EXPECT_EQ(of(made, "o_target"), 0);
    EXPECT_EQ(a.s.g().bossdown, 0);
}

TEST(multipart, the_body_stays_within_reach_of_a_craft_at_an_edge) {
    for (double craft_y : {40.0, 600.0}) {
        arena a;
        a.craft(200, craft_y);
        built p = build(a, "o_boss6_body");
        bool held = true;
        for (int f = 0; f < 2000 && held; ++f) {
            // Hull and head are refilled before every frame, so that neither side dies during the
            // long run and ends it early.
            a.s.g().playerhp = 100;
            p.head->hp = p.head->hpmax;
            a.s.run(1);
            // Whether the body lives is asked first, so its position is not read once it is gone;
            // the first failure also ends the loop.
            held = a.alive(p.body) && p.body->y > T - 100 && p.body->y < B + 100;
        }
        EXPECT_TRUE(held) << "craft at y " << craft_y;
    }
}
