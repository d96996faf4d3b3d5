#include "core/game.h"
#include "stage/effects.h"
#include "stage/player.h"

namespace game {

void register_stage(eng::registry& r) {
    register_effects(r);
    register_craft(r);
}

}  // namespace game
