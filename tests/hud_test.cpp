// The in-stage HUD's numbers: the score counter's catch-up and its jump under an overlay, the
// score box's width, and the units it is laid out in on phones and the desktop.
#include <gtest/gtest.h>

#include "core/control.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "engine/input.h"
#include "hud_fixture.h"

TEST(hud, score_counter_catches_up_by_steps_that_grow_with_the_gap) {
    struct catch_up_case {
        double counter, score, after;
    };
    for (auto [counter, score, after] : {
             catch_up_case{0, 7, 1},         // a small gap closes by one a frame
             {0, 11, 1},                     // 10 left is not more than 10
             {0, 12, 6},                     // 1 + 5
             {0, 300, 56},                   // 1 + 5 + 50, 244 left
             {0, 1257, 256},                 // 1 + 5 + 50 + 200
             {0, 10000, 256 + 974},          // ... and a tenth of the 9744 left, rounded
             {500, 500, 500},                // caught up
             {900, 500, 900},                // a score below the counter waits for a jump
         }) {
        SCOPED_TRACE(testing::Message() << counter << " toward " << score);
        double c = counter;
        EXPECT_EQ(game::score_counter_step(c, score), score > counter) << "red while catching up";
        EXPECT_EQ(c, after);
    }
}

TEST(hud, score_counter_runs_in_the_hud_and_jumps_when_an_overlay_is_up) {
    sim s{{.room = "room_stage11"}};
    hud_test::clear_room(s, true, true);
    game::o_control& c = *s.first<game::o_control>();
    auto& g = s.g();
    ASSERT_EQ(g.stop, 0);
    c.scorecount = g.score;
    g.score += 7;
    for (int f = 1; f <= 7; ++f) {
        s.run(1);
        EXPECT_EQ(c.scorecount, g.score - 7 + f);
    }
    s.run(1);
    EXPECT_EQ(c.scorecount, g.score);

    g.score += 300;
    s.run(1);
    EXPECT_EQ(c.scorecount, g.score - 244);
    // The pause menu is up: the counter shows the score at once.
    hud_test::key(s, eng::vk_escape);
    EXPECT_EQ(c.scorecount, g.score);
}

TEST(hud, score_box_grows_by_20_pixels_a_digit) {
    struct width_case {
        double score, width;
    };
    for (auto [score, width] : {width_case{0, 40}, {99, 40}, {100, 60}, {999, 60}, {1000, 80}, {9999, 80},
                                {10000, 100}, {99999, 100}, {100000, 120}, {999999, 120}, {1000000, 140},
                                {9999999, 140}, {10000000, 160}, {1e12, 160}}) {
        SCOPED_TRACE(score);
        EXPECT_EQ(game::score_box_width(score), width);
    }
}

TEST(hud, units_follow_the_display_on_phones_and_the_window_on_the_desktop) {
    struct units_case {
        eng::platform platform;
        int w, h;
        double W, s, t, R, B;
    };
    for (auto [platform, w, h, W, s, t, R, B] :
         {units_case{eng::platform::android, 1920, 1280, 1920, 2, 192, 19.2, 1267.2},
          {eng::platform::ios, 960, 640, 960, 1, 96, 9.6, 633.6},
          {eng::platform::windows, 1920, 1280, 960, 1, 96, 9.6, 633.6}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        sim sm{{.room = "room_stage11", .platform = platform, .display_w = w, .display_h = h}};
        sm.run(1);
        const game::hud_units u = game::hud_units_now();
        EXPECT_DOUBLE_EQ(u.W, W);
        EXPECT_DOUBLE_EQ(u.s, s);
        EXPECT_DOUBLE_EQ(u.t, t);
        EXPECT_DOUBLE_EQ(u.R, R);
        EXPECT_DOUBLE_EQ(u.B, B);
    }
}
