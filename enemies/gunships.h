// Gunships: slow, heavily armoured enemies that keep level with the craft inside their zone and,
// on their attack timer, fire a salvo, lay mines or release smaller enemies. Each grows in from
// half its size before it can be hurt, pays a capsule at death and vanishes unpaid on the
// remover; five of them also leave, unpaid, once they pass out of their zone to the left.
#pragma once
#include "enemies/template.h"

namespace game {

struct gunship : enemy_template {
    int inside = 0;  // 1 on frames inside the activation zone; the attack timer reads it

    void step() override;
    void draw() override;

protected:
    bool left_edge_rule = false;  // removed unpaid outside the zone near the left edge

    // Start values shared by all: half size, nearly opaque, 2 px a frame leftward, the frame
    // held, the first salvo 60 frames on.
    void begin_gunship(double hp_formula, double points, int smoke_burst);

    void contact() override;
    virtual void cruise(bool grown) {}     // its own horizontal speed in the zone
    virtual void outside_frame() {}        // the frame shown outside the zone
    virtual void growing_frame() {}        // the frame shown while it grows in
    virtual void regenerate() {}
    virtual void damage_stage() {}
    virtual int exhaust_burst() const { return 15; }  // particles at each engine point; 0: none
    virtual int smoke_burst() const { return rules.smoke; }
    double engine_dx = -50, engine_dy = 50;  // the engine points (x + dx, y -+ dy)

    void track_height();
    bool drawn() const;  // drawn only from 200 px left of the view to 100 px right of it
    // Outside the zone: 1 while a player shot lies on it, else 0 (laser gunship: 0 and 2).
    int shot_frame(int under_fire, int clear) const;
};

// Miners and bombers slow down as they are hurt, then flee faster, smoking more.
struct staged_gunship : gunship {
    double smoke = 4;  // damage-smoke particles a burst

protected:
    void damage_stage() override;
    int smoke_burst() const override { return int(smoke); }
};

// The miner: lays drifting mines, more of them in later worlds.
struct o_foe_miner_1b : staged_gunship {
    int type = 0;  // 0 below world 3, 1 in world 3, 2 from world 4

    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    int exhaust_burst() const override;
};

// The alien burster: a ring of 21 mini shots a salvo; turned upright when it came with the
// mini-boss.
struct o_foe_alien_2b : gunship {
    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    int exhaust_burst() const override { return 0; }
    void show_hit() override { image_index = 4; }
    void show_idle() override { next_frame(); }
    void outside_frame() override { next_frame(); }
    void growing_frame() override { next_frame(); }
    void next_frame();
};

// The spider nest: releases spider drones and heals itself.
struct o_foe_spiderface_3b : gunship {
    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    void cruise(bool) override { hspeed = -0.5; }
    void outside_frame() override { image_index = shot_frame(1, 0); }
    void regenerate() override { hp += 1; }
};

// The heaviest gunship: a wall of straight shots, rockets and aimed bullets; its kill counts
// five.
struct o_foe_max7 : gunship {
    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    void cruise(bool) override { hspeed = -0.5; }
    void outside_frame() override { image_index = shot_frame(1, 0); }
    int smoke_burst() const override;
};

// The laser gunship: a long beam at a craft within 1000 px, its charge glowing for the last
// 99 frames before every firing moment.
struct o_foe_laser3b : gunship {
    double killscore = 800;  // its P

    void create() override;
    void draw() override;
    // The charge glow shows for the last 99 frames before each firing moment, and for good
    // once the timer has stopped (no craft at a firing moment).
    bool glowing() const { return alarm_get(attack_alarm) < 100; }

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    void cruise(bool grown) override;
    void outside_frame() override { image_index = shot_frame(0, 2); }
};

// The face ship: a cone of five bullets, and it heals slowly.
struct o_foe_wface_4b : gunship {
    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    void outside_frame() override { image_index = shot_frame(1, 0); }
    void regenerate() override { hp += 0.5; }
    int exhaust_burst() const override;
    int smoke_burst() const override;
};

// The bomber: drops a pair of mine drones every second.
struct o_foe_bomber4 : staged_gunship {
    void create() override;

protected:
    void attack() override;
    double period() const override { return 60; }
    void kill_effects() override;
    int exhaust_burst() const override;
    int smoke_burst() const override;
};

// The drone commander: releases an orbit drone every 7 frames in its zone, 20 in its life,
// which circle it. It stands aside while the game runs slowly.
struct o_foe_dronecom : gunship {
    double smoke = 4;
    int drones = 0;  // orbit drones released so far

    void create() override;

protected:
    void attack() override;
    double period() const override;
    void kill_effects() override;
    void cruise(bool grown) override;
    int smoke_burst() const override { return int(smoke); }
};

}  // namespace game
