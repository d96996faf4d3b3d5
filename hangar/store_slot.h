// The store page's nine item slots `o_item_1` .. `o_item_9` and the confirmation box
// `o_xbut_cancelbox`. Slot k shows row 10 × page + k of the store table, or removes itself when
// that row is not offered. Three taps on one slot buy: the first selects it, the second opens
// the box beside it ("SURE?"), a tap while the box stands buys, and each further tap while it
// stands buys once more. A purchase raises the row's bought count and takes its price; the
// quick-bar items and the wings take effect at once, the rest is derived by the room controller
// from the bought counts. Every slot follows the list's scroll offset `menuheight`.
#pragma once
#include <string>

#include "engine/instance.h"

namespace game {

struct item_slot : eng::instance {
    // What the slot's row holds, copied at creation.
    double itemno = 0;
    std::string item_type, item_titel, item_des;
    double item_level = 0, item_price_init = 0, buymax = 1;
    double item_sprite = -1, item_spritetype = 30, item_sindex = 0;

    double starty = 0;
    int status = 0;  // 0 idle, 1 selected, 2 confirming, 3 bought, 4 unavailable
    int item_canbuy = 0, item_full = 0;

    enum state { idle = 0, selected = 1, confirming = 2, bought = 3, unavailable = 4 };
    // Frames of the slot's picture.
    enum frame { frame_normal = 0, frame_selected = 1, frame_installed = 2, frame_unavailable = 3, frame_confirming = 4 };

    void create() override;
    void draw() override;
    void mouse_pressed() override;
    void key_press(int key) override;

    // The texts the slot shows now.
    const std::string& shown_type() const;
    const std::string& shown_level() const;
    const std::string& shown_titel() const;
    const std::string& shown_des() const;
    const std::string& shown_price() const;

protected:
    item_slot(int slot, double start_size, bool blank_before_cr)
        : slot_(slot), start_size_(start_size), blank_before_cr_(blank_before_cr) {}

private:
    // The looks that the texts can take; the frame is kept apart in image_index.
    enum class look { priced, bare_price, confirming, installed };

    int slot_;
    double start_size_;
    bool blank_before_cr_;  // the confirming line reads "<cash> CR - <price>", else "<cash>CR - <price>"
    look look_ = look::priced;
    // The row's texts, built once: the level line, the price with and without " CR".
    std::string level_line_, price_cr_, price_bare_;
    std::string confirm_des_;
    double confirm_cash_ = -1;  // the balance the confirming line was built for

    void work_out_flags();
    void update_state();
    void purchase();
    bool box_at_place() const;
    void draw_texts() const;
};

struct o_item_1 : item_slot { o_item_1() : item_slot(1, 0.045, true) {} };
struct o_item_2 : item_slot { o_item_2() : item_slot(2, 0.04, true) {} };
struct o_item_3 : item_slot { o_item_3() : item_slot(3, 0.035, true) {} };
struct o_item_4 : item_slot { o_item_4() : item_slot(4, 0.03, true) {} };
struct o_item_5 : item_slot { o_item_5() : item_slot(5, 0.025, true) {} };
struct o_item_6 : item_slot { o_item_6() : item_slot(6, 0.02, true) {} };
// The last three stand at full size from the start.
struct o_item_7 : item_slot { o_item_7() : item_slot(7, 1, true) {} };
struct o_item_8 : item_slot { o_item_8() : item_slot(8, 1, false) {} };
struct o_item_9 : item_slot { o_item_9() : item_slot(9, 1, false) {} };

// The confirmation box beside the selected slot: a tap on it cancels; it closes by itself 90
// frames after the last held touch, or 10 frames after a purchase, and at once when the
// selection moves. It keeps its place beside its slot while the list scrolls.
struct o_xbut_cancelbox : eng::instance {
    double localid = 0;     // the selected row when the box was made
    double initheight = 0;  // `menuheight` then
    double starty = 0;
    int clickcount = 0;     // held frames met, up to 1: the first is ignored
    int donce = 1;          // 1 until the box has answered a purchase

    static constexpr int close_alarm = 0;

    void create() override;
    void step() override;
    void global_held() override;
    void mouse_pressed() override;
    void alarm(int n) override;
};

// The wing slot record after a purchase of wing row 21 .. 25: the owned wings take the slots
// in store order, as the start-up lays them out, so a wing keeps its type number and picture
// across launches. Returns the wing type the row now has, or -1 when no slot is left for it.
int lay_out_wing_slots(int bought_row);

void register_store_slots(eng::registry& r);

}  // namespace game
