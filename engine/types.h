// Small value types shared by the whole runtime.
#pragma once
#include <cstdint>

namespace eng {

// Colours are 0xRRGGBB.
using colour = std::uint32_t;

// Each channel keeps only its low eight bits, so an out-of-range value wraps instead of spilling
// into its neighbour: 256 becomes 0 and -1 becomes 255. For example, rgb(255, 160, 64) gives
// 0xFFA040.
constexpr colour rgb(int r, int g, int b) {
    return (colour(r & 255) << 16) | (colour(g & 255) << 8) | colour(b & 255);
}
constexpr int colour_r(colour c) { return int((c >> 16) & 255); }
// The shift drops blue and the mask drops red: 0xFFA040 becomes 0xFFA0, then 0xA0, which is 160.
constexpr int colour_g(colour c) { return int((c >> 8) & 255); }
constexpr int colour_b(colour c) { return int(c & 255); }

constexpr colour c_white = rgb(255, 255, 255);
constexpr colour c_black = rgb(0, 0, 0);
constexpr colour c_red = rgb(255, 0, 0);
constexpr colour c_lime = rgb(0, 255, 0);
constexpr colour c_blue = rgb(0, 0, 255);
constexpr colour c_yellow = rgb(255, 255, 0);
constexpr colour c_aqua = rgb(0, 255, 255);
constexpr colour c_teal = rgb(0, 128, 128);
constexpr colour c_orange = rgb(255, 160, 64);
constexpr colour c_dkgray = rgb(64, 64, 64);
constexpr colour c_gray = rgb(128, 128, 128);
constexpr colour c_silver = rgb(192, 192, 192);
// Equal to c_silver, 0xC0C0C0, so a comparison cannot tell the two apart.
constexpr colour c_ltgray = rgb(192, 192, 192);
constexpr colour c_fuchsia = rgb(255, 0, 255);
constexpr colour c_green = rgb(0, 128, 0);
constexpr colour c_maroon = rgb(128, 0, 0);
constexpr colour c_navy = rgb(0, 0, 128);
constexpr colour c_olive = rgb(128, 128, 0);
constexpr colour c_purple = rgb(128, 0, 128);

// Resource ids: indices into the asset database, -1 for none.
using sprite_id = int;
using sound_id = int;
using font_id = int;
using path_id = int;
using background_id = int;
using room_id = int;
using object_id = int;

// The id types are all plain int, so the compiler accepts a sprite id where a sound id is meant.
constexpr int no_resource = -1;
constexpr object_id no_object = -1;

// Tolerance of the runtime's comparisons of accumulated reals.
constexpr double epsilon = 1e-5;

}  // namespace eng
