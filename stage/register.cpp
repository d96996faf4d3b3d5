#include "core/game.h"
#include "stage/dialogs.h"
#include "stage/effects.h"
#include "stage/pickups.h"
#include "stage/player.h"
#include "stage/stage_end.h"

namespace game {

void register_stage(eng::registry& r) {
    register_effects(r);
    register_craft(r);
    register_pickups(r);
    register_stage_end(r);
    register_dialogs(r);
}

}  // namespace game
