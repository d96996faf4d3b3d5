// The credits screen's text: the title line typed out a character every second frame, and
// the body of the credits beneath it, whole from the first frame.
#pragma once
#include <array>
#include <string>

#include "engine/instance.h"

namespace game {

struct o_draw_credits : eng::instance {
    double awx = 0, awy = 0;  // the anchor: the view's centre, a seventh of its height down
    std::array<std::string, 11> message;
    int messagenow = 0;       // only the title line is typed
    double typespeed = 0.5;   // characters a frame
    double typed = 0;         // characters typed so far
    std::string typetext;     // what is typed of the title line
    double length = 0;        // the title line's length
    std::string body;         // messages 1 to 10 joined
    double body_scale = 0;    // the body's drawing scale, found at the first drawing

    void create() override;
    void step() override;
    void draw() override;
};

void register_credits(eng::registry& r);

}  // namespace game
