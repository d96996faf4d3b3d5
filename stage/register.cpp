#include "core/game.h"
#include "stage/effects.h"

namespace game {

void register_stage(eng::registry& r) {
    register_effects(r);
}

}  // namespace game
