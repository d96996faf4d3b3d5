#include "core/game.h"
#include "frontend/button.h"
#include "frontend/buttons_dialog.h"

namespace game {

void register_frontend(eng::registry& r) {
    // First: the standard buttons' placeholders, which the members' own classes then replace.
    register_standard_buttons(r);
    register_dialog_buttons(r);
}

}  // namespace game
