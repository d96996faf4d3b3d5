// The skill tree: a press spends one point on one level up to 10, the buttons' frames follow
// the points and the levels, and the two skills that act in play move their values at once.
#include <gtest/gtest.h>

#include <string>

#include "hangar/shipstats.h"
#include "hangar/skilltree.h"
#include "hangar_fixture.h"

using namespace hangar_test;
using game::skill_button;

namespace {

struct tree {
    sim s{{.room = "room_skilltree"}};
    tree() {
        enter(s, "room_skilltree");
        s.run(1);
    }
    skill_button* button(const char* name) { return static_cast<skill_button*>(s.first(name)); }
    // A press on the button's plate, which reaches right of a left button and left of a right one.
    void press(const char* name, int frames = 1) {
        skill_button* b = button(name);
        const bool right = b->image_angle == 180;
        tap(s, right ? b->x - 100 : b->x + 100, b->y, frames);
    }
    double level(int row) { return s.g().skillsystem.at(row, 0).num(); }
};

}  // namespace

TEST(skill_tree, a_press_spends_one_point_on_one_level_up_to_10) {
    struct press_case {
        const char* button;
        int row;
        double points, level;
        double points_after, level_after;
        int frame_after;
    };
    const press_case cases[] = {
        {"o_skills_L_armor", 0, 1, 3, 0, 4, skill_button::frame_no_points},
        {"o_skills_L_missles", 1, 1, 9, 0, 10, skill_button::frame_maxed},
        {"o_skills_L_bombs", 2, 2, 10, 2, 10, skill_button::frame_points},  // full: the points stay
        {"o_skills_L_armor", 0, 0, 10, 0, 10, skill_button::frame_maxed},
        {"o_skills_R_railgun", 3, 0, 10, 0, 10, skill_button::frame_no_points},  // no maxed look on the right
        {"o_skills_R_plasma", 4, 0, 0, 0, 0, skill_button::frame_no_points},
        {"o_skills_R_laser", 5, 3, 0, 2, 1, skill_button::frame_points},
    };
    for (const press_case& c : cases) {
        SCOPED_TRACE(c.button);
        tree t;
        t.s.g().skillpoints = c.points;
        t.s.g().skillsystem.at(c.row, 0) = c.level;
        t.press(c.button, 10);  // held: still one level
        EXPECT_EQ(t.level(c.row), c.level_after);
        EXPECT_EQ(t.s.g().skillpoints, c.points_after);
        EXPECT_EQ(t.button(c.button)->image_index, c.frame_after);
        EXPECT_EQ(t.button(c.button)->level_line(), "Lvl " + std::to_string(int(c.level_after)));
    }
}

TEST(skill_tree, the_last_point_turns_every_button_to_its_spent_frame) {
    tree t;
    auto& g = t.s.g();
    g.skillpoints = 1;
    g.skillsystem.at(2, 0) = 10;
    t.s.run(1);
    for (const char* b : {"o_skills_L_armor", "o_skills_L_bombs", "o_skills_R_laser"})
        EXPECT_EQ(t.button(b)->image_index, skill_button::frame_points) << b;
    t.press("o_skills_R_plasma");
    t.press("o_skills_L_armor");
    EXPECT_EQ(t.level(4), 1);
    EXPECT_EQ(t.level(0), 0) << "no point left for a second level";
    EXPECT_EQ(t.button("o_skills_L_armor")->image_index, skill_button::frame_no_points);
    EXPECT_EQ(t.button("o_skills_L_bombs")->image_index, skill_button::frame_maxed);
    EXPECT_EQ(t.button("o_skills_R_laser")->image_index, skill_button::frame_no_points);
}

TEST(skill_tree, armor_raises_resistance_and_missles_rocket_speed_by_one_a_level) {
    tree t;
    auto& g = t.s.g();
    EXPECT_EQ(t.button("o_skills_L_armor")->level_line(), "Lvl 0");
    EXPECT_EQ(t.button("o_skills_L_armor")->titel, "ARMOR");
    EXPECT_EQ(t.button("o_skills_R_laser")->titel, "LASER");
    g.skillpoints = 4;
    t.s.run(1);
    const double armor = g.armor, speed = g.rocketspeed, foedmg = g.foedmg;
    const std::string resistance = game::shipstats_description();
    t.press("o_skills_L_armor");
    t.press("o_skills_L_armor");
    t.press("o_skills_L_missles");
    EXPECT_EQ(g.armor, armor + 2);
    EXPECT_NEAR(g.foedmg, foedmg - 2 * (6 + g.difficulty) / 100, 1e-9);
    EXPECT_EQ(g.rocketspeed, speed + 1);
    EXPECT_NE(game::shipstats_description(), resistance);
    EXPECT_EQ(game::shipstats_points(), "1 Skillspoint");
    // The other four change nothing that play reads.
    const double armor2 = g.armor, speed2 = g.rocketspeed, dmg = g.playerdmg;
    t.press("o_skills_L_bombs");
    EXPECT_EQ(g.armor, armor2);
    EXPECT_EQ(g.rocketspeed, speed2);
    EXPECT_EQ(g.playerdmg, dmg);
    EXPECT_EQ(g.skillpoints, 0);
}
