#include "core/starter.h"

namespace game {

void create_particle_types() {}

}  // namespace game
