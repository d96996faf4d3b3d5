#include "core/game.h"

namespace game {

void register_enemies(eng::registry& r) {}

}  // namespace game
