// The standard button: the one behaviour of about forty menu, dialog and store buttons. Each
// member grows and fades in after its delay, is tested every frame for a touch on its sprite,
// fires under its press model (tap: its action once in its life; hold: once per touch, hidden
// while held and re-armed after the lift), gives click feedback, may step the fire mode every
// 90 frames (the demo) and removes itself by its rule. What differs between members is the row
// of the member table below, and the member's own action.
//
// A member's own file gives it its action and registers it under its name, which replaces the
// placeholder registered here:
//
//     struct o_but_start : std_button { void action() override; };
//     r.add<o_but_start>("o_but_start");
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "engine/instance.h"
#include "engine/types.h"

namespace game {

enum class press_model { tap, hold, label };
enum class one_shot { none, life, touch };           // none: label-only members
enum class sets_stop { no, at_creation, every_frame };
enum class demo_kind { none, ends_on_fire, never_ends };
enum class removal { never, stop0, stop0_or_resume, stop0_except };

// Platforms a member exists on; elsewhere it removes itself at creation.
enum platform_mask : unsigned {
    on_windows = 1,
    on_ios = 2,
    on_android = 4,
    on_winphone = 8,
    on_all = 15,
    on_phones_with_service = on_ios | on_android,
    on_all_but_windows = on_ios | on_android | on_winphone,
    on_all_but_ios = on_windows | on_android | on_winphone,
    on_debug = 16,  // only while `zdebug` > 0
};

// Keys the member answers in its own Part (Escape, the back key); recorded, not handled here.
enum key_mask : unsigned { no_keys = 0, escape_key = 1, back_key = 2 };

struct button_def {
    const char* object;
    press_model model;
    const char* label;  // the start label; members with changing labels rewrite `butname`
    int delay;          // appear delay in frames
    int frame;          // frame of `sp_buttonew`; -1 for label-only members
    int frame_unspent;  // the frame while skill points are unspent, or -1
    bool grows_both;    // the grow-in narrows both axes, not just the width
    bool centred;       // x is set to the view's centre at creation
    sets_stop stop;
    demo_kind demo;
    one_shot kind;
    removal removed;
    const char* except_room1;  // rooms where a `stop0_except` member stays
    const char* except_room2;
    unsigned keys;
    unsigned platforms;
    bool haptic;        // the action creates the haptic click
    const char* sound;  // played once when the action runs, or null
    int guard = 30;     // press guard in frames
    int rearm = -10;    // hold counter after a firing
    double scale_step = 0.16;
    eng::colour blend = eng::c_white;
};

// The member table, in the order the menus list them.
std::span<const button_def> button_table();
// A member's row by object name, or null.
const button_def* find_button(std::string_view object);

struct std_button : eng::instance {
    std::string butname;
    int count = 20;  // appear delay left
    int click = 30;  // press guard left
    int holdit = 0;  // press counter; also enlarges the drawing by holdit / 10
    int done = 0;    // 1 once grown in
    int doit = 1;    // one-shot flag
    double alpha = 0;
    int frame = 0;
    int change = 1;  // the fire-mode demo is on

    // The demo's timer: members keep timers 0 to 10 for their own use.
    static constexpr int demo_alarm = 11;
    static constexpr int demo_period = 90;

    void create() override;
    void step() override;
    void draw() override;
    void alarm(int n) override;

    const button_def& def() const { return *def_; }

protected:
    // The member's own press, run once per life or once per touch by its one-shot kind.
    virtual void action() {}
    // Effects of every firing frame, outside the one-shot flag (a tap member held down runs
    // these on every frame it is held).
    virtual void fired() {}
    // A shut gate skips the press test (the mission button's world lock).
    virtual bool press_open() const { return true; }
    // The frame drawn this frame.
    virtual int frame_now() const;

    bool touched() const;

private:
    const button_def* def_ = nullptr;
    bool exempt_ = false;  // stays when `stop` is 0 in this room

    void appear();
    void press_tap();
    void press_hold();
    void run_action();
    bool removal_due() const;
};

// Whether the room's controller has its pause menu open: the buttons it puts up then belong to
// the pause menu, not to the screen beneath.
bool pause_menu_open();

// One step of the fire-mode demo: the fire mode up by one, or from 2 back to 0 with an
// overload blast at the craft when one is active.
void fire_mode_demo_step();

// The haptic click of a press: a device pulse while `haptics` is 1, then gone.
struct o_klickhaptics : eng::instance {
    void create() override;
};

// Registers `o_klickhaptics` and every member name of the table not yet given a class.
void register_standard_buttons(eng::registry& r);

}  // namespace game
