#include "hangar/store_menu.h"

#include "core/game_state.h"
#include "core/named_type.h"
#include "engine/input.h"
#include "engine/runtime.h"

namespace game {

namespace {

constexpr named_type slot9{"o_item_9"};
constexpr named_type slot7{"o_item_7"};

bool store_key(int key) { return key == eng::vk_escape || key == eng::vk_back; }

}  // namespace

// ---- category buttons -------------------------------------------------------------------------

void store_category::action() {
    g.menuheight = 0;
    g.buyed.at(1, 0) = double(page_);
    eng::room_goto("room_shop_armor");
}

void store_category::key_press(int key) {
    if (store_key(key)) destroy();
}

// ---- BACK and the drag ------------------------------------------------------------------------

void o_xbut_shopback::create() {
    g.menuselect = 0;
    g.menuheight = 0;
    drag = 0;
    drag_y = 0;
    drag_offset = 0;
    std_button::create();
}

void o_xbut_shopback::action() { eng::room_goto("room_shop"); }

void o_xbut_shopback::key_press(int key) {
    if (!store_key(key)) return;
    eng::room_goto("room_shop");
    destroy();
}

double o_xbut_shopback::scroll_range() {
    if (slot9.exists()) return 1280;
    if (slot7.exists()) return 960;
    return 640;
}

void o_xbut_shopback::step() {
    std_button::step();
    if (!alive()) return;
    const double range = scroll_range();
    if (drag != 1) return;
    // The offset is judged before this frame's move, so the list shows one frame past its end
    // before it goes back to the top.
    if (g.menuheight >= -range && g.menuheight < 1) {
        g.menuheight = drag_offset + (eng::rt().mouse_y(0) - drag_y);
    } else {
        g.menuheight = 0;
        drag = 0;
    }
}

void o_xbut_shopback::global_pressed() {
    drag_y = eng::rt().mouse_y(0);
    drag_offset = g.menuheight;
    drag = 1;
}

void o_xbut_shopback::global_released() { drag = 0; }

// ---- arrows -----------------------------------------------------------------------------------

void scroll_arrow::create() {
    image_speed = 0;
    image_index = 0;
    image_alpha = 0.3;
    image_xscale = image_yscale = 2;
    turn();
}

void scroll_arrow::mouse_pressed() {
    scroll();
    image_index = 1;
}

void scroll_arrow::mouse_released() { image_index = 0; }

// The arrow picture points left: the up arrow is mirrored top to bottom and turned to point up,
// the down arrow only turned.
void o_xbut_up::turn() {
    image_yscale = -2;
    image_angle = 270;
}

void o_xbut_down::turn() { image_angle = 90; }

void o_xbut_up::scroll() {
    if (g.menuheight < 0) g.menuheight += step_size;
    else g.menuheight = bottom;
}

void o_xbut_down::scroll() {
    if (g.menuheight > bottom) g.menuheight -= step_size;
    else g.menuheight = 0;
}

void register_store_menu(eng::registry& r) {
    r.add<o_xbut_armor>("o_xbut_armor");
    r.add<o_xbut_vidov>("o_xbut_vidov");
    r.add<o_xbut_drones>("o_xbut_drones");
    r.add<o_xbut_firemodes>("o_xbut_firemodes");
    r.add<o_xbut_launcher>("o_xbut_launcher");
    r.add<o_xbut_bombs>("o_xbut_bombs");
    r.add<o_xbut_shopback>("o_xbut_shopback");
    r.add<o_xbut_up>("o_xbut_up");
    r.add<o_xbut_down>("o_xbut_down");
}

}  // namespace game
