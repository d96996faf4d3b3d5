/*
 * Drives the gunships through one shared frame, with each kind supplying start values, a salvo, a
 * firing interval and death effects. Each create() passes its health and points to
 * begin_gunship(), which fills in the common rules and starts the template. From then on step()
 * decides whether the hull is in its zone, lets it grow in, and only then tests hits and applies
 * damage stages, steering and particles. The zone flags it sets are read by the period() overrides
 * that fire at another rate outside the zone.
 */
#include "enemies/gunships.h"

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "core/groups.h"
#include "core/named_type.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "enemies/light.h"
#include "enemies/projectiles.h"
#include "stage/effects.h"
#include "stage/player.h"

namespace game {

namespace {

// The mini-boss comes with the rising craft.
constexpr named_type mini_boss{"o_foe_craftboss_5"};

struct gunship_assets {
    eng::sprite_id miner[3] = {eng::assets().sprite("sp_foe1"), eng::assets().sprite("sp_bomber2"),
                               eng::assets().sprite("sp_foe2")};
};
// The sprites are looked up on the first call, when a miner is created, not during static
// initialisation.
const gunship_assets& ga() {
    static gunship_assets a;
    return a;
}

double d() { return g.difficulty; }
bool above_25_fps() { return g.tavfps > 25; }

}  // namespace

// ---- the gunship frame ------------------------------------------------------------------------------

void gunship::begin_gunship(double hp_formula, double points, int smoke_burst) {
    rules.zone_left = -100;
    rules.zone_right = 0;
    rules.zone_vertical = true;
    rules.remover = true;
    rules.bar_offset = 100;
    rules.smoke = smoke_burst;
    rules.points = points;
    rules.drops = enemy_rules::drop::capsules;
    rules.contact_factor = g.collisiondmg;
    rules.scale_start = 0.5;
    rules.alpha_start = 0.8;
    // The rules are filled in before the template starts. A kind that wants a different rule must
    // set it after begin_gunship() returns, or the values above overwrite it.
    begin(hp_formula, 60);
    inside = 0;
    hspeed = -2;
    image_speed = 0;
    image_index = 0;
}

void gunship::step() {
    if (touches(eng::oid<o_foe_remover>())) {
        destroy();
        return;
    }
    // Both flags carry the same answer. They are set before anything else in the frame, because
    // period() and the zone branch below rely on them.
    inside = drin = in_zone() ? 1 : 0;
    if (inside == 0) {
        approach();
        // Its zone begins 100 px left of the view, so this takes it on its first frame out.
        if (left_edge_rule && x < stage_view().l + 100 && craft()) {
            destroy();
            return;
        }
        outside_frame();
        return;
    }
    // Growth from 0.5 in steps of 0.02 takes 25 frames, counted only inside the zone. The tolerant
    // comparison keeps rounding in the repeated sums from adding one more.
    const bool grown = !eng::approx_lt(image_yscale, 1);
    // This runs before the growth check, so a kind gets its cruising call while growing too. Those
    // that must keep the entry speed of -2 until full size test the flag.
    cruise(grown);
    if (!grown) {
        image_xscale += 0.02;
        image_yscale += 0.02;
        growing_frame();
        // Leaving here skips the hit tests, so neither shots nor a ram count until the hull is
        // full size.
        return;
    }
    hit_tests();
    // A hull killed in this frame must not go on to heal, steer or emit particles.
    if (killed_now()) return;
    if (hp < hpmax) regenerate();
    if (image_alpha < 1) image_alpha = std::min(1.0, image_alpha + 0.05);
    damage_stage();
    track_height();
    if (const int n = exhaust_burst(); n > 0) {
        fx_burst(g.zprt_antrieb, g.zprt_antrieb_em, x + engine_dx, y - engine_dy, n);
        fx_burst(g.zprt_antrieb, g.zprt_antrieb_em, x + engine_dx, y + engine_dy, n);
    }
    // Smoke begins below half health, earlier than the first speed change of the staged hulls at a
    // third.
    if (hp < hpmax / 2)
        if (const int n = smoke_burst(); n > 0) fx_burst(g.prt_smoke, g.prt_smoke_em, x, y, n);
}

// A ram marks it hurt like a shot does, but neither shakes the screen nor clanks.
void gunship::contact() {
    // Brask mode spares the craft its damage, but the hull loses health either way.
    if (g.brask < 1) g.playerhp -= g.foedmg * rules.contact_factor;
    damaged = 1;
    show_hit();
    hp -= g.playerdmg * g.meleedmg;
}

void gunship::track_height() {
    const o_player* c = craft();
    // With no craft the last vertical speed is kept, so the hull goes on drifting as it was.
    if (!c) return;
    // Within 10 px of the craft's height it holds level, which stops it from jittering up and down
    // around the exact height.
    vspeed = y > c->y + 10 ? -0.15 : (y < c->y - 10 ? 0.15 : 0);
}

int gunship::shot_frame(int under_fire, int clear) const {
    return touches(eng::oid<o_pshot_parent>()) ? under_fire : clear;
}

bool gunship::drawn() const {
    const view_edges v = stage_view();
    return x > v.l - 200 && x < v.r + 100;
}

void gunship::draw() {
    if (drawn()) enemy_template::draw();
}

// Strict bounds: a hull exactly on a bound keeps the stage it had.
void staged_gunship::damage_stage() {
    // For a hull of 300, the bounds are 100, 75 and 60: at 90 it slows to -1, at 70 it returns to
    // -2 and at 50 it flees at -3. Above a third nothing is written, so the entry speed and the
    // initial smoke stay.
    if (!(hp > 0)) return;
    if (hp > hpmax / 4 && hp < hpmax / 3) {
        hspeed = -1;
        smoke = 4 * g.details;
    } else if (hp > hpmax / 5 && hp < hpmax / 4) {
        hspeed = -2;
        smoke = 6 * g.details;
    } else if (hp < hpmax / 5) {
        hspeed = -3;
        smoke = 8 * g.details;
    }
}

// ---- miner ------------------------------------------------------------------------------------------

void o_foe_miner_1b::create() {
    const double w = current_world();
    type = w < 3 ? 0 : (w == 3 ? 1 : 2);
    static constexpr double base[3] = {250, 500, 650}, per_d[3] = {50, 80, 150};
    sprite_index = ga().miner[type];
    // The type must be chosen first, as it indexes both tables. Type 2 at difficulty 2 gets 650 +
    // 300 = 950 health and 450 + 700 = 1150 points.
    begin_gunship(base[type] + per_d[type] * d(), 450 + 350 * type, 4);
}

void o_foe_miner_1b::attack() {
    fire(eng::oid<o_fb_mine>(), 0, 10);
    if (type >= 1) {
        fire(eng::oid<o_foeshot_red1>());
        fire(eng::oid<o_fb_mine>(), 0, -20);
    }
    if (type == 2) fire(eng::oid<o_fb_mine>(), 0, 40);
}

double o_foe_miner_1b::period() const { return 80 - 4 * d(); }

void o_foe_miner_1b::kill_effects() {
    eng::instance_create<o_expt_fxpack>(x, y);
    eng::instance_create<o_fx_expbig>(x, y);
    eng::instance_create<o_screenfx>(x, y);
}

// The product is truncated, so a detail setting below 0.2 gives 0 and step() emits no exhaust.
int o_foe_miner_1b::exhaust_burst() const { return int(5 * g.details); }

// ---- alien burster ----------------------------------------------------------------------------------

void o_foe_alien_2b::create() {
    left_edge_rule = true;
    // Health also grows with the player's level: level 5 at difficulty 2 gives 400 + 50 + 100 =
    // 550.
    begin_gunship(400 + 10 * g.playerlevel + 50 * d(), 200, 10);
    // Turned once, at its creation: it stays turned after the mini-boss is gone.
    image_angle = mini_boss.exists() ? 90 : 0;
}

void o_foe_alien_2b::attack() {
    // All 21 calls are identical; the loop sets no directions for the ring.
    for (int k = 0; k < 21; ++k) fire(eng::oid<o_foeshot_redmini>());
}

// In the zone, difficulty 2 in world 3 gives 80 - 8 - 12 = 60 frames, the same as the fixed
// interval outside it.
double o_foe_alien_2b::period() const { return drin == 1 ? 80 - 4 * d() - 4 * current_world() : 60; }

void o_foe_alien_2b::kill_effects() {
    eng::instance_create<o_fx_exp1>(x, y);
    eng::instance_create<o_screenfx>(x, y);
}

// Steps through frames 0 to 3 and back to 0. The hit frame 4 also falls under the wrap, so the
// cycle restarts from 0 after a hit.
void o_foe_alien_2b::next_frame() { image_index = image_index >= 3 ? 0 : std::floor(image_index) + 1; }

// ---- spider nest ------------------------------------------------------------------------------------

void o_foe_spiderface_3b::create() {
    left_edge_rule = true;
    engine_dx = -11, engine_dy = 13;
    begin_gunship(680 + 60 * d(), 250, 10);
}

void o_foe_spiderface_3b::attack() {
    fire(eng::oid<o_foespider>(), 5, -20);
    fire(eng::oid<o_foespider>(), -5, 20);
    // From world 3 a second, wider pair doubles the release to four.
    if (current_world() > 2) {
        fire(eng::oid<o_foespider>(), 25, -25);
        fire(eng::oid<o_foespider>(), -25, 25);
    }
}

double o_foe_spiderface_3b::period() const { return 60 - 5 * d(); }

void o_foe_spiderface_3b::kill_effects() {
    eng::instance_create<o_expt_fxpack>(x, y);
    eng::instance_create<o_screenfx>(x, y);
    eng::instance_create<o_fx_expbig>(x, y);
}

// ---- heaviest gunship -------------------------------------------------------------------------------

void o_foe_max7::create() {
    left_edge_rule = true;
    engine_dx = -11, engine_dy = 13;
    begin_gunship(2800 + 200 * d(), 2000 + 200 * d(), 10);
}

void o_foe_max7::attack() {
    const eng::object_id straight = eng::oid<o_foeshot_gerade>(), rocket = eng::oid<o_foerocket>();
    fire(straight, 5, -50);
    fire(straight, -5, 50);
    fire(rocket, 5, -50);
    fire(rocket, -5, 50);
    for (double dy : {5, -5, 10, -10}) fire(straight, -5, dy);
    // Two bullets leave from the same point, bringing the salvo to six straight shots, two rockets
    // and two of these.
    fire(eng::oid<o_foeshot_red1>(), -5, 0);
    fire(eng::oid<o_foeshot_red1>(), -5, 0);
}

// At difficulty 2 it fires every 40 frames in the zone and every 100 outside it.
double o_foe_max7::period() const { return drin == 1 ? 50 - 5 * d() : 100; }

void o_foe_max7::kill_effects() {
    // It counts as five kills and two combo steps, the one of every kill included.
    g.kills += 4;
    g.kombo += 1;
    eng::instance_create<o_expt_fxpack>(x, y);
    eng::instance_create<o_expt_fxpack>(x, y);
    eng::instance_create<o_fx_exp1>(x, y);
    eng::instance_create<o_fx_expbig>(x, y + 50);
    eng::instance_create<o_fx_expbig>(x, y - 50);
    eng::instance_create<o_screenfx>(x, y);
}

int o_foe_max7::smoke_burst() const { return int(10 * g.details); }

// ---- laser gunship ----------------------------------------------------------------------------------

void o_foe_laser3b::create() {
    left_edge_rule = true;
    killscore = 800;
    begin_gunship(1650, killscore, 10);
    // Set after begin_gunship(), which writes 0 here. The zone now ends 60 px inside the view's
    // right edge, so the hull is further in before it starts to grow.
    rules.zone_right = -60;
    rules.shot_marker = false;
}

void o_foe_laser3b::cruise(bool grown) {
    // Brask mode speeds it up: a value of 150 gives -2 and 300 gives -3. While growing it keeps
    // its entry speed.
    if (grown) hspeed = -(1 + g.brask / 150);
}

void o_foe_laser3b::attack() {
    const o_player* c = craft();
    // A craft out of range only costs this one beam. The timer runs on, since period() asks
    // whether a craft exists, not how near it is.
    if (!c || !(distance_to_point(c->x, c->y) < 1000)) return;
    // The beam lives while the gunship that fired it stays near it.
    if (auto* beam = static_cast<enemy_beam*>(fire(eng::oid<o_foelaserbig>()))) beam->maker = self();
}

// Without a craft at a firing moment the timer stops: no more beams, and the glow stays lit.
double o_foe_laser3b::period() const { return craft() ? 200 - 10 * d() : 0; }

void o_foe_laser3b::kill_effects() {
    eng::instance_create<o_expt_fxpack>(x, y);
    eng::instance_create<o_screenfx>(x, y);
    eng::instance_create<o_fx_expbig>(x, y);
}

void o_foe_laser3b::draw() {
    if (!drawn()) return;
    draw_self();
    // This override replaces the template's drawing, so the glow can lie over the hull and under
    // the health bar.
    if (glowing())
        gfx::draw_sprite_ext(sprite_index, 3, x, y, image_xscale, image_yscale, image_angle, eng::c_white, 1);
    if (damaged == 1) draw_bar();
}

// ---- face ship --------------------------------------------------------------------------------------

void o_foe_wface_4b::create() {
    left_edge_rule = true;
    engine_dx = -11, engine_dy = 13;
    begin_gunship(580 + 50 * d(), 350, 10);
}

void o_foe_wface_4b::attack() {
    for (int k = 0; k < 5; ++k) fire(eng::oid<o_foeshot_redfront>());
}

double o_foe_wface_4b::period() const { return 60 - 5 * d(); }

void o_foe_wface_4b::kill_effects() {
    eng::instance_create<o_screenfx>(x, y);
    eng::instance_create<o_fx_expbig>(x, y);
}

// At 25 frames a second or less both bursts return 0, which step() takes as no particles.
int o_foe_wface_4b::exhaust_burst() const { return above_25_fps() ? 15 : 0; }
int o_foe_wface_4b::smoke_burst() const { return above_25_fps() ? 10 : 0; }

// ---- bomber -----------------------------------------------------------------------------------------

void o_foe_bomber4::create() { begin_gunship(900 + 50 * d(), 200, 4); }

void o_foe_bomber4::attack() {
    fire(eng::oid<o_foemine>(), 0, -15);
    fire(eng::oid<o_foemine>(), 0, 15);
}

void o_foe_bomber4::kill_effects() {
    eng::instance_create<o_expt_fxpack>(x, y);
    eng::instance_create<o_fx_expbig>(x, y);
    eng::instance_create<o_screenfx>(x, y);
}

int o_foe_bomber4::exhaust_burst() const { return above_25_fps() ? 15 : 0; }
// Above 25 frames a second it uses the amount set by the damage stage, so smoke thickens as health
// falls.
int o_foe_bomber4::smoke_burst() const { return above_25_fps() ? int(smoke) : 0; }

// ---- drone commander --------------------------------------------------------------------------------

void o_foe_dronecom::create() {
    smoke = 4;
    drones = 0;
    begin_gunship(900 + 50 * d() + 100 * current_world(), 200, 4);
    // At 25 frames a second or less it counts as outside its zone: no drones while slow.
    rules.zone_fast = true;
}

void o_foe_dronecom::cruise(bool grown) {
    if (grown) hspeed = -0.5;
    // Emitted here, not through exhaust_burst(), so these two small patches behind the hull
    // already burn while it grows in.
    const int n = int(5 * g.details);
    fx_burst(g.zprt_antrieb, g.zprt_antrieb_em, x - 52, x - 48, y - 22, y - 18, n);
    fx_burst(g.zprt_antrieb, g.zprt_antrieb_em, x - 52, x - 48, y + 18, y + 22, n);
}

void o_foe_dronecom::attack() {
    if (drones >= 20) return;
    // The drone rides the commander that released it.
    if (auto* drone = static_cast<o_rotadrone*>(fire(eng::oid<o_rotadrone>()))) drone->commander = self();
    drones += 1;
}

// Twenty in its whole life: once the last is out the timer stops for good, in or out of the zone.
double o_foe_dronecom::period() const {
    if (drones >= 20) return 0;
    // If it stays in the zone, nineteen gaps of 7 frames put the last drone 133 frames after the
    // first.
    return drin == 1 ? 7 : 20;
}

void o_foe_dronecom::kill_effects() {
    eng::instance_create<o_fx_expbig>(x, y);
    eng::instance_create<o_screenfx>(x, y);
    eng::instance_create<o_expt_fxpack>(x, y);
}

}  // namespace game
