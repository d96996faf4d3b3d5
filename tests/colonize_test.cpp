// The colony screen: the airlock, the buildings' order on cleared worlds with their prices and
// experience, the settler ship's flight, and the income that the Habitats pay.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "hangar/colonize.h"
#include "hangar_fixture.h"

using namespace hangar_test;
using game::colony_building;

namespace {

// The colony screen entered with the shown world set once its HANGAR has parked the current one.
struct colony {
    sim s{{.room = "room_colonize"}};
    explicit colony(double world = 0, std::function<void(game::game_state&)> set = {}) {
        enter(s, "room_colonize", [&](game::game_state& g) {
            if (set) set(g);
        });
        s.g().stagesystem.at(0, 0) = world;
        s.run(1);
    }
    game::game_state& g() { return s.g(); }
    colony_building* building(int id) {
        return static_cast<colony_building*>(s.first("o_build" + std::to_string(id)));
    }
    // A tap on the airlock beside the buildings, and its slide out of the view.
    void open() {
        tap(s, 100, 470);
        s.run(40);
    }
    void buy(int id) { tap(s, building(id)->x, building(id)->y); }
    void clear_world(int w) {
        for (int c = 4; c <= 6; ++c) g().stagesystem.at(w, c) = 1;
    }
};

}  // namespace

TEST(colonize, the_airlock_opens_once_a_visit) {
    colony c;
    auto* lock = c.s.first<game::o_schleuse>();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(c.g().schleuseoffen, 0);
    const double y0 = lock->y;
    tap(c.s, 100, 470);
    EXPECT_EQ(c.g().schleuseoffen, 1);
    EXPECT_TRUE(playing("s_staubsauger_loop"));
    EXPECT_TRUE(playing("s_razorpad"));
    EXPECT_EQ(lock->doit, 0);
    c.s.run(60);
    EXPECT_EQ(lock->y, y0 + 330) << "down its path and still";
    // A second press only sounds again.
    c.g().schleuseoffen = 1;
    lock->y = y0;  // back where a finger can reach it
    tap(c.s, 100, 470);
    c.s.run(20);
    EXPECT_EQ(lock->y, y0);
    // Entering again: closed, whatever the last visit left.
    colony again;
    EXPECT_EQ(again.g().schleuseoffen, 0);
}

TEST(colonize, buildings_need_the_open_airlock_a_cleared_world_the_one_before_and_more_than_the_price) {
    struct state_case {
        const char* what;
        double world;
        int clears;
        double cash;
        bool open;
        int built;  // buildings already standing, in order
        int settlers, habitat, facility;
    };
    constexpr int no = colony_building::not_buildable, yes = colony_building::buildable, done = colony_building::built;
    const state_case cases[] = {
        {"tutorial world, one credit over", 0, 0, 7801, true, 0, yes, no, no},
        {"the price exactly", 0, 0, 7800, true, 0, no, no, no},
        {"airlock closed", 0, 0, 1e6, false, 0, no, no, no},
        {"two stages cleared", 3, 2, 1e6, true, 0, no, no, no},
        {"cleared, Settlers built", 3, 3, 1e6, true, 1, done, yes, no},
        {"cleared, Habitat built", 3, 3, 1e6, true, 2, done, done, yes},
        {"Facility above the balance", 3, 3, 58200, true, 2, done, done, no},
        {"all built", 5, 3, 1e6, true, 3, done, done, done},
        {"all built, airlock closed", 5, 3, 1e6, false, 3, done, done, done},
    };
    for (const state_case& k : cases) {
        SCOPED_TRACE(k.what);
        colony c(k.world, [&](game::game_state& g) {
            for (int c3 = 4; c3 < 4 + k.clears; ++c3) g.stagesystem.at(k.world, c3) = 1;
            for (int b = 0; b < k.built; ++b) g.colonize.at(k.world, b) = 1;
            g.cash = k.cash;
        });
        if (k.open) c.open();
        c.s.run(1);
        EXPECT_EQ(c.building(0)->status, k.settlers);
        EXPECT_EQ(c.building(1)->status, k.habitat);
        EXPECT_EQ(c.building(2)->status, k.facility);
        // A tap on a building that cannot be bought does nothing (with the airlock out of the way).
        if (!k.open) continue;
        c.s.run(20);  // past the room's one income tick
        const double cash = c.g().cash;
        for (int id = 0; id < 3; ++id)
            if (c.building(id)->status != yes) c.buy(id);
        EXPECT_EQ(c.g().cash, cash);
    }
}

TEST(colonize, planet_status_by_the_worlds_clears) {
    struct status_case {
        double world;
        int clears;
        const char* status;
        eng::colour colour;
    };
    for (auto [w, clears, status, colour] : {status_case{0, 0, "ready", eng::c_aqua}, {2, 2, "enemy activity", eng::c_red},
                                             {2, 3, "ready", eng::c_aqua}, {7, 0, "enemy activity", eng::c_red}}) {
        SCOPED_TRACE(w);
        colony c(w, [&](game::game_state& g) {
            for (int c3 = 4; c3 < 4 + clears; ++c3) g.stagesystem.at(w, c3) = 1;
        });
        auto* p = c.s.first<game::o_planetcolonize>();
        EXPECT_STREQ(p->status, status);
        EXPECT_EQ(p->colorx, colour);
        EXPECT_EQ(p->worldscore, w == 0 ? 3 : clears);
    }
}

TEST(colonize, settlers_pay_experience_launch_the_ship_and_let_the_habitat_follow_at_once) {
    colony c(0, [](game::game_state& g) { g.cash = 7801 + 12051; });
    auto& g = c.g();
    c.open();
    const double energy = g.playerenergy;
    c.buy(0);
    EXPECT_EQ(g.cash, 1 + 12051);
    EXPECT_EQ(g.playerenergy, energy + 5);
    EXPECT_EQ(g.colonize.at(0, 0), 1);
    EXPECT_EQ(c.s.count("o_settlers"), 1);
    EXPECT_TRUE(playing("voc_gerausch")) << "the room controller hears the experience";
    EXPECT_EQ(c.building(0)->status, colony_building::built);
    EXPECT_EQ(c.building(0)->image_index, 3);
    // While the ship still flies.
    EXPECT_EQ(c.building(1)->status, colony_building::buildable);
    c.buy(1);
    EXPECT_EQ(g.colonize.at(0, 1), 1);
    EXPECT_EQ(g.cash, 2);
    EXPECT_EQ(c.s.count("o_settlers"), 1);
    c.s.run(1);
    EXPECT_EQ(c.building(2)->status, colony_building::not_buildable) << "two credits left";
}

TEST(colonize, the_settler_ship_flies_shrinks_and_marks_its_launch_world) {
    colony c(0);
    auto& g = c.g();
    c.open();
    auto* planet = c.s.first<game::o_planetcolonize>();
    tap(c.s, c.building(0)->x, c.building(0)->y);  // press in one frame, lift in the next
    auto* ship = c.s.first<game::o_settlers>();
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->world, 0);
    // Another world shown during the flight: the ship still marks world 0.
    g.stagesystem.at(0, 0) = 4;
    int frames = 0;
    while (ship->go == 0 && frames < 200) {
        EXPECT_LT(ship->image_index, 20) << "the engines loop over the first frames";
        c.s.run(1);
        ++frames;
    }
    EXPECT_EQ(frames, 89) << "in the 90th frame from the launch";
    // Its path, laid from 40 px left of and 100 px below the planet, has ended over the planet.
    EXPECT_NEAR(ship->x, planet->x - 40 + 40, 1);
    EXPECT_NEAR(ship->y, planet->y + 100 - 120, 1);
    c.s.run(198);  // 199 frames of shrinking in all
    ASSERT_EQ(c.s.count("o_settlers"), 1);
    EXPECT_NEAR(ship->image_xscale, 0.005, 1e-9);
    EXPECT_GE(ship->image_index, 18);
    c.s.run(1);
    EXPECT_EQ(c.s.count("o_settlers"), 0);
    EXPECT_EQ(c.s.count("o_fx_white"), 1);
    EXPECT_TRUE(playing("fx_repair"));
    EXPECT_EQ(g.colonize.at(0, 0), 1);
    EXPECT_EQ(g.colonize.at(4, 0), 0);
}

TEST(colonize, every_built_habitat_pays_a_credit_at_the_income_tick) {
    colony c(0, [](game::game_state& g) {
        g.colonize.at(1, 1) = 1;
        g.colonize.at(4, 1) = 1;
        g.colonize.at(6, 0) = 1;  // Settlers alone pay no income
    });
    const double cash = c.g().cash;
    c.s.run(60);  // one tick on the desktop, 50 frames after the room's start
    EXPECT_EQ(c.g().cash, cash + 2);
}

// With experience gathered the HUD draws its experience bar where the colony credit line stands:
// the line comes after it, so it reads over the bar instead of lying hidden under it.
TEST(colonize, the_credit_line_stands_over_the_experience_bar) {
    colony c(0, [](game::game_state& g) { g.playerenergy = 5, g.cash = 25000; });
    std::vector<gfx::drawn_item> drawn;
    gfx::record_drawing(&drawn);
    c.s.run(1);
    gfx::record_drawing(nullptr);
    const eng::sprite_id fill = eng::assets().sprite("sp_laserblue2");
    const auto bar = std::find_if(drawn.begin(), drawn.end(), [&](const gfx::drawn_item& d) {
        return d.gui && d.sprite == fill && d.at.y0 >= 30 && d.at.y1 <= 55;
    });
    const auto line = std::find_if(drawn.begin(), drawn.end(), [](const gfx::drawn_item& d) { return d.text == "25000CR"; });
    ASSERT_NE(bar, drawn.end());
    ASSERT_NE(line, drawn.end());
    EXPECT_GT(line, bar);
}
