// Strike craft: the fighters of the stages. Inside their zone they steer toward the craft's
// height, speed up leftward while the craft is ahead of them, fire on their attack timer and,
// killed, leave a power-up capsule. Outside it they come in at the scroll speed and are held to
// the view's height. All of them are hit-tested from their first frame in the zone, while they
// still grow in, and vanish unpaid on the remover.
#pragma once
#include "enemies/template.h"

namespace game {

struct strike_craft : enemy_template {
    int xminus = 0, yminus = 0;  // 1 when placed mirrored on that axis; the growth keeps the sign

    void step() override;
    void draw() override;

protected:
    // Steering: held within the view's height by b, pushed leftward by c (and by Brask mode)
    // while the craft is ahead.
    double steer_b = 0.05, steer_c = 0.016;
    bool keeps_angle = false;     // else the picture points along its flight
    bool outside_frames = true;   // outside the zone: frame 2 under a shot, else 0
    double full_size = 1;         // the growth's end on an unmirrored axis
    bool hit_frame_in_brask = true;  // a ram shows the hit frame in Brask mode too
    bool marker_in_brask = false;    // a ram makes the hit marker in Brask mode too

    // Start values shared by all: the placed mirroring, 0.6 scale, a leftward start, the frame
    // held, the first volley dif_foeshotcd frames on.
    void begin_strike(double hp_formula, double points);

    void outside() override;
    void manoeuvre() override { steer(); }
    void contact() override;
    // The hit tests, the damage smoke and the death test, in the fighters' order.
    virtual void hits_and_death();
    virtual void damage_smoke() { smoke(); }
    virtual void removed_unpaid() {}  // the remover takes it

    void steer();
    void grow();
};

// The basic fighter: its look, hit points and weapon kind follow the world.
struct o_foe_craft_1 : strike_craft {
    int type = 0;  // 0 one aimed bullet, 1 two mini shots, 2 the mini shots and a rocket

    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    void removed_unpaid() override;
};

// The bat craft: launches a spider drone every period.
struct o_foe_flederalien : strike_craft {
    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    void show_hit() override { image_index = 5; }
};

// The ice bat craft: beats its wings all the time; two aimed bullets a volley.
struct o_foe_flederice : strike_craft {
    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    void show_hit() override { image_index = 7; }
    void show_idle() override;
};

// A fighter that flies a swoop instead of steering, down toward a craft below it, else up.
struct o_foe_craft_2 : strike_craft {
    int pfad = 0;  // 1 once its path is chosen and started

    void create() override;

protected:
    void manoeuvre() override;
    void attack() override;
    double period() const override;
    void hits_and_death() override;
};

// The rocket cruiser: the softest steering, a rocket pair while above a third of its HP.
struct o_foe_craft_2b : strike_craft {
    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    void damage_smoke() override;
};

// The laser craft: active once 50 px inside the view's right edge, it holds a beam on itself
// and leaves 50 px beyond the left edge.
struct o_foe_craft_3 : strike_craft {
    void create() override;

protected:
    void manoeuvre() override;
    void attack() override;
    double period() const override;
};

// The heavy fighters: a shot volley and a rocket volley in turn, one a period.
struct volley_craft : strike_craft {
    int weles = 0;  // the next volley: 0 shots, 1 rockets

protected:
    void attack() override;
    double period() const override;
    virtual void rocket_volley() = 0;
};

struct o_foe_craft_4 : volley_craft {
    void create() override;

protected:
    void rocket_volley() override;
};

// Also launched by the final boss.
struct o_foe_craft_5 : volley_craft {
    void create() override;

protected:
    void rocket_volley() override;
};

// Only carries the picture of the early worlds' rocket cruiser.
struct o_foecraftx1 : eng::instance {};

}  // namespace game
