// What the menu screens share: numbers written as the game shows them, the save that every
// reward and the checkbox make, and the way back to a room remembered by its number.
#pragma once
#include <string>

namespace game {

// Whole numbers without decimals, others with two ("25000", "0.50").
std::string number_text(double v);

// Writes the whole progress with the current balance: the save file keeps `cash_init`, so the
// balance is copied into it first. The save writer shows its notice at (x, y).
void save_with_balance(double x, double y);

// Changes to the room with this number in the room order; a number that names no room
// leaves the player where they are.
void goto_room_number(double room);

// The current room's number in the room order.
double room_number();

}  // namespace game
