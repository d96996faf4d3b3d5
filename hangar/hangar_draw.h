// What the hangar's screens share in their drawing: numbers written as whole credits, levels
// and counts, texts laid over a copy of themselves, and the sounds they click with.
#pragma once
#include <string>
#include <string_view>

#include "engine/types.h"

namespace game::hangar {

// A number as the store and the colony screen write it: taken to the nearest whole number.
std::string whole(double v);

// A text over a copy of itself: the copy at (x + dx, y + dy) in `copy`, then the text at (x, y)
// in its four corner colours (top left, top right, bottom right, bottom left). Font and
// alignment are the caller's.
void text_over_copy(double x, double y, std::string_view s, double dx, double dy, eng::colour copy,
                    eng::colour c1, eng::colour c2, eng::colour c3, eng::colour c4, double alpha = 1);
inline void text_over_copy(double x, double y, std::string_view s, double dx, double dy, eng::colour copy,
                           eng::colour c, double alpha = 1) {
    text_over_copy(x, y, s, dx, dy, copy, c, c, c, c, alpha);
}

// The hangar's fonts and sounds, looked up once a run.
struct hangar_assets {
    eng::font_id fnt000, fnt000s, fnt000b, fnt001;
    eng::sound_id razorpad, staubsauger, repair;
    hangar_assets();
};
const hangar_assets& assets();

// Plays a sound once at priority 0, when the sound exists.
void play_once(eng::sound_id s, int priority = 0);

}  // namespace game::hangar
