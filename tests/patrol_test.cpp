// The orbit patrol generator: one column a frame from 1000 px on, singles by tier and core
// level, pairs among asteroids, the target at the first column at or past 8000 and the overlay
// flag cleared; the same seed lays the same stage; very high core levels still end it.
#include <gtest/gtest.h>

#include <vector>

#include "bosses_fixture.h"
#include "enemies/patrol.h"

using namespace bosses_test;
using game::o_randomstage;

namespace {

// An emptied patrol room and a generator made at a core level; runs until it is done.
o_randomstage* lay_out(arena& a, double level, int* frames = nullptr) {
    move_to(a, "room_stage_random");
    // The level and the flag go in before the generator is made, so the generator has them from
    // its creation on. The flag starts at 1 so that a later 0 must come from the generator having
    // finished.
    a.s.g().playerlevel = level;
    a.s.g().stop = 1;
    auto* gen = a.make<o_randomstage>("o_randomstage", 0, 0);
    // Counts the frames run. The bound of 2000 keeps a generator that does not finish from hanging
    // the test; the caller then finds creating still 1.
    int f = 0;
    while (gen->creating == 1 && f < 2000) a.s.run(1), ++f;
    if (frames) *frames = f;
    return gen;
}

}  // namespace

TEST(patrol, single_columns_take_their_tier_by_roll_and_core_level) {
    struct tier_case {
        double roll, level;
        int tier;
    };
    // The cases sit on both sides of each border. Roll 19 at level 2 gives tier 2, while 20 at the
    // same level drops back to 1 because that band needs level 3. Roll 29 gives tier 2 at level 3,
    // and roll 25 gives tier 4 at level 4.
    for (auto [roll, level, tier] : {tier_case{10, 1, 1}, {14, 1, 1}, {15, 1, 1}, {19, 2, 2}, {20, 2, 1}, {24, 3, 3},
                                     {25, 1, 2}, {29, 3, 2}, {25, 4, 4}, {29, 40, 4}})
        EXPECT_EQ(o_randomstage::single_tier(roll, level), tier) << "roll " << roll << ", level " << level;
}

TEST(patrol, lays_the_stage_column_by_column_to_its_target) {
    for (double level : {1.0, 4.0, 10.0, 80.0}) {
        arena a;
        int frames = 0;
        o_randomstage* gen = lay_out(a, level, &frames);
        ASSERT_EQ(gen->creating, 0) << "level " << level;
        EXPECT_EQ(a.s.g().stop, 0);
        // One column a frame, the target's the last.
        EXPECT_EQ(int(gen->laid.size()), frames);

        // Spacing narrows as the level rises: 112 to 188 at level 4, 100 to 170 at level 10. At
        // level 80 both formulas give -40, so the minimum takes over at both ends and the stage
        // still moves forward.
        const double lo = std::max(o_randomstage::min_spacing, 120 - 2 * level);
        const double hi = std::max(o_randomstage::min_spacing, 200 - 3 * level);
        // Replays the generator's running x from the recorded spacings, so each piece can be
        // checked against an exact position.
        double locx = 1000;
        int tier1 = 0;
        bool tier3_single = false, tier4_single = false;
        // Stops short of the last column, which holds the target and is checked after the loop.
        for (std::size_t k = 0; k + 1 < gen->laid.size(); ++k) {
            const o_randomstage::column& c = gen->laid[k];
            EXPECT_GE(c.dichte, lo - 1e-9);
            EXPECT_LE(c.dichte, hi + 1e-9);
            if (c.roll <= 9) {
                // An assertion rather than an expectation, since the lines below index four
                // pieces: enemy, asteroid, enemy, asteroid.
                ASSERT_EQ(c.pieces.size(), 4u) << "a pair among asteroids";
                const auto &first = c.pieces[0], &second = c.pieces[2];
                EXPECT_GE(first.tier, 1);
                EXPECT_LE(first.tier, 3);
                EXPECT_LE(first.entry, 1) << "never entries 2 or 3";
                EXPECT_EQ(first.x, locx);
                EXPECT_EQ(c.pieces[1].tier, 0);
                EXPECT_LE(std::abs(c.pieces[1].x - locx), c.dichte);
                // The spacing is added between the two enemies. With x at 1000 and a spacing of
                // 150 the first stands at 1000 and the second at 1150 + 50 = 1200.
                locx += c.dichte;
                EXPECT_EQ(second.tier, 1) << "the second enemy is always light";
                EXPECT_LE(second.entry, 1);
                EXPECT_EQ(second.x, locx + 50);
                EXPECT_EQ(c.pieces[3].tier, 0);
                // The second enemy of a pair is tier 1, so the pair counts for two when the first
                // is tier 1 as well and for one otherwise.
                tier1 += first.tier == 1 ? 2 : 1;
            } else if (c.roll <= 29) {
                ASSERT_EQ(c.pieces.size(), 1u);
                locx += c.dichte;
                EXPECT_EQ(c.pieces[0].x, locx) << "the column's x grows first";
                EXPECT_EQ(c.pieces[0].tier, o_randomstage::single_tier(c.roll, level));
                EXPECT_LE(c.pieces[0].entry, 3);
                EXPECT_GE(c.pieces[0].y, 100);
                EXPECT_LE(c.pieces[0].y, 540);
                tier3_single = tier3_single || c.pieces[0].tier == 3;
                tier4_single = tier4_single || c.pieces[0].tier == 4;
                tier1 += c.pieces[0].tier == 1;
            } else {
                // The replayed x stays where it is: an empty column uses up a frame without moving
                // on, and the exact check of the target's x would show a difference.
                EXPECT_TRUE(c.pieces.empty()) << "a roll of 30 lays nothing";
            }
        }
        EXPECT_LT(locx - gen->laid[gen->laid.size() - 2].dichte, 8000) << "the last column started before 8000";
        const auto& end = gen->laid.back().pieces.at(0);
        EXPECT_EQ(end.tier, 5);
        EXPECT_EQ(end.x, locx);
        EXPECT_GE(end.x, 8000);
        // The overshoot stays below one spacing: at level 1 a last column begun just under 8000
        // ends below 8197.
        EXPECT_LT(end.x, 8000 + hi + 1e-9);
        EXPECT_EQ(end.y, 320);
        EXPECT_EQ(a.count("o_target"), 1);
        // Singles alone are tracked here, because the first enemy of a pair may be tier 3 at a low
        // level too.
        EXPECT_EQ(tier3_single, level >= 3) << "level " << level;
        EXPECT_EQ(tier4_single, level >= 4) << "level " << level;
        // Tier 1 is the light drones: mines, snipers and fish, all made where they were laid.
        EXPECT_EQ(a.count("o_foemine") + a.count("o_foe_drone") + a.count("o_foe_fish"), tier1) << "level " << level;
    }
}

TEST(patrol, the_same_seed_lays_the_same_stage) {
    std::vector<double> xs[2];
    for (auto& out : xs) {
        arena a;
        o_randomstage* gen = lay_out(a, 5);
        for (const auto& c : gen->laid)
            for (const auto& p : c.pieces) out.insert(out.end(), {double(p.tier), double(p.entry), p.x, p.y});
    }
    // Two empty layouts would compare equal, so the first must hold something.
    EXPECT_FALSE(xs[0].empty());
    EXPECT_EQ(xs[0], xs[1]);
}

TEST(patrol, spacing_at_core_level_1_gives_about_44_columns) {
    arena a;
    o_randomstage* gen = lay_out(a, 1);
    // 120 - 2 and 200 - 3. The mean spacing of 157.5 over the 7000 px from 1000 to 8000 gives
    // about 44 columns; the extremes give about 59 and 36.
    EXPECT_EQ(gen->dichtemin, 118);
    EXPECT_EQ(gen->dichtemax, 197);
    int columns = 0;
    // Counts the columns that moved x on, leaving out the empty ones and the target. The test for
    // empty pieces must come before the first piece is read.
    for (const auto& c : gen->laid) columns += c.roll <= 29 && !c.pieces.empty() && c.pieces[0].tier != 5;
    EXPECT_GT(columns, 34);
    EXPECT_LT(columns, 60);
}

TEST(patrol, the_patrol_room_lays_itself_out_at_its_start) {
    sim s{{.room = "room_stage_random", .seed = 9}};
    // Unlike the cases above, this one makes no generator itself, so the single one counted below
    // comes from the room.
    s.run(400);
    ASSERT_EQ(s.rt().room_name(), "room_stage_random");
    EXPECT_EQ(s.count("o_randomstage"), 1) << "it stays, marking the patrol";
    EXPECT_EQ(s.count("o_target"), 1);
    EXPECT_GT(s.count("o_foe_parent"), 30);
}
