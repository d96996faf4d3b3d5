// What every boss and boss part shares. A boss waits right of the fixed view and comes in at
// the scroll speed; in its zone it grows in, manoeuvres, fires on its timers and takes one
// `playerdmg` a frame from the player's shots (each shot and rocket on it showing its hit) and
// from ramming; its death pays the combo pool,
// drops credit coins and the stage-clear target 640 px ahead, and raises `bossdown`, on which
// every part still alive spins, shrinks, fades and falls away.
//
// The single-body bosses and the multi-part heads are `boss_base`s (hit points, the HP bar at
// the top of the view); the multi-part bodies and arms are `boss_part`s (no hit points of their
// own, the dying animation and the contact rule only).
#pragma once
#include "engine/instance.h"

namespace game {

struct boss_part : eng::instance {
    double randomx = 0, randomy = 0;  // the dying animation's spin and fall, rolled at creation

    // One frame of the dying animation; the part removes itself, with a small explosion, once
    // its horizontal scale has shrunk to nothing.
    void dying();
    // While `bossdown` is 1 a part plays its dying animation and nothing else: true then.
    bool dies_down();

protected:
    // Scale 0.5, alpha 0.8, animation stopped, and the dying animation's rolls.
    void begin_look();
    // One frame of spawn-in: alpha +0.05 to 1, scale +0.01 while the vertical scale is below its
    // full size (a mirrored part grows toward -1).
    void grow_in();
    bool grown() const;

    bool touches_shot() const;
    bool touches_craft() const;
    // A frame in which the shots hurt this part: every shot and rocket on it shows its hit.
    void shots_show_their_hits() const;

    // A boss that stays in the fight: the zone's edges turn it back where its chase or drift
    // would carry it out, as the craft may fly closer to the view's edges than a boss's zone
    // reaches (it would otherwise leave for good and take the stage's end with it).
    void keep_within(double top, double bottom);
    void keep_within_x(double left, double right);

    // The sweep of bosses 1 and 5: left at `speed` until x <= left, then right until x >= right;
    // the speed is left as it was on the frame of a turn.
    void sweep(int& moveleft, double speed, double left, double right);
};

// A frame of the craft's hit body on a boss part: the screen shakes; outside Brask mode the
// combo window is cut by 10 frames (to its last frame when 11 or fewer remain), the hit shows
// and the craft loses foedmg / 2.
void boss_contact(const eng::instance& part);

// The boss HP bar at the top of the view, 400 px wide about its centre.
void draw_boss_bar(double hp, double hpmax);

struct boss_base : boss_part {
    double hp = 0, hpmax = 0;
    int damaged = 0;  // 1 from the first hit on: the HP bar shows
    int inside = 0;   // the in-zone flag of the bosses whose volleys wait for it
    int explo = 0;    // 1 once the death's one spark burst is made

    static constexpr int attack_alarm = 1;

    // The boss and, once hit, its HP bar, while it is shown.
    void draw() override;

protected:
    virtual bool shown() const { return near_view(); }

    // The shared start: the look, the hit points, the attack timer at 60 frames.
    void begin(double hp_formula);

    enum class hit { shot, ram, none };
    // One outcome a frame: a shot (however many overlap) costs playerdmg and shows frame 1; else
    // a ram costs playerdmg and brings the contact rule, the frame left as it was; else frame 0.
    hit hit_tests();
    void smoke() const;

    struct death_pay {
        double points;  // added to the combo pool
        int coins;
        int packs;      // explosion packs
    };
    // The kill, the combo step and the points; a big explosion, the coins, the packs and one
    // spark burst, all at the boss.
    void pay(const death_pay& p);
    void drop_target(double ahead = 640) const;

    // Drawn only near the view: L - 200 < x < R + right_margin.
    bool near_view(double right_margin = 100) const;
    // Fires a projectile or releases an enemy at the boss's position plus an offset.
    eng::instance* fire(eng::object_id what, double dx = 0, double dy = 0) const;
};

}  // namespace game
