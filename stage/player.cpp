/*
 * Runs the player's craft and its two wing halves. A step takes the mode switch first, then steers
 * the craft or plays a death fall or fly-out, then fires the guns, feeds the laser's particles and
 * lastly checks for a lost craft. Nearly everything it shares with the stage sits in `g`: `stop`
 * takes the steering away, `playerdown` and `changeship` pick the scripted movements, and
 * `spread`, `powerup` and `rocketup` decide what a volley holds. The wings keep no link to the
 * craft but look it up at each step, and remove themselves once it is gone.
 */
#include "stage/player.h"

#include <cmath>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/math.h"
#include "core/named_type.h"
#include "engine/runtime.h"
#include "stage/drones.h"
#include "stage/effects.h"
#include "stage/shots.h"

namespace game {

namespace {

// The current room's kind, looked up once per room.
struct room_flags {
    const eng::runtime* r = nullptr;
    eng::room_id id = -2;
    bool bonus = false, display = false, intro = false;
};

// The room's name is compared only when the runtime or the room id differs from the cached one;
// `r` starts null, so the first call always fills the cache. Callers get a reference to the one
// static record, which changes with the room.
const room_flags& flags() {
    static room_flags f;
    eng::runtime& r = eng::rt();
    if (f.r != &r || f.id != r.room()) {
        f.r = &r;
        f.id = r.room();
        const std::string& n = r.room_name();
        f.bonus = n == "room_stage_bonus" || n == "room_stage_bonus2" || n == "room_stage_bonus3" ||
                  n == "room_stage_bonus4" || n == "room_stage_bonus5" || n == "room_stage_bonus6";
        f.intro = n == "room_intro";
        f.display = n == "room_menu" || n == "room_options" || n == "room_shop" || f.intro;
    }
    return f;
}

eng::sound_id snd(const char* name) { return eng::assets().sound(name); }

double view_cx() { return eng::view_x() + eng::view_w() / 2; }

// Types of other parts of the game that the craft creates or looks for.
const named_type o_bonusstage_anker{"o_bonusstage_anker"};
const named_type o_playerdown{"o_playerdown"};
const named_type o_rc_stageselect{"o_rc_stageselect"};
const named_type obj_effects_shockring{"obj_effects_shockring"};

}  // namespace

o_player* craft() { return eng::instance_first<o_player>(); }
bool ride_craft(eng::instance& i) {
    const o_player* c = craft();
    if (!c) {
        i.destroy();
        return false;
    }
    i.x = c->x;
    i.y = c->y;
    return true;
}

bool in_bonus_room() { return flags().bonus; }
bool in_display_room() { return flags().display; }

void play_sound(eng::sound_id s, int priority) {
    if (s != eng::no_resource) audio::play(s, priority, false);
}


// ---- o_player ---------------------------------------------------------------------------------

void o_player::create() {
    // The uneven start staggers the two wave shots: the lower one comes on the third volley that
    // counts them down, the upper one on the fourth.
    shotxxx0 = 3, shotxxx1 = 2;
    shotxx0 = shotxx1 = shotxx2 = 1;
    fxreset = 1;
    wpp = 0;

    x = view_cx();
    teleport = 1, tues = 0, downtime = 60;
    set_alarm(0, 60);

    // A stage starts clean: a restarted stage drops the points and the power of the failed try.
    g.stop = 0;
    g.playerdown = 0;
    g.maingun = 0;
    g.changeship = 0;
    g.score_bulletdollar = 0;
    g.coinscollected = 0;
    g.reflect = 0;
    g.bossdown = 0;
    g.powermax = 10;
    g.powerup = g.powerup_init;
    g.rocketup = g.rocketup_init;
    g.repair = g.repair_init;
    g.spread = g.spread_init;
    g.brask = g.brask_init;
    g.mainguncd = g.mainguncd_init;
    // This copy runs the other way from its neighbours: it records the cash held as the stage
    // begins.
    g.cash_init = g.cash;
    g.score = g.startscore;
    g.playerhp = g.playerhpmax;
    g.kombo = g.kombocd = g.kombomax = g.kombosum = 0;
    g.rocketcd = g.rocketcd_init;

    set = 0;
    // Needs the `mainguncd` restored above, or the first wait would use the value left from the
    // last stage.
    localcd = g.mainguncd;

    eng::instance_create<o_wing1>(x, y);
    eng::instance_create<o_wing2>(x, y);
    eng::instance_create<o_fx_fadein>(x, y);
    if (g.buyed.at(30, 0).num() > 0 && !flags().intro) eng::instance_create<o_drone>(x + 100, y);
}

void o_player::alarm(int n) {
    if (n != 0) return;
    // Once enabled, firing stays on for the rest of the run; only a bonus stage's first craft
    // holds it back.
    if (!o_bonusstage_anker.exists()) g.fire = 1;
}

// The stream runs until it is cleared and its emitter is held in `g`, not in the craft, so it has
// to be stopped here.
void o_player::room_end() { fx_clear(g.zprt_laser_em); }

// `fxreset` is armed on leaving the laser, so each new turn of that mode gets one shock ring.
// Clearing `localcd` drops the rest of the old mode's wait; since step() reads the input before it
// runs the guns, the new mode can fire in the same frame.
void o_player::scr_modechange() {
    if (g.maingun == 0) {
        g.maingun = 1;
    } else if (g.maingun == 1) {
        g.maingun = 2;
    } else {
        g.maingun = 0;
        fxreset = 1;
    }
    localcd = 0;
}

void o_player::step() {
    mode_input();
    eng::input_state& in = eng::rt().input();
    if (in.mouse_released(0)) set = 0;

    fx_burst(g.prt_portal, g.prt_portal_em, x, y, 10);
    fx_burst(g.zprt_antrieb, g.zprt_antrieb_em, x, y, 10);

    if (g.stop == 0 && !flags().display) {
        steer();
    } else {
        if (g.playerdown == 1) death_fall();
        if (g.changeship == 1) fly_out();
    }

    // A craft flying out has to cross the view's edge, so it is not clamped, nor does it fire. The
    // death fall skips the clamp too, through `stop`, and can drop out below.
    if (g.changeship == 0) {
        guns();
        if (g.stop == 0) clamp();
    }

    if (g.maingun == 2 && g.changeship == 0) {
        // The band widens and thickens with the upgrades: spread 4 and powerup 6 give r = 10, so
        // 20 px of height and int(2 + 5) = 7 particles.
        double r = g.spread + g.powerup;
        fx_stream(g.zprt_laser, g.zprt_laser_em, x, x, y - r, y + r, int(2 + r / 2));
    } else {
        fx_clear(g.zprt_laser_em);
    }

    // Checked last, so the fall begins with the next step. A `zdebug` of 2 or more keeps the craft
    // flying without hit points.
    if (g.playerhp < 1 && g.zdebug < 2) {
        g.stop = 1;
        g.playerdown = 1;
    }
}

void o_player::mode_input() {
    eng::input_state& in = eng::rt().input();
    if (eng::platform_type() == eng::platform::winphone) {
        // The tap rhythm: a second tap within 28 frames of the first switches.
        if (wpp > 0) wpp -= 1;
        if (in.mouse_pressed(0)) {
            // The first tap leaves 30. After 28 frames 2 remain, and the next tap makes 32, which
            // switches; after 29 frames it makes only 31, which does not.
            wpp += 30;
            if (wpp > 31) scr_modechange();
        }
    }
    if (in.right_pressed()) scr_modechange();
}

void o_player::steer() {
    eng::runtime& r = eng::rt();
    if (eng::platform_type() == eng::platform::windows) {
        x = r.mouse_x();
        y = r.mouse_y();
        return;
    }
    // Relative drag: the craft moves with the finger and never jumps to it.
    if (r.input().mouse_held(0)) {
        // With the finger at 300 and the craft at 200 the anchor is 100; the finger moving to 320
        // then puts the craft at 220.
        if (set == 0) {
            ct_mixx = r.mouse_x() - x;
            ct_mixy = r.mouse_y() - y;
            set = 1;
        }
        x = r.mouse_x() - ct_mixx;
        y = r.mouse_y() - ct_mixy;
    }
}

// Dropping the anchor makes steer() take a new one from the clamped position. With the old one
// kept, the finger would first have to travel back its whole overshoot before the craft moved.
void o_player::clamp() {
    double l = eng::view_x(), t = eng::view_y(), rr = l + eng::view_w(), b = t + eng::view_h();
    // A finger that went past an edge moves the craft back as soon as it turns.
    if (x < l + 50) x = l + 50, set = 0;
    if (x > rr - 50) x = rr - 50, set = 0;
    if (y < t + 40) y = t + 40, set = 0;
    if (y > b - 40) y = b - 40, set = 0;
}

void o_player::death_fall() {
    gravity = 0.5;
    gravity_direction = 270;
    if (downtime > 0) {
        downtime -= 1;
        // Counts the calls from 1 up: `downtime` has just gone from 60 to 59 on the first one, so
        // each case is met exactly once.
        int k = int(60 - downtime);
        switch (k) {
            case 1: eng::instance_create<o_fx_exp1>(x, y); break;
            case 10: eng::instance_create<o_fx_exp1>(x + 5, y); break;
            case 15: eng::instance_create<o_screenfx>(x, y + 5); break;
            case 20: eng::instance_create<o_fx_exp1>(x - 5, y); break;
            case 25: eng::instance_create<o_fx_exp1>(x, y - 5); break;
            case 40: eng::instance_create<o_screenfx>(x, y - 5); break;
            default: break;
        }
        return;
    }
    // step() keeps calling while `playerdown` is set; this lets only one dialog or fader be made.
    if (downdone) return;
    downdone = true;
    // In a bonus stage the loss costs nothing: straight back to the world select.
    if (flags().bonus) o_rc_stageselect.create(x, y);
    else o_playerdown.create(x, y);
}

void o_player::fly_out() {
    double l = eng::view_x(), rr = l + eng::view_w();
    hspeed += 1;
    if (x > rr + 100) {
        // The type changes while the craft is out of sight, and wraps at both ends: with a maximum
        // of 10, 10 goes on to 0 and 0 goes back to 10. It moves one type per flight, because the
        // jump to the left edge follows in the same call.
        if (g.changeside == 0) g.chooseship = g.chooseship >= g.chooseshipmax ? 0 : g.chooseship + 1;
        else g.chooseship = g.chooseship <= 0 ? g.chooseshipmax : g.chooseship - 1;
        if (teleport == 1) {
            x = l - 120;
            teleport = 0;
            tues = 1;
        }
    }
    if (teleport == 0 && tues == 1) {
        // Overrides the acceleration above, so the return leg runs at a steady 10 and ends exactly
        // on the centre.
        hspeed = 10;
        if (x >= view_cx()) {
            x = view_cx();
            hspeed = 0;
            g.changeship = 0;
            tues = 0;
            teleport = 1;
        }
    }
}

// A volley waits for a frame that finds `localcd` run out, so a `mainguncd` of 8 gives a rail
// volley every 9 frames. Plasma adds 2 frames; the laser adds 6, less a tenth of `powerup`, which
// leaves 5 at powerup 10.
void o_player::guns() {
    if (eng::approx_gt(localcd, 0)) {
        localcd -= 1;
    } else if (!flags().bonus && g.fire == 1) {
        if (g.maingun == 0) {
            rail_volley();
            localcd = g.mainguncd;
        } else if (g.maingun == 1) {
            plasma_volley();
            localcd = g.mainguncd + 2;
        } else {
            laser_volley();
            localcd = g.mainguncd + 6 - g.powerup / 10;
        }
    }
    // The rockets count down on their own in `g.rocketcd`, whatever the mode, and unlike the
    // volleys they also fly in a bonus stage once `fire` is set.
    if (g.fire == 1) {
        if (g.rocketcd < 1) {
            salvo();
            g.rocketcd = g.rocketcd_init;
        } else {
            g.rocketcd -= 1;
        }
    }
}

namespace {

template <class T>
void one(const eng::instance& c, double dx, double dy) {
    eng::instance_create<T>(c.x + dx, c.y + dy);
}
template <class T>
void two(const eng::instance& c, double dx, double dy) {
    one<T>(c, dx, dy);
    one<T>(c, dx, dy);
}

// A toggled row fires every second volley in which its condition holds.
bool toggle(int& t) {
    if (t == 0) {
        t = 1;
        return true;
    }
    t = 0;
    return false;
}

// A wave countdown fires its shot when it has run out, then waits two volleys.
bool countdown(double& c) {
    if (c < 1) {
        c = 2;
        return true;
    }
    c -= 1;
    return false;
}

}  // namespace

// The rows add up with `spread`: level 0 fires four shots, level 1 six, and level 3 eight besides
// the wave shots. While the stage is stopped only the sound is left out.
void o_player::rail_volley() {
    static const eng::sound_id sound = snd("s_schuss1");
    if (g.stop == 0) play_sound(sound);
    const double s = g.spread, p = g.powerup, r = g.rocketup;
    two<o_shot>(*this, 20, 0);
    two<o_shotd>(*this, 20, 0);
    if (s > 0) two<o_shotd>(*this, 20, 0);
    if (s > 1) {
        if (countdown(shotxxx0)) one<o_shotsx2>(*this, 10, -2);
        if (countdown(shotxxx1)) one<o_shotsx2>(*this, 10, 2);
    }
    if (s > 2) two<o_shots>(*this, 20, 0);
    if (s > 3) two<o_shots2>(*this, 20, 0);
    if (s > 4) two<o_shots2b>(*this, 20, 0);
    if (s > 5) two<o_shots12b>(*this, 20, 0);
    if (s > 6) two<o_shots1s2>(*this, 20, 0);
    if (s > 7) two<o_shots2bx>(*this, 20, 0);
    // Both rows flip the same flag. With only this one in force a shot comes every second volley;
    // with both, the flag flips twice and exactly one of them fires, so every volley has its shot.
    if (s > 4 && (s > 8 || p > 8 || r > 8) && toggle(shotxx0)) one<o_shotsx1>(*this, 10, -2);
    if (s > 4 && (s > 9 || p > 9 || r > 9) && toggle(shotxx0)) one<o_shotsx1>(*this, 10, -2);
}

void o_player::plasma_volley() {
    static const eng::sound_id sound = snd("s_canon1");
    if (g.stop == 0) play_sound(sound);
    const double s = g.spread, p = g.powerup, r = g.rocketup;
    one<o_shot2>(*this, 20, 0);
    one<o_shot2>(*this, 20, 0);
    if (s > 0) one<o_shot22>(*this, 20, 2), one<o_shot22>(*this, 20, -2);
    if (s > 1) one<o_shot23>(*this, 20, 4), one<o_shot23>(*this, 20, -4);
    if (s > 2) one<o_shot23bx>(*this, 20, 3), one<o_shot23bx>(*this, 20, -3);
    if (s > 3) one<o_shot2b>(*this, -20, 1), one<o_shot2b>(*this, -20, -1);
    if (s > 4) one<o_shot22b>(*this, 20, -15), one<o_shot22b>(*this, 20, 15);
    if (s > 5) two<o_shot22>(*this, 0, 0);
    if (s > 6) one<o_droneshot1>(*this, 0, 0);
    // These two share `shotxx1` the way the rail rows share theirs, but need no minimum spread: a
    // high `powerup` or `rocketup` is enough.
    if ((s > 7 || p > 8 || r > 8) && toggle(shotxx1)) one<o_shotsx1>(*this, 10, -2);
    if ((s > 8 || p > 9 || r > 9) && toggle(shotxx1)) one<o_shotsx1>(*this, 10, -2);
}

void o_player::laser_volley() {
    static const eng::sound_id sound = snd("s_staubsauger_loop");
    if (g.stop == 0) play_sound(sound);
    const double s = g.spread, p = g.powerup, r = g.rocketup;
    one<o_laser>(*this, 0, 0);
    if (fxreset == 1) {
        obj_effects_shockring.create(x, y);
        fxreset = 0;
    }
    // One toggle decides for the pair, so both wave shots leave in the same volley.
    if ((s > 8 || p > 5 || r > 5) && toggle(shotxx2)) one<o_shotsx2>(*this, 10, -2), one<o_shotsx2>(*this, 10, 2);
    if (s > 9) one<o_shotsx1>(*this, 10, 2);
}

// Not every level adds a rocket: `rocketup` 2 and 3 both launch three, 6 to 9 launch six, and 10
// launches seven.
void o_player::salvo() {
    static const eng::sound_id sound = snd("fx_rocket");
    if (g.stop == 0) play_sound(sound);
    const double r = g.rocketup;
    one<o_rocket2>(*this, 0, 0);
    if (r > 0) one<o_rocket2>(*this, 0, 0);
    if (r > 1) one<o_rocket2>(*this, 0, 0);
    if (r > 3) one<o_rocket2>(*this, 10, -10);
    if (r > 4) one<o_rocket2>(*this, -10, 10);
    if (r > 5) one<o_rocket2>(*this, 10, 10);
    if (r > 9) one<o_rocket2>(*this, -10, -10);
}

// ---- wing halves ------------------------------------------------------------------------------

namespace {

eng::sprite_id wing_sprite() {
    static const eng::sprite_id fixed[6] = {
        eng::assets().sprite("sp_wing0"), eng::assets().sprite("sp_wing1"), eng::assets().sprite("sp_wing2"),
        eng::assets().sprite("sp_wing3"), eng::assets().sprite("sp_wing4"), eng::assets().sprite("sp_wing5")};
    int t = int(g.chooseship);
    if (t >= 0 && t <= 5) return fixed[t];
    // Types 6 to 10 take their sprite id from the `buyed` grid, column 20, rows 5 to 9. A type
    // outside 0 to 10 falls back to the first wing.
    if (t >= 6 && t <= 10) return eng::sprite_id(g.buyed.at(20, 5 + (t - 6)).num());
    return fixed[0];
}

// The distance of each half from the core, so the wings stand 0, 70 or 140 px apart.
double formation() { return g.maingun == 1 ? 35 : g.maingun == 2 ? 70 : 0; }

// What both halves do each frame; `lower` is o_wing1. False once the craft is gone.
bool wing_step(eng::instance& w, bool lower) {
    w.sprite_index = wing_sprite();
    const o_player* c = craft();
    if (!c) {
        w.destroy();
        return false;
    }
    w.x = c->x;
    w.y = c->y + (lower ? formation() : -formation());
    fx_burst(g.zprt_antrieb, g.zprt_antrieb_em, w.x - 50, w.y + (lower ? -25 : 25), 10);
    // Below a quarter of full hit points both halves smoke: with 100 at most, from under 25.
    if (g.playerhp < g.playerhpmax / 4) {
        if (lower) fx_burst(g.prt_smoke, g.prt_smoke_em, w.x - 20, w.x - 10, w.y, w.y, 10);
        else fx_burst(g.prt_smoke, g.prt_smoke_em, w.x, w.y, 10);
    }
    // Stops the animation, so that the frame chosen for Brask mode stays.
    w.image_speed = 0;
    w.image_index = g.brask >= 1 ? 1 : 0;
    return true;
}

}  // namespace

void o_wing1::step() {
    // The wing grows as the craft sinks: 0.85 at the top, 1.05 at y = 512. A wing that was just
    // removed is left alone.
    if (wing_step(*this, true)) image_yscale = 0.85 + y / 2560;
}

void o_wing2::create() { image_yscale = -1; }

void o_wing2::step() {
    // The upper half is mirrored and drawn a little larger than the lower.
    if (wing_step(*this, false)) image_yscale = -(1.1 + y / 2560);
}

}  // namespace game
