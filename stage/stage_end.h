// How a stage ends. The stage-clear target o_target homes in on the craft ever faster; its touch
// does the first-clear bookkeeping and opens the results screen o_scorecap, which freezes play,
// tallies the five stage counts into score and credits, rates the stage from E to S, records
// it, posts the leaderboards, advances the campaign, saves and fades to the world select or to
// the world's bonus stage. The bonus target o_target_bonus ends a bonus stage (and the
// tutorial) straight into the world select.
#pragma once
#include <array>
#include <string>

#include "engine/instance.h"
#include "stage/effects.h"

namespace game {

// A number as the game shows it: whole numbers without decimals, others with two.
std::string shown_number(double v);

// The stage's letter for the sum of its five counts, in world w.
const char* stage_rank(double bonus, double world);

struct o_target : eng::instance {
    double world = 0, stage = 0;  // the stage it closes, taken at creation
    double tspeed = 5;            // homing speed, growing while it homes
    bool reached = false;

    void create() override;
    void step() override;

private:
    void reach();
};

struct o_target_bonus : eng::instance {
    int eimal = 1;  // 1 until its fader has been made

    void create() override;
    void step() override;
};

struct o_scorecap : eng::instance {
    // The five rows: label, the counter counted down during the tally, points per unit.
    struct row {
        const char* label;
        double count;  // the row's counter
        double multi;
    };
    double world = 0, stage = 0;  // the finished stage
    std::array<row, 5> rows{};    // kills, power-ups, absorbed bullets, highest combo, bombed bullets
    double bonus = 0;             // the sum of the five counts: the base of the letter
    int tally_step = 0;           // the tally step, 0 to stepmax
    int stepmax = 9;
    double steptime = 60;
    std::string ranking;          // from step 6 on
    int doit = 1;                 // 1 until the end step has run

    static constexpr int tally_alarm = 0;
    static constexpr int leave_alarm = 2;

    void create() override;
    void step() override;
    void alarm(int n) override;
    void draw_gui() override;

    bool in_patrol() const;

private:
    void bank_open_combo();
    void end_step();
    void leave();
};

// The flash of each tally step.
struct o_fq_red : screen_flash {
    look flash() const override;
};

void register_stage_end(eng::registry& r);

}  // namespace game
