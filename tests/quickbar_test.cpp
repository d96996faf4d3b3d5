// The quick bar's keys: the screen bomb, Brask mode and the repair, by keyboard and by the
// touch keys over the HUD's slots; what each spends in a stage, the tutorial and the ship
// selection screen; that the other menu screens spend nothing; and what stops them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/control.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "engine/input.h"
#include "hud_fixture.h"

using hud_test::key;

namespace {

void enter(sim& s, bool with_craft) { hud_test::clear_room(s, true, with_craft); }

}  // namespace

TEST(quick_bar, each_key_spends_its_charge_only_where_charges_are_spent) {
    struct key_case {
        const char* what;
        const char* room;
        int key;
        bool craft;
        std::function<void(game::game_state&)> set;
        std::function<void(sim&)> check;
    };
    auto blasts = [](sim& s) { return s.count("o_overload"); };
    // The repairs left, the hull's maximum and the hull after the key.
    auto hull = [](double left, double max, double hp) {
        return [=](sim& s) {
            EXPECT_EQ(s.g().special2, left);
            EXPECT_EQ(s.g().playerhpmax, max);
            EXPECT_EQ(s.g().playerhp, hp);
        };
    };
    const key_case cases[] = {
        // The bomb: a blast at the craft and one bomb fewer, but not where uses are lent.
        {"bomb", "room_stage11", '3', true, [](auto& g) { g.overload = 2; },
         [&](sim& s) { EXPECT_EQ(s.g().overload, 1); EXPECT_EQ(blasts(s), 1); }},
        {"bomb by Alt", "room_stage11", eng::vk_alt, true, [](auto& g) { g.overload = 1; },
         [&](sim& s) { EXPECT_EQ(s.g().overload, 0); EXPECT_EQ(blasts(s), 1); }},
        {"bomb in the tutorial", "room_tutorial", '3', true, [](auto& g) { g.overload = 2; },
         [&](sim& s) { EXPECT_EQ(s.g().overload, 2); EXPECT_EQ(blasts(s), 1); }},
        {"bomb on the ship selection", "room_options", '3', true, [](auto& g) { g.overload = 2; },
         [&](sim& s) { EXPECT_EQ(s.g().overload, 2); EXPECT_EQ(blasts(s), 1); }},
        {"bomb without bombs", "room_stage11", '3', true, [](auto& g) { g.overload = 0; },
         [&](sim& s) { EXPECT_EQ(s.g().overload, 0); EXPECT_EQ(blasts(s), 0); }},
        {"bomb without a craft", "room_stage11", '3', false, [](auto& g) { g.overload = 2, g.stop = 0; },
         [&](sim& s) { EXPECT_EQ(s.g().overload, 2); EXPECT_EQ(blasts(s), 0); }},
        {"bomb under an overlay", "room_stage11", '3', true, [](auto& g) { g.overload = 2, g.stop = 1; },
         [&](sim& s) { EXPECT_EQ(s.g().overload, 2); EXPECT_EQ(blasts(s), 0); }},

        // Brask mode: 90 frames more (counted down once in the same frame), one charge fewer;
        // the tutorial spends its charge, the ship selection does not.
        {"Brask", "room_stage11", '2', true, [](auto& g) { g.special1 = 1; },
         [](sim& s) {
             EXPECT_EQ(s.g().special1, 0);
             EXPECT_EQ(s.g().brask, 89);
             EXPECT_EQ(s.count("o_draw_braskmode"), 1);
         }},
        {"Brask by Ctrl", "room_stage11", eng::vk_control, true, [](auto& g) { g.special1 = 2; },
         [](sim& s) { EXPECT_EQ(s.g().special1, 1); EXPECT_EQ(s.g().brask, 89); }},
        {"Brask in the tutorial", "room_tutorial", '2', true, [](auto& g) { g.special1 = 1; },
         [](sim& s) { EXPECT_EQ(s.g().special1, 0); EXPECT_EQ(s.g().brask, 89); }},
        {"Brask on the ship selection", "room_options", '2', true, [](auto& g) { g.special1 = 1; },
         [](sim& s) { EXPECT_EQ(s.g().special1, 1); EXPECT_EQ(s.g().brask, 89); }},
        {"Brask without charges", "room_stage11", '2', true, [](auto& g) { g.special1 = 0; },
         [](sim& s) { EXPECT_EQ(s.g().brask, 0); EXPECT_EQ(s.count("o_draw_braskmode"), 0); }},

        // The repair: 20 hull up to a maximum one higher for good, where a charge is spent.
        {"repair", "room_stage11", '1', true, [](auto& g) { g.special2 = 1, g.playerhpmax = 100, g.playerhp = 90; },
         [](sim& s) {
             EXPECT_EQ(s.g().special2, 0);
             EXPECT_EQ(s.g().playerhpmax, 101);
             EXPECT_EQ(s.g().playerhp, 101);
             EXPECT_EQ(s.g().repair, 2);
             EXPECT_EQ(s.count("o_draw_hp"), 1);
         }},
        {"repair by Enter", "room_stage11", eng::vk_enter, true,
         [](auto& g) { g.special2 = 2, g.playerhpmax = 100, g.playerhp = 50; },
         hull(1, 101, 70)},
        // Nothing spent, nothing gained for good: the hull is mended within its maximum.
        {"repair in the tutorial", "room_tutorial", '1', true,
         [](auto& g) { g.special2 = 1, g.playerhpmax = 100, g.playerhp = 90; },
         hull(1, 100, 100)},
        {"repair on the ship selection", "room_options", '1', true,
         [](auto& g) { g.special2 = 1, g.playerhpmax = 100, g.playerhp = 50; },
         hull(1, 100, 70)},
        {"repair without repairs", "room_stage11", '1', true,
         [](auto& g) { g.special2 = 0, g.playerhpmax = 100, g.playerhp = 50; },
         hull(0, 100, 50)},
        {"repair without a craft", "room_stage11", '1', false,
         [](auto& g) { g.special2 = 1, g.playerhpmax = 100, g.playerhp = 50, g.stop = 0; },
         hull(1, 100, 50)},

        // The other menu screens keep every charge for a stage: the keys do nothing there.
        {"bomb on the store menu", "room_shop", '3', true, [](auto& g) { g.overload = 2, g.stop = 0; },
         [&](sim& s) { EXPECT_EQ(s.g().overload, 2); EXPECT_EQ(blasts(s), 0); }},
        {"Brask on the world select", "room_chooseworld", '2', false, [](auto& g) { g.special1 = 1, g.stop = 0; },
         [](sim& s) {
             EXPECT_EQ(s.g().special1, 1);
             EXPECT_EQ(s.g().brask, 0);
             EXPECT_EQ(s.count("o_draw_braskmode"), 0);
         }},
        {"repair on the skill tree", "room_skilltree", '1', true,
         [](auto& g) { g.special2 = 1, g.playerhpmax = 100, g.playerhp = 50, g.stop = 0; },
         hull(1, 100, 50)},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.what);
        sim s{{.room = c.room}};
        enter(s, c.craft);
        c.set(s.g());
        key(s, c.key);
        c.check(s);
    }
}

TEST(quick_bar, brask_adds_90_frames_below_240_and_cuts_to_150_from_there) {
    struct brask_case {
        double before, after;
    };
    for (auto [before, after] :
         {brask_case{0, 90}, {90, 180}, {150, 240}, {180, 270}, {239, 329}, {240, 150}, {270, 150}}) {
        SCOPED_TRACE(before);
        sim s{{.room = "room_stage11"}};
        enter(s, true);
        s.g().special1 = 1;
        s.g().brask = before;
        key(s, '2');
        EXPECT_EQ(s.g().brask, after - 1) << "counted down once in the frame of the key";
    }
}

TEST(quick_bar, touch_keys_raise_the_keys_from_the_slots_and_follow_the_controller) {
    sim s{{.room = "room_stage11"}};
    enter(s, true);
    auto& g = s.g();
    g.overload = 2, g.special1 = 1, g.special2 = 1;
    const game::hud_units u = game::hud_units_now();
    ASSERT_EQ(u.W, 960);
    auto touch = [&](double x, double y) {
        s.rt().input().queue({eng::input_event::down, 0, x, y});
        s.run(1);
        s.rt().input().queue({eng::input_event::up, 0, x, y});
        s.run(1);
    };
    EXPECT_EQ(s.rt().input().virtual_key_count(), 4u);
    touch(u.W - u.t / 2, u.H - u.t / 2);  // the bomb slot
    EXPECT_EQ(g.overload, 1);
    touch(u.W - 1.5 * u.t, u.H - u.t / 2);  // Brask mode
    EXPECT_EQ(g.special1, 0);
    touch(u.W - 2.5 * u.t, u.H - u.t / 2);  // the repair
    EXPECT_EQ(g.special2, 0);
    touch(u.W - 50, 25);  // the MENU box
    game::o_control* c = s.first<game::o_control>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->menu, 1);

    // A new room's controller brings its own set; the old one is gone with its room.
    s.rt().room_goto(s.rt().find_room("room_stage12"));
    s.run(2);
    EXPECT_EQ(s.rt().input().virtual_key_count(), 4u);
}

TEST(quick_bar, touch_keys_lie_under_the_hud_on_every_display) {
    struct display_case {
        eng::platform platform;
        int w, h;
        double menu_x, bomb_x, bomb_y, bomb_w, brask_x, brask_w;
    };
    const display_case cases[] = {
        {eng::platform::android, 960, 640, 860, 864, 544, 100, 768, 96},
        // The bomb key keeps its 100 pixels on a wide phone; the other two grow with the slot.
        {eng::platform::android, 1920, 1280, 1820, 1728, 1088, 100, 1536, 192},
        // The desktop lays the HUD out on its 960 x 640 window, stretched over a larger display.
        {eng::platform::windows, 1920, 1280, 1720, 1728, 1088, 200, 1536, 192},
    };
    for (const display_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        sim s{{.room = "room_stage11", .platform = c.platform, .display_w = c.w, .display_h = c.h}};
        s.run(1);
        auto k = game::touch_keys_now();
        EXPECT_EQ(k[0].x, c.menu_x);
        EXPECT_EQ(k[0].key, eng::vk_escape);
        EXPECT_EQ(k[1].x, c.bomb_x);
        EXPECT_EQ(k[1].y, c.bomb_y);
        EXPECT_EQ(k[1].w, c.bomb_w);
        EXPECT_EQ(k[1].key, eng::vk_alt);
        EXPECT_EQ(k[2].x, c.brask_x);
        EXPECT_EQ(k[2].w, c.brask_w);
        EXPECT_EQ(k[2].key, eng::vk_control);
        EXPECT_EQ(k[3].key, eng::vk_enter);
    }
}
