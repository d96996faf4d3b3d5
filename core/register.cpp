// The game core's object types.
#include "core/control.h"
#include "core/game.h"
#include "core/groups.h"
#include "core/room_flow.h"
#include "core/save.h"
#include "core/starter.h"

namespace game {

void register_core(eng::registry& r) {
    r.add<o_foe_parent>("o_foe_parent");
    r.add<o_boss_parent>("o_boss_parent");
    r.add<o_pshot_parent>("o_pshot_parent");
    r.add<o_eshot_parent>("o_eshot_parent");
    r.add<o_playercol>("o_playercol");
    r.add<o_starter>("o_starter");
    r.add<o_save>("o_save");
    r.add<o_control>("o_control");
    r.add<o_bonusstage_anker>("o_bonusstage_anker");
    register_room_flow(r);
    // Names the controller tests for or creates, whose own types come with later files (a
    // later r.add of the same name gives the name its class).
    for (const char* name : {"o_target", "o_target_bonus", "o_randomstage", "o_tut_basics",
                             "o_tut_nolives", "o_shipstats"})
        r.declare(name);
}

void register_room_codes(eng::runtime_hooks& h) { register_room_flow_codes(h); }

}  // namespace game
