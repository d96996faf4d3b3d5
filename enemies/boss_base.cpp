/*
 * Gives bosses their common behaviour: growing in, taking hits, turning at zone edges, paying out
 * and falling apart. A boss's own step calls these pieces in the order it needs. The parts share
 * g.bossdown: once it is 1, dies_down takes over the step of each part that asks it. Damage to a
 * boss goes through hit_tests, which subtracts from hp but does not kill; the caller checks hp and
 * calls pay.
 */
#include "enemies/boss_base.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/game_state.h"
#include "core/groups.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "enemies/template.h"
#include "stage/effects.h"
#include "stage/pickups.h"
#include "stage/player.h"
#include "stage/shots.h"
#include "stage/stage_end.h"

namespace game {

// ---- every part ---------------------------------------------------------------------------------

void boss_part::begin_look() {
    image_xscale = 0.5;
    image_yscale = 0.5;
    image_alpha = 0.8;
    image_speed = 0;
    // Whole-number rolls. The fall is at least 5, so a dying part gains speed downward, while the
    // spin and sideways drift may go either way or be 0.
    randomx = eng::irandom_range(-10, 10);
    randomy = eng::irandom_range(5, 10);
}

void boss_part::dying() {
    image_angle += randomx;
    // A full-size part takes 25 to 100 frames to vanish, as each frame removes 0.01 to 0.04. The
    // speeds are added to on each frame, so the fall accelerates.
    if (image_xscale > 0) {
        // Each shrinks by its own roll; a mirrored part shrinks in size and stays mirrored.
        image_xscale -= eng::random_range(0.01, 0.04);
        image_yscale -= eng::sign(image_yscale) * eng::random_range(0.01, 0.04);
        image_alpha -= eng::random_range(0.01, 0.04);
        hspeed += randomx / 2;
        vspeed += randomy / 2;
    }
    if (image_xscale <= 0) {
        eng::instance_create<o_fx_exp1>(x, y);
        destroy();
    }
}

// On true the caller must leave its step at once, since the part may just have destroyed itself.
bool boss_part::dies_down() {
    if (g.bossdown != 1) return false;
    dying();
    return true;
}

void boss_part::sweep(int& moveleft, double speed, double left, double right) {
    if (moveleft == 1) {
        if (x <= left) moveleft = 0;
        else hspeed = -speed;
    } else {
        if (x >= right) moveleft = 1;
        else hspeed = speed;
    }
}

// From the start values, alpha is full after about 4 frames and scale after about 50. The
// approximate comparisons absorb the rounding error of adding 0.01 so many times.
void boss_part::grow_in() {
    if (eng::approx_lt(image_alpha, 1)) image_alpha = std::min(1.0, image_alpha + 0.05);
    if (grown()) return;
    image_xscale = std::min(1.0, image_xscale + 0.01);
    image_yscale = image_yscale < 0 ? std::max(-1.0, image_yscale - 0.01) : std::min(1.0, image_yscale + 0.01);
}

bool boss_part::grown() const { return eng::approx_ge(std::fabs(image_yscale), 1); }

bool boss_part::touches_shot() const { return place_meeting(x, y, eng::oid<o_pshot_parent>()); }

bool boss_part::touches_craft() const { return place_meeting(x, y, eng::oid<o_playercol>()); }

void boss_part::shots_show_their_hits() const {
    // One buffer serves all parts, so nothing called from the loop may lead back into this method.
    static std::vector<eng::instance*> on_part;
    eng::rt().collide_all(mask_at(x, y), eng::oid<o_pshot_parent>(), this, on_part);
    for (const eng::instance* p : on_part) boss_hit_feedback(*p);
}

void boss_part::keep_within(double top, double bottom) {
    // Only outward movement is reversed, so a boss already past the edge and on its way back is
    // not flipped again. With top 50, y 51 and vspeed -2, the next position would be 49, so vspeed
    // becomes 2. Call it after the frame's speed is set.
    if ((vspeed < 0 && y + vspeed <= top) || (vspeed > 0 && y + vspeed >= bottom)) vspeed = -vspeed;
}

void boss_part::keep_within_x(double left, double right) {
    if ((hspeed < 0 && x + hspeed <= left) || (hspeed > 0 && x + hspeed >= right)) hspeed = -hspeed;
}

void boss_contact(const eng::instance& part) {
    eng::instance_create<o_fx_screenshake>(part.x, part.y);
    if (g.brask >= 1) return;
    g.kombocd = g.kombocd > 11 ? g.kombocd - 10 : 1;
    eng::instance_create<o_fx_metal>(part.x, part.y);
    eng::instance_create<o_fx_red>(part.x, part.y);
    g.playerhp -= g.foedmg / 2;
}

void draw_boss_bar(double hp, double hpmax) {
    static const eng::sprite_id bg = eng::assets().sprite("sp_hpbar_120_bg");
    static const eng::sprite_id fill = eng::assets().sprite("sp_hpbar_120");
    const double left = eng::view_x() + eng::view_w() / 2 - 200, top = 35;
    gfx::draw_sprite_stretched(bg, 0, left, top, 400, 25);
    // The fill is proportional: 2500 of 10000 hit points draw 100 of 400 px. Testing hpmax keeps a
    // zero out of the division.
    if (hp > 0 && hpmax > 0) gfx::draw_sprite_stretched(fill, 0, left, top, 400 * std::min(1.0, hp / hpmax), 25);
}

// ---- bosses with hit points -----------------------------------------------------------------------

void boss_base::begin(double hp_formula) {
    begin_look();
    hpmax = hp_formula;
    hp = hpmax;
    damaged = inside = explo = 0;
    image_index = 0;
    set_alarm(attack_alarm, 60);
}

boss_base::hit boss_base::hit_tests() {
    if (touches_shot()) {
        damaged = 1;
        image_index = 1;
        hp -= g.playerdmg;
        shots_show_their_hits();
        return hit::shot;
    }
    // Reached only without a shot, so one frame costs at most one playerdmg. A ram leaves damaged
    // as it is, so ramming alone does not bring up the HP bar.
    if (touches_craft()) {
        boss_contact(*this);
        hp -= g.playerdmg;
        return hit::ram;
    }
    image_index = 0;
    return hit::none;
}

void boss_base::smoke() const {
    if (hp < hpmax / 2) fx_burst(g.prt_smoke, g.prt_smoke_em, x, y, 10);
}

// Only the spark burst is guarded against repetition; kills, points and coins are added on each
// call. The caller must therefore call it once per death, which the bosses ensure through bossdown
// or by destroying themselves.
void boss_base::pay(const death_pay& p) {
    g.kills += 1;
    g.kombo += 1;
    g.kombosum += p.points;
    eng::instance_create<o_fx_expbig>(x, y);
    for (int k = 0; k < p.coins; ++k) eng::instance_create<o_dollar>(x, y);
    for (int k = 0; k < p.packs; ++k) eng::instance_create<o_expt_fxpack>(x, y);
    if (explo == 0) {
        eng::instance_create<o_screenfx>(x, y);
        explo = 1;
    }
}

void boss_base::drop_target(double ahead) const { eng::instance_create<o_target>(x + ahead, y); }

bool boss_base::near_view(double right_margin) const {
    const view_edges v = stage_view();
    return v.l - 200 < x && x < v.r + right_margin;
}

// Returns null for no_object, so a caller that uses the result has to test it.
eng::instance* boss_base::fire(eng::object_id what, double dx, double dy) const {
    if (what == eng::no_object) return nullptr;
    return eng::instance_create(what, x + dx, y + dy);
}

void boss_base::draw() {
    if (!shown()) return;
    draw_self();
    if (damaged == 1) draw_boss_bar(hp, hpmax);
}

}  // namespace game
