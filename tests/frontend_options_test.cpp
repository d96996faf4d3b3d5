// The options screen: each setting steps and wraps, the checkbox saves and the button does
// not, the haptics button hides a grant, and which settings a platform shows.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "frontend/options.h"
#include "frontend_fixture.h"

using namespace frontend_test;

namespace {

// Points the tests press, each as x and y. The difficulty button's x, 480, is also checked against
// the button itself in the difficulty test.
constexpr double difficulty_at[2] = {480, 240}, haptics_at[2] = {710, 340}, autologin_at[2] = {710, 420},
                 check_at[2] = {710, 530};

// The cast is unchecked and callers dereference the result at once, so the name must belong to a
// std_button that exists in the current room.
game::std_button* button(sim& s, const char* name) { return static_cast<game::std_button*>(s.first(name)); }

}  // namespace

TEST(options, a_fresh_game_starts_at_normal_with_auto_login_and_haptics_only_on_android) {
    for (eng::platform p : {eng::platform::android, eng::platform::ios}) {
        SCOPED_TRACE(eng::platform_name(p));
        sim s{{.room = "room_menuoptions", .platform = p}};
        // The heading shows the stored difficulty plus one: NORMAL is stored as 1 and reads 2/6.
        EXPECT_EQ(button(s, "o_xbut_mode_diftitel")->butname, "DIFFICULTY 2/6");
        EXPECT_EQ(button(s, "o_xbut_difficulty")->butname, "NORMAL");
        EXPECT_EQ(button(s, "o_xbut_autologin")->butname, "AUTO-LOGIN");
        EXPECT_EQ(static_cast<game::o_check*>(s.first("o_check"))->label, "auto-login");
        EXPECT_EQ(s.g().haptics, p == eng::platform::android ? 1 : 0);
        EXPECT_EQ(s.g().drawdmg, 0);
        EXPECT_EQ(s.g().details, 1);
    }
}

TEST(options, difficulty_steps_through_six_and_comes_round) {
    sim s{{.room = "room_menuoptions"}};
    auto* label = button(s, "o_xbut_mode_diftitel");
    auto* b = static_cast<game::o_xbut_difficulty*>(s.first("o_xbut_difficulty"));
    EXPECT_EQ(b->x, 480) << "centred";
    s.run(settle_frames);
    struct step {
        double difficulty;
        const char *name, *label;
    };
    // The walk starts at 2 because a fresh game stands at 1. Six presses give 2, 3, 4, 5, 0, 1, so
    // it passes the wrap from 5 to 0 and ends where it began, which is why the held press below
    // must give 2.
    for (auto [d, name, text] :
         {step{2, "HARD", "DIFFICULTY 3/6"}, {3, "BRASK", "DIFFICULTY 4/6"}, {4, "EXTREME", "DIFFICULTY 5/6"},
          {5, "INSANE", "DIFFICULTY 6/6"}, {0, "EASY", "DIFFICULTY 1/6"}, {1, "NORMAL", "DIFFICULTY 2/6"}}) {
        press(s, difficulty_at[0], difficulty_at[1]);
        EXPECT_EQ(s.g().difficulty, d);
        EXPECT_EQ(b->butname, name);
        EXPECT_EQ(label->butname, text);
    }
    // Held down, it steps once.
    tap(s, difficulty_at[0], difficulty_at[1], 40);
    // The 50 frames outlast the hold of 40, so a button that repeated while held would have moved
    // past 2 by the check.
    s.run(50);
    EXPECT_EQ(s.g().difficulty, 2);
    // Escape takes it away; the setting stays.
    key(s, "escape");
    // Once the button is gone, b no longer points at a live instance; the checks below use only
    // the instance count and the game state.
    s.run(1);
    EXPECT_EQ(s.count("o_xbut_difficulty"), 0);
    EXPECT_EQ(s.g().difficulty, 2);
}

TEST(options, settings_by_platform) {
    struct presence {
        eng::platform platform;
        bool haptics, autologin;
    };
    for (auto [p, haptics, autologin] :
         {presence{eng::platform::windows, false, false}, {eng::platform::ios, false, true},
          {eng::platform::android, true, true}, {eng::platform::winphone, false, false}}) {
        SCOPED_TRACE(eng::platform_name(p));
        sim s{{.room = "room_menuoptions", .platform = p}};
        s.run(settle_frames);
        // The counts are compared with exactly 1 or 0, so a setting made twice fails just like a
        // missing one.
        EXPECT_EQ(s.count("o_xbut_hapitcs"), haptics ? 1 : 0);
        EXPECT_EQ(s.count("o_xbut_autologin"), autologin ? 1 : 0);
        for (const char* always : {"o_xbut_mode_diftitel", "o_xbut_difficulty", "o_xbut_damagecount", "o_xbut_music",
                                   "o_xbut_details", "o_check"})
            EXPECT_EQ(s.count(always), 1) << always;
    }
}

TEST(options, the_checkbox_saves_on_every_tap_and_the_button_saves_nothing) {
    sim s{{.room = "room_menuoptions", .platform = eng::platform::android}};
    auto& g = s.g();
    s.run(settle_frames);
    // An unusual balance, so that finding 4321 under h_init below proves the save took the cash
    // held at that moment.
    g.cash = 4321;
    // The button turns auto-login from 1 to 0 in memory only. No o_save appears, and saved_value
    // answers -1 for the key that has not been written.
    press(s, autologin_at[0], autologin_at[1]);
    EXPECT_EQ(g.autologin, 0);
    EXPECT_EQ(button(s, "o_xbut_autologin")->butname, "OFFLINE");
    EXPECT_EQ(s.count("o_save"), 0);
    EXPECT_EQ(saved_value(s, "autologin"), -1) << "nothing written yet";

    auto* check = static_cast<game::o_check*>(s.first("o_check"));
    // Frame 0 is the ticked look. It still shows although the setting is now 0, because the
    // checkbox does not follow the button.
    EXPECT_EQ(check->frame, 0) << "made before the button's press";
    // The tap flips the setting itself, from 0 to 1, and not the checkbox's old look, so frame and
    // label stay as they were while the value changes. The second tap then goes from 1 to 0 and
    // moves all of them.
    press(s, check_at[0], check_at[1]);
    EXPECT_EQ(g.autologin, 1);
    EXPECT_EQ(check->frame, 0);
    EXPECT_EQ(check->label, "auto-login");
    EXPECT_EQ(saved_value(s, "autologin"), 1);
    EXPECT_EQ(saved_value(s, "h_init"), 4321) << "the balance of the moment";
    press(s, check_at[0], check_at[1]);
    EXPECT_EQ(check->frame, 1);
    EXPECT_EQ(check->label, "offline");
    EXPECT_EQ(saved_value(s, "autologin"), 0);
}

TEST(options, haptics_presses_in_one_visit_reach_the_hidden_grant) {
    sim s{{.room = "room_menuoptions", .platform = eng::platform::android}};
    auto& g = s.g();
    g.ecore = 3;
    g.cash = 100;
    s.run(settle_frames);
    // Taken from the class, so the test follows a change of grant_after. This many presses toggle,
    // and the next one gives the grant.
    const int toggles = game::o_xbut_hapitcs::grant_after + 1;
    for (int k = 1; k <= toggles; ++k) {
        press(s, haptics_at[0], haptics_at[1]);
        // Android starts with haptics at 1, so odd presses leave 0 and even presses leave 1.
        EXPECT_EQ(g.haptics, k % 2 == 0 ? 1 : 0) << k;
    }
    EXPECT_EQ(button(s, "o_xbut_hapitcs")->butname, g.haptics == 1 ? "HAPTICS ON" : "HAPTICS OFF");
    const double haptics = g.haptics;
    press(s, haptics_at[0], haptics_at[1]);
    EXPECT_EQ(g.haptics, haptics) << "the grant's press does not toggle";
    EXPECT_EQ(g.ecore, 20);
    EXPECT_EQ(g.cash, 1000100);
    press(s, haptics_at[0], haptics_at[1]);
    EXPECT_NE(g.haptics, haptics) << "and the count starts again";

    // A new visit counts from 0.
    enter(s, "room_menu");
    enter(s, "room_menuoptions");
    s.run(settle_frames);
    // The first visit ended one press into a new count. Had that carried over, these presses would
    // reach the grant and raise the cash again; an unchanged 1000100 shows that they do not.
    for (int k = 0; k < toggles; ++k) press(s, haptics_at[0], haptics_at[1]);
    EXPECT_EQ(g.cash, 1000100);
}

TEST(options, opening_the_pause_menu_changes_no_setting) {
    sim s{{.room = "room_stage11"}};
    auto& g = s.g();
    // None of these is what a fresh game has (difficulty 1, drawdmg 0, details 1, auto-login on),
    // so a reset to the starting values while the menu opens would show in the checks.
    g.difficulty = 4, g.drawdmg = 2, g.details = 3, g.autologin = 0;
    s.run(2);
    key(s, "escape");
    s.run(settle_frames);
    key(s, "escape");
    s.run(2);
    EXPECT_EQ(g.difficulty, 4);
    EXPECT_EQ(g.drawdmg, 2);
    EXPECT_EQ(g.details, 3);
    EXPECT_EQ(g.autologin, 0);
}
