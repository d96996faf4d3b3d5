// Pickups: the capsule's kind by its drop roll, what each kind pays, the contact delay, the
// flight to the craft by range and fire mode, the coins, the colony bonus and the bonus balls.
#include <gtest/gtest.h>

#include <functional>

#include "craft_fixture.h"
#include "stage/pickups.h"

using namespace craft_test;
using game::pickup_kind;

namespace {

// An empty stage with a craft standing at (480, 320): on a phone it moves only when dragged.
struct stage {
    sim s{{.room = "room_stage11", .seed = 7, .platform = eng::platform::android}};
    game::o_player* craft = nullptr;
    stage() {
        enter(s, "room_stage11");
        craft = static_cast<game::o_player*>(s.create("o_player", 480, 320));
        // Lets the craft take its first step before a test sets values or adds a pickup, so that
        // step cannot disturb them.
        s.run(1);
    }
    eng::instance* make(const char* object, double x, double y) { return s.create(object, x, y); }
    // Asks the sim instead of reading the object, so it also answers for a pickup that has already
    // gone.
    bool alive(eng::instance* i) { return s.holds(i); }
    // Removes the credit coins made so far (a capsule's or a ball's own), so they pay nothing.
    void drop_coins() {
        for (eng::instance* i : s.rt().instances())
            if (i->object_name() == "o_dollar") i->destroy();
    }
};

}  // namespace

TEST(pickups, capsule_kind_follows_the_drop_roll) {
    struct roll_case {
        double roll;
        pickup_kind kind;
    };
    // Spread answers to rolls 0 and 6 and power to 2 and 7, while brask, rocket, repair and
    // overload have one roll each here. From 8 on it is energy, tried at 8 and at 12.
    for (auto [roll, kind] : {roll_case{0, pickup_kind::spread}, {1, pickup_kind::brask}, {2, pickup_kind::power},
                              {3, pickup_kind::rocket}, {4, pickup_kind::repair}, {5, pickup_kind::overload},
                              {6, pickup_kind::spread}, {7, pickup_kind::power}, {8, pickup_kind::energy},
                              {12, pickup_kind::energy}}) {
        EXPECT_EQ(game::kind_for_roll(roll), kind) << "roll " << roll;
    }

    // A roll from 0 to 0 makes the roll certain; the threshold decides whether the capsule stays.
    struct stay_case {
        double chance;
        bool stays;
    };
    // The border lies between -1 and -2: with the roll fixed at 0 the capsule stays at the first
    // and goes at the second.
    for (auto [chance, stays] : {stay_case{11, true}, {-1, true}, {-2, false}}) {
        stage t;
        t.s.g().chancepot = -4;
        t.s.g().chance = chance;
        eng::instance* c = t.make("o_coiny", 700, 320);
        // No frame has run since the capsule was made, so the roll and the removal both belong to
        // its creation. That is why the chance values must be set beforehand.
        EXPECT_EQ(t.alive(c), stays) << "chance " << chance;
        // The frame is read only when the capsule stayed, since a removed one must not be touched.
        if (stays) EXPECT_EQ(c->image_index, 0);  // spread shows frame 0
        EXPECT_GE(t.s.count("o_dollar"), 1) << "the coin comes whatever the roll";
    }
}

TEST(pickups, each_kind_pays_its_effect) {
    struct effect_case {
        // Each case sets the state with before and reads it with check, which also gets the sim so
        // that it can count objects the effect has made.
        const char* name;
        pickup_kind kind;
        std::function<void(game::game_state&)> before;
        std::function<void(game::game_state&, sim&)> check;
    };
    // The brask cap is tested before the charge is added and does not clip the result: 239 gains
    // 90 and ends at 329, above 240, while 240 itself drops to 150. Repair likewise has two
    // branches: 50 of 100 becomes 70, but a full 100 of 100 raises the maximum and the hull to
    // 101.
    const effect_case cases[] = {
        {"brask below the cap adds a charge", pickup_kind::brask, [](auto& g) { g.brask = 239; },
         [](auto& g, sim&) { EXPECT_EQ(g.brask, 329); }},
        {"brask at the cap falls back to its base", pickup_kind::brask, [](auto& g) { g.brask = 240; },
         [](auto& g, sim&) { EXPECT_EQ(g.brask, 150); }},
        {"spread stops at 10", pickup_kind::spread, [](auto& g) { g.spread = 10; },
         [](auto& g, sim&) { EXPECT_EQ(g.spread, 10); }},
        {"power up to its maximum", pickup_kind::power, [](auto& g) { g.powerup = 3, g.powermax = 10; },
         [](auto& g, sim&) { EXPECT_EQ(g.powerup, 4); }},
        {"rocket: one more and the salvo at once", pickup_kind::rocket, [](auto& g) { g.rocketup = 3, g.rocketcd = 40; },
         [](auto& g, sim&) { EXPECT_EQ(g.rocketup, 4); EXPECT_EQ(g.rocketcd, 2); }},
        {"repair at full hull raises both", pickup_kind::repair,
         [](auto& g) { g.playerhpmax = 100, g.playerhp = 100, g.repair = 1; },
         [](auto& g, sim&) { EXPECT_EQ(g.playerhpmax, 101); EXPECT_EQ(g.playerhp, 101); EXPECT_EQ(g.repair, 2); }},
        {"repair of a hurt hull adds 20", pickup_kind::repair, [](auto& g) { g.playerhpmax = 100, g.playerhp = 50; },
         [](auto& g, sim&) { EXPECT_EQ(g.playerhp, 70); }},
        {"overload: a charge and a free blast", pickup_kind::overload, [](auto& g) { g.overload = 2; },
         [](auto& g, sim& s) { EXPECT_EQ(g.overload, 3); EXPECT_EQ(s.count("o_overload"), 1); }},
        {"energy fills the bar", pickup_kind::energy,
         [](auto& g) { g.playerenergy = 5, g.playerenergymax = 20, g.playerlevel = 1, g.skillpoints = 0; },
         [](auto& g, sim& s) {
             // One energy pays 1, so 5 becomes 6 of 20 and the level stays.
             EXPECT_EQ(g.playerenergy, 6); EXPECT_EQ(g.playerlevel, 1); EXPECT_EQ(s.count("o_draw_exp"), 1);
         }},
        {"energy into a full bar raises the level", pickup_kind::energy,
         [](auto& g) { g.playerenergy = 19, g.playerenergymax = 20, g.playerlevel = 1, g.skillpoints = 0; },
         [](auto& g, sim& s) {
             // 19 + 1 reaches the 20 of the bar, which raises the level, grants a skill point and
             // empties the bar. The next case starts at 24, above the bar, and also ends at 0, so
             // the surplus is not carried over and the test for a full bar cannot be a plain
             // equality.
             EXPECT_EQ(g.playerlevel, 2); EXPECT_EQ(g.skillpoints, 1); EXPECT_EQ(g.playerenergy, 0);
             EXPECT_EQ(s.count("o_xdraw_levelup"), 1);
         }},
        {"granted energy above the bar also raises it", pickup_kind::energy,
         [](auto& g) { g.playerenergy = 24, g.playerenergymax = 20, g.playerlevel = 1; },
         [](auto& g, sim&) { EXPECT_EQ(g.playerlevel, 2); EXPECT_EQ(g.playerenergy, 0); }},
    };
    for (const effect_case& c : cases) {
        SCOPED_TRACE(c.name);
        stage t;
        c.before(t.s.g());
        // Calls the effect directly and runs no frame afterwards, so neither flight, contact delay
        // nor the passing of time can change the numbers checked.
        game::collect_kind(c.kind, 480, 320, true);
        c.check(t.s.g(), t.s);
    }
}

TEST(pickups, a_capsule_is_armed_by_its_first_contact_and_collected_by_a_later_one) {
    stage t;
    auto& g = t.s.g();
    // Must come before the capsule is made, because it rolls its kind on creation.
    g.chancepot = -4;  // roll 0: spread
    g.spread = 0, g.difficulty = 2, g.kombo = 0, g.kombosum = 0, g.coinscollected = 0;
    auto* cap = static_cast<game::capsule*>(t.make("o_coiny", 480, 320));
    // The capsule's own coin would be collected at the same spot and add to the combo sum checked
    // below.
    t.drop_coins();
    t.s.run(1);
    ASSERT_TRUE(t.alive(cap));
    // One frame of contact has used up the delay without paying anything.
    EXPECT_EQ(cap->col, 0);
    // Out of the band it neither flies nor is touched; the delay it has passed stays passed.
    cap->x = 2000, cap->set_speed(0);
    t.s.run(10);
    ASSERT_TRUE(t.alive(cap));
    cap->x = 480, cap->y = 320;
    // A single frame is enough now. Had the delay started afresh while the capsule was away, it
    // would survive this frame.
    t.s.run(1);
    EXPECT_FALSE(t.alive(cap));
    EXPECT_EQ(g.spread, 1);
    EXPECT_EQ(g.coinscollected, 1);
    EXPECT_EQ(g.kombo, 1);
    // 50 plus 10 for each step of difficulty, here 70.
    EXPECT_EQ(g.kombosum, 50 + 10 * 2);
    EXPECT_EQ(t.s.count("o_draw_newgun"), 1);
}

TEST(pickups, flight_to_the_craft_by_range_and_fire_mode) {
    // Centres 150 px apart leave a 90 px gap between the boxes, inside the range of 100; 400 px
    // apart lie well outside it.
    struct flight_case {
        const char* object;
        double maingun, dx;
        double speed;  // 0: the coin slides left instead
    };
    // Fire mode 2 homes from any distance tried here, while mode 0 needs the craft within range.
    // Out of range the two differ: a coin slides left, but a capsule still heads for the craft, at
    // 4 instead of 20.
    for (auto [object, maingun, dx, speed] :
         {flight_case{"o_dollar", 0, 150, 16}, {"o_dollar", 0, 400, 0}, {"o_dollar", 2, 400, 16},
          {"o_powerupx", 0, 150, 20}, {"o_powerupx", 0, 400, 4}, {"o_powerupx", 2, 400, 20}}) {
        SCOPED_TRACE(std::string(object) + " mode " + std::to_string(int(maingun)) + " at " + std::to_string(int(dx)));
        stage t;
        t.s.g().maingun = maingun;
        t.s.g().collectrange = 100;
        eng::instance* p = t.make(object, 480 + dx, 320);
        // A coin drifts with the scroll for its first 20 frames; the homing speed is then taken
        // on the frame that measures the range.
        const bool coin = std::string(object) == "o_dollar";
        if (coin) {
            t.s.run(5);
            EXPECT_NEAR(p->hspeed, -2, 1e-9);
            // Five frames at -2 have carried the coin 10 px left, so it is put back at its
            // distance.
            p->x = 480 + dx;
            t.s.run(15);
            // Put back once more after frame 20, height included, so that the next frame measures
            // exactly dx and the way to the craft is level.
            p->x = 480 + dx, p->y = 320;
        }
        t.s.run(1);
        ASSERT_TRUE(t.alive(p));
        // A speed of 0 in the table stands for the slide, whose own value is 5 to the left.
        if (speed == 0) {
            EXPECT_NEAR(p->hspeed, -5, 1e-9);
            EXPECT_NEAR(p->vspeed, 0, 1e-9);
        } else {
            EXPECT_NEAR(p->speed(), speed, 1e-9);
            // The craft lies straight to the left, hence 180 degrees, also for the slow capsule
            // out of range.
            EXPECT_NEAR(p->direction(), 180, 1e-6);
        }
    }
}

TEST(pickups, a_coin_pays_at_once_also_before_it_steers) {
    stage t;
    auto& g = t.s.g();
    g.playerlevel = 3, g.difficulty = 1, g.cashmin = 22, g.cashmax = 78, g.cash = 1000;
    // The combo timer starts low, so finding it at 60 afterwards shows that the coin refilled it
    // to its maximum.
    g.kombocd = 5, g.kombocdmax = 60, g.kombosum = 0, g.kombo = 0;
    eng::instance* coin = t.make("o_dollar", 480, 320);
    // Any chained coins are set aside: only the first is paid here.
    for (eng::instance* i : t.s.rt().instances())
        if (i != coin && i->object_name() == "o_dollar") i->destroy();
    // One frame of contact pays, with no arming as for a capsule.
    t.s.run(1);
    EXPECT_FALSE(t.alive(coin));
    // The addition from level and difficulty, here 5. It counts once at the low end and one and a
    // half times at the high end, so the coin pays from 27 to 85.5.
    const double a = 3 + 2 * 1;
    EXPECT_GE(g.cash - 1000, 22 + a);
    EXPECT_LE(g.cash - 1000, 78 + 1.5 * a);
    EXPECT_EQ(g.kombocd, 60);
    // The coin adds 50 to the combo sum but leaves the combo count alone.
    EXPECT_EQ(g.kombo, 0);
    EXPECT_EQ(g.kombosum, 40 + 10);
}

TEST(pickups, colony_bonus_by_facilities_built) {
    struct colony_case {
        int facilities;
        bool may_vanish, may_power, may_spread;
    };
    // With nothing built the bonus vanishes, with seven it is power or spread, and the eighth
    // leaves spread alone.
    for (auto [facilities, vanish, power, spread] :
         {colony_case{0, true, false, false}, {7, false, true, true}, {8, false, false, true}}) {
        bool saw_vanish = false, saw_power = false, saw_spread = false;
        // The outcome is rolled, so twelve fixed seeds are tried. An expected true needs one seed
        // that shows it; an expected false must hold for all twelve.
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            sim s{{.room = "room_stage11", .seed = seed, .platform = eng::platform::android}};
            enter(s, "room_stage11");
            // Marks the first worlds as built and clears the rest, so the number of facilities
            // does not depend on what the stage starts with.
            for (int w = 0; w < 8; ++w) s.g().colonize.at(w, 2) = w < facilities ? 1 : 0;
            eng::instance* c = s.create("o_colonizeup", 700, 320);
            EXPECT_EQ(s.count("o_dollar"), 0) << "the colony bonus makes no coin";
            // Whether it still exists is settled first, as the frame number means something only
            // for a bonus that stayed.
            if (!s.rt().get(c->self())) saw_vanish = true;
            else if (c->image_index == 2) saw_power = true;
            else if (c->image_index == 0) saw_spread = true;
        }
        SCOPED_TRACE(facilities);
        EXPECT_EQ(saw_vanish, vanish);
        EXPECT_EQ(saw_power, power);
        EXPECT_EQ(saw_spread, spread);
    }
}

TEST(pickups, bonus_balls_burst_and_hurt_by_frames_of_contact) {
    struct ball_case {
        const char* object;
        int frames;  // the frame of contact on which it goes
    };
    for (auto [object, frames] : {ball_case{"o_bonusball", 3}, {"o_bonusfailball", 6}}) {
        SCOPED_TRACE(object);
        stage t;
        auto& g = t.s.g();
        // Brask is running on purpose: the loss of 10 hull further down shows that it does not
        // shield against the failing ball.
        g.kombo = 4, g.kombosum = 0, g.playerhp = 100, g.brask = 100, g.cash = 500;
        eng::instance* ball = t.make(object, 480, 320);
        // A ball's own coins would otherwise pay the craft and spoil the check that the credits
        // stay at 500.
        t.drop_coins();
        int n = 0;
        // The bound ends the loop if a ball never goes; n then reads 10 and fails the check.
        while (t.alive(ball) && n < 10) {
            // Set anew before each frame, because the ball moves by itself and the count is meant
            // for unbroken contact.
            ball->x = 480, ball->y = 320;  // held on the craft
            t.s.run(1);
            ++n;
        }
        // The frame on which the ball goes is counted too, so the good ball lasts through two
        // frames of contact and the failing one through five.
        EXPECT_EQ(n, frames);
        if (std::string(object) == "o_bonusball") {
            EXPECT_EQ(g.kombo, 5);
            EXPECT_EQ(g.kombosum, 100);
            EXPECT_EQ(g.playerhp, 100);
        } else {
            // The failing ball wipes the combo of 4, where the good one raised it to 5.
            EXPECT_EQ(g.kombo, 0);
            EXPECT_EQ(g.playerhp, 90) << "Brask mode gives no cover";
        }
        EXPECT_EQ(g.cash, 500) << "balls pay no credits";
    }
}

TEST(pickups, bonus_coin_waits_a_frame_of_contact_and_pays_the_plain_range) {
    stage t;
    auto& g = t.s.g();
    g.cashmin = 22, g.cashmax = 78, g.cash = 0, g.kombo = 0, g.difficulty = 1, g.kombosum = 0;
    eng::instance* coin = t.make("o_dollar_bonus", 480, 320);
    // Keeps the coin from drifting off the craft during its first frame.
    coin->hspeed = 0;
    t.s.run(1);
    ASSERT_TRUE(t.alive(coin));
    // The first frame of contact pays nothing, unlike the ordinary coin, which pays on it.
    EXPECT_EQ(g.cash, 0);
    // Put back in case it moved, so the second frame is certain to be one of contact.
    coin->x = 480, coin->y = 320;
    t.s.run(1);
    EXPECT_FALSE(t.alive(coin));
    // The bounds are the bare cash range, without the addition for level and difficulty that the
    // ordinary coin gets.
    EXPECT_GE(g.cash, 22);
    EXPECT_LE(g.cash, 78);
    // This coin does raise the combo count, and it adds 10 to the sum where the ordinary one adds
    // 50 at the same difficulty.
    EXPECT_EQ(g.kombo, 1);
    EXPECT_EQ(g.kombosum, 10);
}
