// The menu screens lead to one another: by a fader (ten frames of black, then the room) or at
// once, by a press on a button where its room places it, or by Escape and the Back key.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "engine/services.h"
#include "frontend/nav_buttons.h"
#include "frontend_fixture.h"

using namespace frontend_test;

namespace {

struct way {
    const char* room;
    eng::platform platform;
    const char* input;  // "tap", or the key pressed
    double x, y;
    const char* to;
    bool fades;
};

constexpr auto desktop = eng::platform::windows, android = eng::platform::android;

// Runs the input on a settled screen and checks where it leads and how.
void follow(const way& w) {
    sim s{{.room = "room_credits", .platform = w.platform}};
    open(s, w.room);
    s.run(settle_frames);
    ASSERT_EQ(s.rt().room_name(), w.room);
    const bool by_key = std::string_view(w.input) != "tap";
    if (by_key) key(s, w.input);
    else tap(s, w.x, w.y);
    s.run(1);
    if (w.fades) {
        // A fader made by a key handler takes its first step in the same frame, one made by a
        // button's step in the next.
        EXPECT_EQ(s.rt().room_name(), w.room) << "a fader first blackens the screen";
        s.run(by_key ? 9 : 10);
        EXPECT_EQ(s.rt().room_name(), w.room);
        s.run(1);
    }
    EXPECT_EQ(s.rt().room_name(), w.to);
}

}  // namespace

TEST(screen_flow, every_way_out_of_the_menu_screens) {
    const way ways[] = {
        {"room_menu", desktop, "tap", 480, 358, "room_options", true},          // NEW GAME
        {"room_menu", desktop, "tap", 480, 498, "room_credits", false},         // CREDITS
        {"room_menu", desktop, "tap", 480, 428, "room_menuoptions", false},     // OPTIONS
        {"room_hangar", desktop, "tap", 480, 560, "room_chooseworld", true},    // STAGE SELECT
        {"room_hangar", desktop, "tap", 170, 180, "room_skilltree", true},      // SKILLS
        {"room_hangar", desktop, "tap", 170, 270, "room_colonize", true},       // COLONIZE
        {"room_hangar", desktop, "tap", 170, 360, "room_shop_armor", true},     // ITEMS
        {"room_hangar", desktop, "tap", 170, 450, "room_menu", false},          // QUIT
        {"room_hangar", desktop, "tap", 790, 180, "room_shop", true},           // UPGRADES
        {"room_hangar", android, "tap", 790, 270, "room_getcoins", false},      // FREE CREDITS
        {"room_hangar", desktop, "tap", 790, 360, "room_menuoptions", false},   // OPTIONS
        {"room_hangar", desktop, "escape", 0, 0, "room_menu", true},
        {"room_hangar", android, "back", 0, 0, "room_menu", true},
        {"room_credits", android, "back", 0, 0, "room_menu", true},
        {"room_getcoins", desktop, "tap", 480, 560, "room_hangar", false},      // BACK
        {"room_getcoins", android, "back", 0, 0, "room_hangar", false},
        {"room_menuoptions", android, "back", 0, 0, "room_menu", false},
    };
    for (const way& w : ways) {
        SCOPED_TRACE(testing::Message() << w.room << " " << w.input << " " << w.x << "," << w.y);
        follow(w);
    }
}

TEST(screen_flow, options_and_free_credits_return_where_they_were_opened) {
    sim s{{.room = "room_credits", .platform = android}};
    open(s, "room_hangar");
    s.run(settle_frames);
    tap(s, 790, 360);  // OPTIONS
    s.run(1);
    ASSERT_EQ(s.rt().room_name(), "room_menuoptions");
    EXPECT_EQ(s.g().moptions, s.rt().find_room("room_hangar"));
    s.run(settle_frames);
    key(s, "back");
    s.run(1);
    ASSERT_EQ(s.rt().room_name(), "room_hangar");

    s.g().mcoinback = 2;  // as the start-up leaves it: overwritten by the press
    s.run(settle_frames);
    tap(s, 790, 270);  // FREE CREDITS
    s.run(1);
    ASSERT_EQ(s.rt().room_name(), "room_getcoins");
    EXPECT_EQ(s.g().mcoinback, s.rt().find_room("room_hangar"));
    s.run(settle_frames);
    tap(s, 480, 560);  // BACK
    s.run(1);
    EXPECT_EQ(s.rt().room_name(), "room_hangar");
}

TEST(screen_flow, a_second_escape_during_the_fade_makes_no_second_fader) {
    sim s{{.room = "room_credits"}};
    open(s, "room_hangar");
    s.run(settle_frames);
    key(s, "escape");
    s.run(3);
    key(s, "back");
    s.run(3);
    EXPECT_EQ(s.count("o_rc_titel"), 1);
    s.run(10);
    EXPECT_EQ(s.rt().room_name(), "room_menu");
}

TEST(screen_flow, ship_selection_buttons) {
    // START leads to the hangar and shows the fire mode under itself; CONTINUE is STAGE SELECT
    // by another name there.
    sim s{{.room = "room_options"}};
    auto* cont = static_cast<game::std_button*>(s.create("o_but_stageselect", 480, 500));
    EXPECT_EQ(cont->butname, "CONTINUE");
    auto* start = static_cast<game::std_button*>(s.create("o_but_start", 100, 320));
    EXPECT_EQ(start->x, 480) << "centred";
    EXPECT_EQ(start->butname, "START");
    s.run(settle_frames);
    s.g().stop = 1;
    tap(s, 480, 320);
    s.run(1);
    EXPECT_EQ(s.g().stop, 0);
    EXPECT_EQ(s.count("o_rc_hangar"), 1);
    EXPECT_TRUE(playing("s_egong"));

    sim h{{.room = "room_hangar"}};
    EXPECT_EQ(static_cast<game::std_button*>(h.first("o_but_stageselect"))->butname, "STAGE SELECT");

    struct letter_case {
        double mode;
        const char* letter;
    };
    for (auto [mode, letter] : {letter_case{0, "A"}, {1, "B"}, {2, "C"}, {3, "C"}, {4, "A"}, {-1, "A"}})
        EXPECT_STREQ(game::firemode_letter(mode), letter) << mode;
}

TEST(screen_flow, new_game_reads_continue_once_saved_and_signs_in_where_it_may) {
    struct sign_case {
        eng::platform platform;
        double saved, autologin;
        const char* label;
        bool signs_in;
    };
    for (auto [platform, saved, autologin, label, signs_in] :
         {sign_case{android, 0, 1, "NEW GAME", true}, {android, 1, 0, "CONTINUE", false},
          {eng::platform::ios, 1, 1, "CONTINUE", false}, {desktop, 0, 1, "NEW GAME", true}}) {
        SCOPED_TRACE(testing::Message() << eng::platform_name(platform) << " saved " << saved << " autologin "
                                        << autologin);
        sim s{{.room = "room_credits", .platform = platform}};
        s.g().saved = saved;
        s.g().autologin = autologin;
        enter(s, "room_menu");
        auto* b = static_cast<game::std_button*>(s.first("o_but_new"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->butname, label);
        const bool before = eng::gs_signed_in();
        s.run(settle_frames);
        tap(s, b->x, b->y);
        s.run(1);
        EXPECT_EQ(eng::gs_signed_in(), before || signs_in);
        EXPECT_EQ(s.count("o_rc_shipselect"), 1);
    }
}

TEST(screen_flow, hangar_buttons_set_the_store_page_and_sign_in_on_phones) {
    sim s{{.room = "room_credits", .platform = android}};
    EXPECT_FALSE(eng::gs_signed_in());
    open(s, "room_hangar");
    EXPECT_TRUE(eng::gs_signed_in()) << "COLONIZE signs in as the hangar opens";
    s.run(settle_frames);
    tap(s, 170, 360);  // ITEMS
    s.run(1);
    EXPECT_EQ(s.g().buyed.at(1, 0).num(), 9);

    sim d{{.room = "room_hangar"}};
    EXPECT_FALSE(eng::gs_signed_in()) << "no game service on the desktop";
}

TEST(screen_flow, debug_cheat_and_save_game) {
    // The hangar shows TAV CHEAT in debug mode only.
    for (double zdebug : {0.0, 2.0}) {
        sim h{{.room = "room_credits", .zdebug = zdebug}};
        open(h, "room_hangar");
        h.run(settle_frames);
        EXPECT_EQ(h.count("o_xbut_cheat"), zdebug > 0 ? 1 : 0) << zdebug;
    }
    sim s{{.room = "room_credits", .zdebug = 1}};
    open(s, "room_hangar");
    auto& g = s.g();
    s.run(settle_frames);
    const eng::instance* cheat = s.first("o_xbut_cheat");
    ASSERT_NE(cheat, nullptr);
    tap(s, cheat->x, cheat->y);
    s.run(1);
    EXPECT_EQ(s.rt().room_name(), "room_stage73");
    EXPECT_EQ(g.playerlevel, 10);
    EXPECT_EQ(g.cash, 1000000000);
    EXPECT_EQ(g.ecore, 20);
    EXPECT_EQ(g.skillpoints, 10);
    EXPECT_EQ(g.stagesystem.at(7, 0).num(), 1) << "the campaign is not touched";

    // SAVE GAME saves the balance it shows and goes on to the world select.
    sim v{{.room = "room_credits"}};
    open(v, "room_hangar");
    v.g().cash = 31337;
    v.create("o_xbut_save", 480, 320);
    v.run(settle_frames);
    tap(v, 480, 320);
    v.run(1);
    EXPECT_EQ(saved_value(v, "h_init"), 31337);
    EXPECT_EQ(v.count("o_rc_stageselect"), 1);
}

TEST(screen_flow, stage_select_emblems_unfold_after_ten_frames) {
    sim s{{.room = "room_credits"}};
    open(s, "room_hangar");  // the emblems are made in this frame, and their timer counts it
    auto* e = static_cast<game::o_draw_stageselect_options*>(s.first("o_draw_stageselect_options"));
    ASSERT_NE(e, nullptr);
    s.run(8);
    EXPECT_NEAR(e->vscale, 0.1, 1e-9);
    s.run(34);
    EXPECT_LT(e->vscale, 0.8 - 1e-5);
    s.run(1);
    EXPECT_NEAR(e->vscale, 0.8, 1e-5);
    s.run(20);
    EXPECT_NEAR(e->vscale, 0.8, 1e-5);
}
