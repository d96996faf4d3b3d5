// What the boss tests share: the enemies' emptied stage, a boss brought to full size at once,
// and counts of what a frame made.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "enemies/boss_base.h"
#include "enemies_fixture.h"

namespace bosses_test {

using enemies_test::arena;

// The view of the arena: 960 x 640 from the room's origin.
constexpr double L = 0, R = 960, T = 0, B = 640;

// Bosses 1 and 7 take hits only once grown: a test that needs a fight skips the 50 frames.
inline void full_size(eng::instance* b) { b->image_xscale = b->image_yscale = 1, b->image_alpha = 1; }

// Runs n frames and tells what they made, by type name, still alive.
inline std::map<std::string, int> made_in(arena& a, int n) {
    auto m = craft_test::mark(a.s);
    a.s.run(n);
    return craft_test::made_since(a.s, m);
}
inline int of(const std::map<std::string, int>& made, const std::string& name) { return craft_test::made(made, name); }

// Moves an instance and tells the broad phase.
inline void put(arena& a, eng::instance* i, double x, double y) {
    i->x = x, i->y = y;
    a.s.rt().touched(i);
}

// The arena's empty stage moved to another room, keeping the test's own types.
inline void move_to(arena& a, std::string_view room) { craft_test::enter(a.s, room); }

}  // namespace bosses_test
