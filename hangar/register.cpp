#include "core/game.h"
#include "hangar/shipstats.h"

namespace game {

void register_hangar(eng::registry& r) { r.add<o_shipstats>("o_shipstats"); }

}  // namespace game
