/*
 * Runs the life of an enemy from its start values to its payout. Each frame step tests the
 * remover, then the zone; inside the zone it spawns in, manoeuvres, takes hits, smokes and dies,
 * in that order. The attack timer runs beside this and reads drin, which step stores. Derived
 * enemies fill in rules, call begin once, and override hooks such as manoeuvre, attack or
 * kill_effects. Random decisions go through foe_random, which a queue of scripted values can
 * replace.
 */
#include "enemies/template.h"

#include <algorithm>
#include <deque>

#include "core/game_state.h"
#include "core/groups.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "stage/effects.h"
#include "stage/pickups.h"
#include "stage/player.h"

namespace game {

namespace {

// A function-local static is built on first use and keeps its contents between calls, so
// foe_random and script_foe_rolls work on the same queue.
std::deque<double>& scripted_rolls() {
    static std::deque<double> q;
    return q;
}

}  // namespace

// A scripted entry is a share of n: 0.75 with n = 2 gives 1.5. Each call uses up one entry, so a
// script must follow the order in which begin and chance draw.
double foe_random(double n) {
    auto& q = scripted_rolls();
    if (!q.empty()) {
        double share = q.front();
        q.pop_front();
        return share * n;
    }
    return eng::random(n);
}

void script_foe_rolls(std::initializer_list<double> shares) {
    auto& q = scripted_rolls();
    // Leftover entries are dropped, not extended; an empty list therefore returns foe_random to
    // real randomness.
    q.clear();
    q.insert(q.end(), shares.begin(), shares.end());
}

view_edges stage_view() {
    const double l = eng::view_x(), t = eng::view_y();
    // The values are positional: left, right, top, bottom.
    return {l, l + eng::view_w(), t, t + eng::view_h()};
}

// ---- start ----------------------------------------------------------------------------------------

void enemy_template::begin(double hp_formula, double first_delay) {
    hpmax = hp_formula;
    hp = hpmax;
    damaged = drin = colx = scaleonce = pathstarted = 0;
    // Drawn at the start, so whether a coin_by_roll enemy pays is settled before it is ever hit.
    roll = foe_random(2);
    // Overwrites any placed scale, sign included. strike_craft saves the mirroring before calling
    // begin and restores it afterwards.
    image_xscale = image_yscale = rules.scale_start;
    image_alpha = rules.alpha_start;
    // With a delay of 0 or less the timer stays unset, and since alarm only re-arms itself, no
    // attack follows until something else sets it.
    if (first_delay > 0) set_alarm(attack_alarm, first_delay);
}

// ---- the frame --------------------------------------------------------------------------------------

void enemy_template::step() {
    // Removal skips kill, so it counts no kill, adds no points and drops nothing.
    if (rules.remover && touches(eng::oid<o_foe_remover>())) {
        destroy();
        return;
    }
    drin = in_zone() ? 1 : 0;
    // Outside the zone the frame ends here: no growth, no hit tests and no death test, even with
    // hp below 1.
    if (drin == 0) {
        outside();
        return;
    }
    spawn_in();
    manoeuvre();
    // A manoeuvre or a hit may destroy the enemy; going on would let it act or pay out after its
    // end.
    if (!alive()) return;
    if (hit_testable()) {
        hit_tests();
        if (!alive()) return;
    }
    smoke();
    if (hit_testable()) killed_now();
}

bool enemy_template::in_zone() const {
    const view_edges v = stage_view();
    // Both bounds are exclusive. For a view from 0 to 640 with offsets -100 and 100, x must lie
    // strictly between -100 and 740.
    if (!(x > v.l + rules.zone_left && x < v.r + rules.zone_right)) return false;
    if (rules.zone_vertical && !(y > v.t && y < v.b)) return false;
    if (rules.zone_fast && !(g.tavfps > 25)) return false;
    return true;
}

void enemy_template::approach() {
    // A running path carries the enemy on its own.
    if (path_index != eng::no_resource) return;
    hspeed = -scroll_speed();
}

void enemy_template::spawn_in() {
    switch (rules.spawn_in) {
        case enemy_rules::spawn::growth:
            // The tolerant comparison ends the growth despite rounding in the repeated additions,
            // and min stops the last step from overshooting.
            if (eng::approx_lt(image_xscale, rules.scale_full))
                image_xscale = image_yscale = std::min(image_xscale + rules.scale_step, rules.scale_full);
            break;
        case enemy_rules::spawn::pulse:
            pulse(rules.scale_step);
            break;
        case enemy_rules::spawn::none:
            break;
    }
    if (image_alpha < 1) image_alpha = std::min(1.0, image_alpha + rules.alpha_step);
}

// Grows to 1.2, then swings between 1.2 and 0.8, shrinking by 0.02 a frame. The frame that
// reverses the direction leaves the size alone. colx is set at the first peak and stays set, so
// the enemy counts as spawned through later swings.
void enemy_template::pulse(double growth_step) {
    if (scaleonce == 0) {
        if (eng::approx_ge(image_xscale, 1.2)) {
            scaleonce = 1;
            colx = 1;
        } else {
            image_xscale += growth_step;
        }
    } else {
        if (eng::approx_le(image_xscale, 0.8)) scaleonce = 0;
        else image_xscale -= 0.02;
    }
    image_yscale = image_xscale;
}

bool enemy_template::spawned() const {
    switch (rules.spawn_in) {
        case enemy_rules::spawn::pulse: return colx == 1;
        case enemy_rules::spawn::growth: return eng::approx_ge(image_xscale, rules.scale_full);
        case enemy_rules::spawn::none: return true;
    }
    return true;
}

// Without rules.gated an enemy can be hit while it is still spawning in.
bool enemy_template::hit_testable() const { return drin == 1 && (!rules.gated || spawned()); }

// dx shifts only the tested position; the enemy itself does not move.
bool enemy_template::touches(eng::object_id group, double dx) const { return place_meeting(x + dx, y, group); }

void enemy_template::hit_tests() {
    // One outcome a frame: a shot lying on the enemy spares the craft its ram on that frame.
    if (touches(eng::oid<o_pshot_parent>(), rules.shot_dx)) {
        if (rules.shot_marker) eng::instance_create<o_fx_metal>(x, y);
        damaged = 1;
        show_hit();
        hp -= rules.melee_shots ? g.playerdmg * g.meleedmg : g.playerdmg;
    } else if (touches(eng::oid<o_playercol>())) {
        contact();
    } else {
        show_idle();
    }
}

void enemy_template::contact() {
    if (g.brask < 1) {
        g.playerhp -= g.foedmg * rules.contact_factor;
        eng::instance_create<o_fx_screenshake>(x, y);
    }
    // Outside the Brask check, so a ram costs the enemy hit points even when the craft takes no
    // damage.
    hp -= g.playerdmg * g.meleedmg;
    if (rules.contact_blasts) {
        eng::instance_create<o_fx_metal>(x, y);
        eng::instance_create<o_fx_exp2>(x, y);
    }
}

void enemy_template::smoke() {
    if (hp < hpmax / 2) fx_burst(g.prt_smoke, g.prt_smoke_em, x, y, rules.smoke);
}

bool enemy_template::killed_now() {
    // The limit is 1, not 0: an enemy left with 0.5 hit points dies.
    if (!(hp < 1)) return false;
    kill();
    return true;
}

void enemy_template::kill() {
    g.kills += 1;
    g.kombo += 1;
    g.kombosum += rules.points;
    kill_effects();
    switch (rules.drops) {
        case enemy_rules::drop::coin_by_roll:
            // roll is a share of 2, so a share of 0.5 gives exactly 1 and pays nothing, while 0.6
            // gives 1.2 and pays.
            if (roll > 1)
                for (int k = 0; k < rules.drop_count; ++k) eng::instance_create<o_dollar>(x, y);
            break;
        case enemy_rules::drop::coins:
            for (int k = 0; k < rules.drop_count; ++k) eng::instance_create<o_dollar>(x, y);
            break;
        case enemy_rules::drop::capsules:
            for (int k = 0; k < rules.drop_count; ++k) eng::instance_create<o_coiny>(x, y);
            break;
        case enemy_rules::drop::none:
            break;
    }
    // Comes last, after the effects and drops have used the enemy's position.
    destroy();
}

void enemy_template::kill_effects() {
    eng::instance_create<o_fx_exp1>(x, y);
    eng::instance_create<o_screenfx>(x, y);
    eng::instance_create<o_fx_metal>(x, y);
}

// ---- attack timer -----------------------------------------------------------------------------------

void enemy_template::alarm(int n) {
    if (n != attack_alarm) return;
    if (drin == 1) attack();
    // Re-armed in any case, from this frame's values: the timer also runs outside the zone.
    set_alarm(attack_alarm, period());
}

eng::instance* enemy_template::fire(eng::object_id projectile, double dx, double dy) {
    // The new instance is returned so that the caller can set it up, as o_foe_craft_3 does with
    // its beam's maker.
    return eng::instance_create(projectile, x + dx, y + dy);
}

// For n = 8 a share must exceed 0.25, so about three draws in four succeed; a larger n makes
// success likelier.
bool enemy_template::chance(double n) { return foe_random(n) > 2; }

// Steps through whole frames 0 to 12 and wraps: 3.4 becomes 4, and 12 becomes 0.
void enemy_template::idle_cycle() { image_index = image_index >= 12 ? 0 : std::floor(image_index) + 1; }

void enemy_template::start_path_once(eng::path_id p, double speed) {
    // The latch is cleared only by begin, so later calls change nothing, even with another path.
    if (pathstarted == 1) return;
    pathstarted = 1;
    hspeed = vspeed = 0;  // the path alone moves it from now on
    path_start(p, speed, eng::path_action::cont);
}

// ---- drawing ------------------------------------------------------------------------------------------

double enemy_template::hp_ratio() const {
    // Guards the division. The clamp below keeps the bar at zero width when a hit takes hp under
    // 0.
    if (!(hpmax > 0)) return 0;
    return std::clamp(hp / hpmax, 0.0, 1.0);
}

void enemy_template::draw() {
    draw_self();
    // The template sets damaged on a shot but not on a ram, so ramming alone does not bring up the
    // bar.
    if (damaged == 1) draw_bar();
}

void enemy_template::draw_bar() const {
    static const eng::sprite_id bar = eng::assets().sprite("sp_hpbar1");
    const double left = x - 25, top = y - rules.bar_offset;
    gfx::draw_sprite_stretched_ext(bar, 0, left, top, 50, 10, eng::c_white, 1);
    // Drawn over the full-width white bar from the same left edge: 45 of 90 hit points give 25 of
    // 50 pixels, and the red shrinks toward the left.
    gfx::draw_sprite_stretched_ext(bar, 0, left, top, 50 * hp_ratio(), 10, eng::c_red, 1);
}

}  // namespace game
