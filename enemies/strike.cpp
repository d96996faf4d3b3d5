#include "enemies/strike.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/game_state.h"
#include "core/groups.h"
#include "engine/assets.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "enemies/light.h"
#include "enemies/projectiles.h"
#include "stage/effects.h"
#include "stage/player.h"

namespace game {

namespace {

struct strike_assets {
    eng::sprite_id foeship11 = eng::assets().sprite("sp_foeship11");
    eng::sprite_id fish = eng::assets().sprite("sp_fish");
    eng::sprite_id shipfoe11 = eng::assets().sprite("sp_shipfoe11");
    eng::sprite_id shipxmini = eng::assets().sprite("sp_shipxmini");
    eng::sprite_id foecruiser = eng::assets().sprite("sp_foecruiser");
    eng::path_id foex = eng::assets().path("p_foex");
    eng::path_id foexdown = eng::assets().path("p_foexdown");
};
const strike_assets& sa() {
    static strike_assets a;
    return a;
}

double d() { return g.difficulty; }

// The bat craft break up into debris besides the usual blast.
void bat_debris(double x, double y) {
    for (int k = 0; k < int(4 * g.details); ++k) eng::instance_create<o_truemmer>(x, y);
}

}  // namespace

// ---- what all strike craft share -------------------------------------------------------------------

void strike_craft::begin_strike(double hp_formula, double points) {
    // The placed mirroring survives the spawn-in, which starts every craft at 0.6 of its size.
    xminus = image_xscale < 0 ? 1 : 0;
    yminus = image_yscale < 0 ? 1 : 0;
    rules.zone_left = -100;
    rules.zone_right = 100;
    rules.remover = true;
    rules.bar_offset = 60;
    rules.smoke = 8;
    rules.points = points;
    rules.drops = enemy_rules::drop::capsules;
    begin(hp_formula, g.dif_foeshotcd);
    image_xscale = xminus ? -0.6 : 0.6;
    image_yscale = yminus ? -0.6 : 0.6;
    hspeed = -2;
    image_speed = 0;
}

void strike_craft::step() {
    if (touches(eng::oid<o_foe_remover>())) {
        removed_unpaid();
        destroy();
        return;
    }
    if (!keeps_angle) image_angle = direction() - 180;
    drin = in_zone() ? 1 : 0;
    if (drin == 0) {
        outside();
        return;
    }
    grow();
    manoeuvre();
    if (!alive()) return;
    hits_and_death();
}

void strike_craft::hits_and_death() {
    hit_tests();
    if (!alive()) return;
    damage_smoke();
    killed_now();
}

void strike_craft::outside() {
    approach();
    // Strayed out of the view's height, it comes back at the top edge, from below as well:
    // the bottom rule puts it just above the view, where the top rule catches it next frame.
    if (path_index == eng::no_resource) {
        const view_edges v = stage_view();
        if (y < v.t) y = 2;
        if (y > v.b) y = -2;
    }
    if (outside_frames) image_index = touches(eng::oid<o_pshot_parent>()) ? 2 : 0;
}

void strike_craft::grow() {
    auto axis = [this](double s, int mirrored) {
        const double full = mirrored ? 1 : full_size, size = std::fabs(s);
        if (!eng::approx_lt(size, full)) return s;
        const double grown = std::min(size + 0.02, full);
        return mirrored ? -grown : grown;
    };
    image_xscale = axis(image_xscale, xminus);
    image_yscale = axis(image_yscale, yminus);
    if (image_alpha < 1) image_alpha = std::min(1.0, image_alpha + 0.1);
}

void strike_craft::steer() {
    const o_player* c = craft();
    if (!c) return;
    // No damping: it swings about the craft's height, kept inside the view by b.
    vspeed += c->y > y ? 0.01 : -0.01;
    const view_edges v = stage_view();
    if (y > v.b) vspeed -= steer_b;
    else if (y < v.t) vspeed += steer_b;
    // Once past the craft it keeps the speed it has.
    if (c->x < x) hspeed -= steer_c + g.brask / 3000;
}

void strike_craft::contact() {
    if (g.brask < 1) {
        g.playerhp -= g.foedmg * rules.contact_factor;
        eng::instance_create<o_fx_screenshake>(x, y);
    }
    if (g.brask < 1 || marker_in_brask) eng::instance_create<o_fx_metal>(x, y);
    if (g.brask < 1 || hit_frame_in_brask) show_hit();
    hp -= g.playerdmg * g.meleedmg;
}

void strike_craft::draw() {
    const view_edges v = stage_view();
    if (x > v.l - 100 && x < v.r + 100) enemy_template::draw();
}

// ---- basic fighter ------------------------------------------------------------------------------------

void o_foe_craft_1::create() {
    // The tutorial's fighters keep the look they were placed with.
    const double w = current_world();
    double life = 90;
    type = 0;
    if (w == 1) {
        life = 75 + 15 * d();
        sprite_index = sa().foeship11;
    } else if (w == 2) {
        life = 120 + 20 * d();
        sprite_index = sa().fish;
    } else if (w == 3 || w == 4) {
        life = 180 + 50 * d();
        sprite_index = sa().shipfoe11;
        type = 1;
    } else if (w > 4) {
        life = 280 + 80 * d();
        sprite_index = sa().shipxmini;
        type = 2;
    }
    hit_frame_in_brask = false;
    begin_strike(life, 150);
}

void o_foe_craft_1::attack() {
    // Below a quarter of its hit points it only steers.
    if (!(hp > hpmax / 4)) return;
    if (type == 0) {
        fire(eng::oid<o_foeshot_red1>());
        return;
    }
    fire(eng::oid<o_foeshot_redmini>(), 0, -10);
    fire(eng::oid<o_foeshot_redmini>(), 0, 10);
    if (type == 2) fire(eng::oid<o_foerocket>());
}

double o_foe_craft_1::period() const { return g.dif_foeshotcd + 2 * (8 - d()); }

void o_foe_craft_1::kill_effects() {
    strike_craft::kill_effects();
    eng::instance_create<o_explosionz>(x, y);
}

void o_foe_craft_1::removed_unpaid() { eng::instance_create<o_explosionz>(x, y); }

// ---- bat craft ----------------------------------------------------------------------------------------

void o_foe_flederalien::create() {
    steer_c = 0.05;
    hit_frame_in_brask = false;
    begin_strike(290 + 10 * d(), 150);
}

// The spider starts inside its own, wider zone and homes on the craft at once.
void o_foe_flederalien::attack() { fire(eng::oid<o_foespider>()); }

double o_foe_flederalien::period() const { return g.dif_foeshotcd + 2 * (6 - d()); }

void o_foe_flederalien::kill_effects() {
    strike_craft::kill_effects();
    bat_debris(x, y);
}

void o_foe_flederice::create() {
    steer_c = 0.05;
    hit_frame_in_brask = false;
    begin_strike(190 + 10 * d(), 150);
    image_speed = 1;
}

void o_foe_flederice::attack() {
    fire(eng::oid<o_foeshot_red1>(), 0, -10);
    fire(eng::oid<o_foeshot_red1>(), 0, 10);
}

double o_foe_flederice::period() const { return g.dif_foeshotcd + 2 * (6 - d()); }

void o_foe_flederice::kill_effects() {
    strike_craft::kill_effects();
    bat_debris(x, y);
}

// Its wings beat on; only the hit frame is taken back out of the beat.
void o_foe_flederice::show_idle() {
    if (int(image_index) == 7) image_index = 0;
}

// ---- swooping fighter -------------------------------------------------------------------------------

void o_foe_craft_2::create() {
    keeps_angle = true;
    begin_strike(320 + 30 * d(), 190 + 10 * d());
    rules.bar_offset = 100;
    rules.contact_factor = g.collisiondmg;
}

void o_foe_craft_2::manoeuvre() {
    if (pfad == 1) return;
    const o_player* c = craft();
    if (!c) return;
    pfad = 1;
    start_path_once(c->y > y ? sa().foexdown : sa().foex, 6);
}

void o_foe_craft_2::attack() {
    fire(eng::oid<o_foeshot_redfront>(), 0, -5);
    fire(eng::oid<o_foeshot_redfront>(), 0, 5);
}

double o_foe_craft_2::period() const { return g.dif_foeshotcd; }

// A ram counts besides a shot on the same frame, and after the death test: a fighter a ram
// empties dies on its next frame in the zone.
void o_foe_craft_2::hits_and_death() {
    if (touches(eng::oid<o_pshot_parent>())) {
        eng::instance_create<o_fx_metal>(x, y);
        damaged = 1;
        image_index = 1;
        hp -= g.playerdmg;
    } else {
        image_index = 0;
    }
    damage_smoke();
    if (killed_now()) return;
    if (touches(eng::oid<o_playercol>())) {
        if (g.brask < 1) g.playerhp -= g.foedmg * rules.contact_factor;
        eng::instance_create<o_fx_metal>(x, y);
        eng::instance_create<o_fx_screenshake>(x, y);
        hp -= g.playerdmg * g.meleedmg;
    }
}

// ---- rocket cruiser -------------------------------------------------------------------------------

void o_foe_craft_2b::create() {
    const double w = current_world();
    double life = 530 + 50 * d();
    if (w > 3) {
        life = 280 + 20 * d() + 60 * w;
        sprite_index = sa().foecruiser;
    } else {
        sprite_index = eng::rt().objects().at(eng::oid<o_foecraftx1>()).sprite;
    }
    full_size = 0.8;
    steer_b = 0.01;
    steer_c = 0.006;
    marker_in_brask = true;
    begin_strike(life, 250);
}

void o_foe_craft_2b::attack() {
    if (!(hp > hpmax / 3)) return;
    fire(eng::oid<o_foerocket>(), 0, 15);
    fire(eng::oid<o_foerocket>(), 0, -15);
}

double o_foe_craft_2b::period() const { return g.dif_foeshotcd; }

void o_foe_craft_2b::kill_effects() {
    eng::instance_create<o_fx_expbig>(x, y);
    eng::instance_create<o_fx_metal>(x, y);
    eng::instance_create<o_screenfx>(x, y);
}

// It smokes from its engine deck, more with the detail level.
void o_foe_craft_2b::damage_smoke() {
    if (hp < hpmax / 2) fx_burst(g.prt_smoke, g.prt_smoke_em, x - 10, x + 10, y - 10, y, int(2 + 3 * g.details));
}

// ---- laser craft ------------------------------------------------------------------------------------

void o_foe_craft_3::create() {
    keeps_angle = true;
    outside_frames = false;
    steer_c = 0.01;
    begin_strike(310 + 15 * d(), 350 + 100 * d());
    rules.zone_left = -std::numeric_limits<double>::infinity();
    rules.zone_right = -50;
}

void o_foe_craft_3::manoeuvre() {
    if (x < stage_view().l - 50) {
        destroy();
        return;
    }
    steer();
}

void o_foe_craft_3::attack() {
    // The beam rides the craft that made it.
    if (auto* beam = static_cast<enemy_beam*>(fire(eng::oid<o_foelasersmall>()))) beam->maker = self();
}

double o_foe_craft_3::period() const { return 2 * g.dif_foeshotcd + 2 * (6 - d()); }

// ---- heavy fighters -----------------------------------------------------------------------------------

void volley_craft::attack() {
    if (weles == 0) {
        fire(eng::oid<o_foeshot_redfront>(), 0, -10);
        fire(eng::oid<o_foeshot_redfront>(), 0, 10);
        fire(eng::oid<o_foeshot_redfront>());
        weles = 1;
    } else {
        rocket_volley();
        weles = 0;
    }
}

double volley_craft::period() const { return g.dif_foeshotcd; }

void o_foe_craft_4::create() {
    steer_b = 0.06;
    steer_c = 0.02;
    begin_strike(360 + 50 * d() + 10 * g.items, 250);
}

void o_foe_craft_4::rocket_volley() { fire(eng::oid<o_foerocket>()); }

void o_foe_craft_5::create() {
    steer_b = 0.06;
    steer_c = 0.02;
    begin_strike(490 + 50 * d(), 500 + 50 * d());
}

void o_foe_craft_5::rocket_volley() {
    fire(eng::oid<o_foerocket>());
    fire(eng::oid<o_foeshot_redfront>());
    fire(eng::oid<o_foeshot_redfront>());
}

}  // namespace game
