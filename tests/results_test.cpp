// The stage end: the target's first-clear bookkeeping, the results screen's tally, letter,
// record and advance, the patrol's own record, the bonus target, and what the save holds after.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "craft_fixture.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/ini.h"
#include "engine/services.h"
#include "stage/stage_end.h"

using namespace craft_test;

namespace {

// The units behind the five tally rows, in row order, which the positional braces in the cases
// rely on. Their sum is both the credits paid and the frames the counting takes.
struct counts {
    double kills = 0, coins = 0, reflect = 0, kombomax = 0, bombed = 0;
    double sum() const { return kills + coins + reflect + kombomax + bombed; }
};

// A stage of world w, stage s, emptied of its level data, with a craft standing at (480, 320).
struct stage_clear {
    sim s;
    int world, stage;
    stage_clear(const char* room, int w, int st, eng::platform p = eng::platform::android)
        : s{{.room = room, .seed = 5, .platform = p}}, world(w), stage(st) {
        enter(s, room);
        // Cell (0, 0) holds the current world and cell (w, 0) the current stage of world w. World
        // 0 has no stage cell of its own: writing it would overwrite the world number just set.
        s.g().stagesystem.at(0, 0) = w;
        if (w > 0) s.g().stagesystem.at(w, 0) = st;
        s.create("o_player", 480, 320);
        s.run(1);
    }
    // The stage as flown: counts, the running score over the stage base, the balance.
    void flown(const counts& c, double points = 0, double startscore = 1000, double cash = 500) {
        auto& g = s.g();
        g.kills = c.kills, g.coinscollected = c.coins, g.reflect = c.reflect, g.kombomax = c.kombomax;
        g.score_bulletdollar = c.bombed;
        // The stage's own score is the running score less startscore, so points is what the target
        // should record: 5000 points on a base of 1000 make a score of 6000.
        g.startscore = startscore, g.score = startscore + points, g.cash = cash;
    }
    // The target on the craft: it touches it at its first step and opens the results screen.
    game::o_scorecap* touch() {
        // Null comes back when the screen has not opened after this one step, as can happen where
        // the craft moves off the spot. The object belongs to the simulation.
        s.create("o_target", 480, 320);
        s.run(1);
        return s.first<game::o_scorecap>();
    }
    std::string room() { return s.rt().room_name(); }
    // For stage s of world w, column s holds the score, 3 + s the first-clear flag and 6 + s the
    // letter. Stage 3 of world 2 thus uses (2, 3), (2, 6) and (2, 9).
    game::cell& cell(int r, int c) { return s.g().stagesystem.at(r, c); }
};

// Frames from the screen's opening to its end step: 30, one per unit, 5, and three times 60.
int tally_frames(const counts& c) { return 30 + int(c.sum()) + 5 + 180; }

}  // namespace

TEST(results, tally_rows_pay_points_and_credits) {
    struct tally_case {
        counts c;
        double score_gain;
    };
    // The second case has 12 units, worth 30 + 40 + 30 + 160 + 100 = 360 points but only 12
    // credits. The first shows that empty rows still run through to the save.
    for (auto [c, gain] : {tally_case{{}, 0}, {{3, 2, 1, 4, 2}, 3 * 10 + 2 * 20 + 1 * 30 + 4 * 40 + 2 * 50}}) {
        SCOPED_TRACE(c.sum());
        stage_clear t("room_stage11", 1, 1);
        t.flown(c);
        // Read before the touch, because the target adds the stage's kills to the total on contact
        // and not during the tally.
        const double killstotal = t.s.g().killstotal;
        game::o_scorecap* sc = t.touch();
        ASSERT_NE(sc, nullptr);
        EXPECT_EQ(t.s.g().stop, 1);
        EXPECT_EQ(t.s.g().killstotal, killstotal + c.kills);
        EXPECT_EQ(t.s.count("o_fx_bnw"), 1);
        // Stopping one frame short and then running a single one pins the end step to its exact
        // frame; a tally that ended early or late would fail on one side.
        t.s.run(tally_frames(c) - 1);
        EXPECT_EQ(sc->doit, 1) << "not yet at its last step";
        EXPECT_EQ(t.s.count("o_save"), 0);
        t.s.run(1);
        EXPECT_EQ(sc->tally_step, 9);
        EXPECT_EQ(sc->doit, 0);
        EXPECT_EQ(t.s.count("o_save"), 1);
        EXPECT_EQ(t.s.g().score, 1000 + gain);
        EXPECT_EQ(t.s.g().cash, 500 + c.sum()) << "one credit a unit";
        EXPECT_EQ(t.cell(1, 1), gain) << "the stage score";
        EXPECT_EQ(t.cell(1, 7), "E");
        for (const auto& r : sc->rows) EXPECT_EQ(r.count, 0);
        // 30 frames on it fades to the world select.
        t.s.run(30 + 11);
        EXPECT_EQ(t.room(), "room_chooseworld");
    }
}

TEST(results, rank_letter_by_world) {
    struct rank_case {
        double bonus, world;
        const char* letter;
    };
    // The pairs stand on both sides of a limit: in world 1 D starts at 106 and S at 356. In world
    // 7 the same two limits lie 36 higher, at 142 and 392.
    for (auto [bonus, world, letter] :
         {rank_case{105, 1, "E"}, {106, 1, "D"}, {155, 1, "D"}, {156, 1, "C"}, {206, 1, "B"}, {255, 1, "B"},
          {256, 1, "A"}, {355, 1, "A"}, {356, 1, "S"}, {0, 1, "E"}, {141, 7, "E"}, {142, 7, "D"}, {391, 7, "A"},
          {392, 7, "S"}}) {
        // The letter is a C string, so its text has to be compared; EXPECT_EQ would compare the
        // pointers.
        EXPECT_STREQ(game::stage_rank(bonus, world), letter) << bonus << " in world " << world;
    }
}

TEST(results, first_clear_pays_an_ecore_once_and_later_clears_overwrite) {
    stage_clear t("room_stage21", 2, 1);
    auto& g = t.s.g();
    const double ecore = g.ecore;
    t.flown({60, 30, 10, 20, 0}, 5000);  // 120 units: "D" in world 2
    t.touch();
    EXPECT_EQ(g.ecore, ecore + 1);
    EXPECT_EQ(t.cell(2, 4), 1);
    EXPECT_EQ(t.cell(2, 1), 5000) << "the target writes the score before the tally";
    t.s.run(tally_frames({60, 30, 10, 20, 0}));
    // 5000 + 600 + 600 + 300 + 800 = 7300: the tally's points are added to the score that the
    // target wrote on contact.
    const double first = 5000 + 60 * 10 + 30 * 20 + 10 * 30 + 20 * 40;
    EXPECT_EQ(t.cell(2, 1), first);
    EXPECT_EQ(t.cell(2, 7), "D");
    EXPECT_EQ(t.cell(2, 0), 2);

    // The same stage again, worse: no E-core, and the new score and letter replace the old.
    g.stagesystem.at(2, 0) = 1;
    t.s.rt().room_goto(t.s.rt().find_room("room_stage21"));
    enter(t.s, "room_stage21");
    t.s.create("o_player", 480, 320);
    t.s.run(1);
    // The score so far becomes the new base, so the stage score is this flight's 100 points and
    // not the campaign's total.
    t.flown({}, 100, g.score);
    t.touch();
    t.s.run(tally_frames({}));
    EXPECT_EQ(g.ecore, ecore + 1);
    EXPECT_EQ(t.cell(2, 1), 100);
    EXPECT_EQ(t.cell(2, 7), "E");
}

TEST(results, the_campaign_advances_and_leads_to_the_bonus_stage_or_the_world_select) {
    struct advance_case {
        const char* room;
        int world, stage;
        int world_after, stage_after;
        const char* next;
    };
    // The cases cover a plain step to the next stage, the bonus stage that follows stage 2 in
    // worlds 3 and 6, the step from stage 3 into the next world, and the last stage, which has
    // nowhere further to go and leaves the campaign at 7, 3.
    for (auto c : {advance_case{"room_stage11", 1, 1, 1, 2, "room_chooseworld"},
                   {"room_stage32", 3, 2, 3, 3, "room_stage_bonus3"},
                   {"room_stage33", 3, 3, 4, 1, "room_chooseworld"},
                   {"room_stage62", 6, 2, 6, 3, "room_stage_bonus6"},
                   {"room_stage73", 7, 3, 7, 3, "room_chooseworld"}}) {
        SCOPED_TRACE(c.room);
        stage_clear t(c.room, c.world, c.stage);
        t.flown({}, 700);
        t.touch();
        t.s.run(tally_frames({}));
        EXPECT_EQ(t.cell(0, 0), c.world_after);
        EXPECT_EQ(t.cell(c.world_after, 0), c.stage_after);
        EXPECT_EQ(t.s.g().startscore, 1700) << "the next stage starts from here";
        t.s.run(30 + 11);
        EXPECT_EQ(t.room(), c.next);
    }
}

TEST(results, orbit_patrol_keeps_its_own_record) {
    stage_clear t("room_stage_random", 4, 2);
    t.s.create("o_randomstage", 0, 0);
    auto& g = t.s.g();
    // A letter planted where stage 2 of world 4 keeps its own, so that any write by the patrol
    // would show.
    g.stagesystem.at(4, 8) = "B";
    const std::string ach19 = g.achy.at(19, 1).text();
    t.flown({5, 0, 0, 0, 0}, 900);
    t.touch();
    EXPECT_EQ(g.achy.at(19, 0), 1);
    t.s.run(tally_frames({5, 0, 0, 0, 0}));
    // Row 8 is the patrol's record. It takes 900 + 50 = 950, the same value that has to turn up in
    // the score post below.
    EXPECT_EQ(t.cell(8, 1), 900 + 5 * 10);
    EXPECT_EQ(t.cell(4, 0), 2) << "the campaign stays where it was";
    EXPECT_EQ(t.cell(4, 2), 0);
    EXPECT_EQ(t.cell(4, 5), 0) << "no first clear";
    EXPECT_EQ(t.cell(4, 8), "B") << "no letter";
    EXPECT_EQ(g.startscore, 1000) << "its points drop out at the next stage start";
    bool posted_achievement = false, posted_patrol = false;
    // The whole list is searched, so other posts and their order do not matter.
    for (const auto& p : eng::gs_posts()) {
        posted_achievement = posted_achievement || (p.kind == "achievement" && p.id == ach19);
        posted_patrol = posted_patrol || (p.kind == "score" && p.id == g.board.at(8, 0).text() && p.value == 950);
    }
    EXPECT_TRUE(posted_achievement);
    EXPECT_TRUE(posted_patrol);
    // The fader is made at the end step itself.
    t.s.run(11);
    EXPECT_EQ(t.room(), "room_chooseworld");
}

TEST(results, the_save_after_a_stage_holds_the_record_the_advance_and_the_credits) {
    stage_clear t("room_stage23", 2, 3);
    auto& g = t.s.g();
    // Seven units make 7 credits on 3000, and 40 + 20 + 80 points on 2500 give a stage score of
    // 2640 and a running score of 3640.
    t.flown({4, 1, 0, 2, 0}, 2500, 1000, 3000);
    t.touch();
    t.s.run(tally_frames({4, 1, 0, 2, 0}));
    ASSERT_EQ(t.s.count("o_save"), 1);

    eng::ini_file f;
    f.open(t.s.save_dir() + "/drakmoor100.ini");
    ASSERT_TRUE(f.loaded());
    // A missing key reads as -1, which none of the expected values equals, so an unwritten entry
    // fails and does not pass as a zero.
    auto num = [&](const char* key) { return f.read_real("savegame", key, -1); };
    const double stage_score = 2500 + 4 * 10 + 1 * 20 + 2 * 40;
    EXPECT_EQ(num("h_init"), 3000 + 7) << "the balance with the tally's credits";
    EXPECT_EQ(num("h_init"), g.cash);
    EXPECT_EQ(num("score"), 1000 + stage_score);
    // The digits in these keys are the table's row and column, so 23 is the score of stage 3 in
    // world 2.
    EXPECT_EQ(num("stagesystem23"), stage_score);
    EXPECT_EQ(num("stagesystem26"), 1) << "first clear";
    EXPECT_EQ(num("stagesystem00"), 3) << "world 3 is current";
    EXPECT_EQ(num("stagesystem30"), 1);
    EXPECT_EQ(f.read_string("savegame", "stagesystem29", ""), "E");
    EXPECT_EQ(num("ecore"), g.ecore);
}

TEST(results, an_open_combo_is_banked_into_the_stage) {
    stage_clear t("room_stage11", 1, 1);
    auto& g = t.s.g();
    t.flown({}, 300);
    // Set after flown(), which writes kombomax itself. The open combo adds 130 points on contact,
    // and its length 3 replaces the highest of 0, which the tally then pays at 40 each: 300 + 130
    // + 120 = 550.
    g.kombo = 3, g.kombosum = 100, g.kombomax = 0;
    game::o_scorecap* sc = t.touch();
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(g.score, 1000 + 300 + 130);
    EXPECT_EQ(g.kombo, 0);
    EXPECT_EQ(sc->rows[3].count, 3) << "the open combo is the stage's highest";
    t.s.run(tally_frames({0, 0, 0, 3, 0}));
    EXPECT_EQ(t.cell(1, 1), 300 + 130 + 3 * 40);
}

TEST(results, the_back_key_saves_at_once_and_later_rows_still_pay) {
    stage_clear t("room_stage11", 1, 1);
    auto& g = t.s.g();
    t.flown({10, 10, 10, 0, 0}, 0, 1000, 100);
    t.touch();
    // Into row 2's turn, then Backspace held for a frame.
    t.s.run(30 + 11 + 3);
    t.s.rt().input().queue({.what = eng::input_event::key_down, .key = eng::vk_back});
    t.s.run(1);
    t.s.rt().input().queue({.what = eng::input_event::key_up, .key = eng::vk_back});
    // A full tally of these 30 units would take 245 frames; the key brings the save at about the
    // 45th.
    EXPECT_EQ(t.s.count("o_save"), 1);
    EXPECT_EQ(t.cell(1, 0), 2) << "recorded and advanced at once";
    eng::ini_file f;
    f.open(t.s.save_dir() + "/drakmoor100.ini");
    // Some 15 units have been counted down by now, yet 20 credits are in the file: a row pays in
    // full when its turn begins, not unit by unit.
    EXPECT_EQ(f.read_real("savegame", "h_init", -1), 100 + 20) << "rows 1 and 2 paid so far";
    t.s.run(11 + 5);
    EXPECT_EQ(g.cash, 100 + 30) << "row 3's turn came before the room changed";
}

TEST(results, a_stage_flown_from_world_0_records_nothing) {
    stage_clear t("room_stage11", 0, 0);
    auto& g = t.s.g();
    // The fixture sets no stage cell for world 0, so world 1's is given a known value to check
    // against afterwards.
    g.stagesystem.at(1, 0) = 1;
    t.flown({}, 400);
    const double ecore = g.ecore;
    // Copies taken before the touch. Column 6 of row 0 is where the letter of stage 0 in world 0
    // would land by the 6 + s rule.
    const game::cell letter = t.cell(1, 7), world_row = t.cell(0, 6);
    t.touch();
    EXPECT_EQ(t.cell(0, 0), 1) << "the campaign moves on to world 1";
    t.s.run(tally_frames({}));
    EXPECT_EQ(g.ecore, ecore);
    EXPECT_EQ(t.cell(1, 0), 1);
    EXPECT_EQ(t.cell(1, 1), 0);
    EXPECT_TRUE(t.cell(1, 7).same(letter));
    EXPECT_TRUE(t.cell(0, 6).same(world_row)) << "no letter in the world row";
    EXPECT_EQ(t.s.count("o_save"), 1);
    t.s.run(30 + 11);
    EXPECT_EQ(t.room(), "room_chooseworld");
}

TEST(results, bonus_target_leads_to_the_world_select_without_a_tally) {
    struct bonus_case {
        const char* room;
        int world;
    };
    for (auto [room, world] : {bonus_case{"room_stage_bonus2", 2}, {"room_tutorial", 0}}) {
        SCOPED_TRACE(room);
        stage_clear t(room, world, 3);
        auto& g = t.s.g();
        // Kills and points are given on purpose: with no tally they must leave no trace, and
        // startscore stays at 1000 so the 300 points are not carried on.
        t.flown({5, 0, 0, 0, 0}, 300);
        t.s.create("o_target_bonus", 480, 320);
        t.s.run(3);
        EXPECT_EQ(t.s.count("o_rc_stageselect"), 1) << "one fader for many frames of contact";
        EXPECT_EQ(t.s.count("o_scorecap"), 0);
        EXPECT_EQ(t.cell(0, 0), world == 0 ? 1 : world);
        if (world > 0) EXPECT_EQ(t.cell(world, 0), 3) << "no advance";
        // Only the tutorial, flown from world 0, earns this achievement.
        EXPECT_EQ(g.achy.at(20, 0), world == 0 ? 1 : 0);
        t.s.run(10);
        EXPECT_EQ(t.room(), "room_chooseworld");
        EXPECT_EQ(g.startscore, 1000);
    }
}

TEST(results, leaderboards_wait_for_the_service) {
    stage_clear t("room_stage11", 1, 1);
    t.flown({});
    t.touch();
    ASSERT_EQ(t.s.count("o_xbut_leaderboards"), 1);
    ASSERT_EQ(t.s.count("o_xbut_achievements"), 1);
    eng::instance* lb = t.s.first("o_xbut_leaderboards");
    // The counter is compared with its value at this moment and not with zero, since screens may
    // have been shown before.
    const int shown = eng::gs_screens_shown();
    // Appeared after 56 steps; a touch then asks for the screen, which waits for a sign-in.
    t.s.run(56);
    // A script line gives the frame, the action and the place; the current frame and the button's
    // own position make the touch land on it at once.
    t.s.script(std::to_string(t.s.frame()) + " down " + std::to_string(lb->x) + " " + std::to_string(lb->y));
    t.s.run(3);
    EXPECT_EQ(eng::gs_screens_shown(), shown);
    eng::gs_login();
    t.s.run(1);
    EXPECT_EQ(eng::gs_screens_shown(), shown + 1);
    t.s.run(5);
    EXPECT_EQ(eng::gs_screens_shown(), shown + 1) << "one screen a request";

    // On the desktop there is no game service: neither button stands.
    stage_clear d("room_stage11", 1, 1, eng::platform::windows);
    d.touch();
    EXPECT_EQ(d.s.count("o_xbut_leaderboards"), 0);
    EXPECT_EQ(d.s.count("o_xbut_achievements"), 0);
}

// The results screen on phones of three shapes and the desktop, while the rows count and once the
// letter shows: every text on the display and clear of the others, each row inside its
// highlight, the balance between the coin and the title bar, the letter inside its box.
TEST(results, every_text_sits_in_its_box_on_every_display) {
    struct disp {
        eng::platform platform;
        int w, h;
    };
    for (auto [p, w, h] : {disp{eng::platform::windows, 960, 640}, {eng::platform::android, 480, 320},
                           {eng::platform::android, 1920, 1080}, {eng::platform::ios, 2048, 1536}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        stage_clear st("room_stage11", 1, 1, p);
        // The runtime's display, the engine's display and the GUI size are set separately and have
        // to agree, or the layout would be measured against another size than the one it was drawn
        // for.
        st.s.rt().set_display(w, h);
        eng::set_display_size(w, h);
        st.s.rt().set_gui_size(w, h);
        st.flown({.kills = 30, .coins = 3});
        game::o_scorecap* sc = st.touch();
        for (int f = 0; f < 300 && !sc; ++f) st.s.run(1), sc = st.s.first<game::o_scorecap>();  // the desktop's craft steers
        ASSERT_NE(sc, nullptr);
        // One unit is a hundredth of the GUI width, so the boxes below scale with the display: 9.6
        // pixels at 960 wide and 4.8 at 480.
        const double W = st.s.rt().gui_width(), H = st.s.rt().gui_height(), u = W / 100;
        for (int step : {1, 7}) {
            while (sc->tally_step < step) st.s.run(1);
            st.s.run(2);
            std::vector<gfx::drawn_item> drawn;
            // Recording covers a single step, so the list holds one frame's drawing. It is
            // switched off before the vector it points to goes out of scope.
            gfx::record_drawing(&drawn);
            st.s.run(1);
            gfx::record_drawing(nullptr);
            std::vector<gfx::drawn_item> texts;
            for (const gfx::drawn_item& d : drawn)
                if (d.owner == sc && d.is_text) texts.push_back(d);
            // Keeps the checks below from passing on an empty list, and makes texts[1] valid.
            ASSERT_GE(texts.size(), 12u);
            for (std::size_t i = 0; i < texts.size(); ++i) {
                const gfx::box& b = texts[i].at;
                EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= W && b.y1 <= H) << texts[i].text;
                // Most texts are drawn twice, the second copy over the first.
                for (std::size_t j = i + 1; j < texts.size(); ++j) {
                    if (texts[j].text == texts[i].text) continue;
                    const gfx::box& c = texts[j].at;
                    // Two boxes clash only if they share more than one pixel both across and down,
                    // so neighbours that touch or overlap by a rounding pixel pass.
                    const bool cross = std::min(b.x1, c.x1) - std::max(b.x0, c.x0) > 1 &&
                                       std::min(b.y1, c.y1) - std::max(b.y0, c.y0) > 1;
                    EXPECT_FALSE(cross) << "\"" << texts[i].text << "\" and \"" << texts[j].text << "\"";
                }
            }
            // Found by its place in the drawing order, as is the letter further down; a text drawn
            // before it would shift the index.
            const gfx::box& balance = texts[1].at;
            EXPECT_GT(balance.y0, 6 * u) << "the balance under the coin's middle";
            // The room left is narrowest on the widest shape: 115.2 to 177.6 at 1920 by 1080,
            // against 57.6 to 108.8 at 960 by 640.
            EXPECT_LE(balance.y1, H / 5 - 2 * u) << "the balance above the title bar";
            if (step == 1) {
                // Searching from the back finds the copy drawn last, the one that lies on top.
                // rfind with position 0 tests only whether the text starts with the label.
                const auto first_row = std::find_if(texts.rbegin(), texts.rend(), [](const gfx::drawn_item& t) {
                    return t.text.rfind("Kills: ", 0) == 0;
                });  // highlighted at step 1
                const gfx::box& row = first_row->at;
                EXPECT_GE(row.y0, 18 * u);
                EXPECT_LE(row.y1, 22 * u);
            } else {
                const gfx::box& letter = texts.back().at;
                EXPECT_GE(letter.y0, 43 * u);
                EXPECT_LE(letter.y1, 53 * u);
            }
        }
    }
    // The engine's display size outlives the simulations made here, so it is put back for the
    // tests that follow.
    eng::set_display_size(960, 640);
}
