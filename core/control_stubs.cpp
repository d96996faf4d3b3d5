// Placeholders for the controller's keys, pause menu and HUD until their own files replace
// this one (core/control_keys.cpp and core/hud.cpp): delete each definition as it moves there.
#include "core/control.h"

namespace game {

void o_control::register_touch_keys() {}
void o_control::release_touch_keys() {}
void o_control::key_press(int key) {}
void o_control::resume_from_pause() {}
void o_control::draw_gui() {}

}  // namespace game
