/*
 * Finds a global by comparing the name with the list's entries in turn, so a new entry needs no
 * edit here.
 */
#include "core/game_state.h"

namespace game {

double* game_state::number(std::string_view name) {
#define DRAKMOOR_FIND(n, def) \
    if (name == #n) return &n;
    DRAKMOOR_NUMBERS(DRAKMOOR_FIND)
#undef DRAKMOOR_FIND
    return nullptr;
}

std::string* game_state::text(std::string_view name) {
#define DRAKMOOR_FIND(n, def) \
    if (name == #n) return &n;
    DRAKMOOR_TEXTS(DRAKMOOR_FIND)
#undef DRAKMOOR_FIND
    return nullptr;
}

grid* game_state::table(std::string_view name) {
// Rows and columns are accepted only to fit the list's three-part entries.
#define DRAKMOOR_FIND(n, r, c) \
    if (name == #n) return &n;
    DRAKMOOR_TABLES(DRAKMOOR_FIND)
#undef DRAKMOOR_FIND
    return nullptr;
}

}  // namespace game
