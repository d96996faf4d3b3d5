// The first stage of world 1 played from its start to the results screen, headless, by the
// scripted pilot.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_state.h"
#include "pilot.h"
#include "sim.h"

TEST(stage11, a_scripted_pilot_flies_from_the_start_to_the_results_screen) {
    sim s{{.room = "room_stage11", .seed = 1}};
    auto& g = s.g();
    // As the world select leaves it: world 1, its first stage current and not yet cleared.
    g.stagesystem.at(0, 0) = 1;
    g.stagesystem.at(1, 0) = 1;
    g.stagesystem.at(1, 4) = 0;
    const double ecore = g.ecore;
    const int placed_foes = s.count("o_foe_parent");
    ASSERT_GT(placed_foes, 50);

    pilot p;
    int frames = 0, lowest_hp = 100;
    for (; frames < 9000 && s.count("o_scorecap") == 0; ++frames) {
        s.script(p.plan(s));
        s.run(1);
        ASSERT_EQ(g.playerdown, 0) << "the craft went down at frame " << frames;
        lowest_hp = std::min(lowest_hp, int(g.playerhp));
    }
    ASSERT_EQ(s.count("o_scorecap"), 1) << "no results screen after " << frames << " frames";
    EXPECT_GT(frames, 100 * 60) << "the stage lasts its length";
    EXPECT_GT(g.kills, placed_foes / 2) << "most of the waves were shot down";
    EXPECT_LT(lowest_hp, 100) << "and some of them hit back";
    EXPECT_EQ(g.stagesystem.at(1, 4).num(), 1) << "first clear";
    EXPECT_EQ(g.ecore, ecore + 1);

    // The tally runs its course and the campaign moves on to the second stage.
    for (int f = 0; f < 1500 && s.rt().room_name() == "room_stage11"; ++f) s.run(1);
    EXPECT_EQ(s.rt().room_name(), "room_chooseworld");
    EXPECT_EQ(g.stagesystem.at(1, 0).num(), 2);
}
