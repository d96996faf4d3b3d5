/*
 * Draws a title that appears letter by letter over a body text that stands complete. Creation
 * splits the two: message 0 is typed out by the step, and the rest is joined once into one string.
 * The body's scale is measured at the first drawing, when its font is set, and then kept.
 */
#include "frontend/credits.h"

#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/runtime.h"

namespace game {

void o_draw_credits::create() {
    awx = eng::view_x() + eng::view_w() / 2;
    awy = eng::view_y() + eng::view_h() / 7;
    // Each body message carries the breaks before it: a blank line above the first line and
    // before the contact, the thanks and the games heading.
    message = {
        "Drakmoor - Kestrix Wars",
        "##created by Tavelix Games",
        "##contact: support@tavelix.example.org",
        "##Thank you for playing my Game!",
        "#Feedback and Support is very welcome",
        "#Meet Tavelix and Drakmoor on Facebook, Twitter and YouTube",
        "##More New Games:",
        "#- Orbit Raiders -",
        "#- Kestrix Tactics -",
        "#- Vidov Run -",
        "#...and many more...",
    };
    messagenow = 0;
    typespeed = 0.5;
    typed = 0;
    typetext.clear();
    length = double(message[0].size());
    body.clear();
    // Starts at 1 because message 0 is the title, which is drawn separately.
    for (std::size_t k = 1; k < message.size(); ++k) body += message[k];
    body_scale = 0;
}

void o_draw_credits::step() {
    // Typing ends once the counter reaches the length: the 23 characters of the title take 46
    // steps of 0.5.
    if (!(typed < length)) return;
    typed += typespeed;
    // The cast cuts the half: 0.5 shows nothing yet, 1.0 and 1.5 show one character.
    typetext = message[std::size_t(messagenow)].substr(0, std::size_t(typed));
}

void o_draw_credits::draw() {
    static const eng::font_id title = eng::assets().font("fnt001");
    static const eng::font_id text = eng::assets().font("fnt000b");
    gfx::set_halign(gfx::fa_center);
    gfx::set_font(title);
    gfx::set_valign(gfx::fa_middle);
    gfx::set_colour(eng::c_black);
    gfx::draw_text(awx + 2, awy - 22, typetext);
    gfx::set_colour(eng::c_white);
    gfx::draw_text(awx, awy - 20, typetext);
    gfx::set_font(text);
    gfx::set_valign(gfx::fa_top);
    if (body_scale <= 0) {
        // The fifteen lines keep inside the view on every display: shrunk when they would not.
        const double room_h = eng::view_y() + eng::view_h() - awy - 8, room_w = eng::view_w() - 16;
        const double h = gfx::string_height(body), w = gfx::string_width(body);
        body_scale = 1;
        if (h > room_h && h > 0) body_scale = room_h / h;
        // Width is tested at the scale already reduced for height, so both limits hold. A body 400
        // high in 300 gets 0.75; if it is 800 wide in 500, 600 is still too wide and the scale
        // drops to 0.625.
        if (w * body_scale > room_w && w > 0) body_scale = room_w / w;
    }
    gfx::set_colour(eng::c_black);
    gfx::draw_text_transformed(awx + 2, awy - 2, body, body_scale, body_scale, 0);
    gfx::set_colour(eng::c_white);
    gfx::draw_text_transformed(awx, awy, body, body_scale, body_scale, 0);
    gfx::set_halign(gfx::fa_left);
}

void register_credits(eng::registry& r) { r.add<o_draw_credits>("o_draw_credits"); }

}  // namespace game
