// The guide of the tutorial stage, o_tut_basics: eleven pages of instructions in the hint-panel
// frame, one every 300 frames or 5 frames after each touch ends. Steering stays locked while it
// stands (it holds the overlay flag at 1), the room itself keeps running. The three wing-formation
// pages put the craft into the formation they describe, leaving the second page sends six
// tutorial power-ups in from the right, and after the last page the guide goes straight to the
// world select. The room controller takes its presence to mean the tutorial's parallax.
#pragma once
#include "frontend/planet_panel.h"

namespace game {

// The guide's pages, 0 to 10.
const panel_page& tutorial_page_at(int index);

struct o_tut_basics : paged_panel {
    static constexpr int end_alarm = 0;
    static constexpr int page_alarm = 1;
    static constexpr int powerups = 6;

    void create() override;
    void global_held() override;
    void alarm(int n) override;
    void draw_gui() override;

private:
    void next_page();
};

void register_tutorial(eng::registry& r);

}  // namespace game
