/*
 * Builds the player's projectiles from rows of constants and runs them frame by frame until a hit
 * count, a timer or the edge of the view ends them. A shot fetches its row through the virtual
 * `kind()`: `create()` turns it into sprite, scale, side and speed, and `step()` reads it again
 * for growth, hit feedback and trail. Counters in `g` pass the side or path from one projectile to
 * the next, so the order of creation decides where they fly. The step methods test contact before
 * position and return straight after `destroy()`, so an ended projectile leaves no trail in that
 * frame.
 */
#include "stage/shots.h"

#include <limits>

#include "core/game_state.h"
#include "core/groups.h"
#include "engine/assets.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "stage/effects.h"
#include "stage/notices.h"
#include "stage/player.h"

namespace game {

namespace {

using k = shot_kind;

// The shot family. Paired shots take opposite sides through `shiplr`; the backward members fly
// left and point that way.
constexpr shot_kind k_shot{.v0 = 0.8, .vp = 1, .speed0 = 54, .speedp = 2, .side = k::alternate, .s = 12,
                           .gh = 0.02, .gv = 0.01, .muzzle = k::behind};
constexpr shot_kind k_shotd{.vp = 1, .speed0 = 44, .speedp = 2, .side = k::alternate, .s = 24, .gh = 0.02,
                            .gv = 0.01};
// `read_only` takes the side `shiplr` names at the moment without flipping it, so a drone's shot
// does not upset the alternation of the other shots.
constexpr shot_kind k_droneshot1{.vp = 1, .speed0 = 44, .speedp = 2, .side = k::read_only, .s = 4, .gh = 0.02,
                                 .gv = 0.005, .faces = true};
constexpr shot_kind k_shots{.v0 = 0.6, .vp = 1, .speed0 = 40, .speedp = 2, .side = k::alternate, .s = 28, .k = 1.8,
                            .gh = 0.005, .gv = 0.002, .faces = true};
constexpr shot_kind k_shots2{.v0 = 0.6, .vp = 1, .speed0 = 40, .speedp = 2, .side = k::alternate, .s = 28,
                             .k = 3.2, .xshift = -10, .gh = 0.005, .gv = 0.002, .faces = true};
// Both speed terms are negative, so power-ups add to the backward speed: powerup 5 gives -40 - 10
// = -50.
constexpr shot_kind k_shots2b{.v0 = 0.6, .vp = 1, .speed0 = -40, .speedp = -2, .side = k::alternate, .s = 28,
                              .k = 2.5, .xshift = -10, .gh = 0.005, .gv = 0.002, .faces = true};
// `flip_only` with `s` and `k` left at 0: the shot starts on the centre line and flies level, yet
// still passes the turn to the other side.
constexpr shot_kind k_shots12b{.v0 = 0.6, .vp = 1, .speed0 = -40, .speedp = -2, .side = k::flip_only,
                               .gh = 0.005, .gv = 0.002, .faces = true};
constexpr shot_kind k_shots1s2{.v0 = 0.6, .vp = 1, .speed0 = -40, .speedp = -2, .side = k::flip_only, .k = 4.5,
                               .gh = 0.005, .gv = 0.002, .faces = true};
constexpr shot_kind k_shots2bx{.v0 = 0.6, .vp = 1, .speed0 = -40, .speedp = -2, .side = k::alternate, .s = 28,
                               .k = 1.5, .xshift = -10, .gh = 0.005, .gv = 0.002, .faces = true};
constexpr shot_kind k_shotsx1{.sprite = k::own, .h0 = 0.6, .v0 = 0.6, .speed0 = 20, .col = 2, .gh = 0.02,
                              .gv = 0.01, .faces = true, .more = k::orb};
// The speeds stay at 0 because the path started in `create()` carries this shot.
constexpr shot_kind k_shotsx2{.sprite = k::own, .h0 = 0.5, .v0 = 0.5, .col = 2, .gh = 0.02, .gv = 0.01,
                              .more = k::wave};
constexpr shot_kind k_shot2{.sprite = k::own, .h0 = 0.8, .hp = 1, .speed0 = 24, .speedp = 2, .side = k::alternate,
                            .s = 12, .col = 2, .faces = true, .dmg2 = true};
constexpr shot_kind k_shot22{.sprite = k::own, .speed0 = 24, .speedp = 2, .side = k::alternate, .s = 22, .k = 2,
                             .col = 2, .faces = true, .dmg2 = true};
constexpr shot_kind k_shot23{.sprite = k::plasma, .speed0 = 24, .speedp = 2, .side = k::alternate, .s = 22, .k = 2,
                             .xshift = -10, .col = 2, .gh = 0.005, .gv = 0.005, .faces = true, .dmg2 = true};
constexpr shot_kind k_shot23bx{.sprite = k::own, .speed0 = 15, .side = k::alternate, .s = 18, .col = 3,
                               .gh = 0.005, .gv = 0.005, .dmg2 = true};
constexpr shot_kind k_shot2b{.sprite = k::plasma, .speed0 = -24, .speedp = -2, .side = k::alternate, .s = 22,
                             .k = 2, .col = 2, .gh = 0.005, .gv = 0.005, .faces = true, .dmg2 = true,
                             .muzzle = k::backward};
constexpr shot_kind k_shot22b{.sprite = k::plasma, .speed0 = -24, .speedp = -2, .side = k::alternate, .s = 12,
                              .col = 2, .gh = 0.005, .gv = 0.005, .faces = true, .dmg2 = true,
                              .muzzle = k::backward};

// The hit feedback of one frame of contact: the damage number (while the option shows any)
// and, for shots, the hit marker.
template <class Number>
void hit_feedback(double x, double y, bool marker) {
    if (g.drawdmg > 0) eng::instance_create<Number>(x, y);
    if (marker) eng::instance_create<o_fx_metal>(x, y);
}

// Tests the origin point and not the sprite's box; a point exactly on the margin still counts as
// inside.
bool beyond_view(double x, double y, double margin) {
    double l = eng::view_x(), t = eng::view_y();
    return x < l - margin || x > l + eng::view_w() + margin || y < t - margin || y > t + eng::view_h() + margin;
}

}  // namespace

// The rows are namespace constants, so the references handed out here stay valid for the whole
// run.
const shot_kind& o_shot::kind() const { return k_shot; }
const shot_kind& o_shotd::kind() const { return k_shotd; }
const shot_kind& o_droneshot1::kind() const { return k_droneshot1; }
const shot_kind& o_shots::kind() const { return k_shots; }
const shot_kind& o_shots2::kind() const { return k_shots2; }
const shot_kind& o_shots2b::kind() const { return k_shots2b; }
const shot_kind& o_shots12b::kind() const { return k_shots12b; }
const shot_kind& o_shots1s2::kind() const { return k_shots1s2; }
const shot_kind& o_shots2bx::kind() const { return k_shots2bx; }
const shot_kind& o_shotsx1::kind() const { return k_shotsx1; }
const shot_kind& o_shotsx2::kind() const { return k_shotsx2; }
const shot_kind& o_shot2::kind() const { return k_shot2; }
const shot_kind& o_shot22::kind() const { return k_shot22; }
const shot_kind& o_shot23::kind() const { return k_shot23; }
const shot_kind& o_shot23bx::kind() const { return k_shot23bx; }
const shot_kind& o_shot2b::kind() const { return k_shot2b; }
const shot_kind& o_shot22b::kind() const { return k_shot22b; }

// ---- the shot family ----------------------------------------------------------------------------

void player_shot::create() {
    const shot_kind& d = kind();
    const double p = g.powerup;
    // Caps the life at 100 frames, whether or not the shot has left the view.
    set_alarm(1, 100);
    col = d.col;
    // `own` matches neither branch and keeps the sprite the instance already has.
    if (d.sprite == shot_kind::rail) sprite_index = eng::sprite_id(g.shot1sprite);
    else if (d.sprite == shot_kind::plasma) sprite_index = eng::sprite_id(g.shot2sprite);
    // With powerup 5, a row with `v0` 0.8 and `vp` 1 starts at height 0.8 + 5 / 15, about 1.13,
    // and with `hp` 0 its width is just `h0`.
    image_xscale = d.h0 + d.hp * p / 15;
    image_yscale = d.v0 + d.vp * p / 15;

    // The side: the shared alternation sends two shots made one after the other apart.
    bool upper = g.shiplr == 0;
    // `upper` was read before the flip below, so the offset here and the fan-out further down
    // agree on the side. Upward is negative y.
    if (d.side == shot_kind::alternate || d.side == shot_kind::read_only) y += upper ? -d.s : d.s;
    if (d.side == shot_kind::alternate || d.side == shot_kind::flip_only) g.shiplr = upper ? 1 : 0;
    x += d.xshift;

    // Made after the side and x offsets are applied, so the flash sits at the shot's real starting
    // point.
    if (d.muzzle == shot_kind::behind) eng::instance_create<o_mfeuer>(x - 20, y);
    else if (d.muzzle == shot_kind::here) eng::instance_create<o_mfeuer>(x, y);
    else eng::instance_create<o_mfeuerback>(x, y);

    hspeed = d.speed0 + d.speedp * p;
    // With spread 2 and `k` 3.2 the upper shot gets -6.4 and the lower one 6.4. Rows with `k` 0
    // fly level.
    if (d.side != shot_kind::none && d.k != 0) vspeed = (upper ? -1 : 1) * g.spread * d.k;

    if (d.more == shot_kind::wave) {
        static const eng::path_id up = eng::assets().path("p_bullet_up");
        static const eng::path_id down = eng::assets().path("p_bullet_down");
        // Wave shots alternate through their own counter, so they leave `shiplr` and the paired
        // shots alone.
        bool goes_up = g.shotsx2count == 0;
        g.shotsx2count = goes_up ? 1 : 0;
        path_start(goes_up ? up : down, 30, eng::path_action::stop);
    }
    // Has to follow the speed assignments, since the angle is taken from the motion.
    if (d.faces) image_angle = direction();
}

void player_shot::alarm(int n) {
    if (n == 1) destroy();
}

void player_shot::step() {
    const shot_kind& d = kind();
    image_xscale += d.gh;
    image_yscale += d.gv;
    if (d.faces) image_angle = direction();

    // Contact is counted by frame and not by foe: a shot lying on one foe for three frames spends
    // as much as one crossing three foes in turn.
    if (place_meeting(x, y, eng::oid<o_foe_parent>())) {
        if (d.dmg2) hit_feedback<o_draw_dmg2>(x, y, true);
        else hit_feedback<o_draw_damage>(x, y, true);
        // Tested before the decrement, so a shot lasts `col` + 1 frames of contact: with `col` 1
        // the first frame lowers it to 0 and the second destroys it.
        if (col < 1) {
            destroy();
            return;
        }
        col -= 1;
    }
    if (beyond_view(x, y, 20)) {
        destroy();
        return;
    }
    // Wholly outside the view, or out of the room.
    if (sprite_index != eng::no_resource) {
        eng::rect b = bbox(), v{eng::view_x(), eng::view_y(), eng::view_x() + eng::view_w(),
                                eng::view_y() + eng::view_h()};
        // Stricter than the 20 px test above for small sprites: the shot ends once its whole box
        // has left the view. An empty box overlaps nothing, so it is exempted or the shot would
        // vanish at once.
        if (!b.empty() && !b.overlaps(v)) {
            destroy();
            return;
        }
    }
    if (x < 0 || y < 0 || x > eng::rt().room_width() || y > eng::rt().room_height()) {
        destroy();
        return;
    }

    // The particle count scales with the detail setting and is cut to a whole number: details 0.5
    // gives 4 for the orb and 1 for the wave.
    if (d.more == shot_kind::orb) fx_burst(g.prt_portal, g.prt_portal_em, x, y, int(g.details * 8));
    else if (d.more == shot_kind::wave) fx_burst(g.zprt_antrieb, g.zprt_antrieb_em, x, y, int(g.details * 3));
}

// ---- the rocket -----------------------------------------------------------------------------------

void o_rocket2::create() {
    changle = 0;
    // For the first 40 frames the sprite keeps its angle; the alarm then lets it follow the
    // motion.
    set_alarm(1, 40);
    // Rocket upgrades buy pierce: `rocketup` 10 gives 4, which is five frames of contact by the
    // same test-then-decrement rule as the shots.
    col = 2 + g.rocketup / 5;
    image_xscale = 0.5 + g.rocketup / 12;
    image_yscale = 0.5 + g.rocketup / 20;
    // The rockets of a salvo alternate between the two launch paths.
    static const eng::path_id first = eng::assets().path("p_rocket_launch1");
    static const eng::path_id second = eng::assets().path("p_rocket_launch2");
    bool one = g.rockets == 0;
    g.rockets = one ? 1 : 0;
    // The launch runs at half of `rocketspeed` and homing at two thirds: a value of 12 gives 6 on
    // the path and 8 towards a target.
    path_start(one ? first : second, g.rocketspeed / 2, eng::path_action::cont);
}

void o_rocket2::alarm(int n) {
    if (n == 1) changle = 1;
}

void o_rocket2::step() {
    if (place_meeting(x, y, eng::oid<o_foe_parent>())) {
        // The number appears in each frame of contact, but the metal marker only in the one that
        // destroys the rocket.
        if (g.drawdmg > 0) eng::instance_create<o_draw_dmg2>(x, y);
        if (col < 1) {
            eng::instance_create<o_fx_metal>(x, y);
            destroy();
            return;
        }
        col -= 1;
    }
    // Apart from spent contacts, this is what ends a rocket here: its alarm does not destroy it,
    // and the room's edges are not tested.
    if (beyond_view(x, y, 50)) {
        destroy();
        return;
    }
    if (changle == 1) image_angle = direction();

    // The trail's colours tell the mode: rail rockets burn hot, the others dark.
    bool rail = g.maingun == 0;
    // The colours belong to the one particle type all rockets share, so they are set again right
    // before the burst.
    if (rail) fx_colours(g.zprt_rocket, eng::rgb(0, 255, 255), eng::rgb(255, 160, 64), eng::c_white);
    else fx_colours(g.zprt_rocket, eng::rgb(0, 255, 255), eng::c_black, eng::c_silver);
    fx_burst(g.zprt_rocket, g.zprt_rocket_em, x, y, 8);

    // Outside the rail mode the rocket simply stays on its launch path.
    if (!rail) return;
    // Homing: the nearest foe by the gap between the boxes, else the nearest boss.
    const eng::rect me = bbox();
    // Returns null with an infinite gap when the group has no active member; on equal gaps the
    // first one found wins.
    auto nearest = [&](eng::object_id group, double& gap) {
        eng::instance* best = nullptr;
        gap = std::numeric_limits<double>::infinity();
        for (eng::instance* o : eng::rt().instances()) {
            if (!o->active() || !o->is_a(group)) continue;
            double d = eng::rect_distance(me, o->bbox());
            if (d < gap) gap = d, best = o;
        }
        return best;
    };
    double gap = 0;
    eng::instance* target = nearest(eng::oid<o_foe_parent>(), gap);
    // Bosses are searched only when no foe is active at all. A foe too far away or behind the
    // rocket still takes the choice, and the rocket then does not turn.
    if (!target) target = nearest(eng::oid<o_boss_parent>(), gap);
    if (target && gap < 300 && target->x > x) {
        // The path must end first, or it would go on steering the rocket against the new course.
        // The aim is renewed each frame while a target qualifies; afterwards the last course
        // holds.
        path_end();
        move_towards_point(target->x, target->y, g.rocketspeed / 1.5);
    }
}

// ---- hits on bosses -------------------------------------------------------------------------------

void boss_hit_feedback(const eng::instance& p) {
    // The caller may pass any instance, so the real type decides; whatever is neither shot nor
    // rocket makes no feedback.
    if (const auto* shot = dynamic_cast<const player_shot*>(&p)) {
        if (shot->double_number()) hit_feedback<o_draw_dmg2>(p.x, p.y, true);
        else hit_feedback<o_draw_damage>(p.x, p.y, true);
    } else if (dynamic_cast<const o_rocket2*>(&p)) {
        // Against a boss the rocket shows its marker in each such frame, unlike in its own
        // `step()`.
        hit_feedback<o_draw_dmg2>(p.x, p.y, true);
    }
}

// ---- the laser segment ----------------------------------------------------------------------------

void o_laser::create() {
    // Powerup 8 gives 3: three steps count it down to 0 and the fourth destroys the segment.
    exist = 1 + g.powerup / 4;
    // Spread thickens the beam twice as fast as it lengthens it: spread 10 gives 3 and 2.
    image_yscale = 1 + g.spread / 5;
    image_xscale = 1 + g.spread / 10;
}

void o_laser::step() {
    // When the segment cannot ride, the step stops here and its remaining life is not counted
    // down.
    if (!ride_craft(*this)) return;
    if (eng::approx_gt(exist, 0)) exist -= 1;
    else destroy();
}

// ---- muzzle flashes -------------------------------------------------------------------------------

void o_mfeuer::animation_end() { destroy(); }

// A negative horizontal scale mirrors the flash for shots that fly left.
void o_mfeuerback::create() { image_xscale = -1; }
void o_mfeuerback::animation_end() { destroy(); }

}  // namespace game
