// Collision groups: object types without handlers of their own that overlap tests and
// queries name. Which types belong to each is object data.
#pragma once
#include "engine/instance.h"

namespace game {

struct o_foe_parent : eng::instance {};
struct o_boss_parent : eng::instance {};
struct o_pshot_parent : eng::instance {};
struct o_eshot_parent : eng::instance {};
struct o_playercol : eng::instance {};

// The bonus-stage marker: a bonus room places one; the craft and the controller test for it.
struct o_bonusstage_anker : eng::instance {};

}  // namespace game
