// The hint panels: each shows once by its flag (the bonus-stage hint every time), freezes the
// room 20 frames in, pages by timer and by press, and closes with or without the overlay; the
// rating prompt's count, the no-lives hints after the hangar introduction, and the box of every
// panel of the game fitting the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <string>

#include "control_fixture.h"
#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "frontend/hints.h"
#include "frontend/planet_panel.h"
#include "frontend/tutorial.h"

using namespace control_test;

namespace {

// A quiet room holding only a room controller (neither a menu room nor a stage).
struct hint_room {
    sim s{{.room = "room_getcoins"}};
    hint_room() {
        eng::room_data r;
        r.name = "room_hinttest";
        r.views[0].enabled = true;
        r.placed.push_back({.obj = s.rt().objects().find("o_control"), .x = 480, .y = 320});
        s.rt().add_room(r);
        go(s, "room_hinttest");
    }
    game::hint_panel* open(const char* member) { return static_cast<game::hint_panel*>(s.create(member, 0, 0)); }
    int panels(const char* member) { return s.count(member); }
    bool frozen() { return s.count("o_control") == 0; }
    void tap() {
        s.script(std::to_string(s.frame()) + " down 480 320\n" + std::to_string(s.frame() + 1) + " up");
        s.run(2);
    }
};

struct member_case {
    const char* member;
    std::function<void(game::game_state&)> unset;  // the state in which the panel shows
    std::function<double(game::game_state&)> flag;   // its once-flag, or null
    double flag_after;
    int pages;
    double stop_after;
};

const member_case members[] = {
    {"o_tut_bonusstage", [](game::game_state&) {}, nullptr, 0, 3, 0},
    {"o_tut_spiderdrons", [](game::game_state& g) { g.tutdone2 = 0; }, [](game::game_state& g) { return g.tutdone2; }, 1, 3, 0},
    {"o_tut_rate", [](game::game_state& g) { g.tutcount = 6, g.tutdone4 = 0; }, [](game::game_state& g) { return g.tutdone4; }, 1, 3, 1},
    {"o_tut_reminder", [](game::game_state& g) { g.tutdone1 = 0; }, [](game::game_state& g) { return g.tutdone1; }, 1, 2, 0},
    {"o_tut_hangar", [](game::game_state& g) { g.hintson = 0; }, [](game::game_state& g) { return g.hintson; }, 1, 4, 1},
    {"o_tut_nolives", [](game::game_state& g) { g.hintson = 1; }, [](game::game_state& g) { return g.hintson; }, 2, 4, 0},
};

}  // namespace

TEST(hints, each_panel_freezes_pages_by_its_timer_and_closes_by_its_rule) {
    for (const member_case& c : members) {
        SCOPED_TRACE(c.member);
        hint_room t;
        auto& g = t.s.g();
        c.unset(g);
        game::hint_panel* p = t.open(c.member);
        ASSERT_EQ(t.panels(c.member), 1);
        if (c.flag) EXPECT_EQ(c.flag(g), c.flag_after) << "set as it opens";
        EXPECT_EQ(p->tut_indexmax, c.pages - 1);
        g.stop = 0;
        t.s.run(19);
        EXPECT_EQ(g.stop, 1);
        EXPECT_FALSE(t.frozen());
        t.s.run(1);
        EXPECT_TRUE(t.frozen());
        t.s.run(19);
        EXPECT_EQ(p->tut_draw, 0);
        for (int k = 0; k < c.pages; ++k) {
            t.s.run(k == 0 ? 1 : 300);
            EXPECT_EQ(p->tut_index, k);
            EXPECT_EQ(p->tut_draw, 1);
        }
        t.s.run(300 + 29);  // the last page stays through the closing phase
        EXPECT_EQ(t.panels(c.member), 1);
        t.s.run(1);
        EXPECT_EQ(t.panels(c.member), 0) << "closed at 40 + 300 x pages + 30";
        EXPECT_FALSE(t.frozen());
        EXPECT_EQ(g.stop, c.stop_after);
    }
}

TEST(hints, a_panel_whose_flag_is_set_does_nothing) {
    for (const member_case& c : members) {
        if (!c.flag) continue;
        SCOPED_TRACE(c.member);
        hint_room t;
        auto& g = t.s.g();
        c.unset(g);
        t.open(c.member);
        t.s.run(1500);
        ASSERT_EQ(t.panels(c.member), 0);
        g.stop = 0;
        const double flag = c.flag(g);
        t.open(c.member);
        EXPECT_EQ(t.panels(c.member), 0);
        t.s.run(30);
        EXPECT_EQ(g.stop, 0) << "the overlay is not touched";
        EXPECT_FALSE(t.frozen());
        EXPECT_EQ(c.flag(g), flag);
    }
}

TEST(hints, presses_turn_pages_and_on_the_last_page_close_at_once) {
    hint_room t;
    auto& g = t.s.g();
    g.tutdone1 = 0;
    game::hint_panel* p = t.open("o_tut_reminder");
    t.tap();
    EXPECT_EQ(p->tut_index, -1) << "presses before the first page do not count";
    t.s.run(40);
    ASSERT_EQ(p->tut_index, 0);
    t.tap();
    EXPECT_EQ(p->tut_index, 1);
    t.tap();
    EXPECT_EQ(t.panels("o_tut_reminder"), 0);
    EXPECT_EQ(g.stop, 0);
    EXPECT_FALSE(t.frozen());

    // A press during the closing phase closes too.
    hint_room u;
    u.s.g().tutdone2 = 0;
    u.open("o_tut_spiderdrons");
    u.s.run(40 + 3 * 300 + 10);
    ASSERT_EQ(u.panels("o_tut_spiderdrons"), 1);
    u.tap();
    EXPECT_EQ(u.panels("o_tut_spiderdrons"), 0);
}

TEST(hints, bonus_hint_counts_presses_from_its_creation) {
    // One early press: the panel stays undrawn until 300 frames after it, then shows page 1.
    hint_room t;
    game::hint_panel* p = t.open("o_tut_bonusstage");
    t.s.run(3);
    t.tap();
    EXPECT_EQ(p->tut_index, 0);
    EXPECT_EQ(p->tut_draw, 0);
    t.s.run(298);
    EXPECT_EQ(p->tut_draw, 0);
    t.s.run(4);
    EXPECT_EQ(p->tut_draw, 1);
    EXPECT_EQ(p->tut_index, 1);
    EXPECT_EQ(p->tut_titel, "Bossfight Bonusstage");

    // A fourth early press closes it before any page was shown.
    hint_room u;
    u.open("o_tut_bonusstage");
    for (int k = 0; k < 4; ++k) u.tap();
    EXPECT_EQ(u.panels("o_tut_bonusstage"), 0);
    EXPECT_EQ(u.s.g().stop, 0);
}

TEST(hints, rating_prompt_counts_six_creations_then_shows_once) {
    hint_room t;
    auto& g = t.s.g();
    g.tutcount = 0;
    g.tutdone4 = 0;
    for (int k = 1; k <= 6; ++k) {
        t.open("o_tut_rate");
        EXPECT_EQ(t.panels("o_tut_rate"), 0);
        EXPECT_EQ(g.tutcount, k);
    }
    EXPECT_EQ(g.tutdone4, 0);
    const int asked = eng::rating_dialogs_asked();
    t.open("o_tut_rate");
    EXPECT_EQ(t.panels("o_tut_rate"), 1);
    EXPECT_EQ(g.tutdone4, 1);
    t.s.run(40);
    t.tap();
    t.tap();
    EXPECT_EQ(eng::rating_dialogs_asked(), asked);
    t.tap();  // on the last page: the store's rating dialog, then closed
    EXPECT_EQ(eng::rating_dialogs_asked(), asked + 1);
    EXPECT_EQ(eng::last_rating_dialog().question, "Do you like to rate Drakmoor Kestrix now?");
    EXPECT_EQ(eng::last_rating_dialog().yes, "Okay!");
    EXPECT_EQ(eng::last_rating_dialog().no, "Not Today!");
    EXPECT_EQ(eng::last_rating_dialog().url, g.url_rate);
    EXPECT_EQ(t.panels("o_tut_rate"), 0);
    EXPECT_EQ(g.stop, 1) << "the prompt leaves the overlay up";
    t.open("o_tut_rate");
    EXPECT_EQ(t.panels("o_tut_rate"), 0) << "shown once";

    // Timed out on its last page it closes without the dialog.
    hint_room u;
    u.s.g().tutcount = 6;
    u.s.g().tutdone4 = 0;
    const int before = eng::rating_dialogs_asked();
    u.open("o_tut_rate");
    u.s.run(40 + 3 * 300 + 30);
    EXPECT_EQ(u.panels("o_tut_rate"), 0);
    EXPECT_EQ(eng::rating_dialogs_asked(), before);
}

TEST(hints, no_lives_hints_come_from_the_tick_only_after_the_hangar_introduction) {
    struct tick_case {
        double hintson, died;
        bool shown;
    };
    for (auto c : {tick_case{0, 2, false}, {1, 2, true}, {1, 3, false}, {2, 2, false}}) {
        SCOPED_TRACE(testing::Message() << "hintson " << c.hintson << ", died " << c.died);
        hint_room t;
        auto& g = t.s.g();
        g.hintson = c.hintson;
        g.died = c.died;
        go(t.s, "room_hinttest");
        t.s.run(50);
        EXPECT_EQ(t.panels("o_tut_nolives"), c.shown ? 1 : 0);
        EXPECT_EQ(g.hintson, c.shown ? 2 : c.hintson);
    }
}

// Every panel's box on every display from the smallest phone to the largest tablet: inside
// the display, holding its title and body, and with the label "skip" clear of the title.
TEST(hints, every_panel_of_the_game_fits_the_display_and_holds_its_body) {
    struct disp {
        eng::platform platform;
        int w, h;
    };
    for (auto [p, w, h] : {disp{eng::platform::windows, 960, 640}, {eng::platform::android, 480, 320},
                           {eng::platform::android, 960, 540}, {eng::platform::android, 1920, 1080},
                           {eng::platform::ios, 2048, 1536}, {eng::platform::ios, 2732, 2048}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        sim s{{.room = "room_getcoins", .platform = p, .display_w = w, .display_h = h}};
        const eng::font_id body_font = eng::assets().font("fnt000");
        auto check = [&](std::string_view title, std::string_view body, const char* font, double margin, bool skip) {
            SCOPED_TRACE(title);
            std::vector<gfx::drawn_item> drawn;
            gfx::record_drawing(&drawn);
            const game::hint_frame_box b = game::draw_hint_frame({.title = title,
                                                                  .body = body,
                                                                  .title_font = eng::assets().font(font),
                                                                  .margin = margin,
                                                                  .skip_label = skip});
            if (skip) game::draw_skip_label(b);
            gfx::record_drawing(nullptr);
            EXPECT_GE(b.left, 0);
            EXPECT_LE(b.right, s.g().disw);
            gfx::set_font(body_font);
            const double k = b.scale;
            EXPECT_LE(3 * b.unit + (gfx::string_height(title) + gfx::string_height(body)) * k - 2, b.bottom);
            EXPECT_LE(b.bottom, s.g().dish);
            ASSERT_EQ(drawn.size(), skip ? 6u : 5u);  // the box, two copies of each text, the label
            for (std::size_t i = 1; i < drawn.size(); ++i) {
                EXPECT_GE(drawn[i].at.x0, b.left) << drawn[i].text;
                EXPECT_LE(drawn[i].at.x1, b.right) << drawn[i].text;
                EXPECT_LE(drawn[i].at.y1, b.bottom) << drawn[i].text;
            }
            if (skip) {
                const gfx::box &t = drawn[2].at, &label = drawn[5].at;
                EXPECT_TRUE(label.x0 > t.x1 || label.y1 < t.y0) << "the label meets the title";
            }
        };
        for (int w = 0; w <= 7; ++w) check(game::planet_name(w), game::planet_description(w), "fnt001", 3, false);
        for (int k = 0; k <= 10; ++k)
            check(game::tutorial_page_at(k).title, game::tutorial_page_at(k).body, "fnt000b", 1, true);
        const game::o_tut_bonusstage bonus;
        const game::o_tut_spiderdrons spider;
        const game::o_tut_rate rate;
        const game::o_tut_reminder reminder;
        const game::o_tut_hangar hangar;
        const game::o_tut_nolives nolives;
        for (const game::hint_panel* h : std::initializer_list<const game::hint_panel*>{&bonus, &spider, &rate,
                                                                                     &reminder, &hangar, &nolives})
            for (const game::panel_page& pg : h->def().pages)
                check(pg.title, pg.body, "fnt000b", h->def().margin, true);
    }
}

TEST(hints, the_rooms_that_hold_a_panel) {
    // Every bonus stage opens with its hint.
    for (const char* room : {"room_stage_bonus", "room_stage_bonus2", "room_stage_bonus3", "room_stage_bonus4",
                             "room_stage_bonus5", "room_stage_bonus6"}) {
        sim s{{.room = room}};
        s.run(1);
        EXPECT_EQ(s.count("o_tut_bonusstage"), 1) << room;
    }
    // The world select's rating prompt shows on the seventh visit of a run.
    sim s{{.room = "room_getcoins"}};
    s.g().tutdone4 = 0;
    for (int visit = 1; visit <= 7; ++visit) {
        go(s, "room_chooseworld");
        EXPECT_EQ(s.count("o_tut_rate"), visit == 7 ? 1 : 0) << visit;
    }
}

// The tutorial's pages and the planet panel stand over a running room controller: their boxes
// are drawn after the HUD, so its texts beneath lie hidden rather than printing into the page.
TEST(hints, a_panel_over_the_hud_covers_it_with_its_box) {
    for (auto [room, panel, frames] : {std::tuple{"room_tutorial", "o_tut_basics", 400},
                                       std::tuple{"room_chooseworld", "o_tut_planetdes", 120}}) {
        SCOPED_TRACE(room);
        sim s{{.room = room}};
        s.run(frames);
        std::vector<gfx::drawn_item> drawn;
        gfx::record_drawing(&drawn);
        s.run(1);
        gfx::record_drawing(nullptr);
        const eng::instance* p = s.first(panel);
        const eng::instance* hud = s.first("o_control");
        ASSERT_TRUE(p && hud);
        const auto box = std::find_if(drawn.begin(), drawn.end(), [&](const gfx::drawn_item& d) { return d.owner == p; });
        ASSERT_NE(box, drawn.end());
        ASSERT_FALSE(box->is_text);
        int under = 0;
        for (auto it = drawn.begin(); it != drawn.end(); ++it) {
            if (it->owner != hud || !it->is_text) continue;
            const bool meets = std::min(it->at.x1, box->at.x1) > std::max(it->at.x0, box->at.x0) &&
                               std::min(it->at.y1, box->at.y1) > std::max(it->at.y0, box->at.y0);
            if (!meets) continue;
            ++under;
            EXPECT_LT(it, box) << "\"" << it->text << "\" prints over the panel";
        }
        EXPECT_GT(under, 0);  // the box does reach over the HUD
    }
}
