// The rooms' contents as their kinds require them: the shipped rooms hold everything, and a
// room that lacks an object of its kind, or passes on to a next room that is not there, is
// named with its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/room_contents.h"
#include "engine/data.h"
#include "sim.h"

TEST(room_contents, the_shipped_rooms_hold_what_their_kinds_need_and_faults_are_named) {
    {
        sim s{{.room = "room_getcoins"}};
        EXPECT_NO_THROW(game::check_room_contents(s.rt()));
    }
    struct added_room {
        const char* name;
        std::vector<const char*> objects;
        const char* code;
    };
    struct content_case {
        const char* what;
        std::vector<added_room> rooms;  // added after the room order's last room, in this order
        const char* fault;              // a piece of the message, or null when the rooms are sound
    };
    const std::vector<const char*> bonus{"o_control", "o_player", "o_bonusstage_anker", "o_target_bonus"};
    std::vector<const char*> bonus_with_banner = bonus;
    bonus_with_banner.push_back("o_draw_bonusstage");
    const content_case cases[] = {
        {"a bonus stage without its banner", {{"room_stage_bonus7", bonus, ""}}, "must hold o_draw_bonusstage"},
        {"a bonus stage with it", {{"room_stage_bonus7", bonus_with_banner, ""}}, nullptr},
        {"a stage without its craft", {{"room_stage81", {"o_control", "o_target"}, ""}}, "must hold o_player"},
        {"a pass-through room last in the order", {{"room_flush2", {}, "room_flush"}}, "none follows"},
        {"a pass-through room with a room after it",
         {{"room_flush2", {}, "room_flush"}, {"room_after", {}, ""}}, nullptr},
    };
    for (const content_case& c : cases) {
        SCOPED_TRACE(c.what);
        sim s{{.room = "room_getcoins"}};
        std::string first_file;
        for (const added_room& a : c.rooms) {
            const std::string file = s.add_room(a.name, a.objects, a.code);
            if (first_file.empty()) first_file = file;
        }
        if (!c.fault) {
            EXPECT_NO_THROW(game::check_room_contents(s.rt()));
            continue;
        }
        try {
            game::check_room_contents(s.rt());
            ADD_FAILURE() << "passed";
        } catch (const eng::data_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            EXPECT_EQ(e.file, first_file);
        }
    }
}
