/*
 * Runs two bosses built of separate instances from one set of body, head and arm code, with the
 * numbers that set them apart held in tables. The body arrives alone, creates the head and both
 * arms near the view and then steers; they look it up by type and place themselves against it. The
 * parts talk through the shared game state: the head's timers raise `boss2left` for the lower arm
 * and `boss2right` for the upper, the arms clear them, and the head's death raises `bossdown`. So
 * the body must exist before its parts.
 */
#include "enemies/multipart.h"

#include <cmath>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "enemies/light.h"
#include "enemies/projectiles.h"
#include "enemies/template.h"
#include "stage/effects.h"
#include "stage/pickups.h"
#include "stage/player.h"

namespace game {

namespace {

// A plain function whose address the tables below can hold, so the type's id is asked for when a
// part needs it and not while the tables are being built.
template <class T>
eng::object_id id_of() {
    return eng::oid<T>();
}

const body_kind k_body2{id_of<o_boss2head>, id_of<o_boss2arm1>, id_of<o_boss2arm2>, 1, 1.5};
const body_kind k_body6{id_of<o_boss6_head>, id_of<o_boss6_arm1>, id_of<o_boss6_arm2>, 2, 2};

// Hit points and pay both grow with difficulty: at difficulty 2, boss 2's head starts with 6000 +
// 2 x 500 = 7000 and pays 5700 + 2 x 300 = 6300.
const head_kind k_head2{id_of<o_boss2>, 6000, 500, 5700, 300};
const head_kind k_head6{id_of<o_boss6_body>, 9000, 300, 10700, 800};

const arm_kind k_arm2_upper{id_of<o_boss2>, -1, &game_state::boss2right, 0.5, 1.2, 1, false, -40};
const arm_kind k_arm2_lower{id_of<o_boss2>, 1, &game_state::boss2left, 0.5, 1.2, 1, false, -45};
const arm_kind k_arm6_upper{id_of<o_boss6_body>, -1, &game_state::boss2right, 0.5, 1.2, 1, true, -40};
// The strongest puncher: brake 2 on a roll of 1 to 2 gains 2 to 4 px a frame each frame, where the
// other arms gain 0.5 to 1.2.
const arm_kind k_arm6_lower{id_of<o_boss6_body>, 1, &game_state::boss2left, 1, 2, 2, true, -45};

double d() { return g.difficulty; }

eng::instance* fire_from(const eng::instance& i, eng::object_id what, double dx = 0, double dy = 0) {
    return eng::instance_create(what, i.x + dx, i.y + dy);
}

}  // namespace

const body_kind& o_boss2::kind() const { return k_body2; }
const body_kind& o_boss6_body::kind() const { return k_body6; }
const head_kind& o_boss2head::kind() const { return k_head2; }
const head_kind& o_boss6_head::kind() const { return k_head6; }
const arm_kind& o_boss2arm1::kind() const { return k_arm2_upper; }
const arm_kind& o_boss2arm2::kind() const { return k_arm2_lower; }
const arm_kind& o_boss6_arm1::kind() const { return k_arm6_upper; }
const arm_kind& o_boss6_arm2::kind() const { return k_arm6_lower; }

// ---- body -------------------------------------------------------------------------------------

void boss_body::create() {
    begin_look();
    hspeed = -2;
    moveleft = 1;
    aufbau = 0;
    // Lowered before any part is built, so that a flag still up from an earlier boss cannot bring
    // this one down.
    g.bossdown = 0;
}

void boss_body::step() {
    if (dies_down()) return;
    const body_kind& k = kind();
    const view_edges v = stage_view();
    // Beyond this margin it drifts in with the scroll, and the branch that builds the head and
    // arms is not reached.
    if (!(v.l - 100 < x && x < v.r + 100 && v.t - 100 < y && y < v.b + 100)) {
        hspeed = -scroll_speed();
    } else if (eng::rt().exists(k.head())) {
        // It shuttles between L + 350 and R - 350; the speed changes only here.
        if (moveleft == 1) {
            if (x < v.l + 350) hspeed = k.sweep;
            else moveleft = 0;
        } else {
            if (x > v.r - 350) hspeed = -k.sweep;
            else moveleft = 1;
        }
        if (const o_player* c = craft()) {
            // Within 150 px of the craft's height vspeed is kept, which makes the swing: with the
            // craft at 400, a body sinking at 1.5 goes on past 550 before it turns up.
            if (c->y > y + 150) vspeed = k.swing;
            else if (c->y < y - 150) vspeed = -k.swing;
        }
        keep_within(v.t - 100, v.b + 100);
        grow_in();
    } else if (aufbau == 0) {
        eng::instance_create(k.head(), x, y);
        eng::instance_create(k.upper_arm(), x, y);
        eng::instance_create(k.lower_arm(), x, y);
        // From here on a missing head means a lost one; without this the body would build a new
        // set.
        aufbau = 1;
    } else {
        // Its head is gone without a death: the arms follow it out.
        destroy();
        return;
    }
    // Shots only flash it: the body takes no damage.
    if (touches_shot()) image_index = 1;
    else if (touches_craft()) boss_contact(*this);
    else image_index = 0;
}

// ---- head -------------------------------------------------------------------------------------

void boss_head::create() {
    const head_kind& k = kind();
    begin(k.hp + k.hp_per_d * d());
    mode = 0;
    once = 1;
    usemit = 1;
    if (const eng::instance* b = eng::rt().first(k.body())) x = b->x, y = b->y;
}

// With hpmax 9000 it turns at 5000.
bool boss_head::aggressive() const { return !(hp > hpmax / 1.8); }

void boss_head::step() {
    const head_kind& k = kind();
    if (const eng::instance* b = eng::rt().first(k.body())) {
        // From the body's centre to its place 30 px ahead of it, then a step either side.
        const double place = b->x - 30;
        // The head walks by itself at 2 px a frame, so with the body at rest the 30 px take 15
        // frames; only its height is copied from the body.
        if (usemit == 1) {
            if (x > place) x -= 2;
            else usemit = 0;
        } else {
            if (x < place) x += 2;
            else usemit = 1;
        }
        y = b->y;
    }
    grow_in();
    // The head never hurts the craft and takes nothing from a ram; its mode changes only on
    // frames without a shot hit.
    if (touches_shot()) {
        damaged = 1;
        // Taken once a frame, however many shots touch it.
        hp -= g.playerdmg;
        shots_show_their_hits();
        image_index = aggressive() ? 3 : 1;
    } else if (!aggressive()) {
        mode = 1;
        image_index = 0;
    } else {
        // Under unbroken fire the picture already shows the worn state, but the timers still see
        // the old mode, and the head can die with its mask on.
        mode = 2;
        image_index = 2;
        if (once == 1) {
            eng::instance_create<o_fx_exp1>(x, y);
            eng::instance_create<o_bossmaskdown>(x, y);
            once = 0;
        }
    }
    if (hp < 1) {
        // Raised before the head goes: a body that found no head and no flag would leave by its
        // quiet exit instead.
        g.bossdown = 1;
        pay({k.points + k.points_per_d * d(), 10, 1});
        drop_target();
        destroy();
        return;
    }
    if (const o_player* c = craft()) image_angle = eng::point_direction(x, y, c->x, c->y);
}

// The two timers start each other, 90 frames apart, so a full cycle takes 180. Each is set before
// the craft is looked for, so a missing craft costs a salvo but does not stop the cycle.
void o_boss2head::alarm(int n) {
    const eng::object_id red1 = eng::oid<o_foeshot_red1>();
    if (n == attack_alarm) {
        fire_from(*this, eng::oid<o_foerocket>(), 0, -10);
        // Not yet past its first unhit frame: the cycle waits.
        if (mode == 0) {
            set_alarm(attack_alarm, 60);
            return;
        }
        set_alarm(2, 90);
        const o_player* c = craft();
        if (!c) return;
        if (behind(*this, *c)) {
            fire_from(*this, red1, 0, 10);
            fire_from(*this, red1, 0, -10);
            if (mode == 2) {
                // All ten start at one point and scatter, since each picks its own random
                // direction when created.
                for (int k = 0; k < 10; ++k) fire_from(*this, eng::oid<o_foeshot_redmini>());
                fire_from(*this, eng::oid<o_fb_mine>(), 0, -74);
                fire_from(*this, eng::oid<o_fb_mine>(), 0, 74);
            }
        } else {
            // While masked, the lower arm punches on this timer and the upper one on the other;
            // once aggressive, both go on both. Raising a request that is still up changes
            // nothing.
            g.boss2left = 1;
            if (mode == 2) g.boss2right = 1;
        }
    } else if (n == 2) {
        set_alarm(attack_alarm, 90);
        const o_player* c = craft();
        if (!c) return;
        if (behind(*this, *c)) {
            if (mode == 2) {
                fire_from(*this, eng::oid<o_foemine>());
                fire_from(*this, red1, 0, -74);
                fire_from(*this, red1, 0, 74);
            } else {
                fire_from(*this, red1);
            }
        } else {
            g.boss2right = 1;
            if (mode == 2) g.boss2left = 1;
        }
    }
}

void o_boss6_head::alarm(int n) {
    const eng::object_id red1 = eng::oid<o_foeshot_red1>();
    if (n == attack_alarm) {
        fire_from(*this, eng::oid<o_foerocket>(), 0, -10);
        // Without a craft, timer 1 returns after 60 frames, when this one has 30 left, and puts it
        // back to 90.
        set_alarm(2, 90);
        if (!craft()) {
            // Timer 1 comes back first, so without a craft timer 2 never does.
            set_alarm(attack_alarm, 60);
            return;
        }
        fire_from(*this, red1, 0, 10);
        fire_from(*this, red1, 0, -10);
        for (int k = 0; k < 10; ++k) fire_from(*this, eng::oid<o_foeshot_redmini>());
        fire_from(*this, eng::oid<o_fb_mine>(), 0, -74);
        fire_from(*this, eng::oid<o_fb_mine>(), 0, 74);
        g.boss2left = 1;
        // Mode adds just the second arm here; the bullets are the same from the first salvo on.
        if (mode == 2) g.boss2right = 1;
    } else if (n == 2) {
        set_alarm(attack_alarm, 90);
        if (!craft()) return;
        fire_from(*this, eng::oid<o_foemine>());
        fire_from(*this, red1, 0, -74);
        fire_from(*this, red1, 0, 74);
        fire_from(*this, red1, 10, 0);
        g.boss2right = 1;
        if (mode == 2) g.boss2left = 1;
    }
}

// ---- arms -------------------------------------------------------------------------------------

eng::instance* boss_arm::body() const { return eng::rt().first(kind().body()); }

void boss_arm::create() {
    const arm_kind& k = kind();
    begin_look();
    image_yscale = 0.5 * (k.side > 0 ? -1 : 1);  // the lower arm is drawn mirrored
    image_speed = k.side > 0 ? 0 : 1;            // the upper arm's picture runs
    setpunch = 1;
    if (const eng::instance* b = body()) x = b->x - 74, y = b->y + 74 * k.side;
}

void boss_arm::step() {
    if (dies_down()) return;
    const arm_kind& k = kind();
    if (setpunch == 1) {
        // A reach of at least 200 px, up to the arm's distance from the view's left edge;
        // nearer than 200 px to it, between that distance and 200.
        const double gap = distance_to_point(eng::view_x(), y);
        punchwidth = eng::irandom_range(200, gap);
        punchspeed = eng::random_range(k.speed_lo, k.speed_hi);
        setpunch = 0;
    }
    const eng::instance* b = body();
    if (!b) {
        eng::instance_create<o_fx_exp1>(x, y);
        eng::instance_create<o_screenfx>(x, y);
        destroy();
        return;
    }
    const double rest_x = b->x - 74, rest_y = b->y + 84 * k.side;
    // A reference into the game state: clearing it below is what tells the head's side that the
    // punch is over.
    double& request = g.*k.request;
    if (request == 1) {
        // The pull adds up frame by frame. After a return hspeed is still 5, so at a gain of 1 the
        // arm needs five frames to stop before it moves left. A reach of 60 ends the punch at
        // once, as the arm rests 74 px out already.
        if (x > b->x - punchwidth) {
            hspeed -= k.brake * punchspeed;
            y = rest_y;
        } else {
            request = 0;
            setpunch = 1;
        }
    } else if (x < rest_x) {
        hspeed = 5;  // back to its rest point
        y = rest_y;
    } else {
        // At rest; the speed is left as the return gave it, and the next punch brakes it first.
        x = rest_x;
        y = rest_y;
    }
    grow_in();
    if (touches_craft()) boss_contact(*this);
}

void boss_arm::draw() {
    const eng::instance* b = body();
    if (b && g.bossdown == 0) {
        const arm_kind& k = kind();
        // Looked up once, at the first draw, and shared by the arms of both bosses.
        static const eng::sprite_id links[2] = {eng::assets().sprite("sp_boss2arm2"), eng::assets().sprite("sp_boss6_arm2")};
        const eng::sprite_id link = k.link_to_centre ? links[1] : links[0];
        const eng::sprite_info* own = eng::assets().sprite_at(sprite_index);
        const double reach_x = k.link_to_centre ? b->x : b->x - 74;
        const double w = distance_to_point(reach_x, y);
        // The lower arm's scale is negative, so the height needs its absolute value.
        const double h = (own ? own->height : 0) * std::fabs(image_yscale);
        // Drawn before the arm, which then covers the link's near end. Once `bossdown` is up the
        // link is left out.
        gfx::draw_sprite_stretched(link, 0, x, y + k.link_top, w, h);
    }
    draw_self();
}

// ---- the mask ---------------------------------------------------------------------------------

void o_bossmaskdown::create() {
    eng::instance_create<o_expt_fxpack>(x, y);
    eng::instance_create<o_screenfx>(x, y);
    eng::instance_create<o_fx_exp1>(x, y);
    image_speed = 0;
    image_xscale = image_yscale = 1;
    // Falling from the view's top at this pull covers 800 px in about 40 frames. The scale would
    // reach zero after 50 and then grow mirrored, so a weaker pull or faster shrinking needs both
    // checked together.
    gravity = 1;
    gravity_direction = 270;
    hspeed = -2;
}

void o_bossmaskdown::step() {
    if (place_meeting(x, y, eng::oid<o_foe_remover>())) {
        destroy();
        return;
    }
    if (y >= eng::view_y() + 800) {
        destroy();
        return;
    }
    // On top of the starting -2, so after ten steps it slides at 12 px a frame.
    hspeed -= 1;
    image_xscale -= 0.02;
    image_yscale -= 0.02;
    image_angle -= 0.3;
}

}  // namespace game
