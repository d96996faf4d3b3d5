// The settings buttons that the options screen and the pause menu share: the music switch, the
// detail level and the damage numbers. Each is a standard hold button; its row of the member
// table gives its timing, frame and removal rule, and its class here gives its label and what
// its press does. The options take effect at once: their readers read the globals when needed.
#pragma once
#include <string_view>

#include "frontend/button.h"

namespace game {

// "MUSIC VOL " with `mvol` in per cent: a press stops the music held in `audio` while it
// plays, and otherwise starts it again from the top, looped. Nothing is saved.
struct o_xbut_music : std_button {
    void create() override;
    void step() override;

protected:
    void action() override;
};

// "DETAILS#" and the detail level: a press steps `details` FAST, MEDIUM, HIGH, MAX and round.
struct o_xbut_details : std_button {
    void create() override;

protected:
    void action() override;
};

// The damage numbers: a press steps `drawdmg` through hidden, critical hits only, and all.
struct o_xbut_damagecount : std_button {
    void create() override;
    void step() override;

protected:
    void action() override;
};

// The labels, by value.
std::string_view detail_name(double details);
std::string_view damage_numbers_name(double drawdmg);

void register_option_buttons(eng::registry& r);

}  // namespace game
