/*
 * Charges for a destroyed craft and announces a new core level, each in a dialog that places
 * itself from the view, deactivates the other instances and holds `g.stop` at 1 from draw(). The
 * repair dialog settles `g.cash` once, in create(), and from then on only animates its own copy of
 * the old balance. The level-up dialog grows and fades in, freezes the room from an alarm and
 * gives it back on the second press.
 */
#include "stage/dialogs.h"

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "frontend/buttons_dialog.h"
#include "stage/stage_end.h"

namespace game {

namespace {

struct dialog_fonts {
    eng::font_id f000 = eng::assets().font("fnt000"), f001 = eng::assets().font("fnt001"),
                 f002 = eng::assets().font("fnt002");
};
// The lookup waits for the first call, so no font is asked for during static initialisation; later
// calls reuse the same three ids.
const dialog_fonts& fonts() {
    static dialog_fonts f;
    return f;
}

void text_all(double x, double y, const std::string& s, eng::colour c, double alpha) {
    gfx::draw_text_colour(x, y, s, c, c, c, c, alpha);
}

}  // namespace

// Works out to repairmulti * (7 * playerlevel + items): at level 10 with 5 items and a multiplier
// of 2 that is 2 * 75 = 150 credits.
double repair_cost() {
    return g.playerlevel * 2 * (g.repairmulti * 3.5) + g.items * g.repairmulti;
}

// ---- repair dialog ----------------------------------------------------------------------------

void o_playerdown::create() {
    x = eng::view_x() + eng::view_w() / 2;
    y = eng::view_y() + eng::view_h() / 5;
    image_xscale = image_yscale = 1.1;
    image_speed = 0;
    g.died += 1;
    eng::instance_deactivate_all(this);
    // Copied before the charge, so that draw() can count from the old balance down to the new one.
    localcash = g.cash;
    g.repaircost = repair_cost();
    // A repair is never refused: what the balance cannot cover is forgiven.
    if (g.cash > g.repaircost) g.cash -= g.repaircost;
    else g.cash = 0;
    // Only the text is rounded: a cost of 8.8 reads as 9, while 8.8 is what a sufficient balance
    // loses.
    item_des = "#Repair cost: -" + shown_number(std::round(g.repaircost)) + " CR" + "##Credits left: ";
    set_alarm(1, 30);
}

std::string o_playerdown::description() const { return item_des + shown_number(localcash); }

void o_playerdown::alarm(int n) {
    if (n != 1) return;
    const double cx = eng::view_x() + eng::view_w() / 2, t = eng::view_y(), h = eng::view_h();
    eng::instance_create<o_but_restart2>(cx, t + 0.55 * h);
    eng::instance_create<o_xbut_upgrade>(cx, t + 0.7 * h);
    eng::instance_create<o_but_hangar>(cx, t + 0.85 * h);
}

void o_playerdown::draw() {
    // One credit per draw: a drop from 500 to 350 takes 150 draws.
    if (localcash > g.cash) localcash -= 1;
    draw_self();
    g.stop = 1;
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_top);
    gfx::set_font(fonts().f001);
    text_all(x + 7, y - 92, item_titel, eng::c_black, 1);
    text_all(x + 5, y - 90, item_titel, eng::c_white, 1);
    gfx::set_font(fonts().f000);
    const std::string des = description();
    text_all(x + 7, y + 8, des, eng::c_black, 1);
    text_all(x + 5, y + 10, des, eng::c_white, 1);
    gfx::set_halign(gfx::fa_left);
}

// ---- level-up dialog --------------------------------------------------------------------------

void o_levelup::create() {
    // A nonzero `tutdone3` ends the dialog before its alarm is set, so it never freezes the room.
    if (g.tutdone3 != 0) {
        destroy();
        return;
    }
    x = eng::view_x() + eng::view_w() / 2;
    y = eng::view_y() + eng::view_h() / 2;
    image_xscale = image_yscale = 0.1;
    image_index = 4;
    image_speed = 0;
    pressed = 0;
    dralphax = 0;
    item_des = "Your Core reached Lvl " + shown_number(g.playerlevel) + "#You have  " + shown_number(g.skillpoints) +
               " SP to assign in the Skilltree#" +
               "#-HANGAR UNLOCKED-#Colonize Planets, Train Skills and visit the Upgrade Store#for new unlocked "
               "weapons, wings, buffs and items!##-HINT-#Complete Orbit Patrol Missions# to gain extra credits "
               "and exp##(..tap to continue..)";
    // It stands over the running room for a moment before it freezes it.
    set_alarm(1, 10);
}

void o_levelup::alarm(int n) {
    if (n == 1) eng::instance_deactivate_all(this);
}

// draw() puts `g.stop` back to 1 each time it runs, so clearing it here holds only because the
// dialog is destroyed in the same call.
void o_levelup::mouse_pressed() {
    pressed += 1;
    if (pressed > 1) {
        g.stop = 0;
        eng::instance_activate_all();
        destroy();
    }
}

void o_levelup::draw() {
    // From 0.1 the width reaches 2.5 after 12 draws and the height reaches 2 after 19.
    if (eng::approx_lt(image_xscale, 2.5)) image_xscale += 0.2;
    if (eng::approx_lt(image_yscale, 2)) image_yscale += 0.1;
    draw_self();
    g.stop = 1;
    if (eng::approx_lt(dralphax, 2)) dralphax += 0.05;
    // The title is opaque once dralphax reaches 1, after 20 draws; the text runs at half that rate
    // and needs 40.
    const double title_alpha = std::min(1.0, dralphax), text_alpha = std::min(1.0, dralphax / 2);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    gfx::set_font(fonts().f002);
    text_all(x + 7, y - 172, item_titel, eng::c_white, title_alpha);
    gfx::draw_text_colour(x + 5, y - 170, item_titel, eng::c_black, eng::c_dkgray, eng::c_black, eng::c_silver,
                          title_alpha);
    // Centred on its point, a little closer than the font's own lines, so the whole text from
    // the core level to the closing "tap to continue" stands inside the panel under the title.
    gfx::set_font(fonts().f000);
    constexpr double line = 26;
    const eng::colour b = eng::c_black, w = eng::c_white;
    gfx::draw_text_ext_colour(x - 18, y + 28, item_des, line, -1, b, b, b, b, text_alpha);
    gfx::draw_text_ext_colour(x - 20, y + 30, item_des, line, -1, w, w, w, w, text_alpha);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

void register_dialogs(eng::registry& r) {
    r.add<o_playerdown>("o_playerdown");
    r.add<o_levelup>("o_levelup");
}

}  // namespace game
