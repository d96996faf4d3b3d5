/*
 * Looks up the object ids by name once, then walks the rooms, testing each creation code and, for
 * stage rooms, tallying placed objects before judging the totals. The first broken rule throws, so
 * later rooms go unchecked. Room codes must be registered in the hooks beforehand, or a room using
 * one is rejected.
 */
#include "enemies/level_rules.h"

#include <string>

#include "engine/data.h"

namespace game {

namespace {

// Searching backwards from position 0 can match only at the start: "room_stage3" passes,
// "old_room_stage3" does not.
bool is_stage_room(const std::string& name) { return name.rfind("room_stage", 0) == 0 || name == "room_tutorial"; }

}  // namespace

void check_stage_rooms(eng::runtime& r) {
    const eng::registry& reg = r.objects();
    const eng::object_id target = reg.find("o_target"), bonus = reg.find("o_target_bonus"),
                         patrol = reg.find("o_randomstage"), boss = reg.find("o_boss_parent"),
                         craft = reg.find("o_player"), control = reg.find("o_control");
    for (std::size_t i = 0; i < r.room_count(); ++i) {
        const eng::room_data& room = *r.room_at(eng::room_id(i));
        auto fail = [&](int line, const std::string& what) { throw eng::data_error(room.file, line, what); };
        if (!room.code.empty() && !r.hooks().room_codes.count(room.code))
            fail(0, "room code '" + room.code + "' is not one the game knows");
        if (!is_stage_room(room.name)) continue;

        // last_end follows the latest end placed, so the error points there.
        int targets = 0, bonuses = 0, patrols = 0, last_end = 0;
        bool has_boss = false, has_craft = false, has_control = false;
        for (const eng::placed_instance& p : room.placed) {
            if (p.obj == target) ++targets, last_end = p.line;
            else if (p.obj == bonus) ++bonuses, last_end = p.line;
            else if (p.obj == patrol) ++patrols, last_end = p.line;
            else if (boss != eng::no_object && reg.is_a(p.obj, boss)) has_boss = true, last_end = p.line;
            has_craft = has_craft || p.obj == craft;
            has_control = has_control || p.obj == control;
        }
        // Boss parts set a flag, not a count: three parts alone give 1, but with one target 2,
        // which fails.
        const int ways = targets + bonuses + patrols + (has_boss ? 1 : 0);
        if (ways > 1)
            fail(last_end, "a stage room ends one way: it places " + std::to_string(targets) + " stage-clear target(s), " +
                               std::to_string(bonuses) + " bonus target(s), " + std::to_string(patrols) +
                               " patrol generator(s)" + (has_boss ? " and a boss" : ""));
        if (has_craft && !has_control) fail(0, "a room that places the craft needs its controller o_control");
        // Without the craft, a stage room may have no end.
        if (has_craft && ways == 0) fail(0, "a room that places the craft needs a way to end");
    }
}

}  // namespace game
