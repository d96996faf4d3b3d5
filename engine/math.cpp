#include "engine/math.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace eng {

turn_of turn(double deg) {
    struct seen {
        std::uint64_t key = 0;  // the angle's bits; +0 to begin with, whose turn this is
        turn_of t{1, 0};
    };
    static thread_local std::array<seen, 256> table{};
    std::uint64_t b;
    std::memcpy(&b, &deg, sizeof b);
    seen& e = table[(b ^ (b >> 23) ^ (b >> 41)) & 255];
    if (e.key != b) {
        double r = degtorad(deg);
        e = {b, {std::cos(r), std::sin(r)}};
    }
    return e.t;
}

}  // namespace eng
