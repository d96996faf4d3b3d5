// The game core's object types.
#include "core/game.h"
#include "core/groups.h"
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
}

void register_room_codes(eng::runtime_hooks& h) {}

}  // namespace game
