// The tutorial stage: the guide's page timing, touches that hold and turn pages, the fire mode
// of the wing-formation pages, the six power-ups, and how the stage ends.
#include <gtest/gtest.h>

#include <string>

#include "frontend/tutorial.h"
#include "sim.h"

namespace {

// The tutorial room as it starts; without its end marker the guide alone ends the stage.
struct tutorial {
    sim s{{.room = "room_tutorial", .seed = 3}};
    game::o_tut_basics* guide = nullptr;
    std::uint64_t start = 0;  // the frame the room began in
    explicit tutorial(bool marker = true) {
        s.run(1);
        start = s.frame() - 1;
        guide = s.first<game::o_tut_basics>();
        if (!marker) s.first("o_target_bonus")->destroy();
    }
    // Runs on to this many frames after the room began.
    void to(std::uint64_t f) { s.run(int(start + f - s.frame())); }
    void touch(std::uint64_t from, std::uint64_t until) {
        s.script(std::to_string(start + from) + " down 300 500\n" + std::to_string(start + until) + " up");
    }
    std::string room() { return s.rt().room_name(); }
};

}  // namespace

TEST(tutorial, pages_come_every_300_frames_and_the_room_ends_30_after_the_last) {
    tutorial t(false);
    auto& g = t.s.g();
    g.stagesystem.at(0, 0) = 0;
    struct page_at {
        std::uint64_t frame;
        int index;
    };
    for (auto [f, index] : {page_at{59, -1}, {60, 0}, {359, 0}, {360, 1}, {660, 2}, {960, 3}, {3060, 10}}) {
        t.to(f);
        EXPECT_EQ(t.guide->tut_index, index) << f;
        EXPECT_EQ(t.guide->tut_draw, index >= 0 ? 1 : 0) << f;
    }
    EXPECT_EQ(t.guide->tut_titel, "OVERLOAD");
    g.stop = 0;
    t.to(3389);
    EXPECT_EQ(g.stop, 1) << "steering stays locked";
    EXPECT_EQ(t.room(), "room_tutorial");
    t.to(3391);
    EXPECT_EQ(t.room(), "room_chooseworld");
    EXPECT_EQ(g.stagesystem.at(0, 0), 0) << "no end marker reached: still world 0";
}

TEST(tutorial, wing_formation_pages_set_the_fire_mode) {
    tutorial t(false);
    auto& g = t.s.g();
    struct mode_at {
        std::uint64_t frame;
        double chosen, shown;  // chosen by double tap on the page before; shown on this page
    };
    for (auto [f, chosen, shown] : {mode_at{660, 2, 0}, {960, 0, 1}, {1260, 0, 2}, {1560, 1, 1}}) {
        t.to(f - 1);
        g.maingun = chosen;
        t.to(f);
        EXPECT_EQ(g.maingun, shown) << f;
    }
}

TEST(tutorial, a_held_touch_keeps_the_page_and_turns_it_5_frames_after_the_lift) {
    tutorial t(false);
    t.touch(10, 100);  // before the first page is due
    t.to(104);
    EXPECT_EQ(t.guide->tut_index, -1);
    t.to(105);
    EXPECT_EQ(t.guide->tut_index, 0);
    t.touch(200, 900);  // held across two page times
    t.to(904);
    EXPECT_EQ(t.guide->tut_index, 0);
    t.to(905);
    EXPECT_EQ(t.guide->tut_index, 1) << "exactly one page on";
}

TEST(tutorial, six_power_ups_come_in_when_page_1_is_left) {
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "tapped through" : "read");
        tutorial t(false);
        if (quick) {
            t.touch(70, 71);
            t.touch(80, 81);
        }
        const std::uint64_t leave = quick ? 86 : 660;
        t.to(leave - 1);
        EXPECT_EQ(t.guide->tut_index, 1);
        EXPECT_EQ(t.s.count("o_powerupx"), 0);
        t.to(leave);
        EXPECT_EQ(t.guide->tut_index, 2);
        ASSERT_EQ(t.s.count("o_powerupx"), 6);
        for (eng::instance* p : t.s.rt().all(t.s.rt().objects().find("o_powerupx"))) {
            EXPECT_GE(p->x, 960 + 100 - 2) << "beyond the right edge, drifting in";
            EXPECT_LE(p->x, 960 + 300);
            EXPECT_GE(p->y, t.guide->y);
            EXPECT_LE(p->y, t.guide->y + 250);
        }
        t.to(leave + 600);
        EXPECT_LE(t.s.count("o_powerupx"), 6) << "no more on later pages";
    }
}

TEST(tutorial, an_untouched_tutorial_ends_at_its_end_marker_on_world_1) {
    tutorial t;
    t.s.g().stagesystem.at(0, 0) = 0;
    // The last page stands its 300 frames like every other before the marker reaches the craft.
    t.to(3359);
    EXPECT_EQ(t.guide->tut_titel, "OVERLOAD");
    EXPECT_EQ(t.s.count("o_rc_stageselect"), 0);
    EXPECT_EQ(t.s.g().stagesystem.at(0, 0), 0);
    t.to(3385);
    EXPECT_EQ(t.room(), "room_chooseworld");
    EXPECT_EQ(t.s.g().stagesystem.at(0, 0), 1);
}
