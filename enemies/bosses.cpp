/*
 * Runs the fights of bosses 1, 3, 4, 5 and 7. In each, create sets hit points and timers, step
 * handles approach, movement and damage, and alarm fires the volleys and arms the next one. When
 * hp drops below 1, die pays out and raises g.bossdown. Bosses 1, 5 and 7 then fall apart through
 * dies_down at the top of step, boss 3 is destroyed at once, and boss 4 drifts on as a wreck. Boss
 * 7 also records the final clear and moves to the credits.
 */
#include "enemies/bosses.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "core/game_state.h"
#include "core/named_type.h"
#include "core/save.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/services.h"
#include "enemies/light.h"
#include "enemies/projectiles.h"
#include "enemies/template.h"
#include "stage/effects.h"
#include "stage/pickups.h"
#include "stage/player.h"
#include "stage/stage_end.h"

namespace game {

namespace {

constexpr named_type strike_craft_5{"o_foe_craft_5"};

// The achievement row of the first boss.
constexpr int first_boss_achievement = 5;

double d() { return g.difficulty; }

eng::object_id red1() { return eng::oid<o_foeshot_red1>(); }
eng::object_id mini() { return eng::oid<o_foeshot_redmini>(); }
eng::object_id front() { return eng::oid<o_foeshot_redfront>(); }
eng::object_id rocket() { return eng::oid<o_foerocket>(); }
eng::object_id mine() { return eng::oid<o_fb_mine>(); }
eng::object_id mine_drone() { return eng::oid<o_foemine>(); }

// The craft's height pulls a boss up or down by `speed` once it lies more than 50 px away.
void follow_height(eng::instance& boss, const o_player& c, double speed) {
    // Within 50 px nothing is written, so the boss keeps its last vertical speed. With the craft
    // at y 300, a boss at 360 is sent up, while one at 340 carries on as before.
    if (boss.y > c.y + 50) boss.vspeed = -speed;
    else if (boss.y < c.y - 50) boss.vspeed = speed;
}

}  // namespace

// ---- boss 1 ---------------------------------------------------------------------------------------

void o_boss1::create() {
    // At difficulty 2 this makes 7850 hit points.
    begin(6850 + 500 * d());
    bossrot = 0;
    bossrotcd = 200;
    moveleft = 1;
    eimalfx = 1;
    hspeed = -2;
}

void o_boss1::step() {
    if (dies_down()) return;
    const view_edges v = stage_view();
    const o_player* c = craft();
    if (!(v.l - 100 < x && x < v.r && v.t < y && y < v.b)) {
        hspeed = -scroll_speed();
        if (c) {
            // The vertical speed set here is what the boss carries into its zone, because inside
            // it no longer follows the craft.
            follow_height(*this, *c, 0.2);
            // Passed by the craft without a fight: it goes, unpaid.
            if (x < v.l + 100) {
                destroy();
                return;
            }
        }
        image_index = 1;
        inside = 0;
        return;
    }
    inside = 1;
    sweep(moveleft, 1, v.l + 150, v.r - 100);
    // In the zone it keeps the drift the approach gave it, turned back at the view's edges.
    keep_within(v.t, v.b);
    grow_in();
    // Until the boss has grown, it takes no damage and its turn cycle stands still.
    if (grown()) fight();
}

void o_boss1::fight() {
    // Boss 1 never hurts the craft: a ram only costs it.
    const bool shot = touches_shot();
    // Shot and ram together still cost one playerdmg. Unlike hit_tests, a ram here also sets
    // damaged, so it brings up the HP bar.
    if (shot || place_meeting(x, y, eng::oid<o_player>())) {
        image_index = 1;
        damaged = 1;
        hp -= g.playerdmg;
        if (shot) shots_show_their_hits();
    } else {
        image_index = hp > 0 ? 0 : 2;
    }
    if (hp < 1) {
        die();
        return;
    }
    if (hp < hpmax / 2) {
        // eimalfx limits the big explosion to the first frame below half; the smoke goes on for as
        // long as the boss fights.
        if (eimalfx == 1) {
            eng::instance_create<o_fx_expbig>(x, y);
            eimalfx = 0;
        }
        smoke();
    }
    turn_cycle();
}

void o_boss1::turn_cycle() {
    if (bossrotcd > 0) {
        bossrotcd -= 1;
        return;
    }
    // A half turn at 2 degrees a frame takes 90 frames. The flag flips only when the angle
    // arrives, and a pause of 300 frames follows.
    if (bossrot == 0) {
        image_angle = std::min(180.0, image_angle + 2);
        if (image_angle >= 180) bossrot = 1, bossrotcd = 300;
    } else {
        image_angle = std::max(0.0, image_angle - 2);
        if (image_angle <= 0) bossrot = 0, bossrotcd = 300;
    }
}

void o_boss1::alarm(int n) {
    if (n == attack_alarm) {
        // Armed before the tests below, so the timer keeps running while the boss is outside its
        // zone. At difficulty 2 the interval is dif_foeshotcd + 6.
        set_alarm(attack_alarm, g.dif_foeshotcd + 10 - 2 * d());
        // It holds its fire for the first 100 frames after each completed turn.
        if (inside == 1 && bossrotcd < 200) {
            // During a turn bossrotcd is 0 and bossrot still names the old side, so the old side's
            // volley continues until the turn is complete.
            if (bossrot == 0) {
                fire(mine(), 0, -127);
                fire(mine(), 0, 127);
                fire(mine_drone(), -20, 0);
            } else {
                for (auto [dx, dy] : {std::pair{-20, -137}, {-20, 137}, {-10, -127}, {-10, 127}, {-20, -117}, {-20, 117}})
                    fire(red1(), dx, dy);
                fire(mine_drone(), -50, 0);
            }
        }
        // The three-shot follow-up comes 30 frames after each attack timer. It tests neither the
        // zone nor the pause after a turn.
        set_alarm(2, 30);
    } else if (n == 2) {
        for (double dy : {-20, 0, 20}) fire(red1(), 0, dy);
    }
}

void o_boss1::die() {
    // The boss is not destroyed here: from the next step on, dies_down plays the fall and removes
    // it.
    g.bossdown = 1;
    pay({4200 + 400 * d(), 4, 1});
    if (g.achievements == 1 && eng::gs_available()) {
        eng::gs_post_achievement(g.achy.at(first_boss_achievement, 1).text(), 100);
        g.achy.at(first_boss_achievement, 0) = 1;
    }
    drop_target();
}

// ---- boss 3 ---------------------------------------------------------------------------------------

void o_boss3::create() {
    begin(10000 + 1000 * d());
    laser = 0;
    aggronce = 1;
    set_speed(0);
}

void o_boss3::step() {
    if (dies_down()) return;
    const view_edges v = stage_view();
    if (!(v.l - 100 < x && x < v.r && v.t + 50 < y && y < v.b - 50)) {
        hspeed = -scroll_speed();
        return;
    }
    const o_player* c = craft();
    // Without a craft the rest of the step is skipped, so the boss drifts on at its last speed and
    // takes no hits.
    if (!c) return;
    if (y > c->y) vspeed = -1;
    else if (y < c->y) vspeed = 1;
    if (x > c->x) {
        // The speed changes by 0.05 up to about 5, so reversing from full speed first takes some
        // 100 frames of braking. That is where the overshoot comes from.
        if (hspeed > -5) hspeed -= 0.05;
    } else if (x < c->x) {
        if (hspeed < 5) hspeed += 0.05;
    }
    // Its chase overshoots the craft by up to 250 px; near an edge it is turned back.
    keep_within(v.t + 50, v.b - 50);
    keep_within_x(v.l - 100, v.r);
    grow_in();
    // Does not wait for grown(), so boss 3 can be hurt from its first frame in the zone.
    hit_tests();
    if (hp < 1) die();
}

void o_boss3::alarm(int n) {
    const bool craft_there = craft() != nullptr;
    if (n == attack_alarm) {
        // The two alarms arm each other, and do so before the craft test, so the cycle survives a
        // time without a craft.
        set_alarm(2, g.dif_foeshotcd);
        if (!craft_there) return;
        // Counts the attack alarms: the second shows the warning, the third fires the beam and
        // resets the count. The warning thus leads by two intervals, 120 frames if dif_foeshotcd
        // is 60.
        laser += 1;
        if (laser == 2) eng::instance_create<o_fx_warning>(x, y);
        if (laser == 3) {
            fire(eng::oid<o_boss3laser>());
            laser = 0;
        }
        fire(red1(), 0, 10);
        fire(red1(), 0, -10);
        // This ring of ten small shots comes with the first attack that finds a craft, and not
        // again.
        if (aggronce == 1) {
            for (auto [dx, dy] : {std::pair{-70, -50}, {-60, -50}, {70, -50}, {60, -50}, {-140, 10}, {-140, -10},
                                  {140, -10}, {140, 10}, {140, 0}, {-140, 0}})
                fire(mini(), dx, dy);
            aggronce = 0;
        }
    } else if (n == 2) {
        set_alarm(attack_alarm, g.dif_foeshotcd);
        if (!craft_there) return;
        fire(rocket());
        fire(rocket());
        for (int k = 0; k < 10; ++k) fire(mini());
    }
}

void o_boss3::die() {
    g.bossdown = 1;
    pay({8700 + 300 * d(), 10, 1});
    drop_target();
    // Boss 3 goes at once, without the falling animation. The coins and the target are made first,
    // as they are placed from its position.
    destroy();
}

// ---- boss 4 ---------------------------------------------------------------------------------------

void o_boss4::create() {
    begin(10000 + 1000 * d());
    // A higher details setting shortens the wait between the wreck's explosions: 0 gives 40, 5
    // gives 30.
    bossfxcd_init = 40 - 2 * g.details;
    bossfxcd = bossfxcd_init;
    set_speed(0);
    // Boss 4 tells its death frame from the wreck phase by this flag. A 1 left standing would send
    // it straight to remains(), with no payment and no target.
    g.bossdown = 0;
}

void o_boss4::step() {
    const double gap = distance_to_object(eng::oid<o_player>());
    if (!(gap < 2000)) {
        hspeed = -2;
        return;
    }
    const view_edges v = stage_view();
    // It swings through its band without damping.
    if (y < v.t + 150) vspeed += 0.1;
    else if (y > v.t + 400) vspeed -= 0.1;
    const o_player* c = craft();
    if (!c) return;
    image_angle = eng::point_direction(x, y, c->x, c->y);
    if (x > c->x) {
        if (hspeed > -10) hspeed -= 0.1;
    } else if (x < c->x) {
        if (hspeed < 10) hspeed += 0.1;
    }
    grow_in();
    hit_tests();
    if (hp < 1) {
        // hp stays below 1 after death, so this branch is taken on later frames as well; bossdown
        // makes sure die() runs only on the first.
        if (g.bossdown == 0) die();
        else remains();
    }
}

void o_boss4::alarm(int n) {
    if (n != attack_alarm) return;
    // Without a craft the timer is not armed again: boss 4 fires no more.
    if (!craft()) return;
    // The distance is checked on each alarm: within 600 px it fires a pair and returns after 30
    // frames, otherwise it looks again after 60.
    if (distance_to_object(eng::oid<o_player>()) < 600) {
        fire(red1(), -10, 10);
        fire(red1(), -10, -10);
        set_alarm(attack_alarm, 30);
    } else {
        set_alarm(attack_alarm, 60);
    }
}

void o_boss4::die() {
    pay({9700 + 300 * d(), 10, 2});
    // Only in this room does the death drop a target, 440 px ahead instead of the usual 640.
    if (eng::room_is("room_stage43")) drop_target(440);
    g.bossdown = 1;
}

void o_boss4::remains() {
    // Runs at the end of step, so these speeds replace the swing and chase computed earlier in the
    // same frame.
    hspeed = 0;
    vspeed = -0.5;
    const double ox = eng::random_range(-60, 60), oy = eng::random_range(-60, 60);
    if (bossfxcd < 1) {
        eng::instance_create<o_expt_fxpack>(x + ox, y + oy);
        bossfxcd = bossfxcd_init;
    } else {
        // Counting down to 0 and then firing makes the period one frame longer than the setting:
        // 40 gives a pack every 41 frames.
        bossfxcd -= 1;
    }
}

// ---- boss 5 ---------------------------------------------------------------------------------------

void o_boss5::create() {
    begin(20000 + 1000 * d());
    moveleft = 1;
    nudasmal = 1;
    hspeed = -2;
}

void o_boss5::step() {
    if (dies_down()) return;
    const view_edges v = stage_view();
    if (!(v.l - 100 < x && x < v.r && v.t + 50 < y && y < v.b - 50)) {
        hspeed = -scroll_speed();
        inside = 0;
        return;
    }
    inside = 1;
    sweep(moveleft, 2, v.l + 150, v.r - 100);
    grow_in();
    // hit_tests leaves the frame alone on a ram, so the hit frame is set here.
    if (hit_tests() == hit::ram) image_index = 1;
    if (hp < 1) {
        die();
        return;
    }
    smoke();
    if (const o_player* c = craft()) follow_height(*this, *c, 1);
    // Must follow follow_height, which may have just pointed the boss out of its zone.
    keep_within(v.t + 50, v.b - 50);
}

void o_boss5::alarm(int n) {
    switch (n) {
        case attack_alarm: {
            set_alarm(attack_alarm, g.dif_foeshotcd + 10 - 2 * d());
            if (inside != 1) return;
            const o_player* c = craft();
            // The craft is to the right, so the boss has passed it and lays mines; otherwise it
            // fires rockets. With no craft, only the six shots below are fired.
            if (c && x < c->x) {
                fire(mine(), 20, -20);
                fire(mine(), 60, 20);
                fire(mine_drone(), 40, 0);
            } else if (c) {
                fire(rocket(), 0, -80);
                fire(rocket(), 0, 80);
            }
            for (auto [dx, dy] : {std::pair{0, -80}, {0, 80}, {-10, -80}, {-10, 80}, {10, -80}, {10, 80}})
                fire(red1(), dx, dy);
            // The first volley in the zone starts the beam cycle, once. Without the flag each
            // volley would arm alarm 10 again and start further warnings.
            if (nudasmal == 1) {
                set_alarm(10, 120);
                nudasmal = 0;
            }
            break;
        }
        // The beam cycle: a warning, the beam 50 frames later, the next warning 100 to 300
        // frames after it, wherever the boss is.
        case 10: set_alarm(9, eng::random_range(100, 300)); break;
        case 9:
            eng::instance_create<o_fx_warning>(x - 50, y);
            set_alarm(8, 50);
            break;
        case 8:
            fire(eng::oid<o_boss5laser>(), -50, 0);
            set_alarm(9, eng::random_range(100, 300));
            break;
        default: break;
    }
}

void o_boss5::die() {
    g.bossdown = 1;
    pay({4200 + 400 * d(), 12, 1});
    drop_target();
}

// ---- boss 7 ---------------------------------------------------------------------------------------

void o_boss7::create() {
    begin(60000 + 10000 * d());
    lsr_change = 0;
    set_alarm(beam_alarm, eng::random_range(100, 240));
    hspeed = -2;
}

void o_boss7::step() {
    if (dies_down()) return;
    const view_edges v = stage_view();
    const o_player* c = craft();
    // Only x is tested, and the zone reaches 200 px past the right edge, so boss 7 starts to fight
    // before it is fully in view.
    if (!(v.l - 100 < x && x < v.r + 200)) {
        hspeed = -scroll_speed();
        if (c) {
            follow_height(*this, *c, 0.2);
            // Outside the zone this holds only when the boss has fallen behind on the left; it is
            // then sent back to the right, not removed as boss 1 is.
            if (x < v.l + 100) hspeed = 4;
        }
        image_index = 1;
        inside = 0;
        return;
    }
    inside = 1;
    if (c) move_towards_point(c->x, c->y, 1);
    grow_in();
    // The boss moves and grows first, and can be hurt only at full size.
    if (!grown()) return;
    hit_tests();
    if (hp < 1) {
        die();
        return;
    }
    smoke();
}

void o_boss7::alarm(int n) {
    if (n == attack_alarm) {
        set_alarm(attack_alarm, g.dif_foeshotcd + 12 - 2 * d());
        // The craft test has to come first, because volley() uses craft() without checking it.
        if (inside == 1 && craft()) volley();
    } else if (n == beam_alarm) {
        const o_player* c = craft();
        // The beam is fired only at a craft to the left. The timer is armed again in any case, so
        // a missed turn just waits another 100 to 240 frames.
        if (inside == 1 && c && c->x < x) beam();
        set_alarm(beam_alarm, eng::random_range(100, 240));
    }
}

void o_boss7::volley() {
    // A craft on the left meets a strike craft; one that has slipped behind gets eight rockets and
    // two mines instead. The shots after this branch are fired either way.
    if (craft()->x < x) {
        strike_craft_5.create(x, y);
    } else {
        for (double dy : {20, 60, 100, 140}) {
            fire(rocket(), 0, -dy);
            fire(rocket(), 0, dy);
        }
        fire(mine_drone(), 0, -60);
        fire(mine_drone(), 0, 60);
    }
    fire(rocket(), 0, -80);
    fire(rocket(), 0, 80);
    for (double dy : {-80, -85, 80, 85}) fire(red1(), 0, dy);
    // Five shots one pixel apart, from 128 to 132, on each side of the centre.
    for (int k = 128; k <= 132; ++k) {
        fire(front(), 0, k);
        fire(front(), 0, -k);
    }
}

void o_boss7::beam() {
    static constexpr double heights[] = {80, -80, 0};
    // The heights cycle through 80, -80 and 0. The index moves on only when a beam is fired, and
    // the modulo keeps it within the three entries.
    fire(eng::oid<o_foebosslaser_7>(), 0, heights[lsr_change]);
    lsr_change = (lsr_change + 1) % 3;
}

void o_boss7::die() {
    g.bossdown = 1;
    pay({4200 + 400 * d(), 16, 2});
    drop_target();
    // Recorded before the room change is requested, while the current world and score still belong
    // to this stage.
    record_final_clear();
    // The last boss's death ends the campaign: straight to the credits, no fader, no tally.
    eng::room_goto("room_credits");
}

void o_boss7::draw_gui() {
    if (g.zdebug != 2) return;
    const double gap = distance_to_object(eng::oid<o_player>());
    gfx::draw_text(g.disw / 2, 100, "X = " + shown_number(x) + "#Distance: " + shown_number(gap));
}

void record_final_clear() {
    const double w = current_world(), s = g.stagesystem.at(w, 0).num();
    // In world 7, stage 3, the flag is cell (7, 6) and the score cell (7, 3). A flag already set
    // means an earlier clear, so neither the ecore nor the stored score changes. Row 0 is excluded
    // because it is not a world.
    if (w >= 1 && g.stagesystem.at(w, s + 3).num() == 0) {
        g.ecore += 1;
        g.stagesystem.at(w, s + 3) = 1;
        g.stagesystem.at(w, s) = g.score - g.startscore;
    }
    // Created on repeat clears too, not only on the first.
    eng::instance_create<o_save>(0, 0);
}

}  // namespace game
