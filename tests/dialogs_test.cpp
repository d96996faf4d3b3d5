// The repair dialog after a loss (its cost, its count-down, its three buttons), a loss in a
// bonus stage, the level-up dialog's two taps, and HANGAR's parked world on the colony screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "craft_fixture.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "frontend/buttons_dialog.h"
#include "stage/dialogs.h"

using namespace craft_test;

namespace {

// An emptied room with a craft at (480, 320); on a phone it moves only when dragged.
sim& flying(sim& s, const char* room) {
    enter(s, room);
    s.create("o_player", 480, 320);
    // Gives the craft its first step, so the tests start with one that is already running.
    s.run(1);
    return s;
}

// Stamped with the present frame, so the press takes effect in the next s.run and not before. The
// finger stays down until lift is called, and a second tap needs a lift with a frame run in
// between.
void finger_at(sim& s, double x, double y) {
    s.script(std::to_string(s.frame()) + " down " + std::to_string(x) + " " + std::to_string(y));
}
void lift(sim& s) { s.script(std::to_string(s.frame()) + " up"); }

}  // namespace

// The cost is 140 for each player level plus 20 for each item, and a balance too small to pay it
// ends at 0.
TEST(dialogs, repair_cost_is_charged_and_never_takes_the_balance_below_0) {
    struct repair_case {
        double level, items, cash;
        double cost, after;
    };
    // At level 10 with 25 items the cost is 1400 + 500 = 1900, which leaves 3100 of 5000. The last
    // two rows are the edge: 140 pays 140 exactly, and 100 against a cost of 340 gives 0, not
    // -240.
    for (auto c : {repair_case{1, 0, 1000, 140, 860}, {10, 25, 5000, 140 * 10 + 20 * 25, 3100},
                   {1, 0, 140, 140, 0}, {2, 3, 100, 340, 0}}) {
        SCOPED_TRACE(c.cost);
        sim s{{.room = "room_stage11", .platform = eng::platform::android}};
        flying(s, "room_stage11");
        auto& g = s.g();
        // Must be set before the dialog is made: it works out the cost and charges it on creation,
        // and the checks below run without a single frame in between.
        g.playerlevel = c.level, g.items = c.items, g.cash = c.cash, g.died = 1;
        auto* d = static_cast<game::o_playerdown*>(s.create("o_playerdown", 0, 0));
        EXPECT_EQ(g.repaircost, c.cost);
        EXPECT_EQ(g.cash, c.after);
        EXPECT_EQ(g.died, 2);
        // The text opens with the balance before the charge, although g.cash is already reduced;
        // the dialog then counts the shown figure down.
        EXPECT_EQ(d->description(), "#Repair cost: -" + std::to_string(int(c.cost)) + " CR##Credits left: " +
                                        std::to_string(int(c.cash)));
        // Created at (0, 0), the dialog places itself: centred across and a fifth of the way down,
        // at y 128.
        EXPECT_EQ(d->x, 480);
        EXPECT_EQ(d->y, 640.0 / 5);
        EXPECT_EQ(s.first("o_player"), nullptr) << "the room is frozen";
    }
}

TEST(dialogs, repair_dialog_counts_the_balance_down_and_offers_three_ways_on) {
    sim s{{.room = "room_stage11", .platform = eng::platform::android}};
    flying(s, "room_stage11");
    auto& g = s.g();
    g.playerlevel = 1, g.items = 0, g.cash = 1000;
    auto* d = static_cast<game::o_playerdown*>(s.create("o_playerdown", 0, 0));
    // The shown balance drops by 1 a frame, to 971 here. This stops one frame short of the
    // buttons, to prove that they come at frame 30 and no sooner.
    s.run(29);
    EXPECT_EQ(d->localcash, 1000 - 29);
    EXPECT_EQ(s.count("o_but_restart2"), 0);
    EXPECT_EQ(g.stop, 1);
    s.run(1);
    struct placed {
        const char* object;
        double y;
    };
    // Heights are shares of the 640-high view: 352, 448 and 544.
    for (auto [object, y] : {placed{"o_but_restart2", 0.55 * 640}, {"o_xbut_upgrade", 0.7 * 640},
                             {"o_but_hangar", 0.85 * 640}}) {
        eng::instance* b = s.first(object);
        ASSERT_NE(b, nullptr) << object;
        EXPECT_EQ(b->x, 480);
        EXPECT_NEAR(b->y, y, 1e-9);
    }
    // The count needs 140 frames to go from 1000 to 860. By now 230 have passed, so a count that
    // ran on would be far below the balance.
    s.run(200);
    EXPECT_EQ(d->localcash, 860) << "it stops at the balance";
    EXPECT_EQ(s.count("o_but_hangar"), 1) << "the dialog holds the overlay up";

    // RESTART starts the stage again; the repair stays paid.
    finger_at(s, 480, 0.55 * 640);
    // One frame for the press and one for the restart; the ways to the store and the hangar take
    // longer.
    s.run(2);
    EXPECT_EQ(s.count("o_playerdown"), 0);
    EXPECT_EQ(s.rt().room_name(), "room_stage11");
    EXPECT_EQ(g.cash, 860);
}

TEST(dialogs, the_repair_dialog_buttons_lead_to_the_store_and_the_hangar) {
    struct way_case {
        double y;
        const char* room;
    };
    // Only the height of the press tells the buttons apart, as they all stand at x 480.
    for (auto [y, room] : {way_case{0.7 * 640, "room_shop"}, {0.85 * 640, "room_hangar"}}) {
        SCOPED_TRACE(room);
        sim s{{.room = "room_stage11", .platform = eng::platform::android}};
        flying(s, "room_stage11");
        s.create("o_playerdown", 0, 0);
        // The buttons do not exist before frame 30, and the press waits another 56 frames after
        // that.
        s.run(30 + 56);
        finger_at(s, 480, y);
        // One frame takes in the press, and 11 more pass before the new room is there.
        s.run(1 + 11);
        EXPECT_EQ(s.rt().room_name(), room);
    }
}

TEST(dialogs, a_loss_leads_to_the_repair_dialog_except_in_a_bonus_stage) {
    struct loss_case {
        const char* room;
        bool dialog;
    };
    for (auto [room, dialog] : {loss_case{"room_stage11", true}, {"room_stage_bonus", false}}) {
        SCOPED_TRACE(room);
        sim s{{.room = room, .platform = eng::platform::android}};
        flying(s, room);
        auto& g = s.g();
        g.cash = 1000, g.playerlevel = 1, g.items = 0;
        g.playerhp = 0;
        // The fall takes one step to notice the empty hull and 61 more to reach its end, so by
        // frame 70 the dialog, or in a bonus stage the way back, has been made.
        s.run(70);
        EXPECT_EQ(s.count("o_playerdown"), dialog ? 1 : 0);
        EXPECT_EQ(g.cash, dialog ? 860 : 1000) << "a bonus stage charges nothing";
        if (!dialog) {
            // The bonus stage has only begun to leave by now; these frames complete the change of
            // room.
            s.run(11);
            EXPECT_EQ(s.rt().room_name(), "room_chooseworld");
        }
    }
}

TEST(dialogs, level_up_dialog_closes_on_its_second_tap) {
    sim s{{.room = "room_chooseworld", .platform = eng::platform::android}};
    enter(s, "room_chooseworld");
    auto& g = s.g();
    // With the flag set the dialog removes itself while being created, so the count below needs no
    // frame to pass.
    g.tutdone3 = 1;
    s.create("o_levelup", 0, 0);
    EXPECT_EQ(s.count("o_levelup"), 0) << "gone at once once the tutorial flag is set";

    // The flag has to be cleared again or the second dialog would vanish as well. Level and points
    // are set before creation because the text is put together there.
    g.tutdone3 = 0, g.playerlevel = 4, g.skillpoints = 3, g.stop = 0;
    // A bystander that shows whether the room is frozen. A white flash lives 15 frames, and 13 are
    // run in this test, so it cannot have ended by itself.
    eng::instance* other = s.create("o_fx_white", 0, 0);
    auto* d = static_cast<game::o_levelup*>(s.create("o_levelup", 0, 0));
    EXPECT_EQ(d->x, 480);
    EXPECT_EQ(d->y, 320);
    // A search held to position 0 is a test for the beginning, so the rest of the text may change
    // freely.
    EXPECT_EQ(d->item_des.rfind("Your Core reached Lvl 4#You have  3 SP to assign in the Skilltree#", 0), 0u);
    g.playerlevel = 5;  // shown as it was when the dialog came up
    // The first tap comes before the freeze and does nothing visible.
    finger_at(s, 480, 320);
    s.run(1);
    lift(s);
    s.run(1);
    // The tap is counted although the dialog stays open, which is what lets the next one close it.
    EXPECT_EQ(d->pressed, 1);
    EXPECT_EQ(d->item_des.find("Lvl 5"), std::string::npos);
    s.run(10);
    EXPECT_FALSE(other->active()) << "frozen after 10 frames";
    EXPECT_EQ(g.stop, 1);
    finger_at(s, 480, 320);
    s.run(1);
    EXPECT_EQ(s.count("o_levelup"), 0);
    EXPECT_EQ(g.stop, 0);
    // Closing must wake what the dialog froze, or the room would stand still behind it.
    EXPECT_TRUE(other->active());
}

// Grown to full size, the level-up panel holds its whole text, from the title to the closing
// "(..tap to continue..)", and the text stays clear of the title.
TEST(dialogs, the_level_up_text_stands_inside_its_panel_under_the_title) {
    sim s{{.room = "room_chooseworld", .platform = eng::platform::android}};
    enter(s, "room_chooseworld");
    s.g().tutdone3 = 0, s.g().skillpoints = 2;
    auto* d = static_cast<game::o_levelup*>(s.create("o_levelup", 0, 0));
    s.run(45);
    std::vector<gfx::drawn_item> drawn;
    // Recording covers a single frame, so each item appears once. It writes into the local vector,
    // so it has to be switched off again before that vector goes away.
    gfx::record_drawing(&drawn);
    s.run(1);
    gfx::record_drawing(nullptr);
    std::vector<gfx::drawn_item> mine;
    for (const gfx::drawn_item& i : drawn)
        if (i.owner == d) mine.push_back(i);
    // The checks below use fixed positions in drawing order: 0 is the panel, 1 and 2 the title, 3
    // and 4 the text. A different count must stop the test before they are used.
    ASSERT_EQ(mine.size(), 5u);  // the panel, two copies of the title and of the text
    const eng::sprite_info* panel = eng::assets().sprite_at(d->sprite_index);
    ASSERT_NE(panel, nullptr);
    // The panel's picture leaves a rim of 8 of its pixels round its frame.
    const gfx::box inner{mine[0].at.x0 + 8 * d->image_xscale, mine[0].at.y0 + 8 * d->image_yscale,
                         mine[0].at.x1 - 8 * d->image_xscale, mine[0].at.y1 - 8 * d->image_yscale};
    // Starts at 1, since the panel reaches beyond its own inner box and would fail.
    for (std::size_t i = 1; i < mine.size(); ++i) {
        SCOPED_TRACE(mine[i].text.substr(0, 12));
        EXPECT_GE(mine[i].at.y0, inner.y0);
        EXPECT_LE(mine[i].at.y1, inner.y1);
        EXPECT_GE(mine[i].at.x0, inner.x0);
        EXPECT_LE(mine[i].at.x1, inner.x1);
    }
    // y grows downwards, so the text's top edge has to lie below the lower of the two title
    // copies.
    EXPECT_GT(mine[3].at.y0, std::max(mine[1].at.y1, mine[2].at.y1)) << "the text runs into the title";
}

TEST(dialogs, hangar_parks_the_world_on_the_colony_screen) {
    sim s{{.room = "room_colonize", .platform = eng::platform::android}};
    enter(s, "room_colonize");
    auto& g = s.g();
    // The button remembers this 3 when it is made and sets the entry to 0. The 5 written later
    // stands for a world picked meanwhile; the tap must bring back 3 and not keep 5.
    g.stagesystem.at(0, 0) = 3;
    g.stop = 1;
    s.create("o_but_hangar", 480, 500);
    EXPECT_EQ(g.stagesystem.at(0, 0), 0) << "the colony screen opens on world 0";
    g.stagesystem.at(0, 0) = 5;
    // Gives the button time before the press, as the store and hangar test does.
    s.run(46);
    finger_at(s, 480, 500);
    s.run(1);
    EXPECT_EQ(g.stagesystem.at(0, 0), 3);
    EXPECT_EQ(s.count("o_but_hangar"), 0) << "gone with the overlay; its fader carries on";
    EXPECT_EQ(s.count("o_rc_hangar"), 1);

    // Its back key leaves for the title screen at once.
    sim t{{.room = "room_shop", .platform = eng::platform::android}};
    enter(t, "room_shop");
    t.create("o_but_hangar", 480, 500);
    t.script(std::to_string(t.frame()) + " key back");
    // Two frames are enough for the back key, where a tap on the button needs about a dozen to
    // change the room.
    t.run(2);
    EXPECT_EQ(t.rt().room_name(), "room_menu");
}
