// A scripted pilot for flying stage rooms headless. Every frame it writes the next line of the
// input script, steering the craft (on the desktop the craft goes where the pointer is) to the
// height where nothing is about to hit it, preferring the height of the nearest foe ahead, and
// it turns to the laser while a spider drone clings to the craft. In a bonus stage it goes for
// the blue balls and the coins instead and keeps clear of the red balls.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/light.h"
#include "enemies/template.h"
#include "engine/runtime.h"
#include "sim.h"

struct pilot {
    static constexpr double x = 160;  // it holds back at the left, facing the waves
    double y = 320;
    double reach = 1e9;  // the most it moves the pointer in a frame: a finger's speed

    std::string plan(sim& s) {
        eng::runtime& r = s.rt();
        threats_.clear();
        // Foes and their shots as boxes that move on with their last step, bullets and beams
        // alike (a beam's box is its whole length).
        for (eng::instance* i : r.all(r.objects().find("o_eshot_parent"))) threats_.push_back(moving(*i, 4));
        double target = -1, nearest = 1e9;
        bool clinging = false;
        for (eng::instance* i : r.all(r.objects().find("o_foe_parent"))) {
            if (auto* sp = dynamic_cast<game::o_foespider*>(i); sp && sp->fix == 1) {
                clinging = true;
                continue;
            }
            auto* e = dynamic_cast<game::enemy_template*>(i);
            if (!e || e->drin != 1) continue;
            threats_.push_back(moving(*i, 16));
            // It lines up with foes while they are still well ahead, not with those about to ram.
            if (i->x > x + 200 && i->x - x < nearest) nearest = i->x - x, target = i->y;
        }
        for (eng::instance* i : r.all(r.objects().find("o_boss_parent"))) threats_.push_back(moving(*i, 16));
        // Bonus stage: the red balls hurt, the blue balls and the coins are what it is there for.
        for (eng::instance* i : r.all(r.objects().find("o_bonusfailball"))) threats_.push_back(moving(*i, 8));
        for (const char* prize : {"o_bonusball", "o_dollar_bonus"})
            for (eng::instance* i : r.all(r.objects().find(prize)))
                if (i->x > x && i->x < 1160 && i->x - x < nearest) nearest = i->x - x, target = i->y;

        // Only what comes near the craft's column within the horizon counts.
        std::erase_if(threats_, [](const threat& t) {
            const double l = std::min(t.box.left, t.box.left + t.vx * horizon),
                         r = std::max(t.box.right, t.box.right + t.vx * horizon);
            return r < x - craft_w || l > x + craft_w;
        });
        // Each height the craft could head for is scored by what would hit it on its way there
        // within the next frames, the nearer in time the worse, then by its distance from the
        // target and from where the craft is now.
        double best = y, best_score = 1e18;
        for (double goal = 60; goal <= 580; goal += 10) {
            double danger = 0, cy = y;
            for (int k = 0; k <= horizon; ++k) {
                if (k > 0) cy += std::clamp(goal - cy, -reach, reach);
                for (const threat& t : threats_) {
                    const double dx = t.vx * k, dy = t.vy * k;
                    if (t.box.left + dx < x + craft_w && x - craft_w < t.box.right + dx &&
                        t.box.top + dy < cy + craft_h && cy - craft_h < t.box.bottom + dy)
                        danger += 1000.0 / (1 + k);
                }
            }
            const double aim = target >= 0 ? std::fabs(goal - target) : 0.2 * std::fabs(goal - 320);
            const double score = danger + aim + 0.3 * std::fabs(goal - y);
            if (score < best_score) best_score = score, best = goal;
        }
        best = y + std::clamp(best - y, -reach, reach);
        y = best;
        const std::string f = std::to_string(s.frame());
        std::string lines = f + " move " + std::to_string(int(x)) + " " + std::to_string(int(y)) + "\n";
        // Rail to plasma to laser and round: the laser burns a clinging spider off. One that
        // clings behind the core, out of the laser's reach, is blown off with a bomb.
        if (clinging != (s.g().maingun == 2)) lines += f + " right\n";
        clinging_frames_ = clinging ? clinging_frames_ + 1 : 0;
        if (clinging_frames_ == 45) lines += f + " key 3\n";
        return lines;
    }

private:
    // Half the craft's reach with its wing halves, and then some.
    static constexpr double craft_w = 34, craft_h = 40;
    static constexpr int horizon = 30;
    struct threat {
        eng::rect box;
        double vx, vy;
    };
    std::vector<threat> threats_;
    int clinging_frames_ = 0;

    static threat moving(const eng::instance& i, double pad) {
        eng::rect b = i.bbox();
        if (b.empty()) b = {i.x - 12, i.y - 12, i.x + 12, i.y + 12};
        b.left -= pad, b.top -= pad, b.right += pad, b.bottom += pad;
        return {b, i.x - i.xprevious, i.y - i.yprevious};
    }
};
