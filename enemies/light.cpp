#include "enemies/light.h"

#include "core/game_state.h"
#include "core/groups.h"
#include "core/named_type.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "enemies/projectiles.h"
#include "stage/effects.h"
#include "stage/player.h"

namespace game {

namespace {

// The drone commander comes with the gunships.
constexpr named_type drone_commander{"o_foe_dronecom"};

struct light_assets {
    eng::path_id mine_path = eng::assets().path("p_foemine");
    eng::path_id wave = eng::assets().path("p_welle");
    eng::path_id alien_path = eng::assets().path("p_foealiendrone");
    eng::sprite_id aimline = eng::assets().sprite("sp_aimline");
    eng::sprite_id silhouette = eng::assets().sprite("sp_foeship11");
};
const light_assets& la() {
    static light_assets a;
    return a;
}

double d() { return g.difficulty; }

// The light enemies' shared rules: shots take playerdmg x meleedmg, ramming costs the craft
// foedmg x explosivedmg, 50 + 5d points and a coin by the roll.
enemy_rules light_rules(double zone_left, double zone_right) {
    enemy_rules r;
    r.zone_left = zone_left;
    r.zone_right = zone_right;
    r.melee_shots = true;
    r.contact_factor = g.explosivedmg;
    r.points = 50 + 5 * d();
    r.drops = enemy_rules::drop::coin_by_roll;
    r.bar_offset = 100;
    r.smoke = 10;
    return r;
}

// The pulse members: gated until the pulse first reaches 1.2; a hit marker and a medium
// explosion on every frame of ramming, in Brask mode too.
enemy_rules pulse_rules(double zone_left, double zone_right, double scale, double growth) {
    enemy_rules r = light_rules(zone_left, zone_right);
    r.spawn_in = enemy_rules::spawn::pulse;
    r.scale_start = scale;
    r.scale_step = growth;
    r.gated = true;
    r.contact_blasts = true;
    return r;
}

}  // namespace

// ---- spider drone ---------------------------------------------------------------------------------

void o_foespider::create() {
    rules = light_rules(-200, 100);
    rules.points = 70;
    fix = 0;
    begin(50 + 10 * current_world() + 10 * d(), 0);
    randompmtenx = eng::random_range(-50, 50);
    randompmteny = eng::random_range(-20, 20);
}

void o_foespider::step() {
    drin = in_zone() ? 1 : 0;
    if (drin == 0) {
        // It creeps in slower than the scroll, and keeps its height's drift.
        hspeed = -1;
        return;
    }
    const o_player* c = craft();
    if (fix == 0 && c) {
        move_towards_point(c->x, c->y, g.foebulletspeed);
        image_angle += roll * 3;
        pulse(0.02);
    }
    if (fix == 1 && c) {
        x = c->x + randompmtenx;
        y = c->y + randompmteny;
        // The drain ignores Brask mode; the laser burns the spider off meanwhile.
        g.playerhp -= 0.2;
        if (g.maingun == 2) hp -= g.playerdmg;
    }
    image_speed = 1;
    bool tested = true;
    if (eng::approx_lt(image_xscale, 1.2)) {
        image_xscale = image_yscale = image_xscale + 0.05;
        image_index = 0;
        image_speed = 0;
        tested = false;
    }
    if (!tested || !touches(eng::oid<o_pshot_parent>())) return;
    eng::instance_create<o_fx_metal>(x, y);
    damaged = 1;
    if (g.maingun == 2) hp -= 2 * g.playerdmg;
    else if (fix == 0) hp -= g.playerdmg;
    if (killed_now()) return;
    smoke();
    if (touches(eng::oid<o_playercol>())) fix = 1;
}

void o_foespider::kill_effects() {
    enemy_template::kill_effects();
    g.score += 50 + 10 * d();
    eng::instance_create<o_screenfx>(x, y);
}

void o_foespider::draw() {
    if (drin == 1) enemy_template::draw();
}

// ---- mine drone -----------------------------------------------------------------------------------

void o_foemine::create() {
    rules = pulse_rules(20, -10, 0.5, 0.05);
    image_speed = 0;
    begin(20, 5 * g.dif_foeshotcd);
}

void o_foemine::manoeuvre() {
    blinking_drone::manoeuvre();
    // It weaves toward the craft: forward along its path from the right, backward from the left.
    if (const o_player* c = craft()) start_path_once(la().mine_path, x > c->x ? 10 : -10);
    image_angle = direction();
}

void o_foemine::attack() {
    // 1 in 3 at difficulty 0, 2 in 3 at 1, always from 2 on.
    bool fires = d() >= 2 || chance(d() < 1 ? 3 : 6);
    if (fires) fire(eng::oid<o_foeshot_red1>());
}

double o_foemine::period() const { return 1.5 * g.dif_foeshotcd; }

// ---- orbit drone ----------------------------------------------------------------------------------

void o_rotadrone::create() {
    rules = pulse_rules(-20, 20, 1, 0.02);
    image_speed = 0;
    begin(60 + 20 * d(), 5 * g.dif_foeshotcd);
    // Its commander made it where it stands: two commanders in one room keep their own drones.
    if (drone_commander.id() != eng::no_object)
        if (eng::instance* m = eng::rt().nearest(x, y, drone_commander.id())) commander = m->self();
}

void o_rotadrone::manoeuvre() {
    blinking_drone::manoeuvre();
    image_angle += 5;
    if (const eng::instance* m = eng::rt().get(commander); m && m->active()) {
        x = m->x;
        y = m->y;
    }
}

void o_rotadrone::attack() {
    if (chance(6)) fire(eng::oid<o_foeshot_red1>());
}

double o_rotadrone::period() const { return 2 * g.dif_foeshotcd; }

// ---- sniper drone ---------------------------------------------------------------------------------

void o_foe_drone::create() {
    rules = pulse_rules(20, -10, 0.5, 0.02);
    image_speed = 0;
    lsize = 10;
    lalpha = 0;
    begin(290 + 50 * d(), 5 * g.dif_foeshotcd);
}

void o_foe_drone::manoeuvre() {
    if (const o_player* c = craft()) image_angle = eng::point_direction(x, y, c->x, c->y) - 180;
    hspeed = -1;
    if (g.tavfps > 20) fx_burst(g.zprt_antrieb, g.zprt_antrieb_em, x + 50, x + 50, y - 5, y + 5, int(2 * g.details));
}

void o_foe_drone::attack() { fire(eng::oid<o_foeshot_fast>()); }

double o_foe_drone::period() const { return g.dif_foeshotcd + 20 - d(); }

void o_foe_drone::draw() {
    if (drin != 1) return;
    if (damaged == 1) draw_bar();

    // The aim line narrows over its first 180 drawn frames and fades in over its first 300; it
    // hides in the last 12 frames before each shot.
    if (eng::approx_lt(lalpha, 0.3)) lalpha += 0.001;
    if (eng::approx_gt(lsize, 1)) lsize -= 0.05;
    const o_player* c = craft();
    if (c && alarm_get(attack_alarm) > 12) {
        const double s = lsize, cx = c->x, cy = c->y;
        gfx::primitive_begin_strip(gfx::sprite_texture(la().aimline, 0));
        gfx::vertex(x - 2 * s, y - 2 * s, 0, 0, eng::c_white, lalpha);
        gfx::vertex(x + 2 * s, y + 2 * s, 1, 0, eng::c_white, lalpha);
        gfx::vertex(cx - s, cy - s, 0, 1, eng::c_white, lalpha);
        gfx::vertex(cx + s, cy + s, 1, 1, eng::c_white, lalpha);
        gfx::primitive_end();
    }
    gfx::draw_sprite_ext(la().silhouette, 0, x, y, 1, 1, 180, eng::c_black, 1);
    draw_self();
}

// ---- fish -------------------------------------------------------------------------------------------

void o_foe_fish::create() {
    rules = pulse_rules(20, -10, 0.4, 0.02);
    rules.points = 250 + 50 * d();
    rules.drops = enemy_rules::drop::coins;
    image_speed = 0;
    begin(100 + 50 * d() + 50 * current_world(), 5 * g.dif_foeshotcd);
}

void o_foe_fish::manoeuvre() {
    start_path_once(la().wave, 10);
    image_angle = direction();
}

void o_foe_fish::attack() {
    if (chance(6)) fire(eng::oid<o_foeshot_redfront>());
}

double o_foe_fish::period() const { return 2 * g.dif_foeshotcd; }

// ---- alien drone ------------------------------------------------------------------------------------

void o_foe_alien_2::create() {
    rules = light_rules(20, -20);
    rules.contact_factor = 2 * g.explosivedmg;
    rules.shot_dx = -20;
    rules.alpha_start = 0;
    image_speed = 0;
    mode = current_world() > 3 ? 0 : 1;
    rules.scale_start = mode == 0 ? 0.7 : 1;
    image_index = mode == 0 ? 0 : 2;
    begin(mode == 0 ? 130 + 8 * d() : 260 + 8 * d(), 5 * g.dif_foeshotcd);
}

void o_foe_alien_2::manoeuvre() {
    if (const o_player* c = craft()) start_path_once(la().alien_path, x > c->x ? 4 : -4);
}

void o_foe_alien_2::attack() {
    if (chance(4)) fire(eng::oid<o_foerocket>());
    if (mode == 1) fire(eng::oid<o_foeshot_red1>());
}

double o_foe_alien_2::period() const { return 5 * g.dif_foeshotcd; }

void o_foe_alien_2::contact() {
    // A kamikaze: it spends itself on its first frame of contact, and is paid for only when
    // the ram emptied it.
    if (g.brask < 1) {
        g.playerhp -= g.foedmg * rules.contact_factor;
        eng::instance_create<o_fx_screenshake>(x, y);
        eng::instance_create<o_fx_expblu>(x, y);
    }
    hp -= g.playerdmg * g.meleedmg;
    if (hp < 1) kill();
    else destroy();
}

void o_foe_alien_2::kill_effects() {
    eng::instance_create<o_fx_exp1>(x, y);
    eng::instance_create<o_fx_metal>(x - 10, y + 20);
}

}  // namespace game
