#include "core/game.h"

namespace game {

void register_stage(eng::registry& r) {}

}  // namespace game
