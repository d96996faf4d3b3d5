/*
 * Labels and press effects of three settings buttons, which work straight on the shared globals.
 * The music and damage labels are rebuilt in each step, so a change made elsewhere shows up by
 * itself, while the details label is rebuilt only at creation and after its own press. The create
 * methods run the standard creation first and set a label only if the button is still alive.
 */
#include "frontend/buttons_options.h"

#include <cmath>
#include <string>

#include "core/game_state.h"
#include "engine/audio/audio.h"
#include "engine/types.h"

namespace game {

namespace {

// The music label follows `mvol`, which nothing in the game changes.
std::string music_label() {
    // Rounded, not cut: 0.29 * 100 falls just under 29 in double arithmetic, and a plain cast
    // would show 28.
    return "MUSIC VOL " + std::to_string(static_cast<long long>(std::llround(g.mvol * 100))) + " %";
}

}  // namespace

std::string_view detail_name(double details) {
    // The cast drops the fraction, so 2.7 reads HIGH; 1 and whole numbers outside 0 to 3 read
    // MEDIUM.
    switch (int(details)) {
        case 0: return "FAST";
        case 2: return "HIGH";
        case 3: return "MAX";
        default: return "MEDIUM";
    }
}

std::string_view damage_numbers_name(double drawdmg) {
    if (drawdmg == 1) return "CITICAL HITS";
    if (drawdmg == 2) return "SHOW ALL";
    return "HIDE DAMAGE";
}

// ---- music ------------------------------------------------------------------------------------

void o_xbut_music::create() {
    std_button::create();
    if (alive()) butname = music_label();
}

void o_xbut_music::step() {
    butname = music_label();
    std_button::step();
}

void o_xbut_music::action() {
    const eng::sound_id track = eng::sound_id(g.audio);
    if (track == eng::no_resource) return;
    if (audio::is_playing(track)) audio::stop(track);
    else audio::play(track, 1, true);
}

// ---- details ----------------------------------------------------------------------------------

void o_xbut_details::create() {
    std_button::create();
    if (alive()) butname = "DETAILS#" + std::string(detail_name(g.details));
}

void o_xbut_details::action() {
    // From 2.5 this gives 3, and from 3 it wraps to 0.
    g.details = g.details >= 3 ? 0 : std::floor(g.details) + 1;
    butname = "DETAILS#" + std::string(detail_name(g.details));
}

// ---- damage numbers ---------------------------------------------------------------------------

void o_xbut_damagecount::create() {
    std_button::create();
    if (alive()) butname = damage_numbers_name(g.drawdmg);
}

void o_xbut_damagecount::step() {
    butname = damage_numbers_name(g.drawdmg);
    std_button::step();
}

void o_xbut_damagecount::action() {
    g.drawdmg = g.drawdmg >= 2 ? 0 : std::floor(g.drawdmg) + 1;
    butname = damage_numbers_name(g.drawdmg);
}

void register_option_buttons(eng::registry& r) {
    r.add<o_xbut_music>("o_xbut_music");
    r.add<o_xbut_details>("o_xbut_details");
    r.add<o_xbut_damagecount>("o_xbut_damagecount");
}

}  // namespace game
