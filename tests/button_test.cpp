#include <gtest/gtest.h>

#include <string>

#include "control_fixture.h"
#include "core/control.h"
#include "frontend/button.h"

using namespace control_test;

namespace {

// A member whose action and firing frames are counted.
struct probe : game::std_button {
    int actions = 0, firings = 0;
    void action() override { ++actions; }
    void fired() override { ++firings; }
};

// Gives a member name the probe's class in this test's runtime and makes one at (x, y).
probe* make_probe(sim& s, const char* member, double x = 480, double y = 320) {
    stand_in<probe>(s, member);
    return static_cast<probe*>(s.create(member, x, y));
}

// The finger down on (x, y) from the next frame on, or lifted.
void finger(sim& s, bool down, double x = 480, double y = 320) {
    std::string f = std::to_string(s.frame());
    s.script(down ? f + " down " + std::to_string(x) + " " + std::to_string(y) : f + " up");
}

}  // namespace

TEST(button, a_resting_finger_is_accepted_on_the_step_the_button_has_appeared) {
    struct timing_case {
        const char* member;
        int first_step;
    };
    for (auto [member, first] : {timing_case{"o_but_new", 46}, {"o_but_credits", 56}, {"o_xbut_backtomenu", 56},
                                 {"x_but_quitgame", 51}}) {
        SCOPED_TRACE(member);
        sim s{{.room = "room_getcoins"}};
        finger(s, true);
        probe* b = make_probe(s, member);
        s.run(first - 1);
        EXPECT_EQ(b->actions, 0);
        EXPECT_EQ(b->done, 0);
        s.run(1);
        EXPECT_EQ(b->done, 1);
        EXPECT_EQ(b->actions, 1);
        EXPECT_NEAR(b->image_xscale, 1, 1e-9);
    }
}

TEST(button, tap_runs_its_action_once_in_its_life) {
    sim s{{.room = "room_getcoins"}};
    probe* b = make_probe(s, "o_but_new");
    s.run(50);
    finger(s, true);
    s.run(1);
    EXPECT_TRUE(playing("s_razorpad"));  // the click sound of its feedback
    s.run(29);
    EXPECT_EQ(b->actions, 1);
    EXPECT_EQ(b->firings, 30);  // the firing-frame effects repeat on every held frame
    EXPECT_EQ(b->holdit, 0);    // never changes size
    finger(s, false);
    s.run(5);
    finger(s, true);
    s.run(5);
    EXPECT_EQ(b->actions, 1);
    // A touch beside the button is no touch.
    finger(s, false);
    s.run(2);
    finger(s, true, 10, 10);
    const int f = b->firings;
    s.run(5);
    EXPECT_EQ(b->firings, f);
}

TEST(button, hold_fires_once_a_touch_and_rearms_after_the_lift) {
    sim s{{.room = "room_getcoins"}};
    probe* b = make_probe(s, "o_xbut_backtomenu");
    s.run(60);
    finger(s, true);
    s.run(40);
    EXPECT_EQ(b->actions, 1);
    EXPECT_EQ(b->holdit, -10);  // hidden while held
    EXPECT_EQ(b->change, 0);    // the firing ended its demo
    finger(s, false);
    s.run(5);
    EXPECT_EQ(b->holdit, -5);   // still hidden: drawn again from the 6th frame after the lift
    // A touch during the climb fires nothing and holds the counter.
    finger(s, true);
    s.run(3);
    EXPECT_EQ(b->holdit, -5);
    EXPECT_EQ(b->actions, 1);
    finger(s, false);
    s.run(10);
    EXPECT_EQ(b->holdit, 0);
    finger(s, true);
    s.run(1);
    EXPECT_EQ(b->actions, 2);

    // The selectors re-arm at -20 and keep their demo.
    sim t{{.room = "room_getcoins"}};
    probe* sel = make_probe(t, "o_xbut_selectwing");
    t.run(60);
    finger(t, true);
    t.run(2);
    EXPECT_EQ(sel->actions, 1);
    EXPECT_EQ(sel->holdit, -20);
    EXPECT_EQ(sel->change, 1);
}

TEST(button, a_hold_member_of_kind_life_hides_again_but_acts_once) {
    sim s{{.room = "room_getcoins"}};
    probe* b = make_probe(s, "o_xbut_skills");
    s.g().stop = 1;
    s.run(60);
    for (int touch = 0; touch < 2; ++touch) {
        finger(s, true);
        s.run(2);
        EXPECT_EQ(b->holdit, -10);
        finger(s, false);
        s.run(12);
    }
    EXPECT_EQ(b->actions, 1);
    EXPECT_EQ(b->firings, 2);
}

TEST(button, removal_rules) {
    struct removal_case {
        const char* member;
        const char* room;
        double stop, resume;
        bool removed;
    };
    const removal_case cases[] = {
        {"o_xbut_damagecount", "room_getcoins", 0, 0, true},  // never seen unless something holds stop
        {"o_xbut_damagecount", "room_getcoins", 1, 0, false},
        {"o_xbut_music", "room_getcoins", 1, 1, true},
        {"o_xbut_music", "room_getcoins", 1, 0, false},
        {"o_xbut_back", "room_getcoins", 0, 1, false},
        {"o_but_hangar", "room_menu", 0, 0, true},
        {"o_but_hangar", "room_chooseworld", 0, 0, false},
        {"o_but_hangar", "room_shop", 0, 0, false},
        {"o_xbut_moregames", "room_menu", 0, 0, false},
    };
    for (const removal_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member << " in " << c.room << " stop " << c.stop << " resume "
                                        << c.resume);
        sim s{{.room = c.room, .platform = eng::platform::android}};
        const int placed = s.count(c.member);  // the room's own buttons go by the same rule
        s.create(c.member, 480, 320);
        s.g().stop = c.stop;
        s.g().resume = c.resume;
        s.run(1);
        EXPECT_EQ(s.count(c.member), c.removed ? 0 : placed + 1);
    }
}

TEST(button, hangar_of_the_pause_menu_goes_with_it_in_every_room) {
    for (const char* room : {"room_chooseworld", "room_shop", "room_stage11"}) {
        SCOPED_TRACE(room);
        sim s{{.room = room}};
        s.run(60);  // the screen's own buttons are up
        auto* c = s.first<game::o_control>();
        ASSERT_NE(c, nullptr);
        c->menu = 1;  // the pause menu is up
        s.g().stop = 1;
        const int placed = s.count("o_but_hangar");  // the screen's own HANGAR stays
        s.create("o_but_hangar", 480, 320);
        s.run(5);
        EXPECT_EQ(s.count("o_but_hangar"), placed + 1);
        c->menu = 0;
        s.g().stop = 0;
        s.run(1);
        EXPECT_EQ(s.count("o_but_hangar"), placed);
    }
}

TEST(button, members_exist_on_their_platforms_only) {
    struct platform_case {
        const char* member;
        eng::platform platform;
        double zdebug;
        bool exists;
    };
    const platform_case cases[] = {
        {"o_xbut_leaderboards", eng::platform::windows, 0, false}, {"o_xbut_leaderboards", eng::platform::ios, 0, true},
        {"o_xbut_hapitcs", eng::platform::ios, 0, false},          {"o_xbut_hapitcs", eng::platform::android, 0, true},
        {"o_xbut_rate", eng::platform::windows, 0, false},         {"x_but_quitgame", eng::platform::ios, 0, false},
        {"x_but_quitgame", eng::platform::winphone, 0, true},      {"o_xbut_cheat", eng::platform::windows, 0, false},
        {"o_xbut_cheat", eng::platform::windows, 1, true},
    };
    for (const platform_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.member << " on " << eng::platform_name(c.platform));
        sim s{{.room = "room_getcoins", .platform = c.platform, .zdebug = c.zdebug}};
        s.create(c.member, 480, 320);
        EXPECT_EQ(s.count(c.member), c.exists ? 1 : 0);
    }
}

TEST(button, demo_steps_the_fire_mode_and_blasts_at_an_active_craft) {
    sim s{{.room = "room_getcoins"}};
    for (eng::instance* i : s.rt().instances()) i->destroy();  // no demo but the test's own
    stand_in_craft(s);
    eng::object_id blast = stand_in_blast(s);
    eng::instance* craft = s.create("o_player", 300, 300);
    auto& g = s.g();
    g.stop = 1;
    for (const char* m : {"o_xbut_skills", "o_xbut_colonize", "o_xbut_itemshop"}) s.create(m, 100, 100);
    s.run(89);
    EXPECT_EQ(g.maingun, 0);
    s.run(1);
    // Three demo members in one frame: 0 -> 1 -> 2 -> 0, and one blast at the craft.
    EXPECT_EQ(g.maingun, 0);
    ASSERT_EQ(s.rt().count(blast), 1);
    EXPECT_EQ(s.rt().first(blast)->x, 300);
    // A frozen craft does not count: the mode still steps, no blast.
    g.maingun = 2;
    s.rt().deactivate_all(nullptr);
    for (const char* m : {"o_xbut_skills", "o_xbut_colonize", "o_xbut_itemshop"}) s.create(m, 100, 100);
    s.run(90);
    EXPECT_EQ(g.maingun, 2);  // 2 -> 0 -> 1 -> 2
    s.rt().activate_all();
    EXPECT_TRUE(craft->active());
    EXPECT_EQ(s.rt().count(blast), 1);
}

TEST(button, label_only_members_and_the_haptic_click) {
    sim s{{.room = "room_getcoins"}};
    probe* label = make_probe(s, "o_xbut_mode_diftitel", 100, 320);
    EXPECT_EQ(label->x, 480);  // centred on the view
    finger(s, true);
    s.run(100);
    EXPECT_EQ(label->actions, 0);
    EXPECT_EQ(label->done, 1);
    EXPECT_NEAR(label->alpha, 1, 1e-9);
    // The click leaves at once whatever the setting.
    for (double haptics : {0.0, 1.0}) {
        s.g().haptics = haptics;
        s.create("o_klickhaptics", 0, 0);
        EXPECT_EQ(s.count("o_klickhaptics"), 0);
    }
}
