#include "core/game.h"

namespace game {

void register_frontend(eng::registry& r) {}

}  // namespace game
