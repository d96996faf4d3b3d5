#include "core/game.h"

namespace game {

void register_hangar(eng::registry& r) {}

}  // namespace game
