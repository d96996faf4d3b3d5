// The first stage of world 1 played from its start to the results screen, headless, by a
// scripted pilot: every frame it writes the next line of the input script, steering the craft
// (on the desktop the craft goes where the pointer is) to the height where nothing is about to
// hit it, preferring the height of the nearest foe ahead, and it turns to the laser while a
// spider drone clings to the craft.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "enemies/light.h"
#include "engine/runtime.h"
#include "sim.h"

namespace {

struct pilot {
    static constexpr double x = 160;  // it holds back at the left, facing the waves
    double y = 320;

    std::string plan(sim& s) {
        eng::runtime& r = s.rt();
        struct threat {
            double x, y, vx, vy, size;
        };
        std::vector<threat> threats;
        for (eng::instance* i : r.all(r.objects().find("o_eshot_parent")))
            threats.push_back({i->x, i->y, i->x - i->xprevious, i->y - i->yprevious, 26});
        double target = -1, nearest = 1e9;
        bool clinging = false;
        for (eng::instance* i : r.all(r.objects().find("o_foe_parent"))) {
            if (auto* sp = dynamic_cast<game::o_foespider*>(i); sp && sp->fix == 1) {
                clinging = true;
                continue;
            }
            auto* e = dynamic_cast<game::enemy_template*>(i);
            if (!e || e->drin != 1) continue;
            threats.push_back({i->x, i->y, i->x - i->xprevious, i->y - i->yprevious, 60});
            if (i->x > x + 40 && i->x - x < nearest) nearest = i->x - x, target = i->y;
        }
        // Each height is scored by what would reach it within ten frames, the nearer in time the
        // worse, then by its distance from the target and from where the craft is now.
        double best = y, best_score = 1e18;
        for (double cy = 60; cy <= 580; cy += 10) {
            double danger = 0;
            for (const threat& t : threats)
                for (int k = 0; k <= 10; ++k) {
                    const double dx = std::fabs(t.x + t.vx * k - x), dy = std::fabs(t.y + t.vy * k - cy);
                    if (dx < t.size + 30 && dy < t.size * 0.6 + 14) danger += 1000.0 / (1 + k);
                }
            const double aim = target >= 0 ? std::fabs(cy - target) : 0.2 * std::fabs(cy - 320);
            const double score = danger + aim + 0.3 * std::fabs(cy - y);
            if (score < best_score) best_score = score, best = cy;
        }
        y = best;
        const std::string f = std::to_string(s.frame());
        std::string lines = f + " move " + std::to_string(int(x)) + " " + std::to_string(int(y)) + "\n";
        // Rail to plasma to laser and round: the laser burns a clinging spider off.
        if (clinging != (s.g().maingun == 2)) lines += f + " right\n";
        return lines;
    }
};

}  // namespace

TEST(stage11, a_scripted_pilot_flies_from_the_start_to_the_results_screen) {
    sim s{{.room = "room_stage11", .seed = 1}};
    auto& g = s.g();
    // As the world select leaves it: world 1, its first stage current and not yet cleared.
    g.stagesystem.at(0, 0) = 1;
    g.stagesystem.at(1, 0) = 1;
    g.stagesystem.at(1, 4) = 0;
    const double ecore = g.ecore;
    const int placed_foes = s.count("o_foe_parent");
    ASSERT_GT(placed_foes, 50);

    pilot p;
    int frames = 0, lowest_hp = 100;
    for (; frames < 9000 && s.count("o_scorecap") == 0; ++frames) {
        s.script(p.plan(s));
        s.run(1);
        ASSERT_EQ(g.playerdown, 0) << "the craft went down at frame " << frames;
        lowest_hp = std::min(lowest_hp, int(g.playerhp));
    }
    ASSERT_EQ(s.count("o_scorecap"), 1) << "no results screen after " << frames << " frames";
    EXPECT_GT(frames, 100 * 60) << "the stage lasts its length";
    EXPECT_GT(g.kills, placed_foes / 2) << "most of the waves were shot down";
    EXPECT_LT(lowest_hp, 100) << "and some of them hit back";
    EXPECT_EQ(g.stagesystem.at(1, 4).num(), 1) << "first clear";
    EXPECT_EQ(g.ecore, ecore + 1);

    // The tally runs its course and the campaign moves on to the second stage.
    for (int f = 0; f < 1500 && s.rt().room_name() == "room_stage11"; ++f) s.run(1);
    EXPECT_EQ(s.rt().room_name(), "room_chooseworld");
    EXPECT_EQ(g.stagesystem.at(1, 0).num(), 2);
}
