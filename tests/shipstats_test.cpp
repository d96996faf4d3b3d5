// The ship statistics panel: its texts, its fire-mode stepping, what it holds while it draws,
// and how it goes.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "engine/input.h"
#include "hangar/shipstats.h"
#include "hud_fixture.h"

using hud_test::key;

namespace {

// A stage room with its controller and a craft.
void enter_with_craft(sim& s) { hud_test::clear_room(s, true, true); }

}  // namespace

TEST(shipstats, texts_show_level_points_damage_range_and_resistance) {
    struct text_case {
        double level, points, armor_skill;
        const char *title, *line, *description;
    };
    const text_case cases[] = {
        // A level-4 core with no armour: 16 base damage, the level counted twice in the resistance.
        {4, 2, 0, "CORE LVL 4", "2 Skillpoints", "#Basic Dmg: 8 - 24#Resistance: +8%"},
        {1, 1, 0, "CORE LVL 1", "1 Skillspoint", "#Basic Dmg: 7 - 20#Resistance: +2%"},
        {1, 0, 10, "CORE LVL 1", "0 Skillpoints", "#Basic Dmg: 7 - 20#Resistance: +12%"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.title);
        sim s{{.room = "room_stage11"}};
        hud_test::clear_room(s);
        auto& g = s.g();
        g.playerlevel = c.level;
        g.skillpoints = c.points;
        g.skillsystem.at(0, 0) = c.armor_skill;
        s.run(1);  // the controller derives the base damage and the armour
        s.create("o_shipstats", 100, 160);
        s.run(1);
        EXPECT_EQ(game::shipstats_title(), c.title);
        EXPECT_EQ(game::shipstats_points(), c.line);
        EXPECT_EQ(game::shipstats_description(), c.description);
    }
}

TEST(shipstats, panel_steps_the_fire_mode_every_90_frames_without_a_blast) {
    sim s{{.room = "room_stage11"}};
    enter_with_craft(s);
    auto& g = s.g();
    eng::instance* p = s.create("o_shipstats", 100, 160);
    EXPECT_DOUBLE_EQ(p->x, 480) << "at the view's centre";
    struct mode_case {
        int frames;
        double maingun;
    };
    int at = 0;
    for (auto [frames, mode] : {mode_case{89, 0}, {90, 1}, {179, 1}, {180, 2}, {270, 0}, {360, 1}}) {
        s.run(frames - at);
        at = frames;
        EXPECT_EQ(g.maingun, mode) << "after " << frames << " frames";
    }
    EXPECT_EQ(s.count("o_overload"), 0);
}

TEST(shipstats, panel_holds_the_overlay_and_the_base_damage_while_it_draws) {
    sim s{{.room = "room_stage11"}};
    enter_with_craft(s);
    auto& g = s.g();
    // A level gained in the stage: the shots keep the old damage until the panel shows.
    g.playerlevel = 5;
    s.run(1);
    EXPECT_EQ(g.playerdmg_init, 17);
    EXPECT_LT(g.playerdmg, 17);
    key(s, eng::vk_escape);
    EXPECT_EQ(g.playerdmg, 17);
    g.stop = 0;
    s.run(1);
    EXPECT_EQ(g.stop, 1) << "set again in the drawing";
}

TEST(shipstats, panel_goes_on_escape_back_or_a_resume_seen_in_its_drawing) {
    for (int how : {0, 1, 2}) {
        SCOPED_TRACE(how);
        sim s{{.room = "room_getcoins"}};
        hud_test::clear_room(s, false);  // no controller or screen title to answer the keys
        s.create("o_shipstats", 480, 160);
        s.run(2);
        ASSERT_EQ(s.count("o_shipstats"), 1);
        if (how == 0) key(s, eng::vk_escape);
        if (how == 1) key(s, eng::vk_back);
        if (how == 2) {
            s.g().resume = 1;
            s.run(1);
        }
        EXPECT_EQ(s.count("o_shipstats"), 0);
    }
}
