// What every kind of room must hold, checked when the data is loaded (and so by --validate):
// the objects that the game's rules expect to find standing in a room of that kind, and a
// successor in the room order for each room that passes on to the next one.
#pragma once
#include "engine/runtime.h"

namespace game {

// Throws eng::data_error naming the room file of the first room that lacks what its kind must
// hold, or that passes on to the next room with none after it.
void check_room_contents(eng::runtime& r);

}  // namespace game
