// Stage rooms flown by the scripted pilot: a craft set up as far along as a player who has
// reached the room's world, and a flight that runs until it is done or the craft goes down.
#pragma once
#include <algorithm>
#include <string_view>

#include "control_fixture.h"
#include "core/game_state.h"
#include "pilot.h"
#include "sim.h"

namespace flight {

// The core level of a player who reaches world w: a level a world is about what the energy
// pickups of the stages before it give.
inline int level_in_world(int w) { return w; }

// At difficulty 0, with stage `stage` of world w current and not yet cleared.

inline void reached_world(game::game_state& g, int w, int stage, int level) {
    g.difficulty = 0;
    g.stagesystem.at(0, 0) = w;
    g.stagesystem.at(w, 0) = stage;
    g.stagesystem.at(w, stage + 3) = 0;
    g.playerlevel = level;
    // What the controller derives from the level, taken up by the shots at the room's start.
    g.playerdmg_init = 12 + g.playerlevel;
}

// Enters the room from a quiet screen, so that its foes take the world's looks and strengths
// as they are placed.
inline void enter(sim& s, std::string_view room, int w, int stage, int level) {
    reached_world(s.g(), w, stage, level);
    control_test::go(s, room);
}

struct flown {
    int frames = 0;
    double lowest_hp = 1e9;
    bool down = false;
};

// Flies until `done` holds, the craft goes down or `max_frames` have passed; `watch` sees every
// frame after it has run.
template <class Done, class Watch>
flown fly(sim& s, int max_frames, Done done, Watch watch) {
    pilot p;
    p.reach = 12;  // a finger's pace, not the pointer's jump
    flown f;
    for (; f.frames < max_frames && !done(); ++f.frames) {
        s.script(p.plan(s));
        s.run(1);
        watch(p);
        if (s.g().playerdown != 0) {
            f.down = true;
            break;
        }
        f.lowest_hp = std::min(f.lowest_hp, s.g().playerhp);
    }
    return f;
}

template <class Done>
flown fly(sim& s, int max_frames, Done done) {
    return fly(s, max_frames, done, [](const pilot&) {});
}

}  // namespace flight
