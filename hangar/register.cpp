#include "core/game.h"
#include "hangar/colonize.h"
#include "hangar/selectors.h"
#include "hangar/shipstats.h"
#include "hangar/skilltree.h"
#include "hangar/store_menu.h"
#include "hangar/store_slot.h"

namespace game {

void register_hangar(eng::registry& r) {
    r.add<o_shipstats>("o_shipstats");
    register_store_slots(r);
    register_store_menu(r);
    register_selectors(r);
    register_skilltree(r);
    register_colonize(r);
    // Names the hangar's rooms place whose types the front end owns (a declared name keeps the
    // class that registered it).
    for (const char* name : {"o_xbut_worldleft", "o_xbut_worldright", "o_xbut_changeworld"})
        r.declare(name);
}

}  // namespace game
