// Rules every stage room's level data keeps, checked when the data is loaded (and so by
// --validate): a stage ends one way, and a room that is flown has its controller and an end.
#pragma once
#include "engine/runtime.h"

namespace game {

// Throws eng::data_error naming the room file of the first room that breaks a rule:
// - a room's creation code is one the game knows;
// - a stage room (room_stage..., room_tutorial) has at most one way to end: one stage-clear
//   target, one bonus target, one patrol generator, or its boss (however many parts);
// - a stage room that places the craft also places the controller and has its way to end.
void check_stage_rooms(eng::runtime& r);

}  // namespace game
