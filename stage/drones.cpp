#include "stage/drones.h"

#include <algorithm>
#include <cmath>

#include "core/game_state.h"
#include "core/groups.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "stage/player.h"
#include "stage/shots.h"

namespace game {

namespace {

eng::sound_id snd(const char* name) { return eng::assets().sound(name); }

// The gap between the boxes of the drone and the craft.
double gap_to(const eng::instance& d, const eng::instance& c) { return eng::rect_distance(d.bbox(), c.bbox()); }

}  // namespace

double drone_period(int kind, double i) {
    double p = 0;
    switch (kind) {
        case 1: p = i - 10; break;
        case 3: p = i / 3 + 4; break;
        case 4: p = i / 4 + 4; break;
        case 5: p = i / 5; break;
        case 6: p = i / 6; break;
        case 8: p = i / 8; break;
        case 9: p = i / 9; break;
        default: return 0;
    }
    // A timer counts whole frames; a period that comes out below one frame still fires every
    // frame rather than stopping the drone for good.
    return std::max(1.0, std::floor(p));
}

// ---- o_drone -----------------------------------------------------------------------------------

void o_drone::create() {
    change = 0;
    image_speed = 0;
    set_alarm(1, 50);
    droneid = g.buyed.at(30, 0).num();
    image_index = droneid;
    int kind = int(droneid);
    if (kind <= 0) {
        destroy();
    } else if (kind == 2 || kind == 7) {
        eng::instance_create<o_pdefdrone>(x, y);
        destroy();
    }
}

void o_drone::alarm(int n) {
    if (n != 1) return;
    // In a bonus stage a drone holds its fire for the rest of the room.
    if (in_bonus_room()) return;
    static const eng::sound_id schuss = snd("s_schuss1"), canon = snd("s_canon1"), rocket = snd("fx_rocket");
    int kind = int(droneid);
    switch (kind) {
        case 1:
            eng::instance_create<o_droneshot1>(x, y);
            play_sound(schuss);
            break;
        case 3:
        case 8:
            eng::instance_create<o_shot>(x, y);
            play_sound(schuss);
            break;
        case 4:
            eng::instance_create<o_rocket2>(x, y);
            play_sound(rocket);
            break;
        case 5:
            eng::instance_create<o_shot2>(x, y);
            play_sound(canon);
            break;
        case 6:
        case 9: {
            // Three checks on the running value: a firing that starts at 2 also runs the third.
            bool nine = kind == 9;
            if (change == 2) {
                eng::instance_create<o_shot>(x, y);
                play_sound(schuss);
                change = 0;
            }
            if (change == 1) {
                eng::instance_create<o_rocket2>(x, y);
                if (nine) play_sound(rocket);
                change = 2;
            }
            if (change == 0) {
                if (nine) {
                    eng::instance_create<o_shot2>(x, y);
                    play_sound(canon);
                } else {
                    eng::instance_create<o_shot>(x, y);
                }
                change = 1;
            }
            break;
        }
        default: return;
    }
    set_alarm(1, drone_period(kind, g.droneshotcd));
}

void o_drone::step() {
    const o_player* c = craft();
    if (!c) {
        destroy();
        return;
    }
    // Beyond 100 px it heads for the craft; inside, it coasts on its last heading.
    if (gap_to(*this, *c) > 100) move_towards_point(c->x, c->y, 4);
}

void o_drone::draw() {
    draw_self();
    const o_player* c = craft();
    if (c && gap_to(*this, *c) < 100) {
        static const eng::sprite_id tether = eng::assets().sprite("sp_drone_tether");
        gfx::primitive_begin_strip(gfx::sprite_texture(tether, 0));
        gfx::vertex(x - 2, y - 2, 0, 0, eng::c_white, 0.6);
        gfx::vertex(x + 2, y + 2, 1, 0, eng::c_white, 0.6);
        gfx::vertex(c->x - 3, c->y - 3, 0, 1, eng::c_white, 0.6);
        gfx::vertex(c->x + 3, c->y + 3, 1, 1, eng::c_white, 0.6);
        gfx::primitive_end();
    }
    static const eng::sprite_id glow = eng::assets().sprite("sp_licht");
    gfx::draw_sprite_ext(glow, 0, x, y, 3, 2, 90, eng::c_white, 0.3);
}

// ---- o_pdefdrone --------------------------------------------------------------------------------

void o_pdefdrone::create() {
    image_index = 0;
    image_speed = 0;
    image_xscale = image_yscale = 1;
    scaleonce = 0;
    droneid = g.buyed.at(30, 0).num();
    if (int(droneid) == 7) set_alarm(1, 30);
}

void o_pdefdrone::alarm(int n) {
    if (n != 1) return;
    // The defence orb keeps its fire in bonus stages too.
    eng::instance_create<o_droneshot1>(x, y);
    set_alarm(1, 25);
}

void o_pdefdrone::step() {
    if (!ride_craft(*this)) return;
    image_angle += int(droneid) == 7 ? 5 : 10;
    if (scaleonce == 0) {
        if (eng::approx_lt(image_yscale, 1.2)) image_xscale += 0.02, image_yscale += 0.02;
        else scaleonce = 1;
    } else {
        if (eng::approx_gt(image_yscale, 0.8)) image_xscale -= 0.02, image_yscale -= 0.02;
        else scaleonce = 0;
    }
    image_index = place_meeting(x, y, eng::oid<o_foe_parent>()) ? 1 : 0;
}

void o_pdefdrone::room_end() { destroy(); }

}  // namespace game
