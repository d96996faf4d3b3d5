#include "enemies/hazards.h"

#include <cmath>

#include "core/game_state.h"
#include "core/groups.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "stage/effects.h"
#include "stage/pickups.h"
#include "stage/player.h"

namespace game {

namespace {

double d() { return g.difficulty; }
bool above_25_fps() { return g.tavfps > 25; }

// A random real between a and b from the enemies' play rolls.
double roll_range(double a, double b) { return a + foe_random(b - a); }

template <class T>
void make(int n, double x, double y) {
    for (int k = 0; k < n; ++k) eng::instance_create<T>(x, y);
}

}  // namespace

// ---- the crossing hazard, told on the carrier ----------------------------------------------------

void crossing_hazard::begin_hazard(double hp_formula) {
    rules.zone_left = -200;
    rules.zone_right = 200;
    rules.zone_vertical = kind().zone_vertical;
    rules.remover = true;
    begin(hp_formula, 0);
    left = x < stage_view().l ? 1 : 0;
    first = 0;
    firstleft = 0;
    machs = 1;
    // It comes in at its own speed, not the scroll's.
    hspeed = left ? 1 : -2;
    vspeed = 0;
    image_alpha = 1;
}

void crossing_hazard::step() {
    if (touches(eng::oid<o_foe_remover>())) {
        destroy();
        return;
    }
    drin = in_zone() ? 1 : 0;
    if (drin == 0) {
        outside_rules();
        return;
    }
    if (kind().frame_rule) image_speed = 0;
    turn();
    dash();
    // Contact and shots are tested apart: a frame with both applies both.
    contact_test();
    shot_test();
    after_shot();
    if (hp < 1) die();
}

double crossing_hazard::dash_speed() {
    const hazard_kind& k = kind();
    const double quicken = d() + g.brask / 100;
    if (left) return k.dash_left + (k.dash_left_span > 0 ? foe_random(k.dash_left_span) : 0) + quicken;
    return -(k.dash + (k.dash_span > 0 ? foe_random(k.dash_span) : 0) + quicken);
}

void crossing_hazard::dash() {
    hspeed = dash_speed();
    const hazard_kind& k = kind();
    const bool exhaust = k.engine == hazard_kind::exhaust::always ||
                         (k.engine == hazard_kind::exhaust::above_25 && above_25_fps());
    if (exhaust) fx_burst(g.zprt_antrieb, g.zprt_antrieb_em, left ? x - 100 : x + 100, y, 15);
}

void crossing_hazard::contact_test() {
    if (!touches(eng::oid<o_playercol>())) return;
    if (g.brask < 1) {
        damaged = 1;
        g.playerhp -= g.foedmg * g.collisiondmg;
        eng::instance_create<o_fx_screenshake>(x, y);
        eng::instance_create<o_fx_red>(x, y);
        hp -= g.playerdmg * g.meleedmg;
    } else {
        hp = 0;  // Brask mode bursts it, with its full reward
    }
    on_contact();
}

void crossing_hazard::shot_test() {
    const bool frames = kind().frame_rule;
    if (touches(eng::oid<o_pshot_parent>())) {
        damaged = 1;
        eng::instance_create<o_fx_metal>(x, y);
        if (first < 2) {
            eng::instance_create<o_dollar>(x, y);
            ++first;
        }
        hp -= g.playerdmg;
        if (frames) image_index = 1;
        on_hit();
    } else if (frames) {
        image_index = g.brask > 0 ? 1 : 0;
    }
}

void crossing_hazard::die() {
    const hazard_kind& k = kind();
    if (k.pack) eng::instance_create<o_expt_fxpack>(x, y);
    if (k.two_coins) {
        make<o_dollar>(2, x, y);
    } else {
        eng::instance_create<o_dollar>(x, y);
        eng::instance_create<o_coiny>(x, y);
    }
    on_death();
    g.kills += 1;
    g.kombo += 1;
    g.kombosum += k.points + k.points_per_d * d();
    switch (k.wreck) {
        case hazard_kind::leaves::boat:
            if (left) eng::instance_create<o_ubootdown_left>(x, y);
            else eng::instance_create<o_ubootdown>(x, y);
            break;
        case hazard_kind::leaves::plane:
            if (left) eng::instance_create<o_planedown_left>(x, y);
            else eng::instance_create<o_planedown>(x, y);
            break;
        case hazard_kind::leaves::nothing:
            break;
    }
    destroy();
}

// Outside the zone its speed is left alone: it creeps in at its creation speed, and after its
// dash it flies on at its last dash speed until it is past the far side.
void crossing_hazard::outside_rules() {
    const view_edges v = stage_view();
    if (left == 0) {
        if (x < v.l - 200) destroy();
        return;
    }
    if (x > v.r + 200) {
        destroy();
        return;
    }
    // The box must reach the view's left edge while x is still left of the zone: only a hazard
    // whose box reaches far ahead of it arms the warning.
    if (firstleft == 0 && distance_to_point(v.l, y) < 5) {
        firstleft = 60;
        if (kind().flash && machs == 1) {
            eng::instance_create<o_fx_warning>(x, y);
            machs = 0;
        }
    }
}

void crossing_hazard::draw() {
    const view_edges v = stage_view();
    if (!(x > v.l - 200 && x < v.r + 100)) return;
    draw_self();
    if (damaged == 1) draw_bar();
    if (firstleft > 0) {
        if (kind().text) warning_text();
        firstleft -= 1;  // it counts down only in drawn frames
    }
}

// "!COLLISION!" twice at the hazard's height near the left edge, in the font and alignment last
// set: a dark red-and-silver copy with a pale one over it.
void crossing_hazard::warning_text() const {
    const double l = stage_view().l;
    static constexpr const char* text = "!COLLISION!";
    gfx::draw_text_ext_colour(l + 150, y, text, 10, 150, eng::c_silver, eng::c_red, eng::c_dkgray, eng::c_red, 1);
    gfx::draw_text_ext_colour(l + 152, y - 2, text, 10, 150, eng::c_white, eng::c_silver, eng::c_white, eng::c_silver,
                              0.8);
}

// ---- carrier ----------------------------------------------------------------------------------------

const crossing_hazard::hazard_kind& o_foe_carrier_3::kind() const {
    static const hazard_kind k = [] {
        hazard_kind c;
        c.pack = true;
        c.wreck = hazard_kind::leaves::boat;
        return c;
    }();
    return k;
}

void o_foe_carrier_3::create() {
    begin_hazard(650 + 50 * d());
    image_xscale = image_yscale = 0.8;
}

void o_foe_carrier_3::turn() {
    if (g.playerlevel > 1) image_angle += g.playerlevel / 4;
}

// ---- asteroid and ice block ----------------------------------------------------------------------------

void tumbling_rock::on_contact() { vspeed = roll_range(-5, 5); }

const crossing_hazard::hazard_kind& o_foe_astroids::kind() const {
    static const hazard_kind k = [] {
        hazard_kind a;
        a.dash = 10, a.dash_span = 10;
        a.dash_left = 5, a.dash_left_span = 5;
        a.engine = hazard_kind::exhaust::none;
        a.frame_rule = false;
        a.two_coins = true;
        return a;
    }();
    return k;
}

void o_foe_astroids::create() {
    begin_hazard(50 + 10 * d());
    image_xscale = roll_range(0.8, 1.6);
    image_yscale = roll_range(0.8, 1.6);
    randangle = roll_range(-15, 15);
}

void o_foe_astroids::shatter(int n) { make<o_astrotruemmer>(n, x, y); }
void o_foe_astroids::on_contact() {
    shatter(2);
    tumbling_rock::on_contact();
}
void o_foe_astroids::on_hit() { shatter(int(g.details)); }
void o_foe_astroids::on_death() { shatter(int(2 * g.details)); }

const crossing_hazard::hazard_kind& o_foe_ice::kind() const {
    static const hazard_kind k = [] {
        hazard_kind i;
        i.engine = hazard_kind::exhaust::none;
        i.frame_rule = false;
        i.two_coins = true;
        return i;
    }();
    return k;
}

void o_foe_ice::create() {
    gewicht = roll_range(0.6, 1);
    begin_hazard(100 * gewicht + 10 * d());
    image_xscale = roll_range(0.4 + gewicht, 0.8 + gewicht);
    image_yscale = roll_range(0.4 + gewicht, 0.8 + gewicht);
    randangle = roll_range(-15, 15);
}

// The heavier block is slower from the left and faster from the right.
double o_foe_ice::dash_speed() {
    const double quicken = d() + g.brask / 100;
    if (left) return roll_range(5, 10) + quicken - 2 * gewicht;
    return -(roll_range(10, 20) + quicken + 2 * gewicht);
}

void o_foe_ice::shatter(int n) { make<o_icet>(n, x, y); }
void o_foe_ice::on_contact() {
    shatter(int(2 * g.details));
    tumbling_rock::on_contact();
}
void o_foe_ice::on_hit() { shatter(int(g.details)); }
void o_foe_ice::on_death() { shatter(int(g.details)); }

// Pressed against another enemy it nearly stops for the frame and wears away; the next frame
// draws its dash speed anew.
void o_foe_ice::after_shot() {
    if (!touches(eng::oid<o_foe_parent>())) return;
    hp -= 1;
    hspeed = roll_range(-0.5, 0.5);
}

// ---- submarine and plane ---------------------------------------------------------------------------

const crossing_hazard::hazard_kind& o_uboot::kind() const {
    static const hazard_kind k = [] {
        hazard_kind u;
        u.zone_vertical = false;
        u.dash = 9, u.dash_left = 3;
        u.engine = hazard_kind::exhaust::above_25;
        u.flash = true;
        u.wreck = hazard_kind::leaves::boat;
        return u;
    }();
    return k;
}

// Both face their travel: the picture faces right, mirrored for the one from the right.
void o_uboot::create() {
    begin_hazard(300);
    image_xscale = left ? 1 : -1;
    image_yscale = 1;
}

const crossing_hazard::hazard_kind& o_plane::kind() const {
    static const hazard_kind k = [] {
        hazard_kind p;
        p.dash = 12, p.dash_left = 4;
        p.engine = hazard_kind::exhaust::above_25;
        p.text = false;
        p.flash = true;
        p.points_per_d = 50;
        p.wreck = hazard_kind::leaves::plane;
        return p;
    }();
    return k;
}

void o_plane::create() {
    begin_hazard(300);
    image_xscale = left ? 1 : -1;
    image_yscale = 1;
}

// ---- wrecks -------------------------------------------------------------------------------------------

void wreck::create() {
    eng::instance_create<o_screenfx>(x, y);
    eng::instance_create<o_fx_exp1>(x, y);
    image_speed = 0;
    gravity = 1;
    image_xscale = left ? 1 : -1;
    hspeed = -2;
}

void o_ubootdown_left::create() {
    left = 1;
    wreck::create();
}

void o_planedown_left::create() {
    left = 1;
    wreck::create();
}

void wreck::step() {
    if (place_meeting(x, y, eng::oid<o_foe_remover>())) {
        destroy();
        return;
    }
    if (!(y < stage_view().t + 800)) {
        destroy();
        return;
    }
    hspeed -= 1;
    if (!burning()) return;
    // Shrinking toward nothing as it tumbles away, smoking more as it goes.
    image_xscale += left ? -0.02 : 0.02;
    image_yscale -= 0.02;
    image_angle += left ? -0.3 : 0.3;
    const int puffs = int(std::floor(10 - 10 * image_yscale + 1e-5));
    if (puffs > 0) fx_burst(g.prt_smoke, g.prt_smoke_em, x, y, puffs);
}

}  // namespace game
