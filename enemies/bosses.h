// The five single-body bosses. Boss 1 sweeps the view, turning about to change its volley;
// boss 3 chases the craft and burns a beam across its height every third attack; boss 4 wakes
// near the craft, chases it and keeps bursting after its death; boss 5 sweeps faster behind
// mines, rockets and a warned beam; boss 7, the last, hunts the craft, launches strike craft
// and beams, and its death ends the campaign in the credits.
#pragma once
#include "enemies/boss_base.h"

namespace game {

struct o_boss1 : boss_base {
    int bossrot = 0;       // 0 facing forward, 1 turned about
    double bossrotcd = 200;  // countdown of the turn cycle
    int moveleft = 1;      // sweep direction: 1 moving left
    int eimalfx = 1;       // 1 until the half-health explosion

    void create() override;
    void step() override;
    void alarm(int n) override;

private:
    void fight();
    void turn_cycle();
    void die();
};

struct o_boss3 : boss_base {
    int laser = 0;     // attacks into the beam cycle: a warning at 2, the beam at 3
    int aggronce = 1;  // 1 until the mini-bullet ring has been fired

    void create() override;
    void step() override;
    void alarm(int n) override;

private:
    void die();
};

struct o_boss4 : boss_base {
    double bossfxcd_init = 40, bossfxcd = 40;  // frames between the remains' explosion packs

    void create() override;
    void step() override;
    void alarm(int n) override;

private:
    void die();
    void remains();
};

struct o_boss5 : boss_base {
    int moveleft = 1;
    int nudasmal = 1;  // 1 until the first volley in the zone, which starts the beam cycle

    void create() override;
    void step() override;
    void alarm(int n) override;

protected:
    bool shown() const override { return inside == 1; }

private:
    void die();
};

struct o_boss7 : boss_base {
    int lsr_change = 0;  // the next beam's height: below, above, level

    static constexpr int beam_alarm = 2;

    void create() override;
    void step() override;
    void alarm(int n) override;
    void draw_gui() override;

protected:
    bool shown() const override { return near_view(500); }

private:
    void die();
    void volley();
    void beam();
};

// The last stage's first clear, kept before the credits: its E-core, its cleared flag and its
// score, and the save (the final boss leaves for the credits without a results screen).
void record_final_clear();

}  // namespace game
