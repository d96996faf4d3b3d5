// The screen bomb's blast: a large body glued to the craft for a few frames, growing, with a
// sound, a particle burst and two pale flashes. It is a player shot, so foes inside it are
// hurt by their own rules; foe bullets that touch it turn into credit coins.
#pragma once
#include "engine/instance.h"

namespace game {

struct o_overload : eng::instance {
    double itemsum = 0;  // bomb upgrades owned, 0 to 3
    void create() override;
    void step() override;
    void alarm(int n) override;
};

}  // namespace game
