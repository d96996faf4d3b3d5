// The controller's keys: the quick bar (bomb, Brask mode, repair), the pause menu on Escape and
// the Back key, and the four touch keys that raise those key codes from the HUD's boxes.
#include <array>

#include "core/control.h"
#include "core/game_state.h"
#include "core/hud.h"
#include "core/named_type.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "stage/notices.h"
#include "stage/overload.h"
#include "stage/player.h"
#include "stage/scenery.h"

namespace game {

namespace {

constexpr named_type craft{"o_player"};

// The pause menu's objects: the front end's buttons and the hangar's statistics panel.
constexpr named_type but_resume{"o_but_resume"};
constexpr named_type but_restart{"o_but_restart2"};
constexpr named_type ship_stats{"o_shipstats"};
constexpr named_type but_hangar{"o_but_hangar"};
constexpr named_type but_damagecount{"o_xbut_damagecount"};
constexpr named_type but_music{"o_xbut_music"};
constexpr named_type but_details{"o_xbut_details"};
constexpr named_type but_quit{"o_xbut_quit"};

// Where each pause object stands, in quarters and eighths of the view.
struct pause_place {
    const named_type* object;
    double fx, dx, fy;  // x = vx + vw * fx + dx, y = vy + vh * fy
};
constexpr pause_place resume_at{&but_resume, 0.25, -30, 2.0 / 8};
constexpr pause_place restart_at{&but_restart, 0.75, 30, 2.0 / 8};
constexpr pause_place stats_at{&ship_stats, 0.5, 0, 2.0 / 8};
constexpr pause_place hangar_at{&but_hangar, 0.5, 0, 4.0 / 8};
constexpr pause_place damagecount_at{&but_damagecount, 0.75, 30, 4.0 / 8};
constexpr pause_place music_at{&but_music, 0.5, 0, 5.0 / 8};
constexpr pause_place details_at{&but_details, 0.25, -30, 5.0 / 8};
constexpr pause_place quit_at{&but_quit, 0.5, 0, 6.0 / 8};

// Escape and the Back key put the same objects up in their own orders, which decides the order
// in which they step.
constexpr std::array<pause_place, 8> escape_order{resume_at,   restart_at,     hangar_at,  music_at,
                                                  damagecount_at, details_at, quit_at, stats_at};
constexpr std::array<pause_place, 8> back_order{resume_at, restart_at, stats_at,       hangar_at,
                                                music_at,  quit_at,    damagecount_at, details_at};

// The touch keys now registered: one set at a time, whichever controller made it. A set left
// by a runtime that has gone is forgotten, not deleted from the next one.
struct touch_set {
    eng::input_state* owner = nullptr;
    std::array<int, 4> ids{};
};
touch_set& touch_keys_held() {
    static touch_set s;
    return s;
}

// The ship selection screen and the tutorial lend their uses: no charge is spent there.
bool uses_kept() { return eng::room_is("room_options") || eng::room_is("room_tutorial"); }

// On the other menu screens a bomb, a Brask charge or a repair would be spent on nothing: the
// keys do nothing there and the charges wait for a stage.
bool quick_bar_acts(const o_control& c) { return !c.in_menu_room() || eng::room_is("room_options"); }

const eng::sound_id& repair_sound() {
    static const eng::sound_id s = eng::assets().sound("fx_repair");
    return s;
}

}  // namespace

// ---- touch keys ---------------------------------------------------------------------------------

void o_control::register_touch_keys() {
    release_touch_keys();
    touch_set& held = touch_keys_held();
    eng::input_state& in = eng::rt().input();
    held.owner = &in;
    const std::array<touch_key, 4> keys = touch_keys_now();
    for (std::size_t k = 0; k < keys.size(); ++k)
        held.ids[k] = in.virtual_key_add(keys[k].x, keys[k].y, keys[k].w, keys[k].h, keys[k].key);
}

void o_control::release_touch_keys() {
    touch_set& held = touch_keys_held();
    if (held.owner == &eng::rt().input())
        for (int id : held.ids) held.owner->virtual_key_delete(id);
    held.owner = nullptr;
}

// ---- keys ---------------------------------------------------------------------------------------

namespace {

void screen_bomb(const o_control& c) {
    if (g.stop != 0 || g.overload <= 0 || !craft.exists()) return;
    // The blast finds the craft itself.
    eng::instance_create<o_overload>(c.x, c.y);
    if (!uses_kept()) g.overload -= 1;
}

void brask_mode(const o_control& c) {
    if (g.stop != 0 || g.special1 <= 0) return;
    // Three uses in a row give 90, 180 and 270 frames; one from 240 up cuts the time to 150.
    if (g.brask < g.braskmax + g.braskup) g.brask += g.braskup;
    else g.brask = g.braskmax;
    eng::instance_create<o_draw_braskmode>(c.x, c.y);
    // In the tutorial the Brask charge is spent, unlike the bomb and the repair.
    if (!eng::room_is("room_options")) g.special1 -= 1;
}

void repair(const o_control& c) {
    if (g.stop != 0 || g.special2 <= 0 || !craft.exists()) return;
    if (repair_sound() != eng::no_resource) audio::play(repair_sound(), 0, false);
    g.repair += 1;
    // Every spent repair adds a point to the hull for good. One that spends nothing (the
    // tutorial, the ship selection screen) must not: the gain would be free and saved.
    const bool spent = !uses_kept();
    if (spent) g.playerhpmax += 1;
    if (g.playerhp + 20 < g.playerhpmax) g.playerhp += 20;
    else g.playerhp = g.playerhpmax;
    eng::instance_create<o_draw_hp>(c.x, c.y);
    if (spent) g.special2 -= 1;
}

}  // namespace

void o_control::key_press(int key) {
    switch (key) {
        case '3':
        case eng::vk_alt:
            if (quick_bar_acts(*this)) screen_bomb(*this);
            return;
        case '2':
        case eng::vk_control:
            if (quick_bar_acts(*this)) brask_mode(*this);
            return;
        case '1':
        case eng::vk_enter:
            if (quick_bar_acts(*this)) repair(*this);
            return;
        case eng::vk_escape:
            // A screen shake may have tilted the view: every press puts it straight.
            tilt_play_field(0);
            // The press that opens or closes the menu is the menu's alone: the screen's own
            // Escape handlers, and the buttons under the MENU box's touch, never see it.
            eng::rt().input().consume_key(key);
            if (menu == 0) open_pause(false);
            else close_pause();
            return;
        case eng::vk_back:
            tilt_play_field(0);
            eng::rt().input().consume_key(key);
            if (menu == 0) open_pause(true);
            else eng::room_goto("room_menu");
            return;
        default: return;
    }
}

// ---- the pause menu ------------------------------------------------------------------------------

void o_control::open_pause(bool by_back) {
    g.resume = 0;
    // The laser of fire mode C would stream on over the frozen room.
    fx_clear(g.zprt_laser_em);
    menu = 1;
    // A menu screen may hold its overlay up for its own buttons; it gets it back on closing.
    stop_under_pause_ = g.stop;
    g.stop = 1;
    eng::instance_deactivate_all(this);
    // Made after the freeze, so they stay active over the frozen room.
    const double vx = eng::view_x(), vy = eng::view_y(), vw = eng::view_w(), vh = eng::view_h();
    const std::array<pause_place, 8>& order = by_back ? back_order : escape_order;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const pause_place& p = order[k];
        eng::instance* made = p.object->create(vx + vw * p.fx + p.dx, vy + vh * p.fy);
        pause_objects_[k] = made ? made->self() : eng::handle{};
    }
}

void o_control::close_pause() {
    // The menu takes everything it put up with it: on a screen that holds `stop` at 1 the
    // buttons' own rules would keep them there.
    for (eng::handle& h : pause_objects_) {
        if (eng::instance* i = eng::rt().get(h)) i->destroy();
        h = {};
    }
    menu = 0;
    g.stop = stop_under_pause_;
    eng::instance_activate_all();
}

void o_control::resume_from_pause() {
    // RESUME set `resume` in its step of the last frame; every pause object has seen it by now.
    if (menu != 1 || g.stop != 1 || g.resume != 1) return;
    close_pause();
    g.resume = 0;
    // The finger that pressed RESUME may still be down over one of the screen's buttons.
    eng::rt().input().swallow_pointer();
}

}  // namespace game
