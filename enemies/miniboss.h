// Two heavy enemies that are neither gunships nor bosses: the mini-boss, which sweeps to and fro
// across the view under a health bar at the top of the screen and turns about every 300 frames
// to change its salvo between mines and aimed bullets, and the rising craft, which drifts left
// ever faster while it climbs to the craft's height and sinks back under a pulsing light.
#pragma once
#include "enemies/template.h"

namespace game {

struct o_foe_craftboss_5 : enemy_template {
    int inside = 0;        // 1 on frames inside the zone; the salvo timer reads it
    int moveleft = 1;      // sweep: 1 leftward, 0 rightward
    int bossrot = 0;       // stance: 0 unturned, 1 turned about
    double bossrotcd = 300;  // frames left in the stance before it turns
    int iamdown = 0;       // 1 in the dying spin
    double randomx = 0;    // the dying spin's turn, and twice its sideways pull
    double randomy = 0;    // twice the dying spin's fall

    void create() override;
    void step() override;
    void draw() override;

protected:
    void attack() override;
    double period() const override;

private:
    void sweep();
    void hits();
    void die();
    void stance();
    void spin();
};

struct o_foe_upsat_2m : enemy_template {
    int lichtan = 0;          // light: 0 dimming, 1 brightening
    double lichtalpha = 1;    // the light's opacity, 0.5 to 1

    void create() override;
    void step() override;
    void draw() override;

protected:
    void attack() override;
    double period() const override;

private:
    void in_zone_frame();
    void pulse_light();
};

}  // namespace game
