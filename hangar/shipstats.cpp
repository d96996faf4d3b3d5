#include "hangar/shipstats.h"

#include <cmath>

#include "core/game_state.h"
#include "core/named_type.h"
#include "engine/gfx/draw.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "hangar/hangar_draw.h"
#include "stage/player.h"

namespace game {

namespace {

constexpr named_type craft_type{"o_player"};

using hangar::whole;

// Each text lies over a black copy of itself 2 pixels right and 2 up.
void shadowed(double x, double y, const std::string& s, eng::colour c1, eng::colour c2, eng::colour c3,
              eng::colour c4) {
    hangar::text_over_copy(x, y, s, 2, -2, eng::c_black, c1, c2, c3, c4);
}

}  // namespace

std::string shipstats_title() { return "CORE LVL " + whole(g.playerlevel); }

std::string shipstats_points() {
    return whole(g.skillpoints) + (g.skillpoints == 1 ? " Skillspoint" : " Skillpoints");
}

// The range is the one the damage numbers roll in; the resistance counts the level twice, as
// the enemies' damage does (once inside the armour, once on its own).
std::string shipstats_description() {
    const double d = g.playerdmg;
    const double low = std::round(d / 2 + g.playerdmgmin), high = std::round(1.5 * d + g.playerdmgmax);
    return "#Basic Dmg: " + whole(low) + " - " + whole(high) + "#Resistance: +" + whole(g.playerlevel + g.armor) +
           "%";
}

void o_shipstats::create() {
    x = eng::view_x() + eng::view_w() / 2;
    g.playerdmg = g.playerdmg_init;
    set_alarm(mode_alarm, mode_period);
}

void o_shipstats::alarm(int n) {
    if (n != mode_alarm) return;
    // Unlike the buttons' demo, no overload blast: the panel only turns the guns over.
    g.maingun = g.maingun < 2 ? g.maingun + 1 : 0;
    set_alarm(mode_alarm, mode_period);
}

void o_shipstats::key_press(int key) {
    if (key == eng::vk_escape || key == eng::vk_back) destroy();
}

void o_shipstats::draw() {
    // RESUME's request lives for one frame: the panel must go in the drawing that sees it.
    if (g.resume == 1) {
        destroy();
        return;
    }
    draw_self();
    // A level gained in the stage counts from the moment the panel shows it.
    g.playerdmg = g.playerdmg_init;
    g.stop = 1;
    const std::string title = shipstats_title(), points = shipstats_points(), text = shipstats_description();
    // The frozen craft of a paused stage does not count: the sparkles show there.
    if (!craft_type.exists()) fx_burst(g.prt_portal, g.prt_portal_em, x, y - 37, 10);

    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    gfx::set_font(hangar::assets().fnt001);
    shadowed(x, y - 85, title, eng::c_white, eng::c_white, eng::c_white, eng::c_white);
    if (!eng::room_is("room_shop")) {
        gfx::set_font(hangar::assets().fnt000b);
        shadowed(x, y - 10, points, eng::c_teal, eng::c_white, eng::c_aqua, eng::c_white);
    }
    gfx::set_font(hangar::assets().fnt000);
    shadowed(x, y + 60, text, eng::c_white, eng::c_white, eng::c_white, eng::c_white);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

}  // namespace game
