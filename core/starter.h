// The start-up object: gives every global its start value, builds the tables and the
// particle types, and moves on to the next room.
#pragma once
#include <string>

#include "engine/instance.h"

namespace game {

struct o_starter : eng::instance {
    void create() override;
};

// Options the program hands to the start-up.
struct launch_settings {
    double zdebug = 0;
    std::string start_room;  // the first launch goes here instead of the next room
    bool save_waits = false;  // a save waits for its write at once (runs without a window)
};
launch_settings& launch();

// Creates the particle system and its types and emitters (done by the particles' own file).
void create_particle_types();

}  // namespace game
