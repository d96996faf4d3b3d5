// The pause menu's own buttons: RESUME, which closes the menu through the room controller, and
// QUIT, which leaves for the title screen (QUIT also stands on the hangar screen, where Escape
// and the Back key fade to the title). Each is a standard button; its row of the member table
// gives its model, timing, frame and removal rule, and its class here gives what its press does.
#pragma once
#include "frontend/button.h"

namespace game {

// RESUME: asks the controller to close the pause menu (`resume` = 1) and goes at once. The
// controller closes the menu on its next step, so every other pause object still sees the
// request in this frame and goes with it.
struct o_but_resume : std_button {
protected:
    void action() override;
};

// QUIT: the title screen at once. On the hangar screen Escape and the Back key lead there too,
// through the fader, once; elsewhere (the pause menu) those keys stay with the controller.
struct o_xbut_quit : std_button {
    int keydoit = 1;  // the keys' one-shot flag: a second Escape during the fade makes no second fader
    void key_press(int key) override;

protected:
    void action() override;
};

void register_pause_buttons(eng::registry& r);

}  // namespace game
