/*
 * Rounds uniform draws to whole numbers and holds two fixed-seed generators, each built on first
 * use.
 */
#include "engine/random.h"

#include <cmath>

namespace eng {

double rng::whole(double a, double b) { return std::round(range(a, b)); }

rng& play_rng() {
    static rng r{1};
    return r;
}

rng& fx_rng() {
    static rng r{0x5eed};
    return r;
}

}  // namespace eng
