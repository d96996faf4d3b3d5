/*
 * Fills the engine's registry with the front-end classes by calling the register function of each
 * module included here, one after another, so a new module needs both its include and its call.
 */
#include "core/game.h"
#include "frontend/button.h"
#include "frontend/buttons_dialog.h"
#include "frontend/buttons_options.h"
#include "frontend/buttons_pause.h"
#include "frontend/credits.h"
#include "frontend/getcoins.h"
#include "frontend/nav_buttons.h"
#include "frontend/options.h"
#include "frontend/title.h"
#include "frontend/carousel.h"
#include "frontend/hints.h"
#include "frontend/planet_panel.h"
#include "frontend/tutorial.h"
#include "frontend/worldselect.h"

namespace game {

void register_frontend(eng::registry& r) {
    // First: the standard buttons' placeholders, which the members' own classes then replace.
    register_standard_buttons(r);
    // Modules that bring their own class for a standard button belong below the placeholders;
    // above them, their class would be the one replaced.
    register_dialog_buttons(r);
    register_pause_buttons(r);
    register_option_buttons(r);
    register_nav_buttons(r);
    register_title(r);
    register_options_screen(r);
    register_getcoins(r);
    register_credits(r);
    register_worldselect(r);
    register_carousel(r);
    register_planet_panel(r);
    register_tutorial(r);
    register_hints(r);
}

}  // namespace game
