// The pause menu: what Escape and the Back key put up and in which order, the freeze under it,
// the RESUME handshake with the controller, closing by Escape, leaving by the Back key and QUIT,
// and the settings buttons it shares with the options screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/control.h"
#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/input.h"
#include "frontend/button.h"
#include "hud_fixture.h"

namespace {

// A filter for standing(), whose result follows the engine's instance order and not the order of
// this list. A pause object missing here would go unnoticed by the checks that the menu is gone.
const std::vector<std::string> pause_objects{"o_but_resume",       "o_but_restart2", "o_shipstats",
                                             "o_but_hangar",       "o_xbut_damagecount", "o_xbut_music",
                                             "o_xbut_details",     "o_xbut_quit"};

struct paused_stage {
    sim s{{.room = "room_stage11"}};
    paused_stage() { hud_test::clear_room(s, true, true); }
    // Dereferences the lookup directly, so it may be called only while the room has a controller
    // that can be found.
    game::o_control& control() { return *s.first<game::o_control>(); }
    void key(int k) { hud_test::key(s, k); }
    // Holds the finger down for the given frames and then runs one more for the release, so a
    // default touch takes two frames.
    void touch(double x, double y, int frames = 1) {
        s.rt().input().queue({eng::input_event::down, 0, x, y});
        s.run(frames);
        s.rt().input().queue({eng::input_event::up, 0, x, y});
        s.run(1);
    }
    // The pause objects standing now, in the order they step.
    std::vector<std::string> standing() {
        // Instances form the outer loop, which is what keeps the step order. Frozen objects are
        // left out along with those that are gone.
        std::vector<std::string> out;
        for (eng::instance* i : s.rt().instances())
            for (const std::string& n : pause_objects)
                if (i->active() && i->object_name() == n) out.push_back(n);
        return out;
    }
    // Counts instances that still exist but do not step, which is how the pause leaves the stage
    // behind it.
    int frozen() {
        int n = 0;
        for (eng::instance* i : s.rt().instances()) n += i->alive() && !i->active();
        return n;
    }
};

}  // namespace

TEST(pause, escape_and_back_put_the_menu_up_in_their_own_orders) {
    struct order_case {
        int key;
        std::vector<std::string> order;
    };
    // Both keys put up the same eight objects and differ in where the ship panel, QUIT and the
    // damage button come. The order matters beyond looks: objects stepping after RESUME see its
    // request in the same frame, those before it a frame later.
    const order_case cases[] = {
        {eng::vk_escape,
         {"o_but_resume", "o_but_restart2", "o_but_hangar", "o_xbut_music", "o_xbut_damagecount", "o_xbut_details",
          "o_xbut_quit", "o_shipstats"}},
        {eng::vk_back,
         {"o_but_resume", "o_but_restart2", "o_shipstats", "o_but_hangar", "o_xbut_music", "o_xbut_quit",
          "o_xbut_damagecount", "o_xbut_details"}},
    };
    for (const order_case& c : cases) {
        SCOPED_TRACE(c.key);
        // A fresh stage for each key, so that the second case does not start with the first one's
        // menu open.
        paused_stage p;
        p.s.g().maingun = 2;
        eng::view(0).angle = 7;  // a screen shake caught mid-tilt
        p.key(c.key);
        EXPECT_EQ(p.standing(), c.order);
        EXPECT_EQ(p.control().menu, 1);
        EXPECT_EQ(p.s.g().stop, 1);
        // A 1 left over here would close the menu again on the controller's next step.
        EXPECT_EQ(p.s.g().resume, 0);
        EXPECT_EQ(eng::view(0).angle, 0);
        EXPECT_TRUE(p.control().active()) << "the controller runs on under its own pause";
        EXPECT_EQ(p.s.count("o_player"), 0) << "the craft is frozen";
        EXPECT_GT(p.frozen(), 0);
    }
}

TEST(pause, pause_objects_stand_at_their_places_in_the_view) {
    paused_stage p;
    p.key(eng::vk_escape);
    struct place {
        const char* object;
        double x, y;
    };
    // These are also the points the other tests touch, so moving a button means changing the
    // touches there too.
    for (auto [object, x, y] : {place{"o_but_resume", 210, 160}, {"o_but_restart2", 750, 160},
                                {"o_shipstats", 480, 160}, {"o_but_hangar", 480, 320},
                                {"o_xbut_damagecount", 750, 320}, {"o_xbut_music", 480, 400},
                                {"o_xbut_details", 210, 400}, {"o_xbut_quit", 480, 480}}) {
        SCOPED_TRACE(object);
        eng::instance* i = p.s.first(object);
        // Stops this case before the position is read from a null pointer.
        ASSERT_NE(i, nullptr);
        EXPECT_DOUBLE_EQ(i->x, x);
        EXPECT_DOUBLE_EQ(i->y, y);
    }
}

TEST(pause, resume_closes_the_menu_on_the_controllers_next_step) {
    paused_stage p;
    auto& g = p.s.g();
    p.key(eng::vk_escape);
    p.s.run(50);  // RESUME has grown in
    // The press: RESUME asks and goes; the controller has already stepped in this frame.
    p.s.rt().input().queue({eng::input_event::down, 0, 210, 160});
    // After this frame the pause is half closed: the request is 1, but the flag and the menu still
    // stand, because clearing them is the controller's part and it steps before RESUME.
    p.s.run(1);
    EXPECT_EQ(g.resume, 1);
    EXPECT_EQ(g.stop, 1);
    EXPECT_EQ(p.control().menu, 1);
    EXPECT_EQ(p.s.count("o_but_resume"), 0);
    // Everything that steps after RESUME, and the panel in the drawing, saw the request.
    EXPECT_EQ(p.standing(), (std::vector<std::string>{"o_but_hangar", "o_xbut_damagecount"}));
    p.s.rt().input().queue({eng::input_event::up, 0, 210, 160});
    // The controller now finds the request, clears it together with the flag and the menu, and
    // wakes the frozen stage. The release is handled in this same frame.
    p.s.run(1);
    EXPECT_EQ(g.resume, 0);
    EXPECT_EQ(g.stop, 0);
    EXPECT_EQ(p.control().menu, 0);
    EXPECT_TRUE(p.standing().empty());
    EXPECT_EQ(p.s.count("o_player"), 1) << "thawed";
    EXPECT_EQ(p.frozen(), 0);

    // One press opens the menu again.
    p.key(eng::vk_escape);
    // Had the request stayed at 1, this menu would not last.
    EXPECT_EQ(p.control().menu, 1);
    EXPECT_EQ(p.standing().size(), 8u);
}

TEST(pause, escape_or_the_menu_key_closes_it_and_every_pause_object_goes) {
    for (bool by_touch : {false, true}) {
        SCOPED_TRACE(by_touch ? "MENU touch key" : "Escape");
        paused_stage p;
        p.key(eng::vk_escape);
        p.s.run(10);
        // The key lies at 910, 25. The touch also runs a release frame, so the menu still being
        // closed afterwards shows that letting go does not open it again.
        if (by_touch) p.touch(960 - 50, 25);
        else p.key(eng::vk_escape);
        EXPECT_EQ(p.control().menu, 0);
        EXPECT_EQ(p.s.g().stop, 0);
        EXPECT_TRUE(p.standing().empty());
        EXPECT_EQ(p.frozen(), 0);
    }
}

TEST(pause, the_back_key_opens_the_menu_and_then_leaves_for_the_title) {
    paused_stage p;
    p.key(eng::vk_back);
    EXPECT_EQ(p.control().menu, 1);
    // The first press must not leave the stage; what the Back key does depends on whether the menu
    // is already up.
    EXPECT_EQ(p.s.rt().room_name(), "room_stage11");
    p.key(eng::vk_back);
    // Gives a room change asked for by the key a further frame to take effect before the name is
    // read.
    p.s.run(1);
    EXPECT_EQ(p.s.rt().room_name(), "room_menu");
}

TEST(pause, quit_leaves_for_the_title_at_once) {
    paused_stage p;
    p.key(eng::vk_escape);
    // The menu stands for a while before the touch, since a pause button may still be growing in
    // right after it opens.
    p.s.run(60);
    p.touch(480, 480);
    EXPECT_EQ(p.s.rt().room_name(), "room_menu");
}

TEST(pause, no_key_acts_while_a_dialog_has_frozen_the_controller) {
    paused_stage p;
    auto& g = p.s.g();
    // Each stock is above zero, so a weapon key that got through would have something to spend and
    // the checks below would show it.
    g.overload = 2, g.special1 = 1, g.special2 = 1;
    // Taken before the freeze, so the later check needs no lookup among deactivated instances.
    game::o_control& c = p.control();
    // Freezes the controller too, unlike its own pause, which leaves it running. With it asleep
    // nothing is left to answer the keys.
    eng::instance_deactivate_all(nullptr);
    g.stop = 1;
    for (int k : {eng::vk_escape, eng::vk_back, int('1'), int('2'), int('3')}) p.key(k);
    EXPECT_EQ(c.menu, 0);
    EXPECT_TRUE(p.standing().empty());
    EXPECT_EQ(p.s.rt().room_name(), "room_stage11");
    EXPECT_EQ(g.overload, 2);
    EXPECT_EQ(g.special1, 1);
    EXPECT_EQ(g.special2, 1);
}

TEST(pause, settings_buttons_change_their_option_and_leave_the_menu_open) {
    paused_stage p;
    auto& g = p.s.g();
    // Both options start at their highest value and are set before the menu opens, so the labels
    // show them and one touch tests the wrap to 0.
    g.details = 3;
    g.drawdmg = 2;
    const eng::sound_id track = eng::sound_id(g.audio);
    // Without a playing track the later check that the touch silences it would pass for nothing.
    ASSERT_TRUE(audio::is_playing(track)) << "the stage track";
    p.key(eng::vk_escape);
    p.s.run(60);
    // Looks the button up anew on each call, so the label is the current one. The object must be
    // standing, as the result is used unchecked.
    auto label = [&](const char* o) { return static_cast<game::std_button*>(p.s.first(o))->butname; };
    EXPECT_EQ(label("o_xbut_details"), "DETAILS#MAX");
    EXPECT_EQ(label("o_xbut_damagecount"), "SHOW ALL");
    EXPECT_EQ(label("o_xbut_music"), "MUSIC VOL 100 %");

    p.touch(210, 400);  // details: MAX wraps to FAST
    EXPECT_EQ(g.details, 0);
    EXPECT_EQ(label("o_xbut_details"), "DETAILS#FAST");
    p.touch(750, 320);  // damage numbers: all wraps to hidden
    EXPECT_EQ(g.drawdmg, 0);
    EXPECT_EQ(label("o_xbut_damagecount"), "HIDE DAMAGE");
    p.touch(480, 400);  // the music stops ...
    EXPECT_FALSE(audio::is_playing(track));
    p.s.run(12);
    p.touch(480, 400);  // ... and a new touch starts it again
    EXPECT_TRUE(audio::is_playing(track));
    EXPECT_EQ(label("o_xbut_music"), "MUSIC VOL 100 %");
    // Unlike RESUME or QUIT, a settings button leaves the pause as it is: all eight objects still
    // stand after four touches.
    EXPECT_EQ(p.control().menu, 1);
    EXPECT_EQ(p.standing().size(), 8u);
}
