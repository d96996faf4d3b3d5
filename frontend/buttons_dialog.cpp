#include "frontend/buttons_dialog.h"

#include "core/game_state.h"
#include "core/room_flow.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "engine/services.h"

namespace game {

namespace {

bool on_colony_screen() { return eng::room_is("room_colonize"); }

}  // namespace

void o_but_restart2::action() { eng::instance_create<o_rc_restart>(x, y); }

void o_xbut_upgrade::action() { eng::instance_create<o_rc_shop>(x, y); }

// ---- HANGAR -----------------------------------------------------------------------------------

void o_but_hangar::create() {
    std_button::create();
    if (!alive()) return;
    // The colony screen opens on world 0, whatever world the campaign stands at. The pause
    // menu's HANGAR finds the world parked already and leaves it so.
    if (on_colony_screen() && !pause_menu_open()) {
        saveworld = current_world();
        parked_ = true;
        g.stagesystem.at(0, 0) = 0;
    }
}

void o_but_hangar::unpark() {
    if (!parked_) return;
    g.stagesystem.at(0, 0) = saveworld;
    parked_ = false;
}

void o_but_hangar::step() {
    std_button::step();
    if (!alive()) unpark();  // gone by its own rule: the campaign's world must not go with it
}

void o_but_hangar::fired() {
    g.stop = 0;
    unpark();
}

void o_but_hangar::room_end() { unpark(); }

void o_but_hangar::action() { eng::instance_create<o_rc_hangar>(x, y); }

void o_but_hangar::key_press(int key) {
    if (key == eng::vk_back) eng::room_goto("room_menu");
}

// ---- LEADERBOARDS and ACHIEVEMENTS ------------------------------------------------------------

void service_screen_button::create() {
    showlead = 0;
    std_button::create();
}

void service_screen_button::action() { showlead = 1; }

void service_screen_button::step() {
    std_button::step();
    if (alive()) serve();
}

void service_screen_button::serve() {
    if (showlead != 1 || !eng::gs_available() || !eng::gs_signed_in()) return;
    show();
    showlead = 0;
}

// On Android the service's answer (a finished sign-in, say) also serves a waiting request.
void service_screen_button::async(const eng::async_event& e) {
    if (e.source != eng::async_source::game_service || eng::platform_type() != eng::platform::android) return;
    if (showlead != 1) return;
    show();
    showlead = 0;
}

void o_xbut_leaderboards::show() const { eng::gs_show_leaderboards(); }

void o_xbut_achievements::show() const { eng::gs_show_achievements(); }

void register_dialog_buttons(eng::registry& r) {
    r.add<o_but_restart2>("o_but_restart2");
    r.add<o_xbut_upgrade>("o_xbut_upgrade");
    r.add<o_but_hangar>("o_but_hangar");
    r.add<o_xbut_leaderboards>("o_xbut_leaderboards");
    r.add<o_xbut_achievements>("o_xbut_achievements");
}

}  // namespace game
