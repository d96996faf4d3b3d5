#include "enemies/miniboss.h"

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "core/groups.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "enemies/light.h"
#include "enemies/projectiles.h"
#include "stage/effects.h"
#include "stage/pickups.h"
#include "stage/player.h"

namespace game {

namespace {

struct miniboss_assets {
    eng::sprite_id bar_bg = eng::assets().sprite("sp_hpbar_120_bg");
    eng::sprite_id bar = eng::assets().sprite("sp_hpbar_120");
    eng::sprite_id licht = eng::assets().sprite("sp_licht");
    eng::sprite_id climber = eng::assets().sprite("sp_foecraftup");
    eng::sprite_id platform = eng::assets().sprite("sp_foeplatform");
};
const miniboss_assets& ma() {
    static miniboss_assets a;
    return a;
}

double d() { return g.difficulty; }

// A random real between a and b from the enemies' play rolls.
double roll_range(double a, double b) { return a + foe_random(b - a); }

}  // namespace

// ---- mini-boss ------------------------------------------------------------------------------------

void o_foe_craftboss_5::create() {
    rules.zone_left = -100;
    rules.zone_right = 0;
    rules.zone_vertical = true;
    rules.smoke = 10;
    begin(1000, 60);
    inside = 0;
    moveleft = 1;
    bossrot = 0;
    bossrotcd = 300;
    iamdown = 0;
    randomx = std::round(roll_range(-10, 10));
    randomy = std::round(roll_range(5, 10));
    image_xscale = image_yscale = 0.5;
    image_alpha = 0.8;
    hspeed = -2;
    image_speed = 0;
    image_index = 0;
}

void o_foe_craftboss_5::step() {
    if (iamdown == 1) {
        spin();
        return;
    }
    inside = drin = in_zone() ? 1 : 0;
    if (inside == 0) {
        approach();
        image_index = 1;
        if (const o_player* c = craft()) {
            if (y > c->y + 50) vspeed = -0.2;
            else if (y < c->y - 50) vspeed = 0.2;
            // Its zone begins 100 px left of the view: this takes one that drifted out through
            // the top or bottom edge near the left, or came in outside the view's height.
            if (x < stage_view().l + 100) destroy();
        }
        return;
    }
    sweep();
    if (image_alpha < 1) image_alpha = std::min(1.0, image_alpha + 0.05);
    if (eng::approx_lt(image_yscale, 0.6)) {
        image_xscale += 0.01;
        image_yscale += 0.01;
        return;
    }
    hits();
    if (hp < 1) die();
    smoke();
    stance();
}

// To and fro between L + 150 and R - 100; the frame of a switch keeps the old speed. The vertical
// drift it had outside is kept until it carries it out through the top or bottom edge.
void o_foe_craftboss_5::sweep() {
    const view_edges v = stage_view();
    if (moveleft == 1) {
        if (x > v.l + 150) hspeed = -1;
        else moveleft = 0;
    } else {
        if (x < v.r - 100) hspeed = 1;
        else moveleft = 1;
    }
}

// The craft itself (not its hit body) hurts it like a shot, once a frame however many overlap.
void o_foe_craftboss_5::hits() {
    const bool rammed = touches(eng::oid<o_player>());
    if (rammed || touches(eng::oid<o_pshot_parent>())) {
        image_index = 1;
        damaged = 1;
        hp -= g.playerdmg;
    } else {
        image_index = 0;
    }
    if (rammed && g.brask < 1) g.playerhp -= g.foedmg;
}

// Paid now; it stays for its dying spin.
void o_foe_craftboss_5::die() {
    eng::instance_create<o_expt_fxpack>(x, y);
    eng::instance_create<o_fx_expbig>(x, y);
    iamdown = 1;
    g.kills += 1;
    g.kombo += 1;
    g.kombosum += 900 + 100 * d();
    eng::instance_create<o_coiny>(x - 40, y);
    eng::instance_create<o_coiny>(x - 40, y);
    eng::instance_create<o_screenfx>(x, y);
}

// 300 frames in a stance, then a half turn by 2 degrees a frame; the frame that finds the turn
// done starts the next stance. 391 frames a stance.
void o_foe_craftboss_5::stance() {
    if (bossrotcd > 0) {
        bossrotcd -= 1;
        return;
    }
    if (bossrot == 0) {
        if (eng::approx_lt(image_angle, 180)) {
            image_angle += 2;
        } else {
            bossrot = 1;
            bossrotcd = 300;
        }
    } else {
        if (eng::approx_gt(image_angle, 0)) {
            image_angle -= 2;
        } else {
            bossrot = 0;
            bossrotcd = 300;
        }
    }
}

// Falls away turning, shrinking and fading, drifting ever faster; gone with a small blast.
void o_foe_craftboss_5::spin() {
    image_angle += randomx;
    if (eng::approx_gt(image_xscale, 0)) {
        image_xscale -= roll_range(0.01, 0.04);
        image_yscale -= roll_range(0.01, 0.04);
        image_alpha -= roll_range(0.01, 0.04);
        hspeed += randomx / 2;
        vspeed += randomy / 2;
    } else {
        eng::instance_create<o_fx_exp1>(x, y);
        destroy();
    }
}

// The salvo of the current stance (while turning, the stance it turns from). None before the
// spawn-in has finished, nor right after a turn, while the count stands at 300; one that falls
// due during the dying spin still comes. The offsets are in room axes, not turned.
void o_foe_craftboss_5::attack() {
    if (!(bossrotcd < 300)) return;
    if (bossrot == 0) {
        fire(eng::oid<o_fb_mine>(), 0, -127);
        fire(eng::oid<o_fb_mine>(), 0, 127);
        fire(eng::oid<o_foemine>(), -20, 0);
        return;
    }
    fire(eng::oid<o_foeshot_red1>(), -20, -137);
    fire(eng::oid<o_foeshot_red1>(), -20, 137);
    fire(eng::oid<o_foeshot_red1>(), -10, -127);
    fire(eng::oid<o_foeshot_red1>(), -10, 127);
    fire(eng::oid<o_foeshot_red1>(), -20, -117);
    fire(eng::oid<o_foeshot_red1>(), -20, 117);
    fire(eng::oid<o_foemine>(), -40, 0);
    fire(eng::oid<o_dollar>(), -40, 0);
}

double o_foe_craftboss_5::period() const { return g.dif_foeshotcd + 10 - 2 * d(); }

void o_foe_craftboss_5::draw() {
    const view_edges v = stage_view();
    if (!(x > v.l - 200 && x < v.r + 100)) return;
    draw_self();
    if (damaged != 1) return;
    // The top health bar, centred over the view.
    const double left = v.l + (v.r - v.l) / 2 - 200, top = 35;
    gfx::draw_sprite_stretched_ext(ma().bar_bg, 0, left, top, 400, 25, eng::c_white, 1);
    const double fill = 400 * hp_ratio();
    if (fill > 0) gfx::draw_sprite_stretched_ext(ma().bar, 0, left, top, fill, 25, eng::c_white, 1);
}

// ---- rising craft ---------------------------------------------------------------------------------

void o_foe_upsat_2m::create() {
    rules.zone_left = -50;
    rules.zone_right = 50;
    rules.remover = true;
    rules.smoke = 10;
    const double w = current_world();
    if (w < 4) {
        sprite_index = ma().climber;
        begin(180 + 10 * d() + 10 * w, g.dif_foeshotcd);
    } else {
        sprite_index = ma().platform;
        begin(300 + 20 * d() + 20 * w, g.dif_foeshotcd);
    }
    lichtan = 0;
    lichtalpha = 1;
    image_xscale = image_yscale = 0.7;
    image_speed = 0;
    hspeed = vspeed = 0;
}

void o_foe_upsat_2m::step() {
    if (touches(eng::oid<o_foe_remover>())) {
        destroy();
        return;
    }
    drin = in_zone() ? 1 : 0;
    if (drin == 0) {
        approach();
        image_index = touches(eng::oid<o_pshot_parent>()) ? 2 : 0;
    } else {
        in_zone_frame();
        if (!alive()) return;
    }
    smoke();  // in or out of the zone
}

void o_foe_upsat_2m::in_zone_frame() {
    hspeed -= 0.02;  // a steady leftward acceleration
    if (image_alpha < 1) image_alpha = std::min(1.0, image_alpha + 0.1);
    if (eng::approx_lt(image_xscale, 1)) {
        image_xscale += 0.05;
        image_yscale += 0.05;
    }
    image_angle = direction() / 10 - 15;
    // Below the craft it climbs ever faster; at or above the craft's height it is pulled down
    // and its leftward speed goes back to 2: a wave about the craft's height.
    if (const o_player* c = craft()) {
        if (y > c->y) {
            vspeed -= 0.015;
        } else {
            vspeed += 0.025;
            hspeed = -2;
        }
    }
    if (touches(eng::oid<o_pshot_parent>())) {
        eng::instance_create<o_fx_metal>(x, y);
        damaged = 1;
        image_index = 1;
        hp -= g.playerdmg;
    } else {
        image_index = 0;
    }
    if (hp < 1) {
        g.kills += 1;
        g.kombo += 1;
        g.kombosum += 170 + 10 * d();
        eng::instance_create<o_fx_metal>(x, y);
        eng::instance_create<o_coiny>(x, y);
        eng::instance_create<o_screenfx>(x, y);
        eng::instance_create<o_fx_expbig>(x, y);
        destroy();
        return;
    }
    if (g.tavfps > 25) smoke();
    // A ram is tested apart from the shots: a frame with both costs it both.
    if (touches(eng::oid<o_playercol>())) {
        if (g.brask < 1) {
            g.playerhp -= g.foedmg * g.collisiondmg;
            eng::instance_create<o_fx_screenshake>(x, y);
        }
        eng::instance_create<o_fx_metal>(x, y);
        hp -= g.playerdmg * g.meleedmg;
    }
}

void o_foe_upsat_2m::attack() { fire(eng::oid<o_foeshot_red1>()); }

double o_foe_upsat_2m::period() const { return g.dif_foeshotcd; }

void o_foe_upsat_2m::pulse_light() {
    if (lichtan == 0) {
        if (eng::approx_gt(lichtalpha, 0.5)) lichtalpha -= 0.02;
        else lichtan = 1;
    } else {
        if (eng::approx_lt(lichtalpha, 1)) lichtalpha += 0.02;
        else lichtan = 0;
    }
}

// The light under it swells as it dims; the HP bar lies under its picture.
void o_foe_upsat_2m::draw() {
    const view_edges v = stage_view();
    if (!(x > v.l - 100 && x < v.r + 100)) return;
    pulse_light();
    const double s = 3 - lichtalpha;
    gfx::draw_sprite_ext(ma().licht, 0, x, y, s, s, 0, eng::c_white, lichtalpha);
    if (damaged == 1) draw_bar();
    draw_self();
}

}  // namespace game
