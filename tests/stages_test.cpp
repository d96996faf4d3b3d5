// The campaign's stage rooms flown headless by the scripted pilot at difficulty 0, each by a
// craft as far along as a player who has reached its world: the regular stages to their results
// screen, the boss stages through their waves up to the boss and the first one through its
// boss's death to the results screen, the bonus stages to their end. And the rooms' hint panels.
#include <gtest/gtest.h>

#include <string>

#include "enemies/boss_base.h"
#include "flight.h"

namespace {

// One row of the stage tables. The stage counts from 1 within its world, and its clear flag is
// read from column stage + 3 of the world's row in stagesystem: columns 4, 5 and 6 for stages 1, 2
// and 3.
struct stage_case {
    const char* room;
    int world, stage;
};

// Gives gtest the suffix for each case in the regular and boss suites, so a room may stand only
// once in a table and its name may hold only letters, digits and underscores.
std::string room_name(const testing::TestParamInfo<stage_case>& i) { return i.param.room; }

class regular_stage : public testing::TestWithParam<stage_case> {};

}  // namespace

TEST_P(regular_stage, is_flown_from_its_start_to_the_results_screen) {
    const stage_case c = GetParam();
    sim s{{.room = "room_getcoins", .seed = 1}};
    auto& g = s.g();
    flight::enter(s, c.room, c.world, c.stage, flight::level_in_world(c.world));
    ASSERT_EQ(s.rt().room_name(), c.room);
    // Counted before the flight, because the kill check afterwards needs the number the room
    // started with. The halving there is integer division: of 61 placed foes, more than 30 must be
    // shot down.
    const int placed_foes = s.count("o_foe_parent");
    ASSERT_GT(placed_foes, 60);
    ASSERT_EQ(s.count("o_target"), 1);

    const flight::flown f = flight::fly(s, 12000, [&] { return s.count("o_scorecap") > 0; });
    // Checked before the results screen, so that a lost craft is reported as a crash and not as a
    // stage that failed to finish in time.
    ASSERT_FALSE(f.down) << "the craft went down at frame " << f.frames;
    ASSERT_EQ(s.count("o_scorecap"), 1) << "no results screen after " << f.frames << " frames";
    // With the limit of 12000 frames this brackets the flight: the results screen must come after
    // frame 6600 and within the limit.
    EXPECT_GT(f.frames, 110 * 60) << "the stage lasts its length";
    EXPECT_GT(g.kills, placed_foes / 2) << "most of the waves were shot down";
    EXPECT_EQ(g.stagesystem.at(c.world, c.stage + 3).num(), 1) << "first clear";
}

// World 1 begins with its second stage here because its first has a test of its own. The third
// stages end with a boss and belong to the boss suite.
INSTANTIATE_TEST_SUITE_P(stages, regular_stage,
                         testing::Values(stage_case{"room_stage12", 1, 2}, stage_case{"room_stage21", 2, 1},
                                         stage_case{"room_stage22", 2, 2}, stage_case{"room_stage31", 3, 1},
                                         stage_case{"room_stage32", 3, 2}, stage_case{"room_stage41", 4, 1},
                                         stage_case{"room_stage42", 4, 2}, stage_case{"room_stage51", 5, 1},
                                         stage_case{"room_stage52", 5, 2}, stage_case{"room_stage61", 6, 1},
                                         stage_case{"room_stage62", 6, 2}, stage_case{"room_stage71", 7, 1},
                                         stage_case{"room_stage72", 7, 2}),
                         room_name);

class boss_stage : public testing::TestWithParam<stage_case> {};

TEST_P(boss_stage, is_flown_through_its_waves_until_the_boss_comes_into_view) {
    const stage_case c = GetParam();
    sim s{{.room = "room_getcoins", .seed = 1}};
    flight::enter(s, c.room, c.world, c.stage, flight::level_in_world(c.world));
    ASSERT_EQ(s.rt().room_name(), c.room);
    const int placed_foes = s.count("o_foe_parent");
    ASSERT_GT(placed_foes, 60);
    EXPECT_EQ(s.count("o_target"), 0) << "the boss's death brings the end";

    // Serves both as the stop condition and as the check after the flight, since a flight may also
    // end without a boss. A boss that does not exist yet, or stands at x 960 or beyond, does not
    // count.
    auto boss_in_view = [&] {
        eng::instance* b = s.first("o_boss_parent");
        return b && b->x < 960;
    };
    const flight::flown f = flight::fly(s, 12000, boss_in_view);
    ASSERT_FALSE(f.down) << "the craft went down at frame " << f.frames;
    ASSERT_TRUE(boss_in_view()) << "no boss after " << f.frames << " frames";
    EXPECT_GT(f.frames, 110 * 60) << "the waves come first";
    // The waves are spent before the boss: nothing placed still waits right of the view to come
    // in. (An ice block stalled against another foe may drift off the other way; it never comes.)
    int waiting = 0;
    // Each true comparison adds 1. A foe at x 1200 with hspeed -3 is still on its way in and
    // counts; one at x 1200 with hspeed 2 is leaving and does not.
    for (eng::instance* i : s.rt().all(s.rt().objects().find("o_foe_parent"))) waiting += i->x > 960 && i->hspeed < 0;
    EXPECT_EQ(waiting, 0);
}

INSTANTIATE_TEST_SUITE_P(stages, boss_stage,
                         testing::Values(stage_case{"room_stage13", 1, 3}, stage_case{"room_stage23", 2, 3},
                                         stage_case{"room_stage33", 3, 3}, stage_case{"room_stage43", 4, 3},
                                         stage_case{"room_stage53", 5, 3}, stage_case{"room_stage63", 6, 3},
                                         stage_case{"room_stage73", 7, 3}),
                         room_name);

TEST(stage_rooms, the_first_boss_stage_is_flown_through_the_bosss_death_to_the_results_screen) {
    sim s{{.room = "room_getcoins", .seed = 1}};
    auto& g = s.g();
    flight::enter(s, "room_stage13", 1, 3, flight::level_in_world(1));
    ASSERT_EQ(s.rt().room_name(), "room_stage13");
    bool boss_fought = false, target_dropped = false;
    // The second callback watches the fight while it runs. Both flags latch once true, because the
    // boss and the target need not exist any more when the results screen ends the flight. The
    // cast needs o_boss1 to derive from boss_base; a null result stays null and is tested before
    // damaged is read.
    const flight::flown f = flight::fly(s, 20000, [&] { return s.count("o_scorecap") > 0; }, [&](const pilot&) {
        const auto* b = static_cast<const game::boss_base*>(s.first("o_boss1"));
        boss_fought = boss_fought || (b && b->damaged == 1);
        target_dropped = target_dropped || s.count("o_target") > 0;
    });
    ASSERT_FALSE(f.down) << "the craft went down at frame " << f.frames;
    ASSERT_EQ(s.count("o_scorecap"), 1) << "no results screen after " << f.frames << " frames";
    EXPECT_TRUE(boss_fought);
    EXPECT_EQ(g.bossdown, 1) << "the boss died";
    EXPECT_TRUE(target_dropped) << "its death dropped the stage-clear target";
    EXPECT_EQ(g.stagesystem.at(1, 6).num(), 1) << "first clear of the third stage";
}

// Carries no stage number, as each bonus stage is entered with stage 3 current.
struct bonus_case {
    const char* room;
    int world;
};

std::string bonus_name(const testing::TestParamInfo<bonus_case>& i) { return i.param.room; }

class bonus_stage : public testing::TestWithParam<bonus_case> {};

TEST_P(bonus_stage, is_flown_from_its_hint_to_the_world_select_for_credits) {
    const bonus_case c = GetParam();
    sim s{{.room = "room_getcoins", .seed = 1}};
    auto& g = s.g();
    // The bonus stage comes after the world's boss, with its third stage current.
    flight::enter(s, c.room, c.world, 3, flight::level_in_world(c.world));
    ASSERT_EQ(s.rt().room_name(), c.room);
    ASSERT_EQ(s.count("o_tut_bonusstage"), 1);
    ASSERT_GT(s.count("o_dollar_bonus"), 40);
    ASSERT_GT(s.count("o_bonusball"), 5);
    // Read after entering, so that only what the flight itself earns counts towards the 1000
    // credits.
    const double cash = g.cash;

    // The flight stops on leaving the room, not on a results screen. Any other room would stop it
    // too, so the destination is checked separately.
    const flight::flown f = flight::fly(s, 9000, [&] { return s.rt().room_name() != c.room; });
    ASSERT_FALSE(f.down) << "the craft went down at frame " << f.frames;
    EXPECT_EQ(s.rt().room_name(), "room_chooseworld");
    EXPECT_GT(f.frames, 40 * 60) << "the stage lasts its length";
    EXPECT_GT(g.cash, cash + 1000) << "a bonus stage pays";
    // Column 0 of the world's row holds the current stage, which was 3 on entry and must still be
    // 3.
    EXPECT_EQ(g.stagesystem.at(c.world, 0).num(), 3) << "and advances nothing";
}

INSTANTIATE_TEST_SUITE_P(stages, bonus_stage,
                         testing::Values(bonus_case{"room_stage_bonus", 1}, bonus_case{"room_stage_bonus2", 2},
                                         bonus_case{"room_stage_bonus3", 3}, bonus_case{"room_stage_bonus4", 4},
                                         bonus_case{"room_stage_bonus5", 5}, bonus_case{"room_stage_bonus6", 6}),
                         bonus_name);

TEST(stage_rooms, a_first_time_player_meets_the_fire_mode_reminder_and_the_spider_drone_warning) {
    struct hint_case {
        const char* room;
        int world;
        const char* panel;
    };
    for (auto [room, world, panel] : {hint_case{"room_stage11", 1, "o_tut_reminder"}, {"room_stage31", 3, "o_tut_spiderdrons"}}) {
        sim s{{.room = "room_getcoins", .stage_hints_seen = false}};
        flight::enter(s, room, world, 1, 1);
        ASSERT_EQ(s.count(panel), 1) << room;
        // The same 25 frames are run in all three situations of this test. Without a panel
        // o_control exists by then, so its absence here is down to the panel and not to too short
        // a wait.
        s.run(25);
        EXPECT_EQ(s.count("o_control"), 0) << room << ": the panel holds the stage still";
        EXPECT_EQ(s.g().stop, 1) << room;

        // Once seen, the stage starts at once the next time.
        control_test::go(s, room);
        // The same sim goes on, so it remembers the first visit. The test does not tap the panel
        // in between: having been shown is enough to keep it away.
        EXPECT_EQ(s.count(panel), 0) << room;
        s.run(25);
        EXPECT_EQ(s.count("o_control"), 1) << room;
    }
    // The tests' usual player has seen both: the stage runs from its start.
    sim s{{.room = "room_stage11"}};
    s.run(25);
    EXPECT_EQ(s.count("o_tut_reminder"), 0);
    EXPECT_EQ(s.count("o_control"), 1);
}
