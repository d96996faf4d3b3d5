// The orbit patrol: room_stage_random has no fixed layout. Its generator lays the stage out at
// random from the room's first frame, one column a frame from 1000 to 8000 px along the room,
// the columns closer as the core level rises: single enemies of four tiers of rising strength
// (the stronger tiers only from higher core levels), and now and then a pair of enemies among
// asteroids. Then it places the stage-clear target, clears `stop` and stays, idle: its presence
// marks the room as the patrol stage.
#pragma once
#include <array>
#include <vector>

#include "engine/instance.h"

namespace game {

struct o_randomstage : eng::instance {
    int creating = 1;  // the game's `create`: 1 while laying out, 0 when done
    double locx = 1000, locxmax = 8000;
    double locy = 0;
    double dichtemin = 0, dichtemax = 0;  // the bounds of the spacing, from the core level
    double dichte = 0;                    // this column's spacing

    // What the layout placed, column by column: each column's roll and spacing, and its
    // pieces (tier 0 an asteroid, tier 5 the stage-clear target).
    struct piece {
        int tier, entry;
        double x, y;
    };
    struct column {
        double roll, dichte;
        std::vector<piece> pieces;
    };
    std::vector<column> laid;

    // The closest the columns stand: at core levels above 50 the level's bounds would bring
    // them closer, and from level 67 on would stop the layout from ever reaching its end.
    static constexpr double min_spacing = 20;

    void create() override;
    void step() override;

    // The single column's tier for a roll of 10 to 29 at a core level.
    static int single_tier(double roll, double level);

private:
    std::array<std::array<eng::object_id, 4>, 6> kinds{};  // genrandom's rows, resolved

    void lay_column();
    void finish();
    void place(column& c, int tier, int entry, double px, double py);
    void asteroid(column& c, double px, double py);
};

}  // namespace game
