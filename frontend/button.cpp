/*
 * Runs menu buttons from a table whose rows hold each button's timing, look, press model and
 * removal rule. create finds the row by object name and sets the starting state. Each step then
 * counts down the guard, grows the button in, tests for a press once it is grown and last asks
 * whether it must go. A press reaches the member through fired and, by way of run_action, through
 * action. The stop flag in the shared state g ties buttons together: creating or stepping one may
 * set it, and most removal rules watch it.
 */
#include "frontend/button.h"

#include <array>
#include <utility>

#include "core/control.h"
#include "core/game_state.h"
#include "core/named_type.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"

namespace game {

namespace {

constexpr press_model tap = press_model::tap, hold = press_model::hold, label = press_model::label;
constexpr one_shot life = one_shot::life, touch = one_shot::touch, none = one_shot::none;
constexpr sets_stop no_stop = sets_stop::no, stop1 = sets_stop::at_creation, stop_always = sets_stop::every_frame;
constexpr demo_kind no_demo = demo_kind::none, demo = demo_kind::ends_on_fire, demo_forever = demo_kind::never_ends;
constexpr removal never = removal::never, stop0 = removal::stop0, stop0_resume = removal::stop0_or_resume,
                  stop0_except = removal::stop0_except;
constexpr unsigned esc_back = escape_key | back_key;
constexpr const char* razor = "s_razorpad";

// object, model, label, delay, frame, frame while points are unspent, both axes, centred, stop,
// demo, one-shot, removal, two exempt rooms, keys, platforms, haptic, sound [, guard, re-arm,
// scale step, blend]
const button_def table[] = {
    {"o_xbut_mode_diftitel", label, "DIFFICULTY 2/6", 30, -1, -1, false, true, no_stop, no_demo, none, never, nullptr, nullptr, no_keys, on_all, false, nullptr},
    {"o_but_new", tap, "NEW GAME", 20, 7, -1, false, true, no_stop, no_demo, life, never, nullptr, nullptr, no_keys, on_all, true, razor},
    {"o_but_start", tap, "START", 20, 7, -1, false, true, no_stop, no_demo, life, never, nullptr, nullptr, no_keys, on_all, true, "s_egong"},
    {"o_but_hangar", tap, "HANGAR", 20, 3, 7, false, false, no_stop, no_demo, life, stop0_except, "room_chooseworld", "room_shop", back_key, on_all, false, "s_staubsauger_loop", 30, -10, 0.16, eng::c_teal},
    {"o_but_stageselect", tap, "STAGE SELECT", 20, 7, -1, true, false, stop1, no_demo, life, stop0, nullptr, nullptr, no_keys, on_all, true, razor},
    {"o_xbut_worlds", hold, "MISSION", 30, 7, -1, false, false, no_stop, demo, touch, never, nullptr, nullptr, no_keys, on_all, true, "s_uppad"},
    {"o_xbut_leaderboards", hold, "LEADERBOARDS", 30, 0, -1, false, false, stop1, demo, touch, never, nullptr, nullptr, no_keys, on_phones_with_service, true, razor},
    {"o_xbut_achievements", hold, "ACHIEVEMENTS", 30, 0, -1, false, false, stop1, demo, touch, never, nullptr, nullptr, no_keys, on_phones_with_service, true, razor},
    {"o_xbut_patrol", hold, "ORBIT PATROL ", 30, 7, -1, false, false, no_stop, demo, touch, never, nullptr, nullptr, esc_back, on_all, false, "s_uppad"},
    {"o_xbut_back", tap, "BACK", 20, 3, -1, true, false, stop1, no_demo, life, never, nullptr, nullptr, no_keys, on_all, true, razor},
    {"o_xbut_difficulty", hold, "NORMAL", 30, 0, -1, false, true, no_stop, demo, touch, never, nullptr, nullptr, esc_back, on_all, true, razor},
    {"o_xbut_damagecount", hold, "HIDE DAMAGE", 30, 3, -1, false, false, no_stop, demo, touch, stop0, nullptr, nullptr, no_keys, on_all, true, razor},
    {"o_xbut_music", hold, "MUSIC VOL 100 %", 30, 0, -1, false, false, stop1, demo, touch, stop0_resume, nullptr, nullptr, no_keys, on_all, true, razor},
    {"o_xbut_cheat", tap, "TAV CHEAT", 20, 3, -1, true, false, stop1, no_demo, life, stop0, nullptr, nullptr, no_keys, on_debug, false, razor},
    {"o_but_resume", tap, "RESUME", 20, 3, -1, true, false, stop1, no_demo, life, stop0, nullptr, nullptr, no_keys, on_all, false, razor},
    {"o_xbut_hapitcs", hold, "HAPTICS OFF", 30, 0, -1, false, false, stop1, no_demo, touch, stop0_resume, nullptr, nullptr, no_keys, on_android, false, nullptr},
    {"o_xbut_rate", hold, "RATE", 30, 0, -1, false, false, stop1, no_demo, touch, stop0_resume, nullptr, nullptr, no_keys, on_all_but_windows, false, nullptr},
    {"o_xbut_getcr", hold, "FREE CREDITS", 30, 0, -1, false, false, stop1, no_demo, touch, stop0_resume, nullptr, nullptr, no_keys, on_all_but_windows, false, nullptr},
    {"o_xbut_playvid2", hold, "PLAY VIDEO#GET 2500CR", 30, 0, -1, false, false, stop1, no_demo, touch, stop0_resume, nullptr, nullptr, no_keys, on_all, false, nullptr},
    {"o_xbut_vcrate", hold, "PLAY TRAILER#GET 2500CR", 30, 0, -1, false, false, stop1, no_demo, touch, stop0_resume, nullptr, nullptr, no_keys, on_all, false, nullptr},
    {"o_xbut_autologin", hold, "AUTO-LOGIN", 30, 0, -1, false, false, stop1, no_demo, touch, stop0_resume, nullptr, nullptr, no_keys, on_phones_with_service, true, nullptr},
    {"o_xbut_save", tap, "SAVE GAME", 20, 3, -1, true, false, stop1, no_demo, life, stop0, nullptr, nullptr, no_keys, on_all, false, razor},
    {"o_but_restart2", tap, "RESTART", 20, 3, -1, true, false, stop1, no_demo, life, stop0_resume, nullptr, nullptr, no_keys, on_all, false, razor},
    {"o_xbut_skills", hold, "SKILLS", 30, 1, 6, false, false, stop1, demo, life, stop0, nullptr, nullptr, no_keys, on_all, false, razor},
    {"o_xbut_colonize", hold, "COLONIZE", 30, 0, -1, false, false, stop1, demo, life, stop0, nullptr, nullptr, no_keys, on_all, false, razor},
    {"o_but_credits", tap, "CREDITS", 30, 3, -1, false, true, no_stop, no_demo, life, never, nullptr, nullptr, no_keys, on_all, true, razor},
    {"o_xbut_backtomenu", hold, "BACK", 30, 0, -1, false, false, stop1, demo, touch, never, nullptr, nullptr, no_keys, on_all, false, razor},
    {"o_xbux_menuoptions", hold, "OPTIONS", 30, 0, -1, false, false, stop1, demo, touch, never, nullptr, nullptr, no_keys, on_all, false, razor},
    {"o_xbut_details", hold, "DETAILS#MEDIUM", 30, 0, -1, false, false, stop1, demo, touch, stop0_resume, nullptr, nullptr, no_keys, on_all, false, razor},
    {"o_xbut_selectwing", hold, "CHANGE", 30, 3, -1, false, false, stop_always, demo_forever, touch, never, nullptr, nullptr, no_keys, on_all, false, razor, 20, -20},
    {"o_xbux_selectdrone", hold, "CHANGE", 30, 3, -1, false, false, stop_always, demo_forever, touch, never, nullptr, nullptr, no_keys, on_all, false, razor, 20, -20},
    {"o_xbut_moregames", hold, "MORE GAMES", 30, 0, -1, false, false, stop1, demo, touch, stop0_except, "room_menu", nullptr, no_keys, on_all_but_windows, false, razor},
    {"o_xbut_itemshop", hold, "ITEMS", 30, 0, -1, false, false, stop1, demo, life, stop0, nullptr, nullptr, no_keys, on_all, false, razor},
    {"o_xbut_upgrade", hold, "UPGRADES", 30, 5, -1, false, false, stop1, demo, life, stop0, nullptr, nullptr, no_keys, on_all, false, razor},
    {"x_but_quitgame", hold, "QUIT", 30, 4, -1, false, false, no_stop, demo, touch, never, nullptr, nullptr, back_key, on_all_but_ios, false, nullptr, 30, -10, 0.2},
    {"o_xbut_quit", hold, "QUIT", 30, 4, -1, false, false, no_stop, demo, touch, stop0_resume, nullptr, nullptr, esc_back, on_all, false, razor},
    {"o_xbut_shopback", hold, "BACK", 30, 3, -1, false, false, stop_always, demo, touch, never, nullptr, nullptr, esc_back, on_all, false, nullptr},
    {"o_xbut_armor", hold, "ARMOR", 30, 3, -1, false, false, no_stop, demo, touch, never, nullptr, nullptr, esc_back, on_all, false, nullptr},
    {"o_xbut_vidov", hold, "VIDOV", 30, 3, -1, false, false, no_stop, demo, touch, never, nullptr, nullptr, esc_back, on_all, false, nullptr},
    {"o_xbut_drones", hold, "DRONES", 30, 3, -1, false, false, no_stop, demo, touch, never, nullptr, nullptr, esc_back, on_all, false, nullptr},
    {"o_xbut_firemodes", hold, "FIREMODES", 30, 3, -1, false, false, no_stop, demo, touch, never, nullptr, nullptr, esc_back, on_all, false, nullptr},
    {"o_xbut_launcher", hold, "LAUNCHER", 30, 3, -1, false, false, no_stop, demo, touch, never, nullptr, nullptr, esc_back, on_all, false, nullptr},
    {"o_xbut_bombs", hold, "BOMBS", 30, 3, -1, false, false, no_stop, demo, touch, never, nullptr, nullptr, esc_back, on_all, false, nullptr},
};

constexpr std::size_t member_count = std::size(table);

constexpr named_type craft{"o_player"};
constexpr named_type overload_blast{"o_overload"};

struct button_assets {
    eng::sprite_id sprite = eng::assets().sprite("sp_buttonew");
};
// The sprite is looked up on the first call, not at program start, so the assets must be loaded
// before a button first needs it.
const button_assets& ba() {
    static button_assets a;
    return a;
}

unsigned platform_bit() {
    switch (eng::platform_type()) {
        case eng::platform::windows: return on_windows;
        case eng::platform::ios: return on_ios;
        case eng::platform::android: return on_android;
        case eng::platform::winphone: return on_winphone;
    }
    return on_windows;
}

// The debug bit is tested first and replaces the platform test. Otherwise the row's mask must
// contain this platform's bit: on_all_but_ios is 1 + 4 + 8 = 13, and 13 & 2 is 0 on iOS, so such a
// button is dropped there.
bool exists_here(const button_def& d) {
    if (d.platforms & on_debug) return g.zdebug > 0;
    return (d.platforms & platform_bit()) != 0;
}

// A placeholder class per member, so each name has a type of its own until its Part gives it one.
template <std::size_t N>
struct button_member : std_button {};

// The fold calls the lambda once per row, in table order, with the row number as a compile-time
// constant, which button_member needs to form a separate type for each name. A name that already
// has a class is passed over and keeps it.
template <std::size_t... N>
void register_members(eng::registry& r, std::index_sequence<N...>) {
    auto one = [&r]<std::size_t K>(std::integral_constant<std::size_t, K>) {
        eng::object_id id = r.find(table[K].object);
        if (id == eng::no_object || !r.at(id).has_class) r.add<button_member<K>>(table[K].object);
    };
    (one(std::integral_constant<std::size_t, N>{}), ...);
}

}  // namespace

std::span<const button_def> button_table() { return table; }

bool pause_menu_open() {
    o_control* c = eng::instance_first<o_control>();
    return c && c->menu == 1;
}

// The pointer leads into the static table, so a button may keep it for its whole life. An unknown
// name gives null, and create then uses its fallback row.
const button_def* find_button(std::string_view object) {
    for (const button_def& d : table)
        if (object == d.object) return &d;
    return nullptr;
}

void register_standard_buttons(eng::registry& r) {
    r.add<o_klickhaptics>("o_klickhaptics");
    register_members(r, std::make_index_sequence<member_count>{});
}

// ---- creation -------------------------------------------------------------------------------------

void std_button::create() {
    static const button_def fallback{"", tap, "", 20, 3, -1, false, false, no_stop, no_demo, life, never,
                                     nullptr, nullptr, no_keys, on_all, false, nullptr};
    def_ = find_button(object_name());
    if (!def_) def_ = &fallback;
    const button_def& d = *def_;
    // An override that calls this create must test alive() before going on, as o_but_hangar does,
    // because after destroy none of the setup below has run.
    if (!exists_here(d)) {
        destroy();
        return;
    }
    butname = d.label;
    count = d.delay;
    click = d.guard;
    holdit = 0;
    done = 0;
    doit = 1;
    alpha = 0;
    frame = d.frame < 0 ? 0 : d.frame;
    // The width starts at 5 and shrinks to 1 in appear: (5 - 1) / 0.16 is 25 steps, or 20 with a
    // scale step of 0.2.
    image_xscale = 5;
    image_yscale = d.grows_both ? 5 : 1;
    image_angle = 0;
    image_speed = 0;
    image_index = frame;
    if (d.model != label && sprite_index == eng::no_resource) sprite_index = ba().sprite;
    if (d.centred) x = eng::view_x() + eng::view_w() / 2;
    // Set before the first step, so a button whose row both sets stop and is removed at stop 0
    // does not remove itself at once.
    if (d.stop != no_stop) g.stop = 1;
    if (d.demo != no_demo) {
        change = 1;
        set_alarm(demo_alarm, demo_period);
    }
    if (d.removed == stop0_except) {
        std::string_view room = eng::room_name();
        // The null tests come first because comparing a string_view with a null character pointer
        // is undefined.
        bool listed = (d.except_room1 && room == d.except_room1) || (d.except_room2 && room == d.except_room2);
        // A button that the pause menu put up goes with the pause menu in every room.
        exempt_ = listed && !pause_menu_open();
    }
}

// ---- the frame ------------------------------------------------------------------------------------

void std_button::step() {
    const button_def& d = *def_;
    if (d.stop == stop_always) g.stop = 1;
    // The guard runs from creation, alongside delay and growth. With a delay of 20 and the usual
    // scale step, presses are tested from step 46 (20 waiting, 25 shrinking, one to set done),
    // after a guard of 30 has run out.
    if (click > 0) click -= 1;
    appear();
    if (done == 1 && d.model != label && press_open()) {
        if (d.model == tap) press_tap();
        else press_hold();
    }
    // Tested last, so a press that sets g.stop to 0, as HANGAR's fired does, still runs its action
    // before the button goes in the same step.
    if (removal_due()) destroy();
}

void std_button::appear() {
    if (count != 0) {
        count -= 1;
        return;
    }
    // Alpha needs 25 steps whatever the scale step is. With a scale step of 0.2 the button takes
    // presses from its 21st growing step, when alpha is 0.84.
    if (eng::approx_lt(alpha, 1)) alpha += 0.04;
    // Compared with the tolerance: 25 steps of 0.16 land on 1 give or take a rounding error.
    if (eng::approx_gt(image_xscale, 1)) {
        image_xscale -= def_->scale_step;
        if (def_->grows_both) image_yscale -= def_->scale_step;
    } else {
        done = 1;
    }
}

bool std_button::touched() const {
    eng::runtime& r = eng::rt();
    // This reads the held state, not the moment of pressing, so a touch that began elsewhere and
    // slides onto the button counts too.
    if (!r.input().mouse_held(0)) return false;
    return mask_at(x, y).contains(r.mouse_x(0), r.mouse_y(0));
}

void std_button::press_tap() {
    if (touched()) {
        // From rest the counter goes from 0 to 2 and back within one step, so a held touch fires
        // on every step while doit lets the action through once. A touch held under the guard
        // climbs to 4, 6 and beyond, misses the test for 2, and must be lifted until the counter
        // has fallen back to 0.
        holdit += 2;
        if (click == 0 && holdit == 2) {
            holdit = 0;
            fired();
            if (doit == 1) {
                doit = 0;
                run_action();
            }
        }
    } else if (holdit > 0) {
        holdit -= 2;
    }
}

void std_button::press_hold() {
    const button_def& d = *def_;
    if (touched()) {
        // A negative counter means the button has fired; it stands still while the touch lasts, so
        // one touch fires once. After the lift it climbs by 1 a step, 10 steps from -10 to 0, and
        // a new touch before then halts the climb.
        if (holdit >= 0) {
            if (d.kind == touch) doit = 1;
            holdit += 1;
        }
        if (click == 0 && holdit == 1) {
            holdit = d.rearm;
            // Stops the demo for this button: its timer keeps running, but alarm no longer steps
            // the mode.
            if (d.demo != demo_forever) change = 0;
            fired();
            // Later touches of a life button still reach fired, but not the action, since doit is
            // not set back to 1 for it.
            if (d.kind == life) {
                if (doit == 1) {
                    doit = 0;
                    run_action();
                }
            } else {
                run_action();
            }
        }
    } else if (holdit > 0) {
        holdit -= 1;
    } else if (holdit < 0) {
        holdit += 1;
    }
}

void std_button::run_action() {
    const button_def& d = *def_;
    // Click and sound come before the action, so they are issued even when the action destroys the
    // button.
    if (d.haptic) eng::instance_create<o_klickhaptics>(x, y);
    if (d.sound) {
        eng::sound_id s = eng::assets().sound(d.sound);
        std::string_view name = d.sound;
        if (s != eng::no_resource) audio::play(s, name == "s_razorpad" || name == "s_uppad" ? 1 : 0, false);
    }
    action();
}

bool std_button::removal_due() const {
    switch (def_->removed) {
        case never: return false;
        case stop0: return g.stop == 0;
        case stop0_resume: return g.stop == 0 || g.resume == 1;
        case stop0_except: return !exempt_ && g.stop == 0;
    }
    return false;
}

void std_button::alarm(int n) {
    // An override of alarm must pass timer 11 on to this method, or the demo stops after its first
    // period because nothing restarts the timer.
    if (n != demo_alarm) return;
    set_alarm(demo_alarm, demo_period);
    if (change == 1) fire_mode_demo_step();
}

void fire_mode_demo_step() {
    // The mode goes 0, 1, 2 and back to 0, so a full round takes three calls, 270 frames for one
    // button. Each demo button has its own timer but all step the same g.maingun, so two on a
    // screen double the pace.
    if (g.maingun < 2) {
        g.maingun += 1;
        return;
    }
    g.maingun = 0;
    if (eng::instance* c = craft.first()) overload_blast.create(c->x, c->y);
}

// ---- drawing --------------------------------------------------------------------------------------

int std_button::frame_now() const {
    // HANGAR, for example, shows frame 7 instead of 3 while g.skillpoints is above 0.
    if (def_->frame_unspent >= 0 && g.skillpoints > 0) return def_->frame_unspent;
    return frame;
}

void std_button::draw() {
    const button_def& d = *def_;
    // After firing with a rearm of -10, a hold button stays hidden during the touch and for five
    // steps after the lift. At -4 it is drawn again at 0.6 of its size and reaches full size at 0.
    // A rearm of -20 hides it for 15 steps after the lift.
    if (d.model != tap && holdit <= -5) return;
    const double grow = holdit / 10.0;
    if (d.model != label && sprite_index != eng::no_resource)
        gfx::draw_sprite_ext(sprite_index, frame_now(), x, y, image_xscale + grow, image_yscale + grow, 0, d.blend,
                             alpha);
    // The label's scale follows alpha, so the text grows from nothing as it fades in: at alpha 0.5
    // with no press it has half its size.
    const double s = alpha + grow;
    gfx::set_font(eng::font_id(g.buttonfont));
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    gfx::draw_text_transformed_colour(x + 2, y - 2, butname, s, s, 0, eng::c_dkgray, eng::c_black, eng::c_black,
                                      eng::c_black, alpha);
    gfx::draw_text_transformed_colour(x, y, butname, s, s, 0, eng::c_white, eng::c_silver, eng::c_white,
                                      eng::c_silver, alpha);
    // Alignment is drawing state that outlasts this call, so it is put back to left and top for
    // whatever draws next.
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

// ---- haptic click ---------------------------------------------------------------------------------

void o_klickhaptics::create() {
    // No emulated platform has a vibrator to pulse; the click has done its part either way and
    // must not linger until the room ends.
    destroy();
}

}  // namespace game
