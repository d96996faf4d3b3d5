/*
 * Starts a sim with default options, runs two frames and checks that it stands in the intro room
 * with the starting values for player, money, difficulty and foes.
 */
#include <gtest/gtest.h>

#include "sim.h"

TEST(startup, first_launch_without_a_save) {
    sim s;
    s.run(2);
    auto& g = s.g();
    EXPECT_EQ(s.rt().room_name(), "room_intro");
    EXPECT_EQ(g.playerhpmax, 100);
    EXPECT_EQ(g.playerlevel, 1);
    EXPECT_EQ(g.playerenergymax, 20);
    EXPECT_EQ(g.cash, 25000);
    EXPECT_EQ(g.ecore, 20);
    EXPECT_EQ(g.difficulty, 1);
    EXPECT_EQ(g.foedmg, 6);
    EXPECT_EQ(g.dif_foeshotcd, 55);
    EXPECT_EQ(g.foebulletspeed, 7);
    EXPECT_EQ(g.special1, 1);
    EXPECT_EQ(g.special2, 1);
    EXPECT_EQ(g.overload, 2);
    EXPECT_EQ(g.chooseshipmax, 5);
}
