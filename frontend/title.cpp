/*
 * Runs the opening screens from per-frame counters and timers. The splash counts its opacity up
 * and down in step() and then creates the fader o_rc_titel. The heading picks its text and final
 * zoom by room name, grows while it is drawn, and chains two alarms for the gong and the music.
 * The music is tracked through g.audio: the heading stops what that names before it starts the
 * title track, and room_end() leaves the title track running for the next screen.
 */
#include "frontend/title.h"

#include <algorithm>

#include "core/game_state.h"
#include "core/room_flow.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "frontend/menu_common.h"
#include "stage/effects.h"
#include "stage/player.h"

namespace game {

namespace {

// The lookup runs once, at the first call, so it does not happen during static initialisation
// before the program has started.
eng::sound_id title_music() {
    static const eng::sound_id m = eng::assets().sound("m_melo1_loop");
    return m;
}

// A sound the assets do not hold is passed over, so callers need no check of their own.
void play_once(const char* sound, int priority) {
    eng::sound_id s = eng::assets().sound(sound);
    if (s != eng::no_resource) audio::play(s, priority, false);
}

// Headings by screen: the title screen's carries a one-letter suffix.
struct heading {
    const char* room;
    const char* title;
    const char* addon;
    double zoom;
};
constexpr heading headings[] = {
    {"room_menu", "DRAKMOOR", " K", 1},
    {"room_menuoptions", "OPTIONS", "", 0.6},
    {"room_getcoins", "GET FREE COINS", "", 0.4},
};

}  // namespace

void keep_title_music_playing() {
    if (audio::is_playing(title_music())) return;
    g.audio = title_music();
    audio::play(title_music(), 1, true);
}

// ---- logo splash ----------------------------------------------------------------------------------

void o_tavelix_intro::create() {
    alpha = 0;
    ga = 0;
    once = 1;
    x = eng::view_x() + eng::view_w() / 2;
    y = eng::view_y() + eng::view_h() / 2;
}

void o_tavelix_intro::step() {
    // Written on every step and not just in create(), so a value changed elsewhere is back one
    // step later.
    g.stop = 1;
    g.changeship = 1;
    if (ga == 0) {
        // 50 steps of 0.02 bring the opacity to about 1; the tolerant comparison keeps a rounding
        // error from adding another step. The way down at 0.015 takes about 67.
        if (eng::approx_lt(alpha, 1)) {
            alpha += 0.02;
        } else {
            play_once("s_uppad", 0);
            ga = 1;
        }
    } else if (eng::approx_gt(alpha, 0)) {
        alpha -= 0.015;
    } else {
        // ga stays 1 and alpha stays at or below 0, so this branch runs again on every further
        // step while the splash stands; leave() has to guard itself.
        leave();
    }
}

void o_tavelix_intro::key_press(int key) {
    if (key == eng::vk_back) leave();
}

void o_tavelix_intro::leave() {
    if (once != 1) return;
    eng::instance_create<o_rc_titel>(x, y);
    once = 0;
}

void o_tavelix_intro::draw() {
    if (sprite_index == eng::no_resource) return;
    // The last step down can overshoot, as 1 - 67 * 0.015 gives -0.005, so the opacity is held at
    // 0.
    gfx::draw_sprite_ext(sprite_index, 0, x, y, 1, 1, 0, eng::c_white, std::max(alpha, 0.0));
}

void o_tavelix_logo::create() { alpha = 0; }

void o_tavelix_logo::step() {
    if (eng::approx_lt(alpha, 1)) alpha += 0.02;
}

void o_tavelix_logo::draw() {
    if (sprite_index == eng::no_resource) return;
    gfx::draw_sprite_ext(sprite_index, 0, x, y, 1, 1, 0, eng::c_white, alpha);
}

// ---- screen title ---------------------------------------------------------------------------------

void o_draw_titel::create() {
    titlex.clear();
    addon.clear();
    size2 = 1;
    // In a room the table does not list, the heading stays empty at zoom 1.
    for (const heading& h : headings) {
        if (!eng::room_is(h.room)) continue;
        titlex = h.title;
        addon = h.addon;
        size2 = h.zoom;
    }
    // Back on the title, the ship selection starts again from the first wing type.
    if (eng::room_is("room_menu")) g.chooseship = 0;
    shown_ = titlex + addon;

    awx = eng::view_x() + eng::view_w() / 2;
    awy = eng::view_y() + eng::view_h() / 8;
    // room_end() clears this same emitter, so the two calls belong together.
    fx_stream(g.zprt_laser, g.zprt_laser_em, awx, awx, awy, awy, 10);

    draze = 0.1;
    dralpha = 0;
    alpha_full = false;
    blink = 1;
    // Just the first timer is set here; alarm() arms the second. The gong sounds after 45 frames
    // and the music starts 45 later, 90 after creation.
    set_alarm(gong_alarm, gong_frames);
}

void o_draw_titel::alarm(int n) {
    if (n == gong_alarm) {
        play_once("s_egong", 2);
        set_alarm(music_alarm, music_frames);
    } else if (n == music_alarm) {
        // Stopped first, so the title music itself begins again from its start on each screen.
        eng::sound_id now = eng::sound_id(g.audio);
        if (audio::is_playing(now)) audio::stop(now);
        keep_title_music_playing();
    }
}

void o_draw_titel::draw() {
    static const eng::font_id font = eng::assets().font("fnt002");
    // From 0.1 in steps of 0.01, the title's zoom of 1 takes about 90 draws, 0.6 about 50 and 0.4
    // about 30. The flash follows on the next draw, and blink keeps it to one.
    if (eng::approx_lt(draze, size2)) {
        draze += 0.01;
    } else if (blink == 1) {
        eng::instance_create<o_fx_white>(x, y);
        blink = 0;
    }
    if (!alpha_full) {
        dralpha += 0.05;
        if (eng::approx_ge(dralpha, 1)) alpha_full = true;
    }
    gfx::set_font(font);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    // The light copy, 2 right and 2 up, goes first so that the dark text lies over it.
    gfx::draw_text_transformed_colour(awx + 2, awy - 2, shown_, draze, draze, 0, eng::c_white, eng::c_silver,
                                      eng::c_white, eng::c_dkgray, dralpha);
    gfx::draw_text_transformed_colour(awx, awy, shown_, draze, draze, 0, eng::c_black, eng::c_dkgray, eng::c_black,
                                      eng::c_silver, dralpha);
    // Alignment is shared drawing state, so it goes back to left and top for whatever draws next.
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

// The title music plays on into whatever screen these three lead to.
void o_draw_titel::room_end() {
    eng::sound_id now = eng::sound_id(g.audio);
    // A title track already playing is spared, so it crosses the room change without a break.
    // Leaving before the music timer has run out still starts it, through the call below.
    if (audio::is_playing(now) && now != title_music()) audio::stop(now);
    keep_title_music_playing();
    fx_clear(g.zprt_laser_em);
}

void o_draw_titel::key_press(int key) {
    if (key != eng::vk_back) return;
    if (eng::room_is("room_menu")) eng::window_minimise();
    else if (eng::room_is("room_getcoins")) goto_room_number(g.mcoinback);
    else if (eng::room_is("room_menuoptions")) goto_room_number(g.moptions);
}

// ---- QUIT and MORE GAMES ----------------------------------------------------------------------------

void x_but_quitgame::action() { eng::window_minimise(); }

void x_but_quitgame::key_press(int key) {
    if (key == eng::vk_back) destroy();
}

void o_xbut_moregames::action() { eng::url_open(g.url_more); }

// ---- Back-key handlers ------------------------------------------------------------------------------

void o_backzapper::key_press(int key) {
    if (key == eng::vk_back) eng::instance_create<o_rc_titel>(x, y);
}

void o_backbut::key_press(int key) {
    if (key == eng::vk_back) eng::room_goto("room_menu");
}

void register_title(eng::registry& r) {
    r.add<o_tavelix_intro>("o_tavelix_intro");
    r.add<o_tavelix_logo>("o_tavelix_logo");
    r.add<o_draw_titel>("o_draw_titel");
    r.add<x_but_quitgame>("x_but_quitgame");
    r.add<o_xbut_moregames>("o_xbut_moregames");
    r.add<o_backzapper>("o_backzapper");
    r.add<o_backbut>("o_backbut");
}

}  // namespace game
