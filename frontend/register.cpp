#include "core/game.h"
#include "frontend/button.h"
#include "frontend/buttons_dialog.h"
#include "frontend/buttons_options.h"
#include "frontend/buttons_pause.h"

namespace game {

void register_frontend(eng::registry& r) {
    // First: the standard buttons' placeholders, which the members' own classes then replace.
    register_standard_buttons(r);
    register_dialog_buttons(r);
    register_pause_buttons(r);
    register_option_buttons(r);
}

}  // namespace game
