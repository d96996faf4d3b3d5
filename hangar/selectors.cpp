/*
 * Drives two buttons that step through a list and show the choice as a picture with a line of text
 * above the button. Both build on the standard button: a press reaches action(), which moves the
 * choice or requests the move, and draw() shows what the state then says. On the store page each
 * one first checks the page number and destroys itself if the page isn't its own. The ship choice
 * lives in the global state, while the drone button keeps its own number and copies it to the
 * drone record when that drone is owned.
 */
#include "hangar/selectors.h"

#include <array>

#include "core/game_state.h"
#include "core/tables.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/runtime.h"
#include "hangar/hangar_draw.h"

namespace game {

namespace {

struct selector_pictures {
    std::array<eng::sprite_id, 6> base{};
    eng::sprite_id no_type, further, drones, rail_up, plasma_up;
    selector_pictures() {
        const eng::asset_db& a = eng::assets();
        for (int t = 0; t < 6; ++t) base[std::size_t(t)] = a.sprite("sp_ship" + std::to_string(t));
        no_type = a.sprite("sp_ship_none");
        further = a.sprite("sp_ship_more");
        drones = a.sprite("sp_drones");
        rail_up = a.sprite("sp_shot_rail2");
        plasma_up = a.sprite("sp_shot_plasma2");
    }
};
// Looked up once, on the first call, which must come after the assets are loaded.
const selector_pictures& pictures() {
    static const selector_pictures p;
    return p;
}

bool on_store_page() { return eng::room_is("room_shop_armor"); }

// The store keeps its open page in this cell; the ship selector stays on page 2 and the drone
// selector on page 3.
double store_page() { return g.buyed.at(1, 0).num(); }

void picture(eng::sprite_id s, double x, double y, double scale, double alpha) {
    // A missing picture is skipped, so callers can pass on whatever the lookup gave them.
    if (s != eng::no_resource) gfx::draw_sprite_ext(s, 0, x, y, scale, scale, 0, eng::c_white, alpha);
}

// A line in the button label's style 50 px above the button: a dark copy 2 px right and 2 px up,
// then the text, at the label's scale and alpha.
void line_above(const std_button& b, std::string_view s, eng::colour c1, eng::colour c2, eng::colour c3,
                eng::colour c4) {
    // The hold counter swells or shrinks the text with the button: at alpha 1, a count of 2 gives
    // scale 1.2 and a count of -4 gives 0.6.
    const double scale = b.alpha + b.holdit / 10.0;
    gfx::set_font(eng::font_id(g.buttonfont));
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);
    gfx::draw_text_transformed_colour(b.x + 2, b.y - 52, s, scale, scale, 0, eng::c_dkgray, eng::c_black,
                                      eng::c_black, eng::c_black, b.alpha);
    gfx::draw_text_transformed_colour(b.x, b.y - 50, s, scale, scale, 0, c1, c2, c3, c4, b.alpha);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

constexpr const char* drone_names[10] = {"none",    "SCOUT", "R-1",     "FF-1",   "PF-27",
                                         "P-B.O.T", "WP-X",  "3rd EYE", "X-Kill", "H-Bird"};

}  // namespace

// ---- ship selector ----------------------------------------------------------------------------

eng::sprite_id o_xbut_selectwing::type_picture(int t) {
    // Types 0 to 5 index the fixed pictures. The bought types are stored one column lower than
    // their number: type 6 reads column 5 of row 20, type 10 column 9.
    if (t >= 0 && t <= 5) return pictures().base[std::size_t(t)];
    // A bought type's slot holds its wing halves; the preview shows the whole craft.
    if (t >= 6 && t <= 10) return eng::sprite_id(ship_for_wing(g.buyed.at(20, t - 1).num()));
    // Any other type has no picture, and picture() then draws nothing.
    return eng::no_resource;
}

// The right preview never shows a bought wing, and the left one of type 0 is no type at all.
o_xbut_selectwing::previews o_xbut_selectwing::previews_of(int t) {
    // All three are looked up first and the ends replaced after. At type 5 the right side would be
    // bought type 6, so the "more" picture takes its place; at type 7 the left and middle show
    // types 6 and 7.
    previews p{type_picture(t - 1), type_picture(t), type_picture(t + 1)};
    if (t <= 0) p.left = pictures().no_type;
    if (t >= 5) p.right = pictures().further;
    return p;
}

void o_xbut_selectwing::create() {
    if (on_store_page()) {
        if (store_page() != 2) {
            // Returning here leaves the global shot settings alone and skips the base button's
            // set-up for a button that is going away.
            destroy();
            return;
        }
        // Set nowhere else, so outside the store a press takes the other branch of action().
        store_mode_ = true;
    }
    // The ship selection screen shows the display ship at full strength.
    if (eng::room_is("room_options")) {
        g.spread = g.powerup = g.rocketup = 10;
    } else {
        g.spread = g.spread_init;
        g.powerup = g.powerup_init;
        g.rocketup = g.rocketup_init;
    }
    g.shot1sprite = pictures().rail_up;
    g.shot2sprite = pictures().plasma_up;
    std_button::create();
}

void o_xbut_selectwing::action() {
    // The maximum is itself a valid type, so with a maximum of 5 the steps run 0 to 5 and then
    // back to 0. Outside the store the type isn't changed here; the press just raises the request
    // flag.
    if (store_mode_) g.chooseship = g.chooseship >= g.chooseshipmax ? 0 : g.chooseship + 1;
    else g.changeship = 1;
}

void o_xbut_selectwing::draw() {
    const previews p = previews_of(int(g.chooseship));
    picture(p.current, x, y + 90, 1, 1);
    picture(p.left, x - 100, y + 90, 0.8, 0.5);
    picture(p.right, x + 100, y + 90, 0.8, 0.5);
    // The pictures are already drawn at this point, so they stay visible when the button and its
    // line are left out.
    if (holdit <= -5) return;
    std_button::draw();
    // The line is rebuilt when either number changes, and both remembered values start at -1 to
    // force the first build. Types count from 0 but are shown from 1: type 2 with a maximum of 5
    // reads "Type: 3 / 6".
    if (g.chooseship != shown_type_ || g.chooseshipmax != shown_max_) {
        shown_type_ = g.chooseship;
        shown_max_ = g.chooseshipmax;
        type_line_ = "Type: " + hangar::whole(g.chooseship + 1) + " / " + hangar::whole(g.chooseshipmax + 1);
    }
    line_above(*this, type_line_, eng::c_white, eng::c_silver, eng::c_white, eng::c_silver);
}

// ---- drone selector ---------------------------------------------------------------------------

const char* o_xbux_selectdrone::drone_name(int k) { return k >= 0 && k <= 9 ? drone_names[k] : drone_names[0]; }

void o_xbux_selectdrone::create() {
    if (on_store_page() && store_page() != 3) {
        destroy();
        return;
    }
    const double record = g.buyed.at(30, 0).num();
    // A record outside 0 to 9 falls back to "none", which keeps the number within the name list.
    n = record >= 0 && record <= 9 ? int(record) : 0;
    std_button::create();
    // Sets name and colour for the recorded drone before the first draw.
    show();
}

void o_xbux_selectdrone::action() {
    n = n >= 9 ? 0 : n + 1;
    show();
}

void o_xbux_selectdrone::step() {
    std_button::step();
    // The base step may destroy the button, and show() can write the drone record, so it runs just
    // while the button is alive. Repeating it each step turns a drone white and records it as soon
    // as it is bought while shown.
    if (alive()) show();
}

// An owned drone shown is the one the craft takes along; "none" and a drone not owned leave the
// record as it is.
void o_xbux_selectdrone::show() {
    // Ownership of drone n is the first cell of row 30 + n, so drone 4 is looked up in row 34. Row
    // 30 itself holds the chosen drone, which is why "none" must be handled before the lookup.
    name = drone_name(n);
    if (n == 0) {
        colour = eng::c_white;
    } else if (g.buyed.at(30 + n, 0).num() == 1) {
        colour = eng::c_white;
        g.buyed.at(30, 0) = double(n);
    } else {
        colour = eng::c_red;
    }
}

void o_xbux_selectdrone::draw() {
    // "None" has no picture, so the frames start with drone 1 at frame 0.
    if (n > 0 && pictures().drones != eng::no_resource)
        gfx::draw_sprite_ext(pictures().drones, n - 1, x, y + 90, 1, 1, 0, eng::c_white, 1);
    if (holdit <= -5) return;
    std_button::draw();
    line_above(*this, name, colour, colour, colour, colour);
}

void register_selectors(eng::registry& r) {
    r.add<o_xbut_selectwing>("o_xbut_selectwing");
    r.add<o_xbux_selectdrone>("o_xbux_selectdrone");
}

}  // namespace game
