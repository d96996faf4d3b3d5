// The six light enemies: small foes that fly a path, home on the craft or ride a commander.
// All take playerdmg x meleedmg a frame from shots, hurt the craft by ramming (the spider by
// its latch instead), draw the HP bar 100 px above themselves, smoke with 10 particles and
// drop a credit coin by their roll (the fish always).
#pragma once
#include "enemies/template.h"

namespace game {

// The spider drone: homes on the craft; on a frame on which it lies on a player shot and the
// craft together it latches on, and then drains the hull until it dies.
struct o_foespider : enemy_template {
    int fix = 0;                                 // 1 once latched
    double randompmtenx = 0, randompmteny = 0;  // where on the craft it sits when latched

    void create() override;
    void step() override;
    void draw() override;

protected:
    void kill_effects() override;
};

// The mine and the orbit drone blink through frames 0 to 12; frame 13 shows a hit.
struct blinking_drone : enemy_template {
protected:
    void manoeuvre() override { idle_cycle(); }
    void show_hit() override { image_index = 13; }
    void show_idle() override {}
};

// The mine drone: weaves along p_foemine toward the craft and fires aimed bullets by a chance
// that grows with the difficulty.
struct o_foemine : blinking_drone {
    void create() override;

protected:
    void manoeuvre() override;
    void attack() override;
    double period() const override;
};

// The orbit drone: released by a drone commander, it rides on its own commander, turning, so
// its off-centre picture circles it; once the commander is gone it turns where it stands.
struct o_rotadrone : blinking_drone {
    eng::handle commander;  // the commander it rides on

    void create() override;

protected:
    void outside() override { destroy(); }
    void manoeuvre() override;
    void attack() override;
    double period() const override;
};

// The sniper drone: drifts in slowly, faces the craft along a thinning aim line and fires a
// fast bullet down it.
struct o_foe_drone : enemy_template {
    double lsize = 10;  // the aim line's half width at the drone, narrowing to 1
    double lalpha = 0;  // the aim line's alpha, fading in to 0.3

    void create() override;
    void draw() override;

protected:
    void manoeuvre() override;
    void attack() override;
    double period() const override;
};

// The fish: swims the wave p_welle and sprays bullets leftward in a cone; always pays a coin.
struct o_foe_fish : enemy_template {
    void create() override;

protected:
    void manoeuvre() override;
    void attack() override;
    double period() const override;
};

// The alien drone: loops along p_foealiendrone firing homing rockets (the big kind of the
// early worlds also a bullet), and rams the craft once, as a kamikaze.
struct o_foe_alien_2 : enemy_template {
    int mode = 0;  // 0 the small kind (worlds 4 on), 1 the big kind

    void create() override;

protected:
    void manoeuvre() override;
    void attack() override;
    double period() const override;
    void contact() override;
    void kill_effects() override;
};

}  // namespace game
