// The in-stage HUD: the controller's drawing on the GUI layer, over everything in the room. The
// combo display, the hull and experience bars, the score box with its counter, the credits,
// the MENU box, the quick bar, and along the bottom the ship icon, the E-cores and the power-up
// counters. It is drawn while the controller is active, so a freezing dialog hides it and the
// pause menu, under which the controller runs on, does not.
#include "core/hud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/control.h"
#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/input.h"
#include "engine/runtime.h"

namespace game {

// ---- units, counter and box ---------------------------------------------------------------------

hud_units hud_units_now() {
    hud_units u;
    if (eng::platform_type() == eng::platform::windows) {
        u.W = eng::rt().gui_width();
        u.H = eng::rt().gui_height();
    } else {
        u.W = g.disw;
        u.H = g.dish;
    }
    u.R = u.W / 100;
    u.s = u.W / 960;
    u.t = u.W / 10;
    u.B = u.H - u.H / 100;
    return u;
}

bool score_counter_step(double& counter, double score) {
    if (!(score > counter)) return false;
    counter += 1;
    if (score - counter > 10) counter += 5;
    if (score - counter > 100) counter += 50;
    if (score - counter > 1000) counter += 200;
    if (score - counter > 5000) counter += std::round((score - counter) / 10);
    return true;
}

double score_box_width(double score) {
    double w = 40;
    for (double limit = 100; limit <= 10000000 && score >= limit; limit *= 10) w += 20;
    return w;
}

std::array<touch_key, 4> touch_keys_now() {
    const hud_units u = hud_units_now();
    const double W = u.W, H = u.H, t = u.t;
    std::array<touch_key, 4> keys{{
        {W - 100, 0, 100, 50, eng::vk_escape},
        {W - t, H - t, 100, 100, eng::vk_alt},  // the bomb key keeps its 100 pixels on every display
        {W - 2 * t, H - t, t, t, eng::vk_control},
        {W - 3 * t, H - t, t, t, eng::vk_enter},
    }};
    // Touches come in display pixels; on the desktop the GUI layer is stretched over the display.
    if (eng::platform_type() == eng::platform::windows) {
        const double kx = eng::rt().display_width() / W, ky = eng::rt().display_height() / H;
        for (touch_key& k : keys) k.x *= kx, k.w *= kx, k.y *= ky, k.h *= ky;
    }
    return keys;
}

// ---- drawing ------------------------------------------------------------------------------------

namespace {

using eng::colour;

constexpr double ship_icon_size = 0.5;

struct hud_assets {
    eng::sprite_id laserblue2, tavhpbar, laser2, itemdollar, items, bonusball;
    std::array<eng::sprite_id, 12> wings{};
    eng::font_id fnt000, fnt000s, fnt001;
    hud_assets() {
        auto& a = eng::assets();
        laserblue2 = a.sprite("sp_laserblue2");
        tavhpbar = a.sprite("sp_tavhpbar");
        laser2 = a.sprite("sp_laser2");
        itemdollar = a.sprite("sp_itemdollar");
        items = a.sprite("sp_items");
        bonusball = a.sprite("sp_bonusball");
        for (std::size_t k = 0; k < wings.size(); ++k) wings[k] = a.sprite("sp_wing" + std::to_string(k));
        fnt000 = a.font("fnt000");
        fnt000s = a.font("fnt000s");
        fnt001 = a.font("fnt001");
    }
};
const hud_assets& ha() {
    static hud_assets a;
    return a;
}

// A text put together in a buffer of its own, so the HUD allocates nothing per frame. Numbers
// read as the game shows them: whole ones without decimals, others with two.
class line {
public:
    line& operator<<(std::string_view s) {
        for (char ch : s)
            if (n_ + 1 < sizeof buf_) buf_[n_++] = ch;
        buf_[n_] = 0;
        return *this;
    }
    line& operator<<(double v) {
        char b[32];
        if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 1e15)
            std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v));
        else
            std::snprintf(b, sizeof b, "%.2f", v);
        return *this << std::string_view(b);
    }
    operator std::string_view() const { return {buf_, n_}; }

private:
    char buf_[96] = {};
    std::size_t n_ = 0;
};

// A text over a black copy of itself moved by (dx, dy).
void shadowed(double x, double y, std::string_view s, double dx, double dy, colour c = eng::c_white) {
    gfx::draw_text_colour(x + dx, y + dy, s, eng::c_black, eng::c_black, eng::c_black, eng::c_black, 1);
    gfx::draw_text_colour(x, y, s, c, c, c, c, 1);
}

// The usual shadow: 2 pixels right and 2 up.
void shadowed(double x, double y, std::string_view s) { shadowed(x, y, s, 2, -2); }

void combo_display(const hud_units& u) {
    const double W = u.W, H = u.H, R = u.R;
    if (g.kombocd > 0 && g.kombo > 0 && g.kombosum > 0)
        gfx::draw_sprite_stretched_ext(ha().laserblue2, 1, W / 2 - g.kombocdmax, H / 4 - (4 * R + 50),
                                       10 * R * g.kombocd / g.kombocdmax, 20, eng::c_white, 0.8);
    gfx::set_halign(gfx::fa_center);
    if (g.kombo > 0) {
        gfx::set_font(ha().fnt000);
        shadowed(W / 2 - 2, H / 4 - 48, line() << g.kombo << " x combo + " << g.kombo * 10 << "%");
    }
    if (g.kombosum > 0) {
        gfx::set_font(ha().fnt001);
        const line total = line() << g.kombototal;
        const double x = W / 2 - 2, y = H / 4 - (6 * R + 48);
        gfx::draw_text_colour(x + 2, y - 2, total, eng::c_black, eng::c_black, eng::c_black, eng::c_black, 1);
        gfx::draw_text_colour(x, y, total, eng::c_white, eng::c_red, eng::c_white, eng::c_silver, 1);
    }
}

// A bar: its case, its fill as wide as the share, and the value beside it.
void bar(double y, eng::sprite_id fill, double value, double max) {
    gfx::draw_sprite_stretched(ha().tavhpbar, 1, 10, y, 200, 15);
    gfx::draw_sprite_stretched(fill, 1, 10, y, max > 0 ? 200 * value / max : 0, 15);
}

void bars() {
    gfx::set_font(ha().fnt000);
    gfx::set_halign(gfx::fa_left);
    if (g.playerhp > 0) {
        bar(10, ha().laser2, g.playerhp, g.playerhpmax);
        shadowed(215, 17, line() << std::round(g.playerhp) << " / " << g.playerhpmax);
    }
    if (g.playerenergy > 0) {
        bar(35, ha().laserblue2, g.playerenergy, g.playerenergymax);
        shadowed(215, 42, line() << g.playerenergy << " / " << g.playerenergymax);
    }
}

// A rounded box shaded from `centre` to `rim`, outlined in the same, under a light outline
// moved 2 pixels left and down.
void hud_box(double x1, double y1, double x2, double y2, colour centre, colour rim, colour light1, colour light2) {
    gfx::draw_roundrect_colour(x1, y1, x2, y2, centre, rim, false);
    gfx::draw_roundrect_colour(x1, y1, x2, y2, centre, rim, true);
    gfx::draw_roundrect_colour(x1 - 2, y1 + 2, x2 - 2, y2 + 2, light1, light2, true);
}

void score_box(o_control& c, const hud_units& u, colour counter) {
    const double W = u.W, R = u.R, w = score_box_width(g.score);
    hud_box(W - (30 + w), 4.5 * R, W - 2, 9 * R, eng::c_dkgray, eng::c_black, eng::c_white, eng::c_silver);
    gfx::set_font(ha().fnt001);
    gfx::set_halign(gfx::fa_right);
    const line shown = line() << c.scorecount;
    gfx::draw_text_colour(W - 12, 7 * R - 2, shown, eng::c_black, eng::c_black, eng::c_black, eng::c_black, 1);
    gfx::draw_text_colour(W - 10, 7 * R, shown, eng::c_white, counter, eng::c_silver, eng::c_silver, 1);
    // Under an overlay there is nothing to watch count up.
    if (g.stop == 1) c.scorecount = g.score;
}

void credits(const o_control& c, const hud_units& u) {
    gfx::draw_sprite_ext(ha().itemdollar, 0, 110, 68, u.s / 1.5, u.s / 1.5, 0, eng::c_white, 0.8);
    gfx::set_font(ha().fnt000);
    gfx::set_halign(gfx::fa_left);
    shadowed(145, 67, line() << c.localcash);
}

void menu_box(const o_control& c, const hud_units& u) {
    const double W = u.W;
    hud_box(W - 150, 2, W - 2, 32, eng::c_black, eng::c_dkgray, eng::c_silver, eng::c_white);
    gfx::set_font(ha().fnt000);
    gfx::set_halign(gfx::fa_center);
    shadowed(W - 77, 20, c.menu == 1 ? "EXIT" : "MENU");
}

// The quick bar and the bottom line are drawn in two passes, every picture before every text:
// an icon reaches over the value beside it, and on a small display the counters' icons reach
// into the quick bar.
enum class pass { pictures, texts };

// One quick-bar slot: its picture, its label above and its count below, centred on x. The count
// is centred on its point but lifted where its shadow would reach past the display's bottom.
void slot(const hud_units& u, pass p, double x, eng::sprite_id picture, double frame, std::string_view label,
          double count) {
    const double H = u.H, t = u.t, s = u.s;
    if (p == pass::pictures) {
        gfx::draw_sprite(picture, frame, x, H - t / 2);
        return;
    }
    gfx::set_font(ha().fnt000s);
    gfx::set_halign(gfx::fa_center);
    auto text = [](double tx, double ty, std::string_view str, double scale) {
        gfx::draw_text_transformed_colour(tx - 2, ty + 2, str, scale, scale, 0, eng::c_black, eng::c_black,
                                          eng::c_black, eng::c_black, 1);
        gfx::draw_text_transformed_colour(tx, ty, str, scale, scale, 0, eng::c_white, eng::c_white, eng::c_white,
                                          eng::c_white, 1);
    };
    text(x, H - t / 1.2, label, s);
    const line shown = line() << count;
    double y = H - t / 8;
    y -= std::max(0.0, gfx::text_ink_box(x, y, shown, 2 * s, 2 * s).y1 + 2 - (H - 3));
    text(x, y, shown, 2 * s);
}

// The slots keep their places when one is used up: the bomb rightmost, the repair third from
// the right, each over the touch key of its action.
void quick_bar(const hud_units& u, pass p) {
    const double W = u.W, t = u.t;
    if (g.overload > 0) slot(u, p, W - t / 2, ha().items, 5, "BOMB", g.overload);
    if (g.special1 > 0 && g.special1active == 1)
        slot(u, p, W - 1.5 * t, eng::sprite_id(g.special1image), g.special1subimage, g.special1name, g.special1);
    if (g.special2 > 0 && g.special2active == 1)
        slot(u, p, W - 2.5 * t, eng::sprite_id(g.special2image), g.special2subimage, g.special2name, g.special2);
}

void bottom_line(const hud_units& u, pass p) {
    const double B = u.B, s = u.s;
    struct counter {
        double value;
        int frame;
        double x;
    };
    const counter counters[] = {{g.spread, 0, 232}, {g.powerup, 2, 292}, {g.rocketup, 3, 352}, {g.repair, 4, 412},
                                {g.overload, 5, 472}};
    if (p == pass::pictures) {
        const int wing = std::clamp(int(g.chooseship), 0, int(ha().wings.size()) - 1);
        const eng::sprite_id ship = ha().wings[std::size_t(wing)];
        // A wing half hangs from its origin at the wing's root; turned over, the upper half stands
        // on the bottom line, where the lower one would hang off the screen. The icon is the
        // wing's art at half the craft's size, so it stands clear of the E-cores beside it, and it
        // moves right where a wide display's scale would push its left end off the screen.
        const double k = s * ship_icon_size;
        double x = 60;
        if (const eng::sprite_info* si = eng::assets().sprite_at(ship))
            x = std::max(x, (si->xorig - si->left) * k + 2);
        gfx::draw_sprite_ext(ship, 2, x + 2, B + 5, k, -k, 0, eng::c_black, 1);
        gfx::draw_sprite_ext(ship, 0, x, B + 5, k, -k, 0, eng::c_white, 1);
        gfx::draw_sprite_ext(ha().bonusball, 2, 162, B - 22, s / 2, s / 2, 0, eng::c_black, 1);
        gfx::draw_sprite_ext(ha().bonusball, 0, 160, B - 20, s / 2, s / 2, 0, eng::c_white, 1);
        for (const counter& k : counters)
            if (k.value > 0) gfx::draw_sprite(ha().items, k.frame, k.x, B - 20);
        return;
    }
    gfx::set_font(ha().fnt000);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_bottom);
    shadowed(45, 82, line() << "LVL: " << g.playerlevel);
    shadowed(198, B - 14, line() << "x" << g.ecore);
    for (const counter& k : counters)
        if (k.value > 0) shadowed(k.x + 31, B - 14, line() << k.value);
}

}  // namespace

void o_control::draw_gui() {
    const hud_units u = hud_units_now();
    const colour counter = score_counter_step(scorecount, g.score) ? eng::c_red : eng::c_teal;

    gfx::set_valign(gfx::fa_middle);
    if (g.stop == 0) combo_display(u);
    bars();
    score_box(*this, u, counter);
    credits(*this, u);
    menu_box(*this, u);
    quick_bar(u, pass::pictures);
    bottom_line(u, pass::pictures);
    quick_bar(u, pass::texts);
    bottom_line(u, pass::texts);

    gfx::set_valign(gfx::fa_middle);
}

}  // namespace game
