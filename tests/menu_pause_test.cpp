// The pause menu over the menu screens that hold a room controller: opened and closed by any
// way, it leaves the screen as it stood (its own objects, its overlay flag), the key or tap
// that works it reaches nothing else, and the colony screen gives the campaign its world back
// however it is left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/control.h"
#include "core/game_state.h"
#include "engine/input.h"
#include "sim.h"

namespace {

const char* const pause_objects[] = {"o_but_resume", "o_but_restart2", "o_but_hangar", "o_xbut_music",
                                     "o_xbut_damagecount", "o_xbut_details", "o_xbut_quit", "o_shipstats"};

// Where the pause menu puts its buttons on the 960 x 640 view, and the HUD's MENU box.
constexpr double resume_x = 210, resume_y = 160, restart_x = 750, restart_y = 160, hangar_x = 480, hangar_y = 320,
                 quit_x = 480, quit_y = 480, menu_box_x = 910, menu_box_y = 25;

// What the room placed and still stands, and the overlay flag.
struct screen {
    std::vector<const eng::instance*> own;
    double stop = 0;
    bool operator==(const screen&) const = default;
};

screen now(sim& s) {
    screen out;
    for (const eng::instance* i : s.rt().instances())
        if (i->alive() && i->placed()) out.own.push_back(i);
    out.stop = s.g().stop;
    return out;
}

int pause_left(sim& s) {
    int n = 0;
    for (const eng::instance* i : s.rt().instances()) {
        if (!i->alive() || i->placed()) continue;
        for (const char* p : pause_objects) n += i->object_name() == p;
    }
    return n;
}

int frozen(sim& s) {
    int n = 0;
    for (const eng::instance* i : s.rt().instances()) n += i->alive() && !i->active();
    return n;
}

void key(sim& s, int k) {
    s.rt().input().queue({eng::input_event::key_tap, 0, 0, 0, k});
    s.run(1);
}

// A finger down for `frames` frames, then lifted.
void touch(sim& s, double x, double y, int frames = 3) {
    s.rt().input().queue({eng::input_event::down, 0, x, y});
    s.run(frames);
    s.rt().input().queue({eng::input_event::up, 0, x, y});
    s.run(1);
}

// The ways to open the pause menu and close it again. The fingers rest a few frames: on the
// store menu RESUME lies over ARMOR, which a finger still down after the menu has gone would
// press.
struct route {
    const char* name;
    std::function<void(sim&)> open, close;
};
const route routes[] = {
    {"Escape, then Escape", [](sim& s) { key(s, eng::vk_escape); }, [](sim& s) { key(s, eng::vk_escape); }},
    {"Escape, then RESUME", [](sim& s) { key(s, eng::vk_escape); },
     [](sim& s) { touch(s, resume_x, resume_y); }},
    {"Back, then the MENU box", [](sim& s) { key(s, eng::vk_back); },
     [](sim& s) { touch(s, menu_box_x, menu_box_y); }},
    {"the MENU box, then RESUME", [](sim& s) { touch(s, menu_box_x, menu_box_y); },
     [](sim& s) { touch(s, resume_x, resume_y); }},
};

}  // namespace

TEST(menu_pause, closing_leaves_each_menu_screen_as_it_stood) {
    struct menu_screen {
        const char* room;
        // The store page's slots and BACK answer Escape and the Back key before its controller,
        // and the MENU box raises Escape: each leads back to the store menu, no pause menu on
        // the way.
        const char* keys_lead_to = nullptr;
    };
    for (const menu_screen& m : {menu_screen{"room_shop"}, {"room_skilltree"}, {"room_colonize"}, {"room_options"},
                                 {"room_chooseworld"}, {"room_shop_armor", "room_shop"}}) {
        for (const route& r : routes) {
            SCOPED_TRACE(std::string(m.room) + ": " + r.name);
            sim s{{.room = m.room}};
            s.run(90);  // the screen's buttons have grown in
            const screen before = now(s);
            ASSERT_FALSE(before.own.empty());

            r.open(s);
            if (m.keys_lead_to) {
                s.run(1);
                EXPECT_EQ(s.rt().room_name(), m.keys_lead_to);
                EXPECT_EQ(pause_left(s), 0);
                continue;
            }
            EXPECT_EQ(s.first<game::o_control>()->menu, 1);
            EXPECT_EQ(now(s).own, before.own) << "the opening press reached the screen";
            s.run(60);  // the pause menu's buttons have grown in
            r.close(s);
            s.run(1);

            EXPECT_EQ(s.rt().room_name(), m.room);
            EXPECT_EQ(s.first<game::o_control>()->menu, 0);
            EXPECT_EQ(now(s), before);
            EXPECT_EQ(pause_left(s), 0);
            EXPECT_EQ(frozen(s), 0);
            EXPECT_EQ(s.g().resume, 0);

            // And the menu opens again with one press, and only one menu.
            key(s, eng::vk_escape);
            EXPECT_EQ(pause_left(s), 8);
        }
    }
}

TEST(menu_pause, the_colony_screen_gives_the_campaign_its_world_back_by_every_way_out) {
    struct way_out {
        const char* name;
        std::function<void(sim&)> leave;
        const char* to;
    };
    auto pause_then = [](double x, double y) {
        return [=](sim& s) {
            key(s, eng::vk_escape);
            s.run(60);
            touch(s, x, y);
        };
    };
    const way_out ways[] = {
        {"its own HANGAR", [](sim& s) { touch(s, 480, 545); }, "room_hangar"},
        {"the pause menu's HANGAR", pause_then(hangar_x, hangar_y), "room_hangar"},
        {"the pause menu's QUIT", pause_then(quit_x, quit_y), "room_menu"},
        {"the Back key twice",
         [](sim& s) {
             key(s, eng::vk_back);
             key(s, eng::vk_back);
         },
         "room_menu"},
        // The screen starts over on world 0 and still knows the campaign's world.
        {"RESTART, then its own HANGAR",
         [&](sim& s) {
             pause_then(restart_x, restart_y)(s);
             s.run(1);
             EXPECT_EQ(s.g().stagesystem.at(0, 0), 0);
             s.run(90);
             touch(s, 480, 545);
         },
         "room_hangar"},
    };
    for (const way_out& w : ways) {
        SCOPED_TRACE(w.name);
        sim s{{.room = "room_getcoins"}};
        s.g().stagesystem.at(0, 0) = 5;
        s.rt().room_goto(s.rt().find_room("room_colonize"));
        s.run(90);
        ASSERT_EQ(s.g().stagesystem.at(0, 0), 0) << "the screen opens on world 0";
        touch(s, 870, 220);  // NEXT: world 1 is shown
        ASSERT_EQ(s.g().stagesystem.at(0, 0), 1);
        // Opening and closing the pause menu changes nothing of this.
        key(s, eng::vk_escape);
        s.run(30);
        key(s, eng::vk_escape);
        ASSERT_EQ(s.g().stagesystem.at(0, 0), 1);

        w.leave(s);
        s.run(15);  // through the fader
        EXPECT_EQ(s.rt().room_name(), w.to);
        EXPECT_EQ(s.g().stagesystem.at(0, 0), 5);
    }
}
