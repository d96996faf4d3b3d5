/*
 * Gives the hangar's screens their shared number text, two-layer text, cached fonts and sounds,
 * and a sound call that skips missing sounds.
 */
#include "hangar/hangar_draw.h"

#include <cmath>

#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/gfx/draw.h"

namespace game::hangar {

std::string whole(double v) {
    // Infinity and NaN have no whole number to round to, so they are written as 0.
    if (!std::isfinite(v)) return "0";
    // Halves go away from zero: 2.5 becomes "3" and -2.5 becomes "-3".
    return std::to_string(static_cast<long long>(std::llround(v)));
}

void text_over_copy(double x, double y, std::string_view s, double dx, double dy, eng::colour copy,
                    eng::colour c1, eng::colour c2, eng::colour c3, eng::colour c4, double alpha) {
    // The copy goes first so that the text covers it where they overlap.
    gfx::draw_text_colour(x + dx, y + dy, s, copy, copy, copy, copy, alpha);
    gfx::draw_text_colour(x, y, s, c1, c2, c3, c4, alpha);
}

hangar_assets::hangar_assets() {
    const eng::asset_db& a = eng::assets();
    fnt000 = a.font("fnt000");
    fnt000s = a.font("fnt000s");
    fnt000b = a.font("fnt000b");
    fnt001 = a.font("fnt001");
    razorpad = a.sound("s_razorpad");
    staubsauger = a.sound("s_staubsauger_loop");
    repair = a.sound("fx_repair");
}

// Filled on the first call, so the asset database must be loaded by then.
const hangar_assets& assets() {
    static const hangar_assets a;
    return a;
}

void play_once(eng::sound_id s, int priority) {
    if (s != eng::no_resource) audio::play(s, priority, false);
}

}  // namespace game::hangar
