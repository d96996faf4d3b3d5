// The store's two screens around the item slots. On the store menu (room_shop) six category
// buttons each open the store page screen (room_shop_armor) on their page, while the display
// ship shows the fire modes in turn. On the store page screen BACK leads back to the menu and
// also drags the item list, which follows the finger one to one within its scroll range; the
// two arrows step the list by 68 pixels.
#pragma once
#include "engine/instance.h"
#include "frontend/button.h"

namespace game {

// A category button: on each firing it puts the list at the top, sets the store page and opens
// the store page screen at once. Escape and the Back key remove it.
struct store_category : std_button {
    void key_press(int key) override;

protected:
    explicit store_category(int page) : page_(page) {}
    void action() override;

private:
    int page_;
};

struct o_xbut_armor : store_category { o_xbut_armor() : store_category(1) {} };
struct o_xbut_vidov : store_category { o_xbut_vidov() : store_category(2) {} };
struct o_xbut_drones : store_category { o_xbut_drones() : store_category(3) {} };
struct o_xbut_firemodes : store_category { o_xbut_firemodes() : store_category(4) {} };
struct o_xbut_launcher : store_category { o_xbut_launcher() : store_category(5) {} };
struct o_xbut_bombs : store_category { o_xbut_bombs() : store_category(6) {} };

// BACK of the store page screen. Every visit starts at the top of the list with nothing
// selected. A press anywhere starts a drag of the list and a release ends it; a drag that
// carries the list past either end sends it back to the top.
struct o_xbut_shopback : std_button {
    int drag = 0;
    double drag_y = 0;       // the pointer's y at the press that began the drag
    double drag_offset = 0;  // `menuheight` then

    void create() override;
    void step() override;
    void key_press(int key) override;
    void global_pressed() override;
    void global_released() override;

    // How far the list may move up: by the slots that stand.
    static double scroll_range();

protected:
    void action() override;
};

// The scroll arrows: a press steps the list, and the arrow shows its pressed frame until a
// release over it. Both wrap at their end of the list.
struct scroll_arrow : eng::instance {
    static constexpr double bottom = -700;
    static constexpr double step_size = 68;

    void create() override;
    void mouse_pressed() override;
    void mouse_released() override;

protected:
    virtual void scroll() = 0;
    virtual void turn() = 0;
};

struct o_xbut_up : scroll_arrow {
protected:
    void scroll() override;
    void turn() override;
};

struct o_xbut_down : scroll_arrow {
protected:
    void scroll() override;
    void turn() override;
};

void register_store_menu(eng::registry& r);

}  // namespace game
