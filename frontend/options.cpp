/*
 * Lets the player change settings held in `g` and keeps the labels in step with them. A label
 * button compares its watched global with the value last shown, at creation, in every step and
 * straight after its own press, so a change made by another object appears too. The label buttons
 * only change the globals; the checkbox also writes a save. The OPTIONS button records the current
 * room before it leaves.
 */
#include "frontend/options.h"

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "frontend/menu_common.h"

namespace game {

namespace {

struct difficulty_look {
    const char* name;
    int frame;
};
// Indexed by the difficulty, 0 to 5; the frame is the button's colour, shared by neighbouring
// levels.
constexpr difficulty_look difficulties[] = {
    {"EASY", 0}, {"NORMAL", 0}, {"HARD", 5}, {"BRASK", 5}, {"EXTREME", 4}, {"INSANE", 4},
};

// Keeps the table lookup in bounds: -1, 6 or 2.5 matches no index and gives 1, the NORMAL entry.
int difficulty_index(double d) {
    for (int k = 0; k < 6; ++k)
        if (d == k) return k;
    return 1;
}

}  // namespace

const char* difficulty_name(double difficulty) { return difficulties[difficulty_index(difficulty)].name; }

// ---- labels that follow a global ---------------------------------------------------------------

void value_label_button::create() {
    // Forces the first refresh to build a label even if the watched value equals the initial
    // `shown_`.
    made_ = false;
    std_button::create();
    if (alive()) refresh();
}

void value_label_button::step() {
    refresh();
    std_button::step();
}

void value_label_button::refresh() {
    const double v = watched();
    if (made_ && v == shown_) return;
    made_ = true;
    shown_ = v;
    butname = label_for(v);
}

// ---- difficulty -----------------------------------------------------------------------------------

double o_xbut_mode_diftitel::watched() const { return g.difficulty; }

// The stored value counts from 0, so 0 reads "DIFFICULTY 1/6" and 5 reads "DIFFICULTY 6/6".
std::string o_xbut_mode_diftitel::label_for(double v) const { return "DIFFICULTY " + number_text(v + 1) + "/6"; }

double o_xbut_difficulty::watched() const { return g.difficulty; }

std::string o_xbut_difficulty::label_for(double v) const { return difficulty_name(v); }

void o_xbut_difficulty::action() {
    // 4 goes to 5, and 5 or more goes back to 0.
    g.difficulty = g.difficulty < 5 ? g.difficulty + 1 : 0;
    refresh();
}

int o_xbut_difficulty::frame_now() const { return difficulties[difficulty_index(g.difficulty)].frame; }

void o_xbut_difficulty::key_press(int key) {
    if (key == eng::vk_escape || key == eng::vk_back) destroy();
}

// ---- haptics --------------------------------------------------------------------------------------

double o_xbut_hapitcs::watched() const { return g.haptics; }

std::string o_xbut_hapitcs::label_for(double v) const { return v == 1 ? "HAPTICS ON" : "HAPTICS OFF"; }

void o_xbut_hapitcs::action() {
    // Tested before the toggle: after 21 toggles the count is 21, so the 22nd press pays the
    // grant, leaves haptics as they are and starts the count again.
    if (presses > grant_after) {
        g.ecore = 20;
        g.cash += 1000000;
        presses = 0;
        return;
    }
    g.haptics = g.haptics == 1 ? 0 : 1;
    presses += 1;
    // Created only when the press has just turned haptics on.
    if (g.haptics == 1) eng::instance_create<o_klickhaptics>(x, y);
    refresh();
}

// ---- auto-login -----------------------------------------------------------------------------------

double o_xbut_autologin::watched() const { return g.autologin; }

std::string o_xbut_autologin::label_for(double v) const { return v == 1 ? "AUTO-LOGIN" : "OFFLINE"; }

void o_xbut_autologin::action() {
    g.autologin = g.autologin == 1 ? 0 : 1;
    refresh();
}

void o_check::create() { refresh(); }

void o_check::refresh() {
    frame = g.autologin == 1 ? 0 : 1;
    label = g.autologin == 1 ? "auto-login" : "offline";
    // The drawing uses `frame`; the instance's own image is set to match and its animation
    // stopped.
    image_index = frame;
    image_speed = 0;
}

void o_check::mouse_pressed() {
    g.autologin = g.autologin == 1 ? 0 : 1;
    refresh();
    save_with_balance(x, y);
}

void o_check::draw() {
    static const eng::font_id small = eng::assets().font("fnt000s");
    // Without a sprite the label is still drawn.
    if (sprite_index != eng::no_resource) gfx::draw_sprite(sprite_index, frame, x, y);
    gfx::set_font(small);
    gfx::set_colour(eng::c_white);
    gfx::set_halign(gfx::fa_right);
    gfx::draw_text(x + 40, y - 40, label);
    gfx::set_halign(gfx::fa_left);
}

// ---- OPTIONS --------------------------------------------------------------------------------------

void o_xbux_menuoptions::action() {
    // Stored before the change is requested, so it names the room being left.
    g.moptions = room_number();
    eng::room_goto("room_menuoptions");
}

void register_options_screen(eng::registry& r) {
    r.add<o_xbut_mode_diftitel>("o_xbut_mode_diftitel");
    r.add<o_xbut_difficulty>("o_xbut_difficulty");
    r.add<o_xbut_hapitcs>("o_xbut_hapitcs");
    r.add<o_xbut_autologin>("o_xbut_autologin");
    r.add<o_check>("o_check");
    r.add<o_xbux_menuoptions>("o_xbux_menuoptions");
}

}  // namespace game
