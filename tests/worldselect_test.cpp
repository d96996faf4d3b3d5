// The world select screen: the world gate, the mission and ORBIT PATROL buttons, the selector
// arrows, the planet carousel's slots and status texts, the planet panel and the results box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control_fixture.h"
#include "frontend/carousel.h"
#include "frontend/planet_panel.h"
#include "frontend/worldselect.h"

using namespace control_test;

namespace {

// Rounds to the nearest whole number, since script coordinates here are written as integers. The
// same helper turns a world or stage held as a double into the digit used in labels and room
// names, so 4.0 becomes "4".
std::string at(double v) { return std::to_string(int(std::lround(v))); }

// A press on display point (x, y) in the next frame, lifted in the frame after.
void tap(sim& s, double x, double y) {
    // Both events are only queued here; the caller has to run the frames. One frame after a tap
    // the finger is still down, after two it is up, and the arrow tests look at the state in
    // between.
    const std::string f = std::to_string(s.frame());
    s.script(f + " down " + at(x) + " " + at(y));
    s.script(std::to_string(s.frame() + 1) + " up");
}

// The world select with the selection, its stage and the E-cores set, run until the mission
// button has finished appearing.
struct screen {
    sim s{{.room = "room_chooseworld"}};
    // The default of 20 E-cores lies above the highest threshold, 18, so all worlds are open
    // unless a test asks for fewer. The first frame runs before the globals are set, so the values
    // stand on top of whatever the room start does.
    explicit screen(double world = 1, double stage = 1, double ecore = 20) {
        s.run(1);
        auto& g = s.g();
        g.ecore = ecore;
        g.stagesystem.at(0, 0) = world;
        // Cell (0, 0) holds the selection itself, so for world 0 a stage written to (world, 0)
        // would overwrite the selected world.
        if (world > 0) g.stagesystem.at(world, 0) = stage;
        while (mission()->done == 0) s.run(1);
    }
    // Looked up anew on each call and not checked, so use it only while the button exists in the
    // room.
    game::o_xbut_worlds* mission() { return s.first<game::o_xbut_worlds>(); }
    std::string room() { return s.rt().room_name(); }
    // Two frames cover the press and the lift, so neither event is left over for the checks that
    // follow.
    void press_mission() {
        tap(s, mission()->x, mission()->y);
        s.run(2);
    }
};

}  // namespace

// The pairs sit on both sides of each threshold, such as 5 giving world 3 and 6 giving world 4.
// Having no E-cores at all still gives world 2.
TEST(worldselect, gate_turns_ecores_into_the_highest_startable_world) {
    struct gate {
        double ecore;
        int worldmax;
    };
    for (auto [e, w] : {gate{0, 2}, {2, 2}, {3, 3}, {5, 3}, {6, 4}, {9, 4}, {10, 5}, {13, 5}, {14, 6}, {17, 6},
                        {18, 7}, {20, 7}})
        EXPECT_EQ(game::world_gate(e), w) << e;
    // The carousel's requirements are the gate's thresholds: a world opens at its own count.
    const double needed[] = {0, 0, 0, 3, 6, 10, 14, 18};
    for (int w = 0; w <= 7; ++w) {
        EXPECT_EQ(game::ecores_needed(w), needed[w]) << w;
        // At least w, not exactly w: worlds 0 to 2 need nothing, yet the gate answers 2 for all
        // three of them.
        EXPECT_GE(game::world_gate(needed[w]), w) << w;
        // One E-core fewer must keep the world shut: world 4 needs 6, and 5 gives only 3. Worlds
        // below 3 are left out because their requirement is 0.
        if (w >= 3) EXPECT_LT(game::world_gate(needed[w] - 1), w) << w;
    }
}

// The last case stores stage 0 for world 3: the label and the room must both use stage 1, and the
// cell itself must have been raised to 1.
TEST(worldselect, mission_button_starts_the_selected_worlds_current_stage_at_once) {
    struct start_case {
        double world, stage;
        const char* label;
        const char* room;
    };
    for (auto c : {start_case{0, 0, "TUTORIAL 0 - 0", "room_tutorial"}, {1, 1, "START 1 - 1", "room_stage11"},
                   {4, 2, "START 4 - 2", "room_stage42"}, {7, 3, "START 7 - 3", "room_stage73"},
                   {3, 0, "START 3 - 1", "room_stage31"}}) {
        SCOPED_TRACE(c.label);
        screen t(c.world, c.stage);
        EXPECT_EQ(t.mission()->butname, c.label);
        EXPECT_EQ(t.mission()->frame, 7);
        // Skipped for world 0, where this cell is the selection and not a stage.
        if (c.world > 0) EXPECT_EQ(t.s.g().stagesystem.at(c.world, 0), c.stage == 0 ? 1 : c.stage);
        t.press_mission();
        EXPECT_EQ(t.room(), c.room) << "no fader: the room changes on the press";
    }
}

// Frame 7 is the open button and frame 4 the locked one. With 2 E-cores the gate gives 2, so world
// 2 opens and world 3 does not. The last case opens world 7 with no E-cores through zdebug alone.
TEST(worldselect, a_locked_world_keeps_its_label_and_ignores_presses) {
    struct lock_case {
        double ecore, world;
        bool open;
        double zdebug;
    };
    for (auto c : {lock_case{2, 2, true, 0}, {2, 3, false, 0}, {3, 3, true, 0}, {17, 6, true, 0}, {17, 7, false, 0},
                   {18, 7, true, 0}, {0, 7, true, 1}}) {
        SCOPED_TRACE(testing::Message() << c.ecore << " E-cores, world " << c.world);
        screen t(c.world, 1, c.ecore);
        t.s.g().zdebug = c.zdebug;
        // zdebug is set after the screen has settled, so the button needs one more frame to take
        // it into account.
        t.s.run(1);
        // This holds in the zdebug case too: worldmax stays 2 there while world 7 is startable, so
        // the flag bypasses the gate and does not raise it.
        EXPECT_EQ(t.s.g().worldmax, game::world_gate(c.ecore));
        EXPECT_EQ(t.mission()->frame, c.open ? 7 : 4);
        EXPECT_EQ(t.mission()->butname, "START " + at(c.world) + " - 1");
        t.press_mission();
        EXPECT_EQ(t.room(), c.open ? "room_stage" + at(c.world) + "1" : "room_chooseworld");
        if (!c.open) EXPECT_EQ(t.mission()->holdit, 0) << "the counter is not touched";
    }
}

TEST(worldselect, patrol_starts_for_any_world_and_leaves_on_escape) {
    // Two E-cores give worldmax 2, which locks the selected world 3.
    screen t(3, 1, 2);
    auto* p = t.s.first<game::o_xbut_patrol>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->butname, "ORBIT PATROL 3");
    tap(t.s, p->x, p->y);
    t.s.run(2);
    EXPECT_EQ(t.room(), "room_stage_random") << "world 3 is locked, the patrol is not";

    // Escape and the Back key take the button away and leave the rest of the screen. The room
    // controller (its pause menu) and HANGAR (the Back key to the title) answer first on this
    // screen, so they are taken away here.
    for (const char* key : {"escape", "back"}) {
        screen u(1);
        u.s.first("o_control")->destroy();
        u.s.first("o_but_hangar")->destroy();
        u.s.script(std::to_string(u.s.frame()) + " key " + key);
        u.s.run(1);
        EXPECT_EQ(u.s.count("o_xbut_patrol"), 0) << key;
        EXPECT_EQ(u.s.count("o_xbut_worlds"), 1) << key;
    }
}

TEST(worldselect, mission_button_refills_the_hull_and_offers_the_level_up_once_a_run) {
    sim s{{.room = "room_chooseworld"}};
    s.run(1);
    EXPECT_EQ(s.count("o_levelup"), 0) << "no unspent points";
    auto& g = s.g();
    // Set only after the first visit, so that one covers the case without points. The changed
    // values are picked up when go enters the room again.
    g.skillpoints = 2;
    g.playerhp = 10;
    go(s, "room_chooseworld");
    EXPECT_EQ(g.playerhp, g.playerhpmax);
    EXPECT_EQ(s.count("o_levelup"), 1);
    EXPECT_EQ(g.levelup, 1);
    s.run(12);
    EXPECT_EQ(s.count("o_xbut_worlds"), 0) << "the dialog froze the screen";
    go(s, "room_chooseworld");
    // The test spends no points in between, so it is g.levelup, kept at 1 across the room change,
    // that holds the offer back.
    EXPECT_EQ(s.count("o_levelup"), 0) << "the second visit offers nothing";
    EXPECT_EQ(g.levelup, 1);
}

// Selections run from 0 to 7, so a step right from 7 gives 0 and a step left from 0 gives 7. The
// last case steps forward like the right arrow.
TEST(worldselect, arrows_step_the_world_and_wrap) {
    struct arrow_case {
        const char* arrow;
        double from, to;
    };
    for (auto c : {arrow_case{"o_xbut_worldright", 7, 0}, {"o_xbut_worldright", 3, 4}, {"o_xbut_worldleft", 0, 7},
                   {"o_xbut_worldleft", 5, 4}, {"o_xbut_changeworld", 7, 0}}) {
        SCOPED_TRACE(testing::Message() << c.arrow << " from " << c.from);
        screen t(c.from);
        eng::instance* a = t.s.first(c.arrow);
        // An arrow the room does not hold is created on the spot, so its case can run the same
        // way.
        if (!a) a = t.s.create(c.arrow, 480, 100);
        tap(t.s, a->x, a->y);
        // Only the press frame has run here: the world has stepped already and the arrow shows its
        // pressed frame. The lift comes with the next frame.
        t.s.run(1);
        EXPECT_EQ(t.s.g().stagesystem.at(0, 0), c.to);
        EXPECT_EQ(a->image_index, 1);
        t.s.run(1);
        EXPECT_EQ(a->image_index, 0) << "released over the arrow";
        EXPECT_EQ(t.s.first<game::o_tut_planetdes>()->deselect, c.to) << "the panel follows at once";
    }
    // A touch that slides off keeps the pressed frame; the step happened at the press.
    screen t(2);
    eng::instance* a = t.s.first("o_xbut_worldleft");
    const std::string f = std::to_string(t.s.frame());
    // Press, slide and lift fall on three successive frames. The lift lands away from the arrow,
    // so the pressed frame is not reset, and the selection moves only once, from 2 to 1.
    t.s.script(f + " down " + at(a->x) + " " + at(a->y) + "\n" + std::to_string(t.s.frame() + 1) +
               " move 480 20\n" + std::to_string(t.s.frame() + 2) + " up");
    t.s.run(3);
    EXPECT_EQ(t.s.g().stagesystem.at(0, 0), 1);
    EXPECT_EQ(a->image_index, 1);
}

TEST(worldselect, arrows_change_the_ship_while_a_craft_stands) {
    for (auto [arrow, side] : {std::pair{"o_xbut_worldright", 0}, {"o_xbut_worldleft", 1}}) {
        screen t(4);
        stand_in_craft(t.s);
        t.s.create("o_player", 480, 320);
        auto& g = t.s.g();
        // Starts on the opposite side, so the check below can pass only if the arrow itself wrote
        // the value.
        g.changeside = 1 - side;
        eng::instance* a = t.s.first(arrow);
        tap(t.s, a->x, a->y);
        t.s.run(1);
        EXPECT_EQ(g.stagesystem.at(0, 0), 4) << arrow;
        EXPECT_EQ(g.changeship, 1) << arrow;
        EXPECT_EQ(g.changeside, side) << arrow;
    }
}

TEST(worldselect, the_old_mission_area_keeps_the_gate_and_the_demo_and_never_fires) {
    screen t(3, 1, 20);
    // The finger rests at the screen centre for the whole test. Without these buttons, a room
    // change could not come from one of them.
    for (const char* b : {"o_xbut_worlds", "o_xbut_patrol", "o_but_hangar"}) t.s.first(b)->destroy();
    auto& g = t.s.g();
    eng::instance* area = t.s.create("o_xbut_world2", 480, 320);
    // Lowered from 20, for which the gate gives 7, so the 4 checked below proves that the gate was
    // taken again from the new count.
    g.ecore = 6;
    g.maingun = 0;
    const std::string f = std::to_string(t.s.frame());
    t.s.script(f + " down 480 320");  // a finger resting on it the whole time
    t.s.run(89);
    EXPECT_EQ(g.worldmax, 4);
    EXPECT_EQ(g.maingun, 0);
    t.s.run(1);
    EXPECT_EQ(g.maingun, 1) << "the demo steps every 90 frames";
    // Two more steps lead from 1 back to 0, so the demo cycles through three modes: 0, 1, 2 and
    // then 0 again.
    t.s.run(180);
    EXPECT_EQ(g.maingun, 0);
    EXPECT_EQ(t.room(), "room_chooseworld");
    EXPECT_EQ(area->alive(), true);
}

TEST(carousel, planets_rest_in_their_slots_in_world_order) {
    // The farthest slot on the left, used by world 0 while world 7 is selected.
    EXPECT_EQ(game::carousel_slot_for(-7).offset, -660);
    for (int selected : {0, 4, 7}) {
        screen t(selected);
        // Long enough for the planets to glide from where they start to their slots.
        t.s.run(300);
        for (int w = 0; w <= 7; ++w) {
            SCOPED_TRACE(testing::Message() << "world " << w << " with " << selected << " selected");
            auto* n = static_cast<game::planet_node*>(t.s.first("o_world" + std::to_string(w)));
            // A slot depends only on the distance from the selection: with 4 selected, world 0
            // takes slot -4 and world 7 takes slot 3.
            const game::carousel_slot slot = game::carousel_slot_for(w - selected);
            // The glide slows as it nears the slot and comes to rest with the slot's point at the
            // edge of the planet's 32 px box.
            EXPECT_NEAR(n->x, 480 + slot.offset, 16.01);
            EXPECT_NEAR(n->y, 320, 16.01);
            EXPECT_EQ(n->depth, slot.depth);
            if (w == selected) EXPECT_NEAR(n->size, 1, 1e-4);
            if (std::abs(w - selected) >= 4) EXPECT_EQ(n->size, 0.1) << "500 px and more from the centre";
        }
    }
}

// The locked text shows the E-cores held against those needed. Two first clears out of three still
// read as enemy activity; only the third turns the text to cleared. World 0 shows its name alone.
TEST(carousel, status_tells_locked_enemy_activity_or_cleared) {
    struct status_case {
        double ecore;
        int world;
        int cleared_stages;  // first clears of stages 1 to n
        const char* text;
        eng::colour colour;
    };
    const eng::colour white = eng::c_white, teal = eng::c_teal, cyan = eng::rgb(0, 255, 255);
    for (auto c : {status_case{2, 3, 0, "locked#2 / 3", teal}, {2, 7, 0, "locked#2 / 18", teal},
                   {2, 2, 0, "WORLD 2#enemy activity", white}, {20, 5, 2, "WORLD 5#enemy activity", white},
                   {20, 5, 3, "WORLD 5#cleared", white}, {0, 0, 0, "Tutorial", cyan}}) {
        SCOPED_TRACE(c.text);
        // World 1 stays selected throughout, so the texts are checked on planets that need not be
        // in the centre.
        screen t(1, 1, c.ecore);
        for (int s = 1; s <= c.cleared_stages; ++s) t.s.g().stagesystem.at(c.world, s + 3) = 1;
        t.s.run(1);
        auto* n = static_cast<game::planet_node*>(t.s.first("o_world" + std::to_string(c.world)));
        EXPECT_EQ(n->status, c.text);
        EXPECT_EQ(n->statuscolor, c.colour);
    }
}

// The same planet is tapped twice. The first tap reaches it in its side slot and must do nothing;
// after the selection changes it glides to the centre, and the second tap reads its new position.
TEST(carousel, tutorial_planet_starts_the_tutorial_only_while_selected) {
    screen t(1);
    t.s.run(200);
    eng::instance* p0 = t.s.first("o_world0");
    tap(t.s, p0->x, p0->y);
    t.s.run(2);
    EXPECT_EQ(t.room(), "room_chooseworld");
    t.s.g().stagesystem.at(0, 0) = 0;
    t.s.run(200);
    tap(t.s, p0->x, p0->y);
    t.s.run(2);
    EXPECT_EQ(t.room(), "room_tutorial");
}

TEST(carousel, the_tutorial_planet_answers_a_tap_anywhere_on_its_disc) {
    // Its picture is 240 px across, the disc in it 216 px; the corners of the picture are not
    // the planet.
    struct spot {
        double dx, dy;
        bool starts;
    };
    // The disc's radius is 108 px. The spot (-60, -70) is about 92 px from the centre and starts
    // the tutorial; (110, 110) is about 156 px away, though still inside the picture, whose half
    // width is 120 px.
    for (auto [dx, dy, starts] : {spot{90, 0, true}, {-60, -70, true}, {0, 100, true}, {110, 110, false}}) {
        SCOPED_TRACE(testing::Message() << dx << ", " << dy);
        screen t(0);
        t.s.run(300);
        const eng::instance* p0 = t.s.first("o_world0");
        // The offsets are measured from the planet, so a planet still gliding would make the case
        // meaningless; the test stops here instead.
        ASSERT_NEAR(p0->x, 480, 16.01);
        tap(t.s, p0->x + dx, p0->y + dy);
        t.s.run(2);
        EXPECT_EQ(t.room(), starts ? "room_tutorial" : "room_chooseworld");
    }
}

// With no core won the panel shows the planet's description; from the first core on, one line per
// won stage replaces it. The world total, 100 + 200 + 300 = 600, appears only once all three are
// won.
TEST(planet_panel, texts_follow_the_won_cores) {
    struct panel_case {
        int world;
        int cores;
        const char* title;
        std::string body;
    };
    const panel_case cases[] = {
        {2, 0, "Moon M4-R953X1", std::string(game::planet_description(2))},
        {0, 0, "Tutorial", std::string(game::planet_description(0))},
        {1, 1, "Gaea Prime", "STAGE 1 100 RANK C"},
        {6, 2, "MOON R3-B1R7H", "STAGE 1 100 RANK C#STAGE 2 200 RANK B"},
        {4, 3, "Z'lyere S4-3V3", "STAGE 1 100 RANK C#STAGE 2 200 RANK B#STAGE 3 300 RANK S##WORLD 4 600"},
    };
    for (const panel_case& c : cases) {
        SCOPED_TRACE(c.title);
        screen t(c.world);
        auto& st = t.s.g().stagesystem;
        const char* ranks[] = {"C", "B", "S"};
        for (int s = 1; s <= c.cores; ++s) {
            // A world's row holds the stage in cell 0, the scores in 1 to 3, the first clears in 4
            // to 6 and the ranks, as text, in 7 to 9.
            st.at(c.world, s) = 100.0 * s;
            st.at(c.world, s + 3) = 1;
            st.at(c.world, s + 6) = ranks[s - 1];
        }
        t.s.run(1);
        auto* p = t.s.first<game::o_tut_planetdes>();
        EXPECT_EQ(p->tut_titel, c.title);
        EXPECT_EQ(p->tut_text, c.body);
        EXPECT_EQ(p->worldcores, c.cores);
    }
    EXPECT_EQ(std::string(game::planet_description(7)), "Type: Lava Planet#Status: prepared#Status:#threat level: EXTREME#"
                                                         "Requirements: 18 E-Cores");
}

TEST(planet_panel, fades_in_again_after_every_change_and_holds_the_overlay) {
    sim s{{.room = "room_chooseworld"}};
    s.run(1);
    auto* p = s.first<game::o_tut_planetdes>();
    // With the frame above this makes 95 frames, at which the alpha may be 0.95 at most; five
    // frames later it must have passed that mark.
    s.run(94);
    EXPECT_LE(p->desalpha, 0.95 + 1e-9) << "texts still hidden";
    s.run(5);
    EXPECT_GT(p->desalpha, 0.95);
    s.g().stagesystem.at(0, 0) = 4;
    // Cleared on purpose, so the 1 found after one frame shows that the panel sets it again while
    // it stands.
    s.g().stop = 0;
    s.run(1);
    EXPECT_EQ(p->desalpha, 0);
    EXPECT_EQ(p->deselect, 4);
    EXPECT_EQ(s.g().worldselect, 4);
    EXPECT_EQ(s.g().stop, 1);
}

TEST(planet_panel, results_box_lists_the_stages_that_hold_a_score) {
    struct box_case {
        int world;
        double scores[3];
        const char* text;
    };
    // The separator goes in front of the lines of stages 2 and 3, not between two lines: a lone
    // stage 2 therefore starts with "#".
    for (const box_case& c : {box_case{2, {0, 500, 0}, "#STAGE 2-2 500 RANK A"},
                              {5, {100, 0, 300}, "STAGE 5-1 100 RANK A#STAGE 5-3 300 RANK A"},
                              {3, {0, 0, 0}, ""}}) {
        sim s{{.room = "room_getcoins"}};
        for (int k = 0; k < 3; ++k) {
            s.g().stagesystem.at(c.world, k + 1) = c.scores[k];
            // Stages without a score get a rank too, so it must be the score alone that decides
            // whether a stage is listed.
            s.g().stagesystem.at(c.world, k + 7) = "A";
        }
        // Filled beforehand to show that the function replaces the text: with no scores it has to
        // come back empty.
        std::string text = "left over";
        game::stage_results_text(c.world, text);
        EXPECT_EQ(text, c.text);
    }
}
