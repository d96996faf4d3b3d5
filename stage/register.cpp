#include "core/game.h"
#include "stage/dialogs.h"
#include "stage/effects.h"
#include "stage/pickups.h"
#include "stage/player.h"
#include "stage/scenery.h"
#include "stage/stage_end.h"

namespace game {

void register_stage(eng::registry& r) {
    register_effects(r);
    register_scenery(r);  // after the effects, which only declare the shock ring's name
    register_craft(r);
    register_pickups(r);
    register_stage_end(r);
    register_dialogs(r);
}

}  // namespace game
