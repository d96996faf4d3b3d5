/*
 * Turns presses of the menu buttons into room changes and draws the small displays around them.
 * Most actions create an `o_rc_` object at the button's position to lead on to the next screen,
 * while the credits and debug buttons change the room themselves. Where a press must also set a
 * global, `fired` writes it on every firing and `action` does what may happen only once. The
 * buttons share no state with each other beyond the globals in `g`, which the labels and the
 * credits display read back.
 */
#include "frontend/nav_buttons.h"

#include "core/game_state.h"
#include "core/room_flow.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "frontend/menu_common.h"

namespace game {

namespace {

bool on_ship_selection() { return eng::room_is("room_options"); }

}  // namespace

// ---- title ------------------------------------------------------------------------------------

void o_but_new::create() {
    std_button::create();
    // The base creation can remove the button, so the label is chosen only for one that is still
    // there.
    if (!alive()) return;
    // A player who has saved once comes back to a game in progress.
    butname = g.saved == 0 ? "NEW GAME" : "CONTINUE";
}

void o_but_new::fired() { g.stop = 0; }

void o_but_new::action() {
    if (g.autologin == 1 && eng::platform_type() != eng::platform::ios) eng::gs_login();
    eng::instance_create<o_rc_shipselect>(x, y);
}

void o_but_credits::action() { eng::room_goto("room_credits"); }

// ---- ship selection -----------------------------------------------------------------------------

const char* firemode_letter(double maingun) {
    // Exact matches only: 0, or a value between modes such as 1.5, falls through to "A".
    if (maingun == 1) return "B";
    if (maingun == 2 || maingun == 3) return "C";
    return "A";
}

void o_but_start::fired() { g.stop = 0; }

void o_but_start::action() { eng::instance_create<o_rc_hangar>(x, y); }

void o_but_start::draw() {
    std_button::draw();
    // The same button stands in other rooms too, where the fire mode line is left out.
    if (!on_ship_selection()) return;
    static const eng::font_id small = eng::assets().font("fnt000s");
    static const std::string prefix = "FIREMODE: ";
    std::string text = prefix + firemode_letter(g.maingun);
    gfx::set_font(small);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    gfx::set_colour(eng::c_black);
    // The black copy is drawn first, 2 pixels right and 2 up, so that the white text lies over it
    // as a shadowed line.
    gfx::draw_text(x + 2, y + 98, text);
    gfx::set_colour(eng::c_white);
    gfx::draw_text(x, y + 100, text);
    // Alignment is drawing state that outlasts this call, so it goes back to left and top for
    // whatever draws next.
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

void o_but_stageselect::create() {
    std_button::create();
    if (!alive()) return;
    if (on_ship_selection()) butname = "CONTINUE";
}

void o_but_stageselect::action() { eng::instance_create<o_rc_stageselect>(x, y); }

// ---- hangar -------------------------------------------------------------------------------------

void o_draw_stageselect_options::create() {
    vscale = 0.1;
    growing = false;
    // Growth waits for this alarm; until it rings the emblems are drawn at a tenth of their
    // height.
    set_alarm(0, 10);
}

void o_draw_stageselect_options::alarm(int n) {
    if (n == 0) growing = true;
}

void o_draw_stageselect_options::draw() {
    static const eng::sprite_id skills = eng::assets().sprite("sp_m_skills");
    static const eng::sprite_id upgrades = eng::assets().sprite("sp_m_upgrades");
    // From 0.1 to 0.8 in steps of 0.02 takes 35 draws. The tolerant comparison keeps the rounding
    // error of the repeated additions from adding one step more.
    if (growing && eng::approx_lt(vscale, 0.8)) vscale += 0.02;
    // The emblems take their place from the first stage select button on every draw, so they
    // follow it if it moves. Without one nothing is drawn, though the growth above still runs on.
    eng::instance* b = eng::instance_first<o_but_stageselect>();
    if (!b) return;
    gfx::draw_sprite_ext(skills, 0, b->x - side, b->y, 0.8, vscale, 0, eng::c_white, 1);
    gfx::draw_sprite_ext(upgrades, 0, b->x + side, b->y, 0.8, vscale, 0, eng::c_white, 1);
}

void o_xbut_skills::action() { eng::instance_create<o_rc_skills>(x, y); }

void o_xbut_colonize::create() {
    std_button::create();
    if (!alive()) return;
    // All four conditions must hold: not signed in yet, a network, and both the achievements and
    // auto-login settings at 1. This runs at creation, without waiting for a press.
    if (!eng::gs_signed_in() && eng::network_connected() && g.achievements == 1 && g.autologin == 1) eng::gs_login();
}

void o_xbut_colonize::action() { eng::instance_create<o_rc_colonize>(x, y); }

// The items page is chosen on every firing; the fader comes once.
void o_xbut_itemshop::fired() { g.buyed.at(1, 0) = 9; }

void o_xbut_itemshop::action() { eng::instance_create<o_rc_items>(x, y); }

void o_xbut_back::action() { eng::instance_create<o_rc_hangar>(x, y); }

// ---- debug and save -----------------------------------------------------------------------------

void o_xbut_cheat::action() {
    g.playerlevel = 10;
    g.cash = 1000000000;
    g.ecore = 20;
    g.skillpoints = 10;
    eng::room_goto("room_stage73");
}

// A button that reads SAVE GAME saves: the same whole-progress save that the rewards make.
void o_xbut_save::action() {
    // The save is requested before the object that leads out of the room is created.
    save_with_balance(x, y);
    eng::instance_create<o_rc_stageselect>(x, y);
}

// ---- credits display ------------------------------------------------------------------------------

void o_cash_ui::draw_gui() {
    static const eng::sprite_id coin = eng::assets().sprite("sp_itemdollar");
    // The text is rebuilt only when the balance changes, not on every frame. `shown_` starts at
    // -1, so a balance of 0 still gets its text on the first draw.
    if (g.cash != shown_) {
        shown_ = g.cash;
        text_ = number_text(g.cash);
    }
    gfx::draw_sprite_ext(coin, 0, 110, 28, 1, 1, 0, eng::c_white, 0.8);
    gfx::set_halign(gfx::fa_left);
    gfx::set_colour(eng::c_black);
    gfx::draw_text(147, 25, text_);
    gfx::set_colour(eng::c_white);
    gfx::draw_text(145, 27, text_);
    gfx::set_halign(gfx::fa_center);
}

void register_nav_buttons(eng::registry& r) {
    r.add<o_but_new>("o_but_new");
    r.add<o_but_credits>("o_but_credits");
    r.add<o_but_start>("o_but_start");
    r.add<o_but_stageselect>("o_but_stageselect");
    r.add<o_draw_stageselect_options>("o_draw_stageselect_options");
    r.add<o_xbut_skills>("o_xbut_skills");
    r.add<o_xbut_colonize>("o_xbut_colonize");
    r.add<o_xbut_itemshop>("o_xbut_itemshop");
    r.add<o_xbut_back>("o_xbut_back");
    r.add<o_xbut_cheat>("o_xbut_cheat");
    r.add<o_xbut_save>("o_xbut_save");
    r.add<o_cash_ui>("o_cash_ui");
    // The hangar screen holds the hangar introduction; its type comes with the hint panels.
    r.declare("o_tut_hangar");
}

}  // namespace game
