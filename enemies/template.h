// The enemy template: what every regular enemy of a stage shares. An enemy waits right of the
// fixed view and comes in at the scroll speed; inside its activation zone it grows in,
// manoeuvres, fires on its attack timer and is hurt by the player's shots and by ramming; badly
// hurt it smokes; killed, it pays a kill, a combo step, combo points and its drop; otherwise it
// leaves through its exits.
//
// A member fills in its `enemy_rules` in its create handler, calls begin(), and overrides only
// the hooks it needs: its motion in the zone, its attack, its contact, its frames. Members with
// an order of their own (the spider) call the steps one by one.
#pragma once
#include <initializer_list>

#include "engine/instance.h"

namespace game {

// How one member differs from the template's defaults.
struct enemy_rules {
    // Activation zone: L + zone_left < x < R + zone_right, both strict.
    double zone_left = -100, zone_right = 100;
    bool zone_vertical = false;  // also T < y < B
    bool zone_fast = false;      // also a measured frame rate above 25

    // Spawn-in inside the zone.
    enum class spawn { none, growth, pulse };
    spawn spawn_in = spawn::none;
    double scale_start = 1, scale_full = 1, scale_step = 0;
    double alpha_start = 1, alpha_step = 0.1;
    bool gated = false;  // not hit-tested before the spawn-in has finished

    // Hit tests.
    bool melee_shots = false;  // shots take playerdmg x meleedmg (light enemies), else playerdmg
    double shot_dx = 0;        // the shot test's mask offset from the enemy's x
    bool shot_marker = true;   // a hit marker on every frame under a shot
    double contact_factor = 1;  // F: the craft loses foedmg x F per frame of ramming
    bool contact_blasts = false;  // a hit marker and a medium explosion on every contact frame

    // Reward.
    double points = 0;  // P, added to the combo pool at the kill
    enum class drop { none, coin_by_roll, coins, capsules };
    drop drops = drop::coin_by_roll;
    int drop_count = 1;

    // Exits and looks.
    bool remover = false;     // removes itself, unpaid, on touching o_foe_remover
    double bar_offset = 100;  // the HP bar's top lies this far above the enemy
    int smoke = 10;           // prt_smoke particles a frame while below half health
};

struct enemy_template : eng::instance {
    double hp = 0, hpmax = 0;
    int damaged = 0;      // 1 from the first hit on: the HP bar shows
    int drin = 0;         // 1 while inside the activation zone
    int colx = 0;         // the pulse's gate: 1 for good once the pulse first reached 1.2
    int scaleonce = 0;    // pulse phase: 0 growing, 1 shrinking
    double roll = 0;      // random 0..2: a coin at death when above 1
    int pathstarted = 0;  // a member's path is started once

    static constexpr int attack_alarm = 1;

    void step() override;
    void draw() override;
    void alarm(int n) override;

    // The HP bar's fill, 0 to 1 (a latched spider's hit points may lie below 0).
    double hp_ratio() const;
    bool hit_testable() const;

protected:
    enemy_rules rules;

    // Start values after the rules are filled in: hit points, roll, scale and alpha, and the
    // attack timer's first delay (0 or less: no attack timer).
    void begin(double hp_formula, double first_delay);

    // The template's steps, for members that run their own order.
    bool in_zone() const;
    void approach();                 // outside the zone: in at the scroll speed
    void spawn_in();                 // growth or pulse, and the alpha
    void pulse(double growth_step);  // one pulse step; opens colx at 1.2
    void hit_tests();
    void smoke();
    bool killed_now();               // the death test; true when the enemy has died
    void kill();
    void draw_bar() const;

    // Member hooks.
    virtual void outside() { approach(); }
    virtual void manoeuvre() {}
    virtual void attack() {}           // on the attack timer, only while drin is 1
    virtual double period() const { return 0; }
    virtual void contact();            // a frame of ramming
    virtual void kill_effects();
    virtual void show_hit() { image_index = 1; }
    virtual void show_idle() { image_index = 0; }

    // A shot of the enemy's own, made at its position.
    eng::instance* fire(eng::object_id projectile, double dx = 0, double dy = 0);
    // The light enemies' firing chance: random 0..n above 2.
    static bool chance(double n);
    // The mine and orbit drone's idle frames 0 to 12 in turn, 13 their hit frame.
    void idle_cycle();

    // Starts the member's path on its first frame in the zone, relative to where it stands and
    // carrying on from each end; the path then carries the enemy, in the zone and out of it.
    void start_path_once(eng::path_id p, double speed);

    bool spawned() const;
    bool touches(eng::object_id group, double dx = 0) const;
};

// Placed in stage rooms beside the view: members with the remover rule vanish on it, unpaid.
struct o_foe_remover : eng::instance {};

// The play randomness the enemies roll their chances with: random 0..n. A test can script the
// next rolls, each as a share of n (0 to 1); the real generator takes over when they run out.
double foe_random(double n);
void script_foe_rolls(std::initializer_list<double> shares);

// The fixed view's edges in room coordinates: L, R, T and B.
struct view_edges {
    double l, r, t, b;
};
view_edges stage_view();

}  // namespace game
