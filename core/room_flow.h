// How rooms give way to one another: the faders `o_rc_*` that darken the view over ten frames
// and change the room on their eleventh step, the restart fader, the stage music `o_music`,
// the loading pause `o_loading`, the game restart `o_skipper` and the pass-through room
// `room_flush`.
//
// A room change is asked for by creating a fader: `eng::instance_create<o_rc_hangar>(x, y)`.
#pragma once
#include <string_view>

#include "engine/instance.h"
#include "engine/runtime.h"

namespace game {

// A fader: the veil darkens by 0.1 a step; once it is full (after ten steps) the next step
// changes to the target room. The room runs on under the veil; the GUI layer lies over it.
struct fader : eng::instance {
    double alpha = 0;
    void create() override;
    void step() override;
    void draw() override;

protected:
    bool left_ = false;  // the room change has been asked for
    // The room it leads to, read when the veil is complete.
    virtual std::string_view target() const = 0;
};

// The faders that lead to a fixed room, one row each.
enum class fade_to { stageselect, hangar, colonize, titel, skills, items, shop, shipselect };

struct fade_target {
    const char* object;
    const char* room;
};
inline constexpr fade_target fade_targets[] = {
    {"o_rc_stageselect", "room_chooseworld"},  // results, bonus target, death in a bonus stage
    {"o_rc_hangar", "room_hangar"},            // START, HANGAR, BACK
    {"o_rc_colonize", "room_colonize"},
    {"o_rc_titel", "room_menu"},               // the logo splash, QUIT in the hangar, back keys
    {"o_rc_skills", "room_skilltree"},
    {"o_rc_items", "room_shop_armor"},
    {"o_rc_shop", "room_shop"},                // UPGRADES
    {"o_rc_shipselect", "room_options"},       // NEW GAME / CONTINUE
};

template <fade_to T>
struct rc_fader : fader {
protected:
    std::string_view target() const override { return fade_targets[int(T)].room; }
};

using o_rc_stageselect = rc_fader<fade_to::stageselect>;
using o_rc_hangar = rc_fader<fade_to::hangar>;
using o_rc_colonize = rc_fader<fade_to::colonize>;
using o_rc_titel = rc_fader<fade_to::titel>;
using o_rc_skills = rc_fader<fade_to::skills>;
using o_rc_items = rc_fader<fade_to::items>;
using o_rc_shop = rc_fader<fade_to::shop>;
using o_rc_shipselect = rc_fader<fade_to::shipselect>;

// To the bonus room of the current world (worlds 1 to 6), read once the veil is complete.
struct o_rc_bonus : fader {
protected:
    std::string_view target() const override;
};

// The bonus room of world w, or the world select for a world without one.
std::string_view bonus_room(int world);

// Restarts the current room on its first step, before any veil is seen.
struct o_rc_restart : fader {
    void step() override;

protected:
    std::string_view target() const override { return eng::room_name(); }
};

// Starts the next of the eight stage tracks; it does nothing after its creation.
struct o_music : eng::instance {
    void create() override;
};

// The eight stage tracks in the order they play.
inline constexpr const char* stage_tracks[8] = {"m_stage1", "m_stage2", "m_stage3", "m_stage4",
                                                 "m_stage5", "m_stage6", "m_stage7", "m_stage8"};

// Freezes the room for 100 frames under a darkening veil with a shrinking bar.
struct o_loading : eng::instance {
    double loadingmax = 100;
    double loading = 100;
    void create() override;
    void step() override;
    void draw() override;
};

// Restarts the whole game: every room and instance is discarded and the start-up runs again.
struct o_skipper : eng::instance {
    void create() override;
};

void register_room_flow(eng::registry& r);
void register_room_flow_codes(eng::runtime_hooks& h);

}  // namespace game
