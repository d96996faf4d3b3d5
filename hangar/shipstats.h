// The ship statistics panel `o_shipstats`: the core level, the unspent skill points, the base
// damage range of the craft's shots and its resistance. The pause menu puts it up, and the
// skill tree and the store menu place it. While it draws it holds the overlay flag and keeps
// the shots' damage at the level's base, and every 90 frames it steps the fire mode, so a
// display ship shows its three formations in turn (and a paused craft may resume in another).
#pragma once
#include <string>

#include "engine/instance.h"

namespace game {

struct o_shipstats : eng::instance {
    static constexpr int mode_alarm = 0;
    static constexpr int mode_period = 90;

    void create() override;
    void draw() override;
    void alarm(int n) override;
    void key_press(int key) override;
};

// The panel's texts, rebuilt from the globals on every drawn frame.
std::string shipstats_title();
std::string shipstats_points();
std::string shipstats_description();

}  // namespace game
