// The room controller `o_control`: the rule engine of the room it stands in, one in every stage
// room and in the menu rooms that place one. Each frame it clamps the hull, runs the combo
// window and banks the combo into the score, counts Brask mode down, scrolls the parallax
// layers, plays the voice cues and derives the combat and economy values; its tick posts
// achievements, pays the colony income and offers the no-lives hints.
//
// The same object answers the quick-bar keys and runs the pause menu (core/control_keys.cpp)
// and draws the in-stage HUD (core/hud.cpp).
#pragma once
#include <array>

#include "engine/instance.h"

namespace game {

struct o_control : eng::instance {
    double lochp = 0;       // the hull value seen last (voice cue)
    double locnrg = 0;      // the experience value seen last (voice cue)
    double localcash = 0;   // the credits the HUD shows, copied from `cash` every step
    double scorecount = 0;  // the HUD's score counter
    double kombolocal = 0;  // the combo count seen last
    int warning = 0;        // 1 once the low-hull warning was shown in this room
    int menu = 0;           // 1 while the pause menu is open
    double movey = 0;       // the craft's height as the parallax uses it
    double movemod = 0;     // base of the parallax height divisors
    double speedmod = 1;    // parallax speed factor
    double disw10 = 0;      // size of a quick-bar slot in display pixels
    double critroll = 0;    // this frame's roll against `critchance`

    static constexpr int tick_alarm = 9;
    static constexpr int tick_period = 50;

    void create() override;
    void step() override;
    void alarm(int n) override;
    void room_end() override;

    // Quick bar, touch keys and pause menu (core/control_keys.cpp).
    void register_touch_keys();
    void release_touch_keys();
    void key_press(int key) override;
    // Closes the pause menu once RESUME has asked for it (`stop` and `resume` both 1); runs at
    // its place in the step, after the rockets and before the frame-rate watch.
    void resume_from_pause();

    // The in-stage HUD (core/hud.cpp).
    void draw_gui() override;

    // Whether this controller stands in one of the menu rooms, where only Brask mode counts down.
    bool in_menu_room() const { return menu_room_; }

private:
    bool menu_room_ = false;
    bool hull_seen_ = false;  // the hull reference is taken on the first step
    double stop_under_pause_ = 0;             // `stop` as the pause menu found it
    std::array<eng::handle, 8> pause_objects_{};  // what the pause menu put up

    void open_pause(bool by_back);
    void close_pause();

    void combo();
    void brask_and_parallax();
    void voice_cues();
    void derive();
    void roll_damage_number();  // this frame's roll of what the damage numbers show
    void derive_store_records();
    void frame_rate_watch();
    void post_achievements();
};

// The menu rooms by name: only the Brask countdown runs there.
bool is_menu_room(std::string_view room);

}  // namespace game
