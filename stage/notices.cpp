#include "stage/notices.h"

#include <cmath>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "stage/effects.h"
#include "stage/player.h"

namespace game {

namespace {

constexpr eng::colour dkgray = eng::c_dkgray, silver = eng::c_silver;

eng::font_id font(const char* name) { return eng::assets().font(name); }

void centred(eng::font_id f) {
    gfx::set_font(f);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
}

void text(double x, double y, std::string_view s, double scale, double angle, eng::colour c1, eng::colour c2,
          eng::colour c3, eng::colour c4, double alpha) {
    gfx::draw_text_transformed_colour(x, y, s, scale, scale, angle, c1, c2, c3, c4, alpha);
}
void text(double x, double y, std::string_view s, double scale, double angle, eng::colour c, double alpha) {
    text(x, y, s, scale, angle, c, c, c, c, alpha);
}

// Grows a value by a step while it is below its limit (accumulated, so with the tolerance).
void grow(double& v, double step, double limit) {
    if (eng::approx_lt(v, limit)) v += step;
}

// The centre notices' point: the upper middle of the view.
double centre_x() { return eng::view_x() + eng::view_w() / 2; }
double centre_y() { return eng::view_y() + eng::view_h() / 3; }

// A centre title: a white copy at (-2, -2) under the text, whose gradient starts with `first`.
void centre_title(eng::font_id f, std::string_view s, double scale, double angle, double alpha, eng::colour first) {
    centred(f);
    double x = centre_x(), y = centre_y();
    text(x - 2, y - 2, s, scale, angle, eng::c_white, alpha);
    text(x, y, s, scale, angle, first, dkgray, eng::c_black, eng::c_white, alpha);
}

// The line 53 px above a centre title: a dark copy at (+2, -2) under a white copy, fully shown.
void centre_line(std::string_view s, double scale, double angle) {
    double x = centre_x(), y = centre_y() - 53;
    text(x + 2, y - 2, s, scale, angle, eng::c_black, eng::c_black, eng::c_black, dkgray, 1);
    text(x, y, s, scale, angle, eng::c_white, 1);
}

std::string whole(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

eng::sound_id snd(const char* name) { return eng::assets().sound(name); }

}  // namespace

// ---- floating notices ---------------------------------------------------------------------------

void floating_notice::create() {
    const look l = notice();
    xname = l.text;
    xcolor = l.colour;
    count = 0, draze = 0.5, drangle = 0, dralpha = 0.5;
    drawx = x, drawy = y;
    // It starts where the craft was and does not follow it.
    if (!l.own_start)
        if (const o_player* c = craft()) drawx = c->x, drawy = c->y;
    set_alarm(0, 100);
}

void floating_notice::alarm(int n) {
    if (n == 0) destroy();
}

void floating_notice::advance(const look& l) {
    grow(draze, 0.05, l.scale_limit);
    grow(drangle, 0.5, 20);
    grow(dralpha, 0.05, 1);
    count += l.rise;
}

void floating_notice::draw() {
    const look l = notice();
    advance(l);
    if (!l.own_start && !craft()) return;
    before_text();
    static const eng::font_id f = font("fnt001");
    centred(f);
    text(drawx + 2 - count / 2, drawy - 2 - count, xname, draze + l.white_extra, drangle, eng::c_white, dralpha);
    text(drawx - count / 2, drawy - count, xname, draze, drangle, xcolor, dkgray, eng::c_black, eng::c_white, dralpha);
}

floating_notice::look o_draw_exp::notice() const { return {"EXP", eng::rgb(0, 255, 255), 6, 1.5, 0, false}; }
floating_notice::look o_draw_power2::notice() const { return {"POWER UP", eng::rgb(255, 0, 0), 6, 1.2, 0, false}; }
floating_notice::look o_draw_newgun::notice() const {
    return {"FIREPOWER", eng::rgb(255, 160, 64), 7, 1.2, 0.1, false};
}
floating_notice::look o_draw_rocket::notice() const { return {"ROCKET", eng::rgb(255, 0, 0), 8, 1.2, 0.1, false}; }
floating_notice::look o_draw_overload::notice() const {
    return {"OVERLOAD", eng::rgb(255, 255, 0), 8, 1.2, 0.1, false};
}
floating_notice::look o_draw_hp::notice() const { return {"REPAIR", eng::rgb(0, 128, 0), 9, 1.2, 0.1, false}; }
floating_notice::look o_draw_installed::notice() const {
    return {"INSTALLED", eng::rgb(0, 128, 128), 6, 1.5, 0, true};
}

void o_draw_overload::before_text() {
    if (flash <= 0) return;
    double l = eng::view_x(), t = eng::view_y();
    gfx::set_colour(eng::c_white);
    gfx::set_alpha(flash);
    gfx::draw_rectangle(l - 500, t - 500, l + eng::view_w() + 500, t + eng::view_h() + 500, false);
    gfx::set_alpha(1);
    flash = std::max(0.0, flash - 0.05);
}

void o_draw_hp::create() {
    floating_notice::create();
    static const eng::sound_id voice = snd("voc_repair");
    play_sound(voice);
}

// ---- Brask mode -----------------------------------------------------------------------------------

void o_draw_braskmode::create() {
    eng::instance_create<o_fx_blackblend>(x, y);
    static const eng::sound_id sound = snd("fx_braskmode");
    play_sound(sound);
    // A charge taken while a long Brask mode runs makes no second notice; the running one
    // shows the new count.
    if (g.brask > 150) {
        destroy();
        return;
    }
    set_alarm(0, g.brask);
    draze = 0.1, drangle = 0, dralpha = 0;
}

void o_draw_braskmode::draw() {
    // The timer runs out on the frame on which the controller's count does.
    set_alarm(0, g.brask);
    grow(draze, 0.02, 2);
    grow(drangle, 0.01, 20);
    if (!shown) {
        dralpha += 0.05;
        if (eng::approx_ge(dralpha, 1)) dralpha = 1, shown = true;
    } else {
        dralpha = g.brask / 150;
    }
    static const eng::font_id f = font("fnt001");
    centre_title(f, "BRASK MODE", draze, drangle, dralpha, silver);
    centre_line(whole(g.brask), draze / 2, drangle);
    if (g.brask < 1) destroy();
}

void o_draw_braskmode::alarm(int n) {
    if (n != 0) return;
    static const eng::sound_id voice = snd("voc_normalmode");
    play_sound(voice);
    eng::instance_create<o_fx_blackblend>(x, y);
    destroy();
}

// ---- level up ---------------------------------------------------------------------------------------

void o_xdraw_levelup::create() {
    eng::instance_create<o_fx_blackblend>(x, y);
    static const eng::sound_id pad = snd("s_uppad"), voice = snd("voc_levelup");
    play_sound(pad);
    play_sound(voice);
    set_alarm(0, 60);
    draze = 0.1, drangle = 0, dralpha = 0;
}

void o_xdraw_levelup::draw() {
    // A level-up repairs the craft fully: the hull is held at its maximum while this shows.
    g.playerhp = g.playerhpmax;
    grow(draze, 0.02, 2);
    grow(drangle, 0.01, 20);
    grow(dralpha, 0.05, 1);
    static const eng::font_id f = font("fnt001");
    centre_title(f, "LEVEL UP", draze, drangle, dralpha, silver);
    centre_line("Core Lvl " + whole(g.playerlevel), draze / 2, drangle);
}

void o_xdraw_levelup::alarm(int n) {
    if (n == 0) destroy();
}

// ---- large EXP ------------------------------------------------------------------------------------

void o_draw_power::create() {
    set_alarm(0, 100);
    draze = 0.1, drangle = 0, dralpha = 0;
}

void o_draw_power::draw() {
    grow(draze, 0.02, 2);
    grow(drangle, 0.2, 20);
    dralpha += 0.01;
    static const eng::font_id f = font("fnt000");
    centre_title(f, "EXP", draze, drangle, dralpha, eng::rgb(0, 255, 255));
}

void o_draw_power::alarm(int n) {
    if (n == 0) destroy();
}

// ---- bonus-stage banner -------------------------------------------------------------------------

floating_notice::look o_draw_bonusstage::notice() const {
    return {"BONUS STAGE", eng::c_teal, 7, 1.2, 0.1, true};
}

void o_draw_bonusstage::create() {
    floating_notice::create();
    drawx = eng::view_x() + eng::view_w() / 2;
    drawy = eng::view_y() + eng::view_h() / 2;
}

void o_draw_bonusstage::draw() {
    const look l = notice();
    advance(l);
    if (craft()) {
        // From 500 px right of the centre to 200 px left of it in its 100 frames.
        static const eng::font_id f = font("fnt002");
        centred(f);
        text(drawx + 502 - count, drawy - 2, xname, draze + l.white_extra, drangle, eng::c_white, dralpha);
        text(drawx + 500 - count, drawy, xname, draze, drangle, xcolor, dkgray, eng::c_black, silver, dralpha);
    }
    // Brask mode is held at a count of 1 while the banner lasts.
    g.brask = 1;
}

void o_draw_bonusstage::room_end() { destroy(); }

// ---- damage numbers -----------------------------------------------------------------------------

void damage_number::create() {
    if (g.drawdmg == 0) {
        destroy();
        return;
    }
    dcrit = g.crit == 1 ? 1 : 0;
    dcritxt = dcrit ? "CRITICAL" : "";
    damage = whole(factor() * g.playerdmgnow) + dcritxt;
    dalpha = 1, dangle = 0;
    hspeed = 5;
    vspeed = -5;
}

void damage_number::draw() {
    dalpha -= 0.01;
    if (eng::approx_le(dalpha, 0)) {
        destroy();
        return;
    }
    if (dcrit == 0) {
        // The critical-only setting drops every other number on its first frame.
        if (g.drawdmg == 1) {
            destroy();
            return;
        }
        if (g.drawdmg != 2) return;
        static const eng::font_id f = font("fnt000");
        centred(f);
        text(x + 2, y - 2, damage, 1, dangle, eng::c_black, dalpha);
        text(x, y, damage, 1, dangle, eng::c_white, silver, eng::c_white, silver, dalpha);
    } else {
        if (g.drawdmg <= 0) return;
        static const eng::font_id f = font("fnt000b");
        centred(f);
        text(x + 2, y - 2, damage, 1, dangle, eng::c_black, dalpha);
        text(x, y, damage, 1, dangle, silver, eng::c_white, silver, silver, dalpha);
    }
}

}  // namespace game
