// The player's projectiles: the seventeen shots of the volleys and drones, the rocket, the laser
// segment and the muzzle flashes. Projectiles never take hit points themselves: the foes lose
// them by their own rules while a member of the player-shot group lies on them. A projectile
// only counts its frames of contact (`col`), makes the hit feedback and removes itself.
#pragma once
#include "engine/instance.h"

namespace game {

// How one member of the shot family differs from the others.
struct shot_kind {
    enum picture { rail, plasma, own };
    enum sides { none, alternate, read_only, flip_only };
    enum flash { behind, here, backward };
    enum extra { plain, orb, wave };

    picture sprite = rail;
    double h0 = 1, hp = 0, v0 = 1, vp = 0;  // start scales: h0 + hp * powerup / 15, likewise v
    double speed0 = 0, speedp = 0;          // horizontal speed: speed0 + speedp * powerup
    sides side = none;
    double s = 0;       // side offset in px
    double k = 0;       // vertical speed factor: the pair fans out by spread * k
    double xshift = 0;
    double col = 1;     // pierce count
    double gh = 0, gv = 0;  // growth of the scales per frame
    bool faces = false;
    bool dmg2 = false;      // damage number o_draw_dmg2 (else o_draw_damage)
    flash muzzle = here;
    extra more = plain;
};

// A member of the shot family; each type names its row of the family table.
struct player_shot : eng::instance {
    double col = 1;
    void create() override;
    void step() override;
    void alarm(int n) override;
    // Whether its hits show twice the damage roll (o_draw_dmg2, the plasma shots).
    bool double_number() const { return kind().dmg2; }

protected:
    virtual const shot_kind& kind() const = 0;
};

struct o_shot : player_shot { const shot_kind& kind() const override; };
struct o_shotd : player_shot { const shot_kind& kind() const override; };
struct o_droneshot1 : player_shot { const shot_kind& kind() const override; };
struct o_shots : player_shot { const shot_kind& kind() const override; };
struct o_shots2 : player_shot { const shot_kind& kind() const override; };
struct o_shots2b : player_shot { const shot_kind& kind() const override; };
struct o_shots12b : player_shot { const shot_kind& kind() const override; };
struct o_shots1s2 : player_shot { const shot_kind& kind() const override; };
struct o_shots2bx : player_shot { const shot_kind& kind() const override; };
struct o_shotsx1 : player_shot { const shot_kind& kind() const override; };
struct o_shotsx2 : player_shot { const shot_kind& kind() const override; };
struct o_shot2 : player_shot { const shot_kind& kind() const override; };
struct o_shot22 : player_shot { const shot_kind& kind() const override; };
struct o_shot23 : player_shot { const shot_kind& kind() const override; };
struct o_shot23bx : player_shot { const shot_kind& kind() const override; };
struct o_shot2b : player_shot { const shot_kind& kind() const override; };
struct o_shot22b : player_shot { const shot_kind& kind() const override; };

// The rocket: flies one of two launch paths, homes on a foe ahead of it in the rail mode.
struct o_rocket2 : eng::instance {
    double col = 2;
    int changle = 0;  // 1 once the sprite faces the rocket's motion
    void create() override;
    void step() override;
    void alarm(int n) override;
};

// The laser mode's pulse: a short segment that rides on the craft.
struct o_laser : eng::instance {
    double exist = 1;
    void create() override;
    void step() override;
};

// The hit feedback of a shot or rocket lying on a boss that is hurt in this frame: the hit
// marker at the projectile and, while the option shows numbers, its damage number. The boss
// neither stops it nor counts against its pierce count. The laser segment and the blast make
// none, as on every foe.
void boss_hit_feedback(const eng::instance& projectile);

// Muzzle flashes: one pass of their animation where they were made.
struct o_mfeuer : eng::instance {
    void animation_end() override;
};
struct o_mfeuerback : eng::instance {
    void create() override;
    void animation_end() override;
};

}  // namespace game
