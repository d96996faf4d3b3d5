/*
 * Checks the loaded rooms against a fixed table that pairs a test on the room's name with the
 * objects such a room must have placed in it. The check walks the rooms by index, applies each row
 * whose test matches, and then makes sure that a room which hands on to its successor is not the
 * last. The first miss throws, so one run reports one problem. Object names are turned into ids
 * through the registry, which therefore has to be filled beforehand.
 */
#include "core/room_contents.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data.h"

namespace game {

namespace {

using room_test = std::function<bool(std::string_view)>;

bool digit(char c) { return c >= '0' && c <= '9'; }

// room_stage followed by world and stage: the campaign's stages.
bool campaign_stage(std::string_view r) {
    // The length is tested first so that r[10] and r[11] exist: ten characters of prefix and two
    // digits make 12. room_stage07 passes, while room_stage_bonus, with 16 characters, does not.
    return r.size() == 12 && r.starts_with("room_stage") && digit(r[10]) && digit(r[11]);
}
bool bonus_stage(std::string_view r) { return r.starts_with("room_stage_bonus"); }
bool patrol_stage(std::string_view r) { return r == "room_stage_random"; }
// Every room the craft flies through: the campaign's, bonus and patrol stages and the tutorial.
bool flown(std::string_view r) {
    // Overlaps the narrower tests on purpose of the table: a bonus stage matches this row and its
    // own, and must satisfy both lists.
    return campaign_stage(r) || bonus_stage(r) || patrol_stage(r) || r == "room_tutorial";
}
// The returned test keeps the view, not a copy of the characters, so the name must outlive it. The
// string literals passed below do.
room_test named(std::string_view name) {
    return [name](std::string_view r) { return r == name; };
}

// The kind is worded to fit the error message, as in "room_menu is the title screen and must hold
// o_but_new".
struct room_kind {
    const char* kind;
    room_test is;
    std::vector<const char*> holds;
};

// One row per kind of room and what it must hold; a room may be of several kinds.
const std::vector<room_kind>& room_kinds() {
    // Built on the first call and kept for later ones.
    static const std::vector<room_kind> kinds{
        {"a flown stage", flown, {"o_control", "o_player"}},
        {"a bonus stage", bonus_stage, {"o_bonusstage_anker", "o_target_bonus", "o_draw_bonusstage"}},
        {"the orbit patrol", patrol_stage, {"o_randomstage"}},
        {"the tutorial", named("room_tutorial"), {"o_tut_basics", "o_target_bonus"}},
        {"the start-up", named("room_starter"), {"o_starter"}},
        {"the title screen", named("room_menu"), {"o_draw_titel", "o_but_new", "o_but_credits"}},
        {"the ship selection", named("room_options"),
         {"o_control", "o_player", "o_xbut_selectwing", "o_but_start", "o_but_stageselect"}},
        {"the hangar", named("room_hangar"),
         {"o_xbut_skills", "o_xbut_colonize", "o_xbut_itemshop", "o_xbut_upgrade", "o_xbut_quit", "o_xbut_cheat",
          "o_but_stageselect", "o_draw_stageselect_options", "o_cash_ui"}},
        {"the world select", named("room_chooseworld"),
         {"o_control", "o_worldselect", "o_world0", "o_world1", "o_world2", "o_world3", "o_world4", "o_world5",
          "o_world6", "o_world7", "o_xbut_worldleft", "o_xbut_worldright", "o_xbut_worlds", "o_xbut_patrol",
          "o_but_hangar"}},
        {"the store menu", named("room_shop"),
         {"o_control", "o_player", "o_shipstats", "o_xbut_armor", "o_xbut_vidov", "o_xbut_drones", "o_xbut_firemodes",
          "o_xbut_launcher", "o_xbut_bombs", "o_but_hangar"}},
        {"the store page", named("room_shop_armor"),
         {"o_item_1", "o_item_2", "o_item_3", "o_item_4", "o_item_5", "o_item_6", "o_item_7", "o_item_8", "o_item_9",
          "o_xbut_shopback", "o_xbut_up", "o_xbut_down", "o_xbut_selectwing", "o_xbux_selectdrone"}},
        {"the skill tree", named("room_skilltree"),
         {"o_shipstats", "o_skills_L_armor", "o_skills_L_missles", "o_skills_L_bombs", "o_skills_R_railgun",
          "o_skills_R_plasma", "o_skills_R_laser"}},
        {"the colony screen", named("room_colonize"),
         {"o_planetcolonize", "o_build0", "o_build1", "o_build2", "o_schleuse", "o_xbut_worldleft",
          "o_xbut_worldright", "o_xbut_changeworld", "o_but_hangar"}},
    };
    return kinds;
}

// Rooms that move on to the next room of the order as soon as they start: the start-up, and the
// rooms whose creation code does.
bool passes_on(const eng::room_data& room, eng::object_id starter) {
    if (room.code == "room_flush") return true;
    for (const eng::placed_instance& p : room.placed)
        if (p.obj == starter) return true;
    return false;
}

}  // namespace

void check_room_contents(eng::runtime& r) {
    const eng::registry& reg = r.objects();
    const eng::object_id starter = reg.find("o_starter");
    for (std::size_t i = 0; i < r.room_count(); ++i) {
        const eng::room_data& room = *r.room_at(eng::room_id(i));
        for (const room_kind& k : room_kinds()) {
            if (!k.is(room.name)) continue;
            for (const char* object : k.holds) {
                const eng::object_id want = reg.find(object);
                bool found = false;
                // Tests for presence only: several copies of an object count the same as one.
                for (const eng::placed_instance& p : room.placed) found = found || p.obj == want;
                if (!found)
                    throw eng::data_error(room.file, 0, room.name + " is " + k.kind + " and must hold " + object);
            }
        }
        // Index order serves as the room order here: with 30 rooms, only the one at index 29 has
        // no successor.
        if (passes_on(room, starter) && i + 1 == r.room_count())
            throw eng::data_error(room.file, 0, room.name + " passes on to the next room, and none follows it in the room order");
    }
}

}  // namespace game
