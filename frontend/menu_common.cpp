/*
 * Formats numbers for the menus, copies the balance before the save writer is created, and turns
 * room numbers into room changes.
 */
#include "frontend/menu_common.h"

#include <cmath>
#include <cstdio>

#include "core/game_state.h"
#include "core/save.h"
#include "engine/runtime.h"

namespace game {

std::string number_text(double v) {
    char b[32];
    // The 1e15 bound keeps the cast in range; infinities and NaN take the other branch.
    if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15) std::snprintf(b, sizeof b, "%lld", (long long)v);
    else std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

void save_with_balance(double x, double y) {
    g.cash_init = g.cash;
    eng::instance_create<o_save>(x, y);
}

void goto_room_number(double room) {
    eng::runtime& r = eng::rt();
    if (!std::isfinite(room) || room < 0 || room >= double(r.room_count())) return;
    r.room_goto(eng::room_id(room));
}

double room_number() { return double(eng::rt().room()); }

}  // namespace game
