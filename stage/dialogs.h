// Two modal dialogs over a frozen room. The repair dialog o_playerdown follows the craft's
// destruction: it charges the repair cost, shows what is left, and after 30 frames offers
// RESTART, UPGRADES and HANGAR; the game has no lives, a loss costs credits, never the run.
// The level-up dialog o_levelup, on the world select, announces the core level and the unspent
// skill points; the second tap on it closes it and thaws the room.
#pragma once
#include <string>

#include "engine/instance.h"

namespace game {

// The credits one repair costs at the current core level and purchase count.
double repair_cost();

struct o_playerdown : eng::instance {
    double localcash = 0;  // the balance shown, running down to `cash`
    std::string item_titel = "VIDOV DESTROYED";
    std::string item_des;  // all but the last number, which follows `localcash`

    void create() override;
    void alarm(int n) override;
    void draw() override;

    std::string description() const;  // as drawn this frame
};

struct o_levelup : eng::instance {
    int pressed = 0;      // taps on the dialog so far
    double dralphax = 0;  // fade-in of the texts
    std::string item_titel = "LEVEL UP";
    std::string item_des;

    void create() override;
    void alarm(int n) override;
    void mouse_pressed() override;
    void draw() override;
};

void register_dialogs(eng::registry& r);

}  // namespace game
