// The upgrade store: the slots each page offers, the road of a purchase (select, confirm, buy)
// with its gates and effects, the confirmation box's life, the wing slots, the category buttons,
// BACK's drag and the arrows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/draw.h"
#include "hangar/store_menu.h"
#include "hangar/store_slot.h"
#include "core/tables.h"
#include "hangar_fixture.h"

using namespace hangar_test;
using game::item_slot;

namespace {

constexpr double slot_x = 250;

// The store page screen on a page, with a balance and a core level, its slots grown in.
struct store {
    sim s;
    explicit store(double page, double cash = 1e6, double level = 20) : s{{.room = "room_shop_armor"}} {
        enter(s, "room_shop_armor", [&](game::game_state& g) {
            g.buyed.at(1, 0) = page;
            g.cash = cash;
            g.playerlevel = level;
        });
        s.run(20);
    }
    game::game_state& g() { return s.g(); }
    item_slot* slot(int k) { return static_cast<item_slot*>(s.first("o_item_" + std::to_string(k))); }
    // A tap in the middle of slot k, wherever the list has scrolled it.
    void tap_slot(int k, int frames = 1) { tap(s, slot_x, slot(k)->y, frames); }
    // Select, confirm, buy.
    void buy(int k) {
        tap_slot(k);
        tap_slot(k);
        tap_slot(k);
    }
    bool box() { return s.count("o_xbut_cancelbox") == 1; }
};

}  // namespace

TEST(store, each_page_offers_its_rows_and_the_other_slots_go) {
    struct page_case {
        double page;
        int slots;
        double range;
    };
    for (auto [page, slots, range] : {page_case{1, 9, 1280}, {2, 5, 640}, {3, 9, 1280}, {4, 9, 1280}, {5, 5, 640},
                                      {6, 5, 640}, {9, 4, 640}}) {
        SCOPED_TRACE(page);
        store st(page);
        for (int k = 1; k <= 9; ++k) {
            item_slot* sl = st.slot(k);
            ASSERT_EQ(sl != nullptr, k <= slots) << "slot " << k;
            if (sl) {
                EXPECT_EQ(sl->itemno, 10 * page + k);
            }
        }
        EXPECT_EQ(game::o_xbut_shopback::scroll_range(), range);
    }
    // A page with no offered rows keeps no slot.
    store empty(7);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(empty.slot(k), nullptr);
}

// At rest the first two slots stand between the HUD's top lines and its bottom line, the third
// wholly below the screen; scrolled to its end, each page shows its last slot whole; no slot
// lies over another.
TEST(store, slots_at_rest_and_scrolled_to_the_end_stay_clear_of_the_hud_and_the_edges) {
    for (auto [page, last] : {std::pair{1.0, 9}, {2.0, 5}, {9.0, 4}}) {
        SCOPED_TRACE(page);
        store st(page);
        auto boxes = [&] {
            std::vector<gfx::drawn_item> drawn;
            gfx::record_drawing(&drawn);
            st.s.run(1);
            gfx::record_drawing(nullptr);
            std::vector<gfx::box> out;
            for (int k = 1; k <= last; ++k)
                for (const gfx::drawn_item& d : drawn)
                    if (d.owner == st.slot(k) && d.sprite == st.slot(k)->sprite_index) out.push_back(d.at);
            return out;
        };
        const std::vector<gfx::box> rest = boxes();
        ASSERT_EQ(rest.size(), std::size_t(last));
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(rest[k].y0, 82) << "slot " << k + 1 << " under the HUD's core level and credits";
            EXPECT_LE(rest[k].y1, 585) << "slot " << k + 1 << " over the HUD's bottom line";
        }
        EXPECT_GE(rest[2].y0, 640) << "slot 3 shows at rest";
        for (int k = 1; k < last; ++k) EXPECT_LE(rest[k - 1].y1, rest[k].y0 + 1) << "slots " << k << " and " << k + 1;
        st.g().menuheight = -game::o_xbut_shopback::scroll_range();
        st.s.run(1);  // a slot takes the offset after drawing itself
        const std::vector<gfx::box> end = boxes();
        EXPECT_GE(end.back().y0, 0);
        EXPECT_LE(end.back().y1, 640 + 0.5) << "the last slot, scrolled to the end";
    }
}

TEST(store, select_confirm_buy) {
    store st(1, 20000, 5);
    item_slot* sl = st.slot(1);  // row 11, LIGHT ARMOR, 7498 CR
    EXPECT_EQ(sl->shown_titel(), "LIGHT ARMOR");
    EXPECT_EQ(sl->shown_price(), "7498 CR");
    EXPECT_EQ(sl->shown_level(), "LVL: 1");

    st.tap_slot(1);
    EXPECT_EQ(st.g().menuselect, 11);
    EXPECT_EQ(sl->status, item_slot::selected);
    EXPECT_EQ(sl->image_index, item_slot::frame_selected);
    EXPECT_FALSE(st.box());

    st.tap_slot(1);
    ASSERT_TRUE(st.box());
    EXPECT_EQ(st.g().cancelbox, 1);
    EXPECT_EQ(sl->status, item_slot::confirming);
    EXPECT_EQ(sl->shown_titel(), "SURE?");
    EXPECT_EQ(sl->shown_type(), "");
    EXPECT_EQ(sl->shown_level(), "LVL: ");
    EXPECT_EQ(sl->shown_des(), "20000 CR - 7498");
    EXPECT_EQ(sl->shown_price(), "tap again to confirm");
    EXPECT_EQ(sl->image_index, item_slot::frame_confirming);
    EXPECT_EQ(st.g().buyed.at(11, 0), 0);

    st.tap_slot(1);
    EXPECT_EQ(st.g().buyed.at(11, 0), 1);
    EXPECT_EQ(st.g().cash, 20000 - 7498);
    EXPECT_EQ(st.g().items, 1);
    EXPECT_EQ(st.g().cancelbox, 0);
    EXPECT_EQ(sl->shown_price(), "-INSTALLED-");
    EXPECT_EQ(sl->image_index, item_slot::frame_installed);
    // The room controller derives the armour from the count in its next step.
    st.s.run(1);
    EXPECT_EQ(st.g().armor, 12 + st.g().playerlevel);

    // No touch after the purchase: the box closes 10 frames on and clears the selection.
    st.s.run(7);
    EXPECT_TRUE(st.box());
    st.s.run(1);
    EXPECT_FALSE(st.box());
    EXPECT_EQ(st.g().menuselect, 0);
    // A tap on a full slot only clears a selection.
    st.tap_slot(1);
    EXPECT_EQ(st.g().buyed.at(11, 0), 1);
    EXPECT_EQ(st.g().menuselect, 0);
}

TEST(store, price_and_level_gates) {
    struct gate_case {
        double cash, level;  // row 12: level 2, 8950 CR
        bool buyable;
        bool level_red;
    };
    for (auto [cash, level, buyable, red] :
         {gate_case{8950, 5, false, false}, {8951, 5, true, false}, {1e6, 2, true, false}, {1e6, 1, false, true}}) {
        SCOPED_TRACE(testing::Message() << cash << " CR, level " << level);
        store st(1, cash, level);
        item_slot* sl = st.slot(2);
        EXPECT_EQ(sl->item_canbuy, buyable ? 1 : 0);
        EXPECT_EQ(sl->status, buyable ? item_slot::idle : item_slot::unavailable);
        EXPECT_EQ(sl->shown_price(), buyable ? "8950 CR" : "8950");
        EXPECT_EQ(st.g().playerlevel < sl->item_level, red) << "the level line turns red";
        st.tap_slot(2);
        EXPECT_EQ(st.g().menuselect, buyable ? 12 : 0);
    }
}

TEST(store, consumables_act_at_once_and_stay_out_of_the_item_count) {
    struct item_case {
        int slot;
        double price;
        const char* global;
        double gain;
    };
    for (auto [k, price, global, gain] : {item_case{1, 2980, "overload", 1}, {2, 4640, "special2", 1},
                                          {3, 7860, "special1", 1}, {4, 8520, "playerenergy", 5}}) {
        SCOPED_TRACE(global);
        store st(9);
        const double before = *st.g().number(global);
        st.buy(k);
        // While the box stands each further tap buys once more, with no "SURE?" between.
        st.tap_slot(k);
        st.tap_slot(k);
        EXPECT_EQ(st.g().buyed.at(90 + k, 0), 3);
        EXPECT_EQ(*st.g().number(global), before + 3 * gain);
        EXPECT_EQ(st.g().cash, 1e6 - 3 * price);
        EXPECT_EQ(st.g().items, 0);
    }
    // The 99th purchase fills the row for good.
    store st(9);
    st.g().buyed.at(91, 0) = 98;
    st.buy(1);
    EXPECT_EQ(st.g().buyed.at(91, 0), 99);
    EXPECT_EQ(st.slot(1)->shown_price(), "-INSTALLED-");
    st.tap_slot(1);
    EXPECT_EQ(st.g().buyed.at(91, 0), 99);
}

TEST(store, a_purchase_that_leaves_too_little_turns_the_slot_unavailable) {
    store st(9, 2980 * 2 + 1);  // two Screen Bombs, and one credit over the second price
    st.buy(1);
    EXPECT_EQ(st.slot(1)->status, item_slot::bought);
    st.tap_slot(1);
    EXPECT_EQ(st.g().buyed.at(91, 0), 2);
    EXPECT_EQ(st.g().cash, 1);
    EXPECT_EQ(st.slot(1)->status, item_slot::unavailable);  // in the same frame's drawing
    EXPECT_EQ(st.slot(1)->shown_price(), "2980");
    st.tap_slot(1);
    EXPECT_EQ(st.g().menuselect, 0);
    EXPECT_FALSE(st.box());
    // Affordable again, it keeps its look until a tap, which selects it.
    st.g().cash = 1e6;
    st.s.run(2);
    EXPECT_EQ(st.slot(1)->status, item_slot::unavailable);
    st.tap_slot(1);
    EXPECT_EQ(st.slot(1)->status, item_slot::selected);
}

TEST(store, another_slot_clears_the_selection_and_the_box_cancels) {
    store st(1);
    st.tap_slot(1);
    st.tap_slot(1);
    ASSERT_TRUE(st.box());
    st.tap_slot(2);  // clears the selection; the box goes in the same frame
    EXPECT_EQ(st.g().menuselect, 0);
    EXPECT_FALSE(st.box());
    EXPECT_EQ(st.slot(2)->status, item_slot::idle);
    st.tap_slot(2);
    EXPECT_EQ(st.g().menuselect, 12);

    // A tap on the box cancels: nothing bought, nothing selected, the slot back to normal.
    st.tap_slot(2);
    auto* box = st.s.first("o_xbut_cancelbox");
    ASSERT_NE(box, nullptr);
    tap(st.s, box->x, box->y + 10);  // where the box lies over the slot's top
    EXPECT_FALSE(st.box());
    EXPECT_EQ(st.g().menuselect, 0);
    EXPECT_EQ(st.g().buyed.at(12, 0), 0);
    st.s.run(2);
    EXPECT_EQ(st.slot(2)->status, item_slot::idle);
    EXPECT_EQ(st.slot(2)->image_index, item_slot::frame_normal);
}

TEST(store, the_box_closes_90_frames_after_the_last_held_touch) {
    store st(1);
    st.tap_slot(1);
    st.tap_slot(1, 5);  // held: the box meets held frames and arms its timer
    ASSERT_TRUE(st.box());
    st.s.run(88);
    EXPECT_TRUE(st.box());
    st.s.run(3);
    EXPECT_FALSE(st.box());
    EXPECT_EQ(st.g().menuselect, 0);
    st.s.run(1);
    EXPECT_EQ(st.slot(1)->status, item_slot::idle);

    // Without a held frame after the first one it meets, it waits for a later touch.
    st.tap_slot(1);
    st.tap_slot(1);
    st.s.run(200);
    EXPECT_TRUE(st.box());
}

TEST(store, a_wing_takes_the_first_slot_and_becomes_the_chosen_type) {
    store st(2);
    st.buy(1);  // Sky Tank
    auto& g = st.g();
    EXPECT_EQ(g.buyed.at(20, 0), 1);
    EXPECT_EQ(g.buyed.at(20, 5), sprite("sp_wing6"));  // the wing halves draw it
    EXPECT_EQ(g.chooseship, 6);
    EXPECT_EQ(g.chooseshipmax, 6);
    EXPECT_EQ(g.items, 1);
    st.s.run(12);
    st.buy(2);  // Alien Fighter
    EXPECT_EQ(g.buyed.at(20, 1), 1);
    EXPECT_EQ(g.buyed.at(20, 6), sprite("sp_wing7"));
    EXPECT_EQ(g.chooseship, 7);
    EXPECT_EQ(g.chooseshipmax, 7);
}

// Only column 0 of the wing slot record is saved: whatever the order of purchase, the slots
// stand as the next start-up lays them out again from the owned wings.
TEST(store, wing_slots_match_the_next_start_up_in_any_order) {
    for (const std::vector<int>& order : {std::vector<int>{21, 22}, {23, 21}, {25, 22, 24}, {24, 23, 22, 21, 25}}) {
        SCOPED_TRACE(testing::Message() << "first " << order.front() << ", " << order.size() << " wings");
        sim s{{.room = "room_skilltree"}};
        s.run(2);
        auto& g = s.g();
        int last_type = -1;
        for (int row : order) {
            g.buyed.at(row, 0) = 1;
            last_type = game::lay_out_wing_slots(row);
        }
        EXPECT_EQ(g.chooseship, last_type);
        EXPECT_EQ(g.buyed.at(20, 5 + (last_type - 6)).num(), game::wing_sprite(6 + (order.back() - 21)));
        EXPECT_EQ(g.chooseshipmax, 5 + double(order.size()));
        const double highest = g.chooseshipmax;
        std::vector<double> record;
        for (int c = 0; c < 10; ++c) record.push_back(g.buyed.at(20, c));
        g.cash_init = g.cash;
        s.create("o_save", 0, 0);
        s.run(1);

        sim t{{.room = "room_skilltree", .save_dir = s.save_dir()}};
        t.run(2);
        for (int c = 0; c < 10; ++c) EXPECT_EQ(t.g().buyed.at(20, c), record[std::size_t(c)]) << "column " << c;
        EXPECT_EQ(t.g().chooseshipmax, highest);
    }
}

TEST(store, escape_removes_the_slots_and_back_returns_to_the_store_menu) {
    store st(1);
    st.tap_slot(1);
    st.tap_slot(1);
    key(st.s, "escape");
    st.s.run(1);
    EXPECT_EQ(st.s.rt().room_name(), "room_shop");
    EXPECT_EQ(st.s.count("o_but_resume"), 0) << "no pause menu on the way out";
}

TEST(store_menu, category_buttons_open_their_page_at_the_top) {
    struct category_case {
        const char* button;
        double page;
    };
    for (auto [button, page] : {category_case{"o_xbut_armor", 1}, {"o_xbut_vidov", 2}, {"o_xbut_drones", 3},
                                {"o_xbut_firemodes", 4}, {"o_xbut_launcher", 5}, {"o_xbut_bombs", 6}}) {
        SCOPED_TRACE(button);
        sim s{{.room = "room_shop"}};
        enter(s, "room_shop", [](game::game_state& g) {
            g.menuheight = -300;
            g.menuselect = 45;
        });
        auto* b = s.first(button);
        ASSERT_NE(b, nullptr);
        s.run(60);
        tap(s, b->x, b->y);
        EXPECT_EQ(s.rt().room_name(), "room_shop_armor");
        EXPECT_EQ(s.g().buyed.at(1, 0), page);
        // BACK's creation puts the list at the top with nothing selected.
        EXPECT_EQ(s.g().menuheight, 0);
        EXPECT_EQ(s.g().menuselect, 0);
    }
}

TEST(store_menu, the_list_follows_the_drag_and_leaves_its_range_to_the_top) {
    store st(1);  // range 1280
    auto& g = st.g();
    // Beside the slots, the arrows and BACK: a drag may begin anywhere.
    auto drag = [&](double from, double to) {
        finger_down(st.s, 560, from);
        st.s.run(1);
        finger_move(st.s, 560, to);
        st.s.run(1);
    };
    drag(600, 200);
    EXPECT_EQ(g.menuheight, -400);
    EXPECT_EQ(st.slot(1)->y, st.slot(1)->starty - 400) << "the slots follow in the same frame's drawing";
    finger_up(st.s);
    st.s.run(1);
    // A new drag starts from where the list stands, and may end exactly on the bottom limit.
    drag(640, 0);
    EXPECT_EQ(g.menuheight, -1040);
    finger_up(st.s);
    st.s.run(1);
    drag(600, 360);
    EXPECT_EQ(g.menuheight, -1280);
    finger_move(st.s, 560, 340);
    st.s.run(1);
    EXPECT_EQ(g.menuheight, -1300) << "shown past its end for one frame";
    st.s.run(1);
    EXPECT_EQ(g.menuheight, 0);
    finger_move(st.s, 560, 200);
    st.s.run(2);
    EXPECT_EQ(g.menuheight, 0) << "still until the next press";
    finger_up(st.s);
    st.s.run(1);
    // Past the top ends the drag the same way.
    drag(200, 300);
    st.s.run(1);
    EXPECT_EQ(g.menuheight, 0);
    finger_up(st.s);
    st.s.run(1);
    // A tap without movement leaves the list where it is.
    g.menuheight = -136;
    tap(st.s, 560, 300);
    EXPECT_EQ(g.menuheight, -136);
}

TEST(store_menu, arrows_step_by_68_and_wrap) {
    auto presses = [](double page, const char* arrow, int n) {
        store st(page);
        std::vector<double> seen;
        auto* a = st.s.first(arrow);
        for (int i = 0; i < n; ++i) {
            tap(st.s, a->x, a->y);
            seen.push_back(st.g().menuheight);
        }
        return seen;
    };
    // Range 640: the tenth step down lands outside and is sent back to the top; from the top the
    // up arrow's jump to the bottom is outside too.
    std::vector<double> down640;
    for (int i = 1; i <= 9; ++i) down640.push_back(-68.0 * i);
    down640.push_back(0);
    EXPECT_EQ(presses(2, "o_xbut_down", 10), down640);
    EXPECT_EQ(presses(2, "o_xbut_up", 1), std::vector<double>{0});
    // Range 1280: down to -748, then the top; up from the top to -700 and on by 68.
    std::vector<double> down1280;
    for (int i = 1; i <= 11; ++i) down1280.push_back(-68.0 * i);
    down1280.push_back(0);
    EXPECT_EQ(presses(1, "o_xbut_down", 12), down1280);
    std::vector<double> up1280{-700};
    for (int i = 1; i <= 10; ++i) up1280.push_back(-700 + 68.0 * i);
    up1280.push_back(0);  // +48 is outside
    EXPECT_EQ(presses(1, "o_xbut_up", 12), up1280);
}
