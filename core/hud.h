// What the in-stage HUD and the touch keys under it share: the units of the GUI layer the HUD
// is laid out in, the score counter's catch-up and the score box's width.
#pragma once
#include <array>

namespace game {

// The HUD's units, in GUI pixels, y down. On phones the GUI layer is the display; on the
// desktop it is the 960 x 640 window, whatever the display, so nothing falls off its edges.
struct hud_units {
    double W = 960, H = 640;  // the layer's size
    double R = 9.6;           // a hundredth of W
    double s = 1;             // W / 960: the scale of the icons and quick-bar texts
    double t = 96;            // a tenth of W: a quick-bar slot
    double B = 633.6;         // H - H / 100: the bottom line of the ship icon and the counters
};
hud_units hud_units_now();

// One frame of the score counter chasing the running score: a gap closes by 1, then by 5, 50
// and 200 more while it stays above 10, 100 and 1000, and by a tenth of what is left while it
// stays above 5000. True while it is catching up (the counter is drawn red then).
bool score_counter_step(double& counter, double score);

// The score box's width for a score: 40 below 100, 20 more for every further digit, 160 from
// ten million up.
double score_box_width(double score);

// A touch key: a display rectangle that raises a key code while touched.
struct touch_key {
    double x, y, w, h;
    int key;
};
// The four touch keys over the MENU box and the quick bar's slots, in display pixels: MENU
// (Escape), bomb (Alt), Brask mode (Ctrl) and repair (Enter).
std::array<touch_key, 4> touch_keys_now();

}  // namespace game
