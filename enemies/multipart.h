// The multi-part bosses 2 and 6: an invulnerable body that sweeps the view and swings about the
// craft's height; a head 30 px ahead of it that faces the craft, takes the hits, fires on two
// timers, raises the arm punch requests and, once worn down, drops its mask and turns
// aggressive; and an upper and a lower arm that rest beside the body and punch left on request.
// The head's death pays the whole boss and drops the stage-clear target; body and arms then
// die with `bossdown`.
#pragma once
#include "core/game_state.h"
#include "enemies/boss_base.h"

namespace game {

// ---- body -------------------------------------------------------------------------------------

struct body_kind {
    eng::object_id (*head)();
    eng::object_id (*upper_arm)();
    eng::object_id (*lower_arm)();
    double sweep;  // px a frame between L + 350 and R - 350
    double swing;  // vertical speed, turned 150 px beyond the craft's height
};

struct boss_body : boss_part {
    int moveleft = 1;
    int aufbau = 0;  // 1 once head and arms are built

    void create() override;
    void step() override;

    virtual const body_kind& kind() const = 0;
};

struct o_boss2 : boss_body {
    const body_kind& kind() const override;
};
struct o_boss6_body : boss_body {
    const body_kind& kind() const override;
};

// ---- head -------------------------------------------------------------------------------------

struct head_kind {
    eng::object_id (*body)();
    double hp, hp_per_d;
    double points, points_per_d;
};

struct boss_head : boss_base {
    int mode = 0;    // 0 until its first frame without a shot hit, then 1 masked, 2 aggressive
    int once = 1;    // 1 until the mask has fallen
    int usemit = 1;  // 1 while stepping left toward its place, 0 stepping back

    void create() override;
    void step() override;

    virtual const head_kind& kind() const = 0;

protected:
    bool aggressive() const;  // at or below hpmax / 1.8
    // The craft is behind the head while it lies to its right.
    static bool behind(const eng::instance& head, const eng::instance& craft) { return head.x < craft.x; }
};

// Boss 2's head reads the craft's side: bullets and mines at a craft behind it, punches at a
// craft ahead of it; it waits for its first unhit frame before its cycle begins.
struct o_boss2head : boss_head {
    const head_kind& kind() const override;
    void alarm(int n) override;
};

// Boss 6's head fires its full cycle and raises a punch every time, whatever the craft's side.
struct o_boss6_head : boss_head {
    const head_kind& kind() const override;
    void alarm(int n) override;
};

// ---- arms -------------------------------------------------------------------------------------

struct arm_kind {
    eng::object_id (*body)();
    double side;                    // -1 the upper arm, +1 the lower
    double game_state::*request;    // the punch request it answers
    double speed_lo, speed_hi;      // the roll of punchspeed
    double brake;                   // a punch adds brake x punchspeed leftward a frame
    bool link_to_centre;            // boss 6: its cable link reaches the body's centre; boss 2's
                                    // piston rod reaches the rest point
    double link_top;                // the link's top, from the arm's y
};

struct boss_arm : boss_part {
    double punchwidth = 200;  // the next punch's reach, leftward from the body's centre
    double punchspeed = 1;
    int setpunch = 1;         // 1: roll the next punch

    void create() override;
    void step() override;
    void draw() override;

    virtual const arm_kind& kind() const = 0;

private:
    eng::instance* body() const;
};

struct o_boss2arm1 : boss_arm {
    const arm_kind& kind() const override;
};
struct o_boss2arm2 : boss_arm {
    const arm_kind& kind() const override;
};
struct o_boss6_arm1 : boss_arm {
    const arm_kind& kind() const override;
};
struct o_boss6_arm2 : boss_arm {
    const arm_kind& kind() const override;
};

// ---- the mask ---------------------------------------------------------------------------------

// The head's mask, knocked off once: it slides left ever faster, falls, shrinks and turns, and
// is gone 800 px below the view's top. It does no damage and takes none.
struct o_bossmaskdown : eng::instance {
    void create() override;
    void step() override;
};

}  // namespace game
