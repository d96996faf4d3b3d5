// The ship and drone selectors: where they stand, how a press steps them, what the ship
// selector previews and how the drone selector meets the drone record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hangar/selectors.h"
#include "hangar_fixture.h"

using namespace hangar_test;
using game::o_xbut_selectwing;
using game::o_xbux_selectdrone;

namespace {

constexpr int appeared = 60;  // a hold button takes presses from its 56th step
constexpr int rearmed = 20;   // frames a selector needs the finger lifted before the next press

// The store page screen on a page, its buttons grown in. The items are owned a frame before,
// so the room controller has set the drone record as it would have on the store menu.
sim& on_page(sim& s, double page, std::vector<int> owned = {}) {
    s.run(1);
    for (int r : owned) s.g().buyed.at(r, 0) = 1;
    enter(s, "room_shop_armor", [&](game::game_state& g) { g.buyed.at(1, 0) = page; });
    s.run(appeared);
    return s;
}

// One press on a button and the wait until it takes the next.
void press(sim& s, const eng::instance* b) {
    tap(s, b->x, b->y);
    s.run(rearmed);
}

}  // namespace

TEST(selectors, each_stands_on_its_own_store_page_only) {
    for (double page : {1, 2, 3, 4, 5, 6, 9}) {
        SCOPED_TRACE(page);
        sim s{{.room = "room_shop_armor"}};
        on_page(s, page);
        EXPECT_EQ(s.count("o_xbut_selectwing"), page == 2 ? 1 : 0);
        EXPECT_EQ(s.count("o_xbux_selectdrone"), page == 3 ? 1 : 0);
    }
}

TEST(selectors, on_the_vidov_page_a_press_steps_the_type_and_wraps) {
    sim s{{.room = "room_shop_armor"}};
    on_page(s, 2);
    auto* sel = s.first<o_xbut_selectwing>();
    ASSERT_NE(sel, nullptr);
    EXPECT_TRUE(sel->store_mode());
    EXPECT_EQ(sel->type_line(), "Type: 1 / 6");
    std::vector<std::string> lines;
    for (int i = 0; i < 6; ++i) {
        press(s, sel);
        lines.push_back(sel->type_line());
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Type: 2 / 6", "Type: 3 / 6", "Type: 4 / 6", "Type: 5 / 6",
                                               "Type: 6 / 6", "Type: 1 / 6"}));
    EXPECT_EQ(s.g().changeship, 0) << "no fly-out on the store page";
    tap(s, sel->x, sel->y);
    EXPECT_TRUE(playing("s_razorpad")) << "the click of a firing";
}

TEST(selectors, a_bought_wing_is_the_current_type_and_its_icon_the_current_picture) {
    sim s{{.room = "room_shop_armor"}};
    on_page(s, 2);
    auto& g = s.g();
    // Sky Tank bought: select, confirm, buy on slot 1.
    for (int i = 0; i < 3; ++i) tap(s, 250, 175);
    ASSERT_EQ(g.buyed.at(21, 0), 1);
    s.run(1);
    auto* sel = s.first<o_xbut_selectwing>();
    EXPECT_EQ(sel->type_line(), "Type: 7 / 7");
    EXPECT_EQ(o_xbut_selectwing::previews_of(6).current, eng::sprite_id(g.buyed.at(21, 7).num()));
    press(s, sel);
    EXPECT_EQ(g.chooseship, 0) << "after the highest type comes type 0";
}

TEST(selectors, previews_of_each_type) {
    sim s{{.room = "room_skilltree"}};
    s.run(2);
    s.g().buyed.at(20, 5) = sprite("sp_ship6");
    s.g().buyed.at(20, 6) = sprite("sp_ship7");
    struct preview_case {
        int type;
        const char *left, *current, *right;
    };
    for (auto [t, left, current, right] :
         {preview_case{0, "sp_ship_none", "sp_ship0", "sp_ship1"}, {1, "sp_ship0", "sp_ship1", "sp_ship2"},
          {4, "sp_ship3", "sp_ship4", "sp_ship5"}, {5, "sp_ship4", "sp_ship5", "sp_ship_more"},
          {6, "sp_ship5", "sp_ship6", "sp_ship_more"}, {7, "sp_ship6", "sp_ship7", "sp_ship_more"}}) {
        SCOPED_TRACE(t);
        const o_xbut_selectwing::previews p = o_xbut_selectwing::previews_of(t);
        EXPECT_EQ(p.left, sprite(left));
        EXPECT_EQ(p.current, sprite(current));
        EXPECT_EQ(p.right, sprite(right));
    }
}

TEST(selectors, on_the_ship_selection_screen_a_press_sends_the_display_ship_out) {
    sim s{{.room = "room_options"}};
    enter(s, "room_options");
    auto& g = s.g();
    // Placed after the display ship and the controller: its full strength stands.
    EXPECT_EQ(g.spread, 10);
    EXPECT_EQ(g.powerup, 10);
    EXPECT_EQ(g.rocketup, 10);
    EXPECT_EQ(g.shot1sprite, sprite("sp_shot_rail2"));
    EXPECT_EQ(g.shot2sprite, sprite("sp_shot_plasma2"));
    s.run(appeared);
    EXPECT_EQ(g.stop, 1);
    EXPECT_EQ(s.count("o_but_stageselect"), 1) << "CONTINUE stays";
    auto* sel = s.first<o_xbut_selectwing>();
    ASSERT_NE(sel, nullptr);
    EXPECT_FALSE(sel->store_mode());
    tap(s, sel->x, sel->y);
    EXPECT_EQ(g.changeship, 1);
    EXPECT_EQ(g.chooseship, 0) << "the type changes once the ship has left the view";
    for (int i = 0; i < 300 && g.changeship == 1; ++i) s.run(1);
    EXPECT_EQ(g.changeship, 0);
    EXPECT_EQ(g.chooseship, 1);
    s.run(1);
    EXPECT_EQ(sel->type_line(), "Type: 2 / 6");
}

TEST(selectors, a_held_press_fires_once_and_the_next_needs_the_finger_lifted_20_frames) {
    sim s{{.room = "room_shop_armor"}};
    on_page(s, 2);
    auto* sel = s.first<o_xbut_selectwing>();
    auto& g = s.g();
    tap(s, sel->x, sel->y, 30);
    EXPECT_EQ(g.chooseship, 1);
    // Hidden for 15 frames of the climb, back at 0 after 20.
    EXPECT_EQ(sel->holdit, -19);
    tap(s, sel->x, sel->y);  // during the climb: nothing
    EXPECT_EQ(g.chooseship, 1);
    s.run(rearmed);
    tap(s, sel->x, sel->y);
    EXPECT_EQ(g.chooseship, 2);
}

TEST(selectors, the_drone_selector_shows_owned_drones_white_and_puts_them_in_the_record) {
    sim s{{.room = "room_shop_armor"}};
    on_page(s, 3, {32, 35});  // R-1 and P-B.O.T owned
    auto* sel = s.first<o_xbux_selectdrone>();
    ASSERT_NE(sel, nullptr);
    auto& g = s.g();
    // The room controller's record (the highest owned drone) was there when it opened.
    EXPECT_EQ(sel->n, 5);
    struct shown_case {
        int n;
        const char* name;
        bool white;
        double record;  // at the end of the frame
    };
    // From 5 on: 6 to 9 not owned (the record stays the controller's), round to "none", 1 not
    // owned, 2 owned and taken.
    const shown_case steps[] = {{6, "WP-X", false, 5},  {7, "3rd EYE", false, 5}, {8, "X-Kill", false, 5},
                                {9, "H-Bird", false, 5}, {0, "none", true, 5},     {1, "SCOUT", false, 5},
                                {2, "R-1", true, 2}};
    for (const shown_case& c : steps) {
        SCOPED_TRACE(c.name);
        press(s, sel);
        EXPECT_EQ(sel->n, c.n);
        EXPECT_STREQ(sel->name, c.name);
        EXPECT_EQ(sel->colour, c.white ? eng::c_white : eng::c_red);
        EXPECT_EQ(g.buyed.at(30, 0), c.record);
    }
}

TEST(selectors, the_drone_selector_opens_on_none_without_a_drone) {
    sim s{{.room = "room_shop_armor"}};
    on_page(s, 3);
    auto* sel = s.first<o_xbux_selectdrone>();
    EXPECT_EQ(sel->n, 0);
    EXPECT_STREQ(sel->name, "none");
    EXPECT_EQ(s.g().stop, 1);
}
