// What the quick bar, pause, HUD and ship statistics tests share: a room emptied of its level
// data (the controller kept, if asked), with a craft of the test's own.
#pragma once
#include "core/control.h"
#include "engine/runtime.h"
#include "sim.h"

namespace hud_test {

// Runs into the room, removes what its level data placed and, if asked, puts a craft in; the
// craft's stage start has run when this returns.
inline void clear_room(sim& s, bool keep_controller = true, bool with_craft = false) {
    s.run(1);
    for (eng::instance* i : s.rt().instances())
        if (!keep_controller || !i->is_a(eng::oid<game::o_control>())) i->destroy();
    s.run(1);
    if (with_craft) s.create("o_player", 200, 320);
    s.run(1);
}

inline void key(sim& s, int k) {
    s.rt().input().queue({eng::input_event::key_tap, 0, 0, 0, k});
    s.run(1);
}

}  // namespace hud_test
