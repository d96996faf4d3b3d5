/*
 * Press and key handling for two menu buttons, one raising a global request, the other leaving the
 * room.
 */
#include "frontend/buttons_pause.h"

#include "core/game_state.h"
#include "core/room_flow.h"
#include "engine/input.h"
#include "engine/runtime.h"

namespace game {

void o_but_resume::action() {
    g.resume = 1;
    destroy();
}

void o_xbut_quit::action() { eng::room_goto("room_menu"); }

void o_xbut_quit::key_press(int key) {
    if (key != eng::vk_escape && key != eng::vk_back) return;
    // An ignored key leaves the flag at 1, so it does not use up the one shot.
    if (!eng::room_is("room_hangar") || keydoit != 1) return;
    keydoit = 0;
    eng::instance_create<o_rc_titel>(x, y);
}

void register_pause_buttons(eng::registry& r) {
    r.add<o_but_resume>("o_but_resume");
    r.add<o_xbut_quit>("o_xbut_quit");
}

}  // namespace game
