// Geometry and number helpers in the game's conventions: degrees, counter-clockwise, y down.
#pragma once
#include <algorithm>
#include <cmath>

namespace eng {

constexpr double pi = 3.14159265358979323846;

inline double degtorad(double d) { return d * pi / 180.0; }
inline double radtodeg(double r) { return r * 180.0 / pi; }

inline double lengthdir_x(double len, double dir) { return len * std::cos(degtorad(dir)); }
inline double lengthdir_y(double len, double dir) { return -len * std::sin(degtorad(dir)); }

// The cosine and sine of an angle in degrees, exactly as above. Instances move and turn by the
// same angles frame after frame (gravity, a turning mine, a bullet's course): the last angles
// seen are kept.
struct turn_of {
    double c, s;
};
turn_of turn(double deg);

// Direction from (x1, y1) to (x2, y2) in degrees, 0 to 360.
inline double point_direction(double x1, double y1, double x2, double y2) {
    double d = radtodeg(std::atan2(-(y2 - y1), x2 - x1));
    return d < 0 ? d + 360.0 : d;
}
inline double point_distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

// Signed smallest difference a - b, in -180 .. 180.
inline double angle_difference(double a, double b) {
    double d = std::fmod(a - b + 180.0, 360.0);
    if (d < 0) d += 360.0;
    return d - 180.0;
}

inline double wrap_degrees(double d) {
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// Rounding down to a whole number, for a value well inside int's range (a place in a sprite, a
// frame): without the library call, which the overlap tests would make at every point.
inline int floor_int(double v) {
    int t = int(v);
    return t - (double(t) > v);
}

// Nearest whole number, halves away from zero.
inline double round_half(double v) { return std::round(v); }

inline double sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

inline double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Comparisons of accumulated reals, with the runtime's tolerance.
inline bool approx_eq(double a, double b) { return std::fabs(a - b) < 1e-5; }
inline bool approx_ge(double a, double b) { return a > b - 1e-5; }
inline bool approx_le(double a, double b) { return a < b + 1e-5; }
inline bool approx_lt(double a, double b) { return a < b - 1e-5; }
inline bool approx_gt(double a, double b) { return a > b + 1e-5; }

}  // namespace eng
