/*
 * Runs the buying of store rows as a small state machine that is advanced by drawing. A drawing
 * works out whether the row can be bought, then the slot's state and look, then the texts; a press
 * acts on the flags the last drawing left. Slots and box work together through `g.menuselect`, the
 * selected row or 0, and `g.cancelbox`, which a purchase clears to tell the box to close. Clearing
 * the selection is what cancels: the box goes and the slot falls back to idle.
 */
#include "hangar/store_slot.h"

#include "core/game_state.h"
#include "core/tables.h"
#include "engine/gfx/draw.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/runtime.h"
#include "hangar/hangar_draw.h"

namespace game {

namespace {

using hangar::whole;

// These strings need static life because the shown_ functions return references to them.
const std::string empty_text;
const std::string level_blank = "LVL: ";
const std::string sure = "SURE?";
const std::string confirm_hint = "tap again to confirm";
const std::string installed = "-INSTALLED-";

constexpr eng::colour c_cyan = eng::c_aqua;

double bought_count(double row) { return g.buyed.at(row, 0).num(); }

bool box_exists() { return eng::instance_exists<o_xbut_cancelbox>(); }

}  // namespace

// ---- the wing slot record -------------------------------------------------------------------

int lay_out_wing_slots(int bought_row) {
    // Row 20 still holds the layout from before this purchase: columns 0 to 4 mark the taken
    // slots, columns 5 to 9 hold their pictures. With all five taken, nothing is changed and the
    // result is -1.
    bool free_slot = false;
    for (int j = 0; j < 5; ++j) free_slot = free_slot || g.buyed.at(20, j).num() == 0;
    if (!free_slot) return -1;
    int slot = 0, type = -1;
    // The slot counts owned wings, while the picture follows the row. With rows 21 and 24 owned
    // and 23 just bought, the slots are 21, 23, 24: row 23 gets slot 1 and type 7, and
    // `chooseshipmax` becomes 8.
    for (int r = 21; r <= 25; ++r) {
        if (bought_count(r) < 1) continue;
        if (r == bought_row) type = 6 + slot;
        g.buyed.at(20, slot) = 1.0;
        g.buyed.at(20, 5 + slot) = wing_sprite(6 + (r - 21));
        ++slot;
    }
    for (int j = slot; j < 5; ++j) {
        g.buyed.at(20, j) = 0.0;
        g.buyed.at(20, 5 + j) = wing_sprite(5 + j);
    }
    // A row without a bought count gets no type; the record has been laid out again by then, but
    // the chosen ship stays.
    if (type < 0) return -1;
    g.chooseshipmax = 5 + slot;
    g.chooseship = type;
    return type;
}

// ---- slot -----------------------------------------------------------------------------------

void item_slot::create() {
    image_xscale = image_yscale = start_size_;
    image_speed = 0;
    image_index = frame_normal;
    // Page 2 and slot 3 give row 23. The page must be set before the slots are created, since the
    // row is not worked out again.
    itemno = 10 * g.buyed.at(1, 0).num() + slot_;
    if (g.buyed.at(itemno, 10).num() == 0) {
        destroy();
        return;
    }
    const cell& c1 = g.buyed.at(itemno, 1);
    const cell& c2 = g.buyed.at(itemno, 2);
    const cell& c3 = g.buyed.at(itemno, 3);
    item_type = c1.is_text() ? c1.text() : whole(c1.num());
    item_titel = c2.is_text() ? c2.text() : whole(c2.num());
    item_des = c3.is_text() ? c3.text() : whole(c3.num());
    item_level = g.buyed.at(itemno, 4).num();
    item_price_init = g.buyed.at(itemno, 5).num();
    buymax = g.buyed.at(itemno, 6).num();
    item_sprite = g.buyed.at(itemno, 7).num();
    item_spritetype = g.buyed.at(itemno, 8).num();
    item_sindex = g.buyed.at(itemno, 9).num();
    level_line_ = level_blank + whole(item_level);
    price_cr_ = whole(item_price_init) + " CR";
    price_bare_ = whole(item_price_init);

    starty = y;
    // `starty` keeps the unscrolled place, and y is derived from it again on each drawing, so
    // scrolling adds up no error.
    y = starty + g.menuheight;
    status = idle;
    // The slot cannot be bought until its first drawing has worked out the flags.
    item_canbuy = 0;
    item_full = 0;
    look_ = look::priced;
}

void item_slot::key_press(int key) {
    if (key == eng::vk_escape || key == eng::vk_back) destroy();
}

void item_slot::work_out_flags() {
    if (bought_count(itemno) < buymax) {
        item_full = 0;
        // The balance must be above the price, not equal to it: a price of 500 is refused at a
        // cash of 500. The level may be equal: level 5 passes for an item of level 5, as 5 > 4.
        item_canbuy = g.cash > item_price_init && g.playerlevel > item_level - 1 ? 1 : 0;
    } else {
        item_canbuy = 0;
        item_full = 1;
    }
}

// The slot's own shape, moved beside it, meets the box that a second tap made for it.
bool item_slot::box_at_place() const { return place_meeting(x + 151, y - 116, eng::oid<o_xbut_cancelbox>()); }

// A state reached here shows its own look from the next frame on: the lines run in the order
// idle, selected, confirming, bought, so a slot that steps back is not looked at again.
void item_slot::update_state() {
    // A full row comes before the test for cash and level, so it shows as installed even when the
    // player could not pay for it.
    if (item_full == 1) {
        status = bought;
        image_index = frame_installed;
        look_ = look::installed;
        return;
    }
    if (item_canbuy == 0) {
        status = unavailable;
        image_index = frame_unavailable;
        look_ = look::bare_price;
        return;
    }
    if (status == idle) {
        image_index = frame_normal;
        look_ = look::priced;
    } else if (status == selected) {
        if (g.menuselect == itemno) {
            image_index = frame_selected;
            look_ = look::priced;
        } else {
            status = idle;
        }
    } else if (status == confirming) {
        // When the box is gone, the slot steps back over several drawings: to selected, then to
        // idle because the selection was cleared, then to the normal frame.
        if (box_at_place()) {
            image_index = frame_confirming;
            look_ = look::confirming;
        } else {
            status = selected;
        }
    } else if (status == bought) {
        // A row that can be bought again looks normal here, though it is still selected and its
        // box may still stand; a tap in that time buys once more.
        image_index = frame_normal;
        look_ = look::priced;
    }
    // An unavailable slot keeps that look until a tap finds it buyable.
}

void item_slot::mouse_pressed() {
    // A press on the box beside the slot is the box's: it cancels.
    if (eng::instance* box = eng::instance_first(eng::oid<o_xbut_cancelbox>()))
        if (box->mask_at(box->x, box->y).contains(eng::rt().mouse_x(0), eng::rt().mouse_y(0))) return;
    // A tap on a slot that cannot be bought also drops the selection of another slot, which closes
    // that slot's box.
    if (item_canbuy == 0) {
        g.menuselect = 0;
    } else if (g.menuselect == itemno) {
        if (box_exists()) {
            purchase();
        } else {
            status = confirming;
            // The box copies `g.menuselect` as it is created, so this row must already be
            // selected.
            eng::instance_create<o_xbut_cancelbox>(x + 150, y - 100);
        }
    } else if (g.menuselect == 0) {
        g.menuselect = itemno;
        status = selected;
    } else {
        // Another row was selected: its box closes, and this slot waits for a further tap.
        g.menuselect = 0;
    }
}

void item_slot::purchase() {
    // The count goes up first because the wing layout below reads it to see which wings are owned.
    g.buyed.at(itemno, 0) += 1;
    if (itemno < 90) {
        g.items += 1;
    } else if (itemno == 91) {
        g.overload += 1;
    } else if (itemno == 92) {
        g.special2 += 1;
    } else if (itemno == 93) {
        g.special1 += 1;
    } else if (itemno == 94) {
        g.playerenergy += 5;
    }
    g.cash -= item_price_init;
    if (itemno >= 21 && itemno <= 25) lay_out_wing_slots(int(itemno));
    status = bought;
    // This is the signal the box's step waits for to start its short countdown.
    g.cancelbox = 0;
}

void item_slot::draw() {
    // The picture uses the place and frame left by the last drawing; the texts below use the new
    // ones.
    gfx::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, 0, eng::c_white, 1);
    // Slot 2 starts at 0.04 and reaches 1.00 after 16 steps of 0.06, where a plain comparison
    // could take a rounding error for a scale still too small and add a step.
    if (eng::approx_lt(image_xscale, 1)) {
        image_xscale += 0.06;
        image_yscale += 0.06;
    }
    y = starty + g.menuheight;
    // The flags must come before the state, which is chosen from them.
    work_out_flags();
    update_state();
    // The price is fixed at creation, so only a changed balance makes this line out of date. Cash
    // 900 and price 250 read "900 CR - 250".
    if (look_ == look::confirming && g.cash != confirm_cash_) {
        confirm_cash_ = g.cash;
        confirm_des_ = whole(g.cash) + (blank_before_cr_ ? " CR - " : "CR - ") + whole(item_price_init);
    }
    draw_texts();
}

const std::string& item_slot::shown_type() const { return look_ == look::confirming ? empty_text : item_type; }
const std::string& item_slot::shown_level() const { return look_ == look::confirming ? level_blank : level_line_; }
const std::string& item_slot::shown_titel() const { return look_ == look::confirming ? sure : item_titel; }
const std::string& item_slot::shown_des() const { return look_ == look::confirming ? confirm_des_ : item_des; }

const std::string& item_slot::shown_price() const {
    switch (look_) {
        case look::priced: return price_cr_;
        case look::bare_price: return price_bare_;
        case look::confirming: return confirm_hint;
        case look::installed: return installed;
    }
    return price_cr_;
}

void item_slot::draw_texts() const {
    const hangar::hangar_assets& a = hangar::assets();
    // The texts fade in with the slot's growth. The cap is needed because the scale can end above
    // 1: slot 1 goes from 0.045 to 1.005.
    const double fade = image_xscale < 1 ? image_xscale : 1;
    gfx::set_halign(gfx::fa_center);
    gfx::set_valign(gfx::fa_middle);

    gfx::set_font(a.fnt001);
    hangar::text_over_copy(x, y - 70, shown_titel(), 2, -2, eng::c_black, eng::c_white, fade);

    // A negative sprite number means no item picture. `item_spritetype` lifts the picture from y +
    // 30, so a value of 30 centres it on the slot's y.
    if (item_sprite >= 0)
        gfx::draw_sprite_ext(eng::sprite_id(item_sprite), item_sindex, x, y + 30 - item_spritetype, 1, 1, 0,
                             eng::c_white, 1);

    gfx::set_font(a.fnt000s);
    hangar::text_over_copy(x - 90, y - 30, shown_type(), 1, -1, eng::c_black, eng::c_white);
    const eng::colour level = g.playerlevel < item_level ? eng::c_red : eng::c_white;
    hangar::text_over_copy(x + 90, y - 30, shown_level(), 1, -1, eng::c_black, level);

    gfx::set_font(a.fnt000);
    hangar::text_over_copy(x, y + 30, shown_des(), 2, -2, eng::c_black, eng::c_white, fade);
    hangar::text_over_copy(x, y + 85, shown_price(), 2, -2, eng::c_black, eng::c_white, c_cyan, eng::c_silver,
                           eng::c_teal, fade);

    gfx::set_halign(gfx::fa_left);
    gfx::set_valign(gfx::fa_top);
}

// ---- confirmation box -------------------------------------------------------------------------

void o_xbut_cancelbox::create() {
    donce = 1;
    g.cancelbox = 1;
    clickcount = 0;
    localid = g.menuselect;
    starty = y;
    initheight = g.menuheight;
    image_speed = 0;
}

void o_xbut_cancelbox::step() {
    // The box moves by the scroll since its creation: made at -68 and now at -136, it stands 68
    // pixels higher.
    y = starty + (g.menuheight - initheight);
    if (g.menuselect != localid) {
        destroy();
        return;
    }
    // `donce` lets the countdown start once; setting the alarm on every step would keep it from
    // running out.
    if (g.cancelbox == 0 && donce == 1) {
        set_alarm(close_alarm, 10);
        donce = 0;
    }
}

void o_xbut_cancelbox::global_held() {
    // Each held frame after the first sets the countdown back to 90, so the box stays while the
    // touch lasts. A touch of one held frame starts no countdown.
    if (clickcount < 1) clickcount += 1;
    else set_alarm(close_alarm, 90);
}

void o_xbut_cancelbox::mouse_pressed() {
    g.menuselect = 0;
    destroy();
}

void o_xbut_cancelbox::alarm(int n) {
    if (n != close_alarm) return;
    // Without this the slot would find its box gone but its row still selected, and would stay in
    // the selected look.
    g.menuselect = 0;
    destroy();
}

// The names are used for lookups too: the scroll range of the list depends on whether "o_item_7"
// and "o_item_9" exist.
void register_store_slots(eng::registry& r) {
    r.add<o_item_1>("o_item_1");
    r.add<o_item_2>("o_item_2");
    r.add<o_item_3>("o_item_3");
    r.add<o_item_4>("o_item_4");
    r.add<o_item_5>("o_item_5");
    r.add<o_item_6>("o_item_6");
    r.add<o_item_7>("o_item_7");
    r.add<o_item_8>("o_item_8");
    r.add<o_item_9>("o_item_9");
    r.add<o_xbut_cancelbox>("o_xbut_cancelbox");
}

}  // namespace game
