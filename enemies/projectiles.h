// What enemies and bosses fire at the craft: five bullets, a homing rocket, a drifting mine and
// five beams. A firer gives only the type and the position; each projectile takes its aim,
// speed, size and timers from its own create handler and the globals, and hurts the craft by
// overlap in amounts derived from foedmg, never while Brask mode is on.
//
// Bullets carry the game's bullet rules: a bullet that lives through Brask mode is a coin for
// good, absorbed by the craft into the combo and the absorbed count; the drone pet blocks
// bullets; the screen bomb's blast turns them into credit coins.
#pragma once
#include "core/named_type.h"
#include "engine/instance.h"

namespace game {

// How one bullet differs from the others.
struct bullet_kind {
    enum class launch { aimed, left, any_way, leftward_cone };
    enum class turn { spin, along_motion };
    launch motion = launch::aimed;
    double speed = 1.5;               // x foebulletspeed
    turn angle = turn::spin;
    double spin = 10;                 // degrees a frame when spinning
    bool proximity_needs_fps = false;  // proximity only above 25 frames per second
    bool far_removal = true;          // removed at a gap of over 2500 px to the craft
    bool coin_look_while_brask = false;  // drawn as a coin only while Brask mode is on
};

struct enemy_bullet : eng::instance {
    int coin = 0;         // 1 for good once it has lived through a frame of Brask mode
    double distotav = 0;  // the gap to the craft's box over 500

    void create() override;
    void step() override;
    void draw() override;
    void alarm(int n) override;

    virtual const bullet_kind& kind() const = 0;
};

struct o_foeshot_red1 : enemy_bullet { const bullet_kind& kind() const override; };
struct o_foeshot_fast : enemy_bullet { const bullet_kind& kind() const override; };
struct o_foeshot_gerade : enemy_bullet { const bullet_kind& kind() const override; };
struct o_foeshot_redmini : enemy_bullet { const bullet_kind& kind() const override; };
struct o_foeshot_redfront : enemy_bullet { const bullet_kind& kind() const override; };

// The homing rocket: shielded against player shots until two frames have passed clear of
// them; strikes outside Brask mode, passes over the craft in it.
struct o_foerocket : eng::instance {
    double distotav = 0;
    double col = 1;  // the shield: shootable once below 0

    void create() override;
    void step() override;
    void draw() override;
};

// The drifting mine: swings back and forth across the craft's x, dies on its third frame
// under player shots.
struct o_fb_mine : eng::instance {
    double col = 2;  // player-shot frames it still takes

    void create() override;
    void step() override;
};

// How one beam differs from the others.
struct beam_kind {
    enum class tie {
        near,         // lives while its firer lies within 100 px of it
        anywhere,     // lives while its firer exists
        rides,        // moved to its firer every frame, lives while it exists
        rides_maker,  // rides the craft that fired it, else the first of its firer's kind
    };
    named_type firer;
    tie hold;
    double length;      // horizontal stretch
    double thickness;   // the full vertical stretch; it starts at 0.1
    bool drifts;        // horizontal speed -(1 + brask / 150) while held
    double divisor;     // the craft loses foedmg / divisor a frame
};

// A beam: stretched leftward from where it is made, it thickens by 0.02 a frame to its full
// thickness, fades by 0.05 a frame, and hurts the craft through its wings only, once a frame.
struct enemy_beam : eng::instance {
    eng::handle maker;  // the firer that made it: the one it rides, or the one it stays near

    void create() override;
    void step() override;

    virtual const beam_kind& kind() const = 0;

private:
    eng::instance* held_by() const;
};

struct o_foelaserbig : enemy_beam { const beam_kind& kind() const override; };
struct o_boss5laser : enemy_beam { const beam_kind& kind() const override; };
struct o_boss3laser : enemy_beam { const beam_kind& kind() const override; };
struct o_foebosslaser_7 : enemy_beam { const beam_kind& kind() const override; };
struct o_foelasersmall : enemy_beam { const beam_kind& kind() const override; };

}  // namespace game
