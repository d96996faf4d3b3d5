#include "enemies/projectiles.h"

#include "core/game_state.h"
#include "core/groups.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "enemies/template.h"
#include "stage/drones.h"
#include "stage/effects.h"
#include "stage/overload.h"
#include "stage/pickups.h"
#include "stage/player.h"

namespace game {

namespace {

struct projectile_assets {
    eng::sprite_id coin = eng::assets().sprite("sp_itemdollar");
    eng::sprite_id cross = eng::assets().sprite("sp_cross");
    eng::sound_id fx_coin = eng::assets().sound("fx_coin");
    eng::sound_id fx_rocket = eng::assets().sound("fx_rocket");
    eng::sound_id fx_laser = eng::assets().sound("fx_laser");
};
const projectile_assets& pa() {
    static projectile_assets a;
    return a;
}

bool touches(const eng::instance& i, eng::object_id group) { return i.place_meeting(i.x, i.y, group); }
// The same, asking the broad phase only while one exists: drones and blasts are rare.
bool touches_any(const eng::instance& i, eng::object_id type) { return eng::rt().exists(type) && touches(i, type); }

double gap_to_craft(const eng::instance& i) { return i.distance_to_object(eng::oid<o_player>()); }

// The craft is hurt: the combo window closes, and the hit shows and shakes.
void hurt_feedback(double x, double y) {
    eng::instance_create<o_fx_metal>(x, y);
    eng::instance_create<o_fx_red>(x, y);
    eng::instance_create<o_fx_screenshake>(x, y);
}

// Wholly outside the view, or outside the room.
bool gone_from_view(const eng::instance& i) {
    eng::rect b = i.bbox();
    if (b.empty()) b = {i.x, i.y, i.x, i.y};
    const view_edges v = stage_view();
    const eng::rect view{v.l, v.t, v.r, v.b};
    if (!(b.left < view.right && view.left < b.right && b.top < view.bottom && view.top < b.bottom)) return true;
    const eng::runtime& r = eng::rt();
    return i.x < 0 || i.y < 0 || i.x > r.room_width() || i.y > r.room_height();
}

// The cross marks a shot closing in on the craft, outside Brask mode.
void draw_cross(const eng::instance& i, double distotav) {
    if (distotav < 0.3 && g.brask == 0) gfx::draw_sprite(pa().cross, 0, i.x, i.y);
}

using launch = bullet_kind::launch;
using turn = bullet_kind::turn;

const bullet_kind k_red1{launch::aimed, 1.5, turn::spin, 10, true, true, false};
const bullet_kind k_fast{launch::aimed, 3, turn::along_motion, 0, false, true, false};
const bullet_kind k_gerade{launch::left, 1.5, turn::spin, 10, false, true, false};
const bullet_kind k_redmini{launch::any_way, 1, turn::along_motion, 0, false, true, false};
const bullet_kind k_redfront{launch::leftward_cone, 1, turn::spin, 20, false, false, true};

using tie = beam_kind::tie;

const beam_kind k_laserbig{named_type{"o_foe_laser3b"}, tie::near, 50, 0.8, true, 5};
const beam_kind k_boss5laser{named_type{"o_boss5"}, tie::near, 50, 0.8, true, 5};
const beam_kind k_boss3laser{named_type{"o_boss3"}, tie::rides, 60, 0.4, false, 6};
const beam_kind k_bosslaser7{named_type{"o_boss7"}, tie::anywhere, 50, 0.8, true, 5};
const beam_kind k_lasersmall{named_type{"o_foe_craft_3"}, tie::rides_maker, 50, 0.6, false, 6};

}  // namespace

const bullet_kind& o_foeshot_red1::kind() const { return k_red1; }
const bullet_kind& o_foeshot_fast::kind() const { return k_fast; }
const bullet_kind& o_foeshot_gerade::kind() const { return k_gerade; }
const bullet_kind& o_foeshot_redmini::kind() const { return k_redmini; }
const bullet_kind& o_foeshot_redfront::kind() const { return k_redfront; }

const beam_kind& o_foelaserbig::kind() const { return k_laserbig; }
const beam_kind& o_boss5laser::kind() const { return k_boss5laser; }
const beam_kind& o_boss3laser::kind() const { return k_boss3laser; }
const beam_kind& o_foebosslaser_7::kind() const { return k_bosslaser7; }
const beam_kind& o_foelasersmall::kind() const { return k_lasersmall; }

// ---- bullets --------------------------------------------------------------------------------------

void enemy_bullet::create() {
    const bullet_kind& k = kind();
    coin = 0;
    distotav = 0;
    image_xscale = image_yscale = 0.8;
    image_speed = 1;
    set_alarm(1, 200);
    const double spd = k.speed * g.foebulletspeed;
    switch (k.motion) {
        case launch::aimed:
            // Aimed once, at where the craft is now; without a craft it stands still.
            if (const o_player* c = craft()) move_towards_point(c->x, c->y, spd);
            break;
        case launch::left:
            hspeed = -spd;
            break;
        case launch::any_way:
            motion_set(foe_random(359), spd);
            break;
        case launch::leftward_cone:
            motion_set(160 + foe_random(40), spd);
            break;
    }
}

void enemy_bullet::alarm(int n) {
    if (n == 1) destroy();
}

void enemy_bullet::step() {
    if (gone_from_view(*this)) {
        destroy();
        return;
    }
    const bullet_kind& k = kind();
    if (k.angle == turn::spin) image_angle += k.spin;
    else image_angle = direction();
    if (g.brask > 0) coin = 1;

    const o_player* c = craft();
    double gap = -1;  // measured once, when asked
    if (c && !(k.proximity_needs_fps && g.tavfps <= 25)) {
        gap = gap_to_craft(*this);
        distotav = gap / 500;
        if (distotav < 1) {
            image_xscale = image_yscale = 1.6 - distotav;
        } else if (distotav > 5 && k.far_removal) {
            destroy();
            return;
        }
    }
    if (g.brask > 30 && c) {
        if (gap < 0) gap = gap_to_craft(*this);
        // Pulled in at 10 px a frame; once the pull ends it flies on straight at that speed.
        if (gap < 300) move_towards_point(c->x, c->y, 10);
    }

    // A bullet spent on one thing still meets the others in the same frame.
    if (touches(*this, eng::oid<o_playercol>())) {
        if (coin == 0) {
            g.kombocd = 1;
            hurt_feedback(x, y);
            g.playerhp -= g.foedmg;
        } else {
            g.kombocd = std::min(g.kombocd + 20, g.kombocdmax);
            g.kombosum += 10;
            g.reflect += 1;
            play_sound(pa().fx_coin, 2);
        }
        destroy();
    }
    if (touches_any(*this, eng::oid<o_drone>())) {
        eng::instance_create<o_fx_metal>(x, y);
        g.kombosum += 50;
        destroy();
    }
    if (touches_any(*this, eng::oid<o_overload>())) {
        eng::instance_create<o_fx_exp1>(x, y);
        eng::instance_create<o_dollar>(x, y);
        g.score_bulletdollar += 1;
        destroy();
    }
}

void enemy_bullet::draw() {
    const bool coin_look = kind().coin_look_while_brask ? g.brask > 0 : coin == 1;
    if (coin_look) {
        gfx::draw_sprite(pa().coin, image_index, x, y);
        return;
    }
    draw_self();
    draw_cross(*this, distotav);
}

// ---- rocket -------------------------------------------------------------------------------------------

void o_foerocket::create() {
    play_sound(pa().fx_rocket, 1);
    distotav = 0;
    col = 1;
    image_xscale = image_yscale = 0.6;
}

void o_foerocket::step() {
    const view_edges v = stage_view();
    if (x < v.l - 20 || x > v.r + 20 || y < v.t - 20 || y > v.b + 20) {
        destroy();
        return;
    }
    const o_player* c = craft();
    if (c) {
        distotav = gap_to_craft(*this) / 500;
        if (distotav < 1) image_xscale = image_yscale = 1.2 - distotav / 2;
    }
    image_angle = direction();
    fx_burst(g.prt_foeantrieb, g.prt_foeantrieb_em, x, y, 8);
    if (c) move_towards_point(c->x, c->y, 5 + g.difficulty);

    // The shield: a shot lying on it at launch cannot bring it down; two clear frames must pass.
    if (touches(*this, eng::oid<o_pshot_parent>())) {
        if (col < 0) {
            eng::instance_create<o_fx_metal>(x, y);
            eng::instance_create<o_fx_exp1>(x, y);
            eng::instance_create<o_screenfx>(x, y);
            destroy();
            return;
        }
    } else {
        col -= 1;
    }
    // In Brask mode it rides over the craft, homing on, until the mode ends.
    if (g.brask < 1 && touches(*this, eng::oid<o_playercol>())) {
        eng::instance_create<o_fx_metal>(x, y);
        eng::instance_create<o_fx_screenshake>(x, y);
        eng::instance_create<o_fx_exp2>(x, y);
        g.playerhp -= g.foedmg * g.explosivedmg;
        destroy();
    }
}

void o_foerocket::draw() {
    draw_self();
    draw_cross(*this, distotav);
}

// ---- drifting mine ------------------------------------------------------------------------------------

void o_fb_mine::create() {
    // Its frame changes only when a shot lands on it: frame 13 then shows the damage.
    image_speed = 0;
    image_xscale = image_yscale = 0.7;
    col = 2;
    if (const o_player* c = craft()) hspeed = x > c->x ? -2 : 2;
}

void o_fb_mine::step() {
    const view_edges v = stage_view();
    if (!(x > v.l - 100 && x < v.r + 100 && y > v.t && y < v.b)) {
        destroy();
        return;
    }
    // No limit on the swing: it overshoots the craft's x and comes back, again and again.
    if (const o_player* c = craft()) hspeed += x > c->x ? -0.5 : 0.5;
    image_angle -= 15;
    if (eng::approx_lt(image_yscale, 1)) {
        image_xscale += 0.05;
        image_yscale += 0.05;
    }
    if (touches(*this, eng::oid<o_playercol>())) {
        if (g.brask < 1) {
            g.kombocd = 1;
            eng::instance_create<o_fx_red>(x, y);
            eng::instance_create<o_fx_exp2>(x, y);
            eng::instance_create<o_fx_screenshake>(x, y);
            g.playerhp -= g.foedmg * g.explosivedmg;
        }
        eng::instance_create<o_fx_exp2>(x, y);
        destroy();
    }
    if (touches(*this, eng::oid<o_pshot_parent>())) {
        if (col == 0) {
            eng::instance_create<o_screenfx>(x, y);
            eng::instance_create<o_fx_metal>(x, y);
            // Unlike an absorbed bullet, a shot mine may stretch the window past its length.
            g.kombocd += 20;
            g.kombosum += 20;
            eng::instance_create<o_fx_exp2>(x, y);
            destroy();
        } else {
            col -= 1;
            image_index = 13;
        }
    }
}

// ---- beams ------------------------------------------------------------------------------------------------

void enemy_beam::create() {
    const beam_kind& k = kind();
    image_speed = 0;
    image_index = 0;
    image_xscale = k.length;
    image_yscale = 0.1;
    image_alpha = 1;
    play_sound(pa().fx_laser, 1);
    // The firer made it where it stands: two laser craft keep their own beams.
    if (k.hold == tie::rides_maker && k.firer.id() != eng::no_object)
        if (eng::instance* m = eng::rt().nearest(x, y, k.firer.id())) maker = m->self();
}

eng::instance* enemy_beam::held_by() const {
    const beam_kind& k = kind();
    const eng::object_id f = k.firer.id();
    if (f == eng::no_object) return nullptr;
    switch (k.hold) {
        case tie::near: {
            // Held by the gunship that fired it while that one lives; a beam whose maker is
            // gone, or that none named, by any of its kind within reach.
            if (eng::instance* m = eng::rt().get(maker); m && m->active())
                return eng::rect_distance(bbox(), m->bbox()) < 100 ? m : nullptr;
            eng::instance* first = eng::rt().first(f);
            return first && distance_to_object(f) < 100 ? first : nullptr;
        }
        case tie::anywhere:
        case tie::rides:
            return eng::rt().first(f);
        case tie::rides_maker:
            if (eng::instance* m = eng::rt().get(maker); m && m->active()) return m;
            return eng::rt().first(f);
    }
    return nullptr;
}

void enemy_beam::step() {
    const beam_kind& k = kind();
    const eng::instance* firer = held_by();
    if (!firer) {
        destroy();
        return;
    }
    if (k.hold == tie::rides || k.hold == tie::rides_maker) {
        x = firer->x;
        y = firer->y;
    }
    if (eng::approx_lt(image_yscale, k.thickness)) {
        image_yscale += 0.02;
    } else if (eng::approx_gt(image_alpha, 0)) {
        image_alpha -= 0.05;
    } else {
        destroy();
        return;
    }
    if (k.drifts) hspeed = -(1 + g.brask / 150);

    // It burns through the wings only, once a frame whichever wings it lies on.
    if (g.brask < 1 && (touches(*this, eng::oid<o_wing1>()) || touches(*this, eng::oid<o_wing2>()))) {
        g.kombocd = 1;
        hurt_feedback(x, y);
        g.playerhp -= g.foedmg / k.divisor;
    }
}

}  // namespace game
