// The in-stage HUD's numbers: the score counter's catch-up and its jump under an overlay, the
// score box's width, and the units it is laid out in on phones and the desktop.
#include <gtest/gtest.h>

#include "core/control.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "engine/gfx/draw.h"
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

// The bottom of the HUD on displays from the smallest phone to the largest tablet: every value
// is drawn after every picture it meets, the quick-bar counts stay above the bottom edge with
// their shadows, and the ship icon keeps its left end on the screen.
TEST(hud, no_value_is_covered_and_nothing_is_cut_at_the_edges) {
    struct disp {
        eng::platform platform;
        int w, h;
    };
    for (auto [platform, w, h] : {disp{eng::platform::windows, 960, 640}, {eng::platform::android, 480, 320},
                                  {eng::platform::android, 1920, 1080}, {eng::platform::ios, 2732, 2048}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        sim s{{.room = "room_stage11", .platform = platform, .display_w = w, .display_h = h}};
        hud_test::clear_room(s);
        auto& g = s.g();
        g.stop = 0;
        g.ecore = 20, g.spread = 10, g.powerup = 10, g.rocketup = 10, g.repair = 10, g.overload = 12;
        g.special1 = 10, g.special2 = 10;
        std::vector<gfx::drawn_item> drawn;
        gfx::record_drawing(&drawn);
        s.run(1);
        gfx::record_drawing(nullptr);
        const double W = g.disw == w ? w : 960, H = g.disw == w ? h : 640;
        int values = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            const gfx::drawn_item& t = drawn[i];
            if (!t.is_text || !t.gui) continue;
            for (std::size_t j = i + 1; j < drawn.size(); ++j) {
                const gfx::box& b = drawn[j].at;
                const bool meets = std::min(b.x1, t.at.x1) > std::max(b.x0, t.at.x0) &&
                                   std::min(b.y1, t.at.y1) > std::max(b.y0, t.at.y0);
                EXPECT_FALSE(!drawn[j].is_text && meets) << "\"" << t.text << "\" is covered by a picture";
            }
            EXPECT_LE(t.at.y1, H) << "\"" << t.text << "\" is cut at the bottom";
            EXPECT_LE(t.at.x1, W + 40) << "\"" << t.text << "\"";  // the counters stand at fixed pixels
            values += t.text == "10" || t.text == "12";
        }
        EXPECT_GE(values, 2 * 4);  // the counters and the quick-bar counts, each with its shadow
        for (const gfx::drawn_item& d : drawn)
            if (!d.is_text && d.gui) EXPECT_GE(d.at.x0, 0) << "a picture is cut at the left edge";
    }
}
