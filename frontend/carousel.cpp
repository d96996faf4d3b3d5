#include "frontend/carousel.h"

#include <array>
#include <cstdlib>

#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/runtime.h"
#include "frontend/worldselect.h"
#include "stage/stage_end.h"

namespace game {

namespace {

// The gaps shrink from 250 px to 10 px, so the far planets crowd together at the edges.
constexpr std::array<carousel_slot, 8> slots = {{
    {0, -50}, {250, -49}, {400, -48}, {500, -47}, {580, -46}, {640, -45}, {650, -44}, {660, -44},
}};

constexpr eng::colour cyan = eng::rgb(0, 255, 255);

struct carousel_assets {
    eng::font_id f001 = eng::assets().font("fnt001");
};
const carousel_assets& ca() {
    static carousel_assets a;
    return a;
}

// The box a gliding planet parks by, at the planet's scale: small, so every planet comes to
// rest close over its slot's point, however large its picture (which is what a tap lands on).
eng::rect parking_box(const eng::instance& node) {
    static const eng::sprite_id box = eng::assets().sprite("sp_planetbox");
    eng::placed_mask m = node.mask_at(node.x, node.y);
    m.spr = eng::assets().sprite_at(box);
    m.frame = 0;
    return m.bbox();
}

}  // namespace

carousel_slot carousel_slot_for(int k) {
    const int n = std::min(std::abs(k), int(slots.size()) - 1);
    const carousel_slot s = slots[std::size_t(n)];
    return {k < 0 ? -s.offset : s.offset, s.depth};
}

double planet_node::required() const { return ecores_needed(worldid()); }

void planet_node::status_now() {
    // Written into the same string every frame, which keeps its room.
    const int w = worldid();
    status.clear();
    if (g.ecore < required()) {
        status += "locked#";
        status += shown_number(g.ecore);
        status += " / ";
        status += shown_number(required());
        statuscolor = eng::c_teal;
        return;
    }
    statuscolor = eng::c_white;
    const bool cleared = g.stagesystem.at(w, 6) == 1;  // its third stage has been cleared once
    status += "WORLD ";
    status += std::to_string(w);
    status += cleared ? "#cleared" : "#enemy activity";
}

void planet_node::draw() {
    const double vx = eng::view_x(), vw = eng::view_w();
    const double cx = vx + vw / 2, cy = eng::view_y() + eng::view_h() / 2;

    // The picture takes the scale and opacity of the frame before.
    if (x > vx - 500 && x < vx + vw + 500 && sprite_index != eng::no_resource)
        gfx::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, 0, eng::c_white, image_alpha);

    status_now();

    sizespeed = eng::rect_point_distance(parking_box(*this), cx, cy);
    size = sizespeed < 500 ? 1 - sizespeed / 550 : 0.1;
    image_alpha = size;
    image_xscale = size;
    image_yscale = size;

    gfx::set_font(ca().f001);
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_bottom);
    const double ty = y - text_lift();
    const eng::colour b = eng::c_black, c = statuscolor;
    gfx::draw_text_transformed_colour(x + 2, ty - 2, status, 0.6, 0.6, 0, b, b, eng::c_dkgray, b, size);
    gfx::draw_text_transformed_colour(x, ty, status, 0.6, 0.6, 0, eng::c_silver, c, c, c, size);
    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);

    const carousel_slot s = carousel_slot_for(worldid() - int(g.worldselect));
    movex = s.offset;
    depth = s.depth;

    // Every frame a thirtieth of the way that is left: an ease-out that stops once the slot's
    // point lies inside the planet's parking box.
    const double tx = cx + movex;
    planetspeed = eng::rect_point_distance(parking_box(*this), tx, cy);
    move_towards_point(tx, cy, planetspeed / 30);
}

// ---- the tutorial's planet ----------------------------------------------------------------------

void o_world0::draw() {
    g.worldselect = current_world();
    planet_node::draw();
}

void o_world0::status_now() {
    status = "Tutorial";
    statuscolor = cyan;
}

void o_world0::mouse_pressed() {
    if (worldid() == g.worldselect) start_selected_world();
}

void register_carousel(eng::registry& r) {
    r.add<o_world0>("o_world0");
    r.add<o_world1>("o_world1");
    r.add<o_world2>("o_world2");
    r.add<o_world3>("o_world3");
    r.add<o_world4>("o_world4");
    r.add<o_world5>("o_world5");
    r.add<o_world6>("o_world6");
    r.add<o_world7>("o_world7");
}

}  // namespace game
