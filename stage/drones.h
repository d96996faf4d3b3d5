// The drone pets. A gun drone o_drone trails the craft and fires by its kind on its own
// cooldown; kinds 2 and 7 are defence drones o_pdefdrone that sit on the craft, spinning and
// pulsing. Foe bullets that touch a drone are spent on it.
#pragma once
#include "engine/instance.h"

namespace game {

struct o_drone : eng::instance {
    double droneid = 0;  // the drone kind, 1 to 9
    int change = 0;      // cycle step of kinds 6 and 9
    void create() override;
    void step() override;
    void draw() override;
    void alarm(int n) override;
};

struct o_pdefdrone : eng::instance {
    double droneid = 0;  // 2 or 7
    int scaleonce = 0;   // pulse: 0 growing, 1 shrinking
    void create() override;
    void step() override;
    void alarm(int n) override;
    void room_end() override;
};

// The firing period of a gun drone kind in whole frames (at least one), from `droneshotcd`.
double drone_period(int kind, double droneshotcd);

}  // namespace game
