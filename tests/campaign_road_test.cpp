// The road a new player takes, through the real rooms and buttons: the title, the ship
// selection, the hangar, the world select and into the first stage; and from a stage's end
// back to the world select with the campaign advanced and saved.
#include <gtest/gtest.h>

#include <string>

#include "core/save.h"
#include "engine/ini.h"
#include "sim.h"

namespace {

// Taps (x, y) again and again, as an impatient player does, until the room is `room`.
bool tap_until(sim& s, double x, double y, const std::string& room, int max_frames = 900) {
    for (int f = 0; f < max_frames; f += 8) {
        s.script(std::to_string(s.frame()) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n" +
                 std::to_string(s.frame() + 4) + " up\n");
        s.run(8);
        if (s.rt().room_name() == room) return true;
    }
    return false;
}

}  // namespace

TEST(campaign_road, a_new_player_reaches_the_first_stage_through_the_menus) {
    sim s{{.room = "room_menu", .platform = eng::platform::android}};
    s.run(2);
    ASSERT_EQ(s.rt().room_name(), "room_menu");
    ASSERT_TRUE(tap_until(s, 480, 358, "room_options"));  // NEW GAME
    ASSERT_TRUE(tap_until(s, 480, 440, "room_hangar"));   // START
    // The hangar's introduction comes first; taps page through it, then STAGE SELECT.
    ASSERT_TRUE(tap_until(s, 480, 560, "room_chooseworld", 3000));
    ASSERT_TRUE(tap_until(s, 480, 505, "room_stage11"));  // START 1 - 1
    s.run(2);
    EXPECT_EQ(s.count("o_player"), 1);
    EXPECT_EQ(s.g().playerhp, s.g().playerhpmax);
}

TEST(campaign_road, a_cleared_stage_is_recorded_saved_and_leads_back_to_the_world_select) {
    sim s{{.room = "room_stage11"}};
    s.run(2);
    auto& g = s.g();
    // Take the stage's end straight to the craft.
    eng::instance* craft = s.first("o_player");
    ASSERT_NE(craft, nullptr);
    eng::instance* target = s.first("o_target");
    ASSERT_NE(target, nullptr);
    target->x = craft->x + 100, target->y = craft->y;
    s.rt().touched(target);
    for (int f = 0; f < 3000 && s.rt().room_name() != "room_chooseworld"; ++f) s.run(1);
    ASSERT_EQ(s.rt().room_name(), "room_chooseworld");
    EXPECT_EQ(g.stagesystem.at(1, 4), 1);  // first clear of stage 1
    EXPECT_EQ(g.stagesystem.at(1, 0), 2);  // on to stage 2
    EXPECT_EQ(g.ecore, 21);
    eng::ini_file f;
    f.open(game::save_path());
    EXPECT_EQ(f.read_real("savegame", "stagesystem10", 0), 2);
    EXPECT_EQ(f.read_real("savegame", "h_init", 0), g.cash);
}
