// The seven content tables: built at every start-up, their saved cells read from the save.
#pragma once
namespace eng {
class ini_file;
}

namespace game {

// Builds colonize, board, achy, stagesys2, stagesystem, skillsystem and buyed in that order,
// reading their saved cells from the file (null: no file, every cell takes its default).
void build_tables(const eng::ini_file* save);

// The sprite of the whole craft with wing type t (0 to 10): the store's icons.
double ship_sprite(int wing_type);
// The wing halves' sprite of wing type t: what the wing slot record holds for types 6 to 10.
double wing_sprite(int wing_type);
// The whole craft of a wing slot's sprite (the slot holds wing halves); other sprites as they are.
double ship_for_wing(double sprite);

// Rows of the store table that carry items, and each item's purchase limit.
bool is_item_row(int row);

}  // namespace game
