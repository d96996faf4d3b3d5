// The recipe drawer: parses recipe lines once per picture into ops, resolves them for every
// frame into plain drawing commands, and paints the commands with signed-distance shapes into
// an 8-bit RGBA canvas. Frames that share their first commands share the painting of them.
#include "engine/gfx/raster.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <thread>

#include "engine/parallel.h"

namespace gfx {

namespace {

constexpr double pi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// Seeded hashing and noise
// ---------------------------------------------------------------------------------------------

std::uint64_t mix64(std::uint64_t x) {
    // One step of the SplitMix64 mixer. The addition, the xor-shifts and the multiplications by
    // odd numbers can each be undone, so two different inputs never give the same output.
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::uint64_t name_seed(const std::string& s) {
    // Takes the bytes in order, xor then multiply, in the manner of FNV-1a. Reading them as
    // unsigned char keeps bytes above 127 from being sign-extended on some platforms, which would
    // change the seed. The last mix spreads names that differ in one letter far apart.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return mix64(h);
}

// A number in [0, 1) from a seed and up to two keys.
double unit(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0) {
    // The upper 53 bits are kept and divided by 2 to the 53rd. Both steps are exact in a double,
    // so the result cannot round up to 1.
    return double(mix64(seed ^ mix64(a * 0x632be59bd9b4e019ull + b)) >> 11) * (1.0 / 9007199254740992.0);
}

inline std::uint32_t hash3(int x, int y, int z, std::uint32_t s) {
    // The coordinates are cast to unsigned before multiplying, so negative ones and overflow wrap
    // in a defined way.
    std::uint32_t h = s ^ (std::uint32_t(x) * 0x8da6b343u) ^ (std::uint32_t(y) * 0xd8163841u) ^ (std::uint32_t(z) * 0xcb1ab31fu);
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}
// Only 24 bits are used because a float holds every whole number up to 2 to the 24th exactly; the
// result therefore stays below 1.
inline float hashf(int x, int y, int z, std::uint32_t s) { return float(hash3(x, y, z, s) & 0xffffffu) * (1.0f / 16777216.0f); }
inline float fade(float t) { return t * t * (3 - 2 * t); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * t; }
inline int ifloor(float x) {
    // A noise coordinate from an extreme scale or warp is held to a range a whole number can take.
    if (!(x > -1e9f && x < 1e9f)) x = x > 0 ? 1e9f : -1e9f;
    // The cast cuts towards zero, so a negative fraction comes out one too high: -1.5 becomes -1,
    // and since -1.5 < -1 the subtraction gives -2. A whole -2 stays -2.
    int i = int(x);
    return i - (x < float(i));
}

// The lattice of the value noise: a fixed shuffle of 0..255 and a value for each entry. The
// seed moves the lattice, so different seeds give different clouds from the same table.
struct lattice {
    // The second half repeats the first, so that sums of two bytes, and the neighbour one further,
    // can index it without wrapping: 255 + 255 + 1 = 511 is the largest.
    std::uint8_t perm[512];
    float value[256];
    lattice() {
        // A Fisher-Yates shuffle driven by mix64 from a fixed start, so the table is the same in
        // every run; std::shuffle may order it differently from one standard library to another.
        // Changing this start changes all pictures that use the noise.
        std::uint64_t st = 0x5eed5eedull;
        for (int i = 0; i < 256; ++i) perm[i] = std::uint8_t(i);
        for (int i = 255; i > 0; --i) {
            st = mix64(st);
            int j = int(st % std::uint64_t(i + 1));
            std::swap(perm[i], perm[j]);
        }
        for (int i = 0; i < 256; ++i) perm[256 + i] = perm[i];
        for (int i = 0; i < 256; ++i) value[i] = float(perm[(i * 37 + 11) & 255]) / 255.0f;
    }
};
const lattice& lat() {
    // A local static is initialised once even when several threads arrive together, which matters
    // because sprites and bands of rows are painted in parallel.
    static const lattice l;
    return l;
}

// Gradient noise: the lattice's hash picks one of twelve edge directions at each corner, so
// the clouds and coasts have no grid in them. The result is mapped to 0..1.
inline float grad3(int h, float x, float y, float z) {
    // Sixteen hash values fall on twelve directions, so four directions come up twice. Bit 0 flips
    // the first component and bit 1 the second: h = 5 picks x and z and gives -x + z.
    h &= 15;
    float u = h < 8 ? x : y, v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

float vnoise3(float x, float y, float z, std::uint32_t s) {
    // Each corner of the cell around the point contributes the slope of its own direction, and the
    // eight are blended along x, then y, then z. On a whole lattice point the slope terms vanish
    // and the result is exactly 0.5.
    const lattice& L = lat();
    int ix = ifloor(x), iy = ifloor(y), iz = ifloor(z);
    float fx = x - float(ix), fy = y - float(iy), fz = z - float(iz);
    // The quintic 6t^5 - 15t^4 + 10t^3 has no slope and no curvature at 0 and 1, so neighbouring
    // cells join without a visible crease.
    float u = fx * fx * fx * (fx * (fx * 6 - 15) + 10), v = fy * fy * fy * (fy * (fy * 6 - 15) + 10),
          w = fz * fz * fz * (fz * (fz * 6 - 15) + 10);
    // The three low bytes of the seed shift the lattice along one axis each. This must come after
    // the fractions are taken, because the indices are wrapped to 0..255 here. The noise repeats
    // every 256 cells.
    ix = (ix + int(s & 255)) & 255, iy = (iy + int((s >> 8) & 255)) & 255, iz = (iz + int((s >> 16) & 255)) & 255;
    const std::uint8_t* P = L.perm;
    int a = P[ix] + iy, b = P[ix + 1] + iy;
    int aa = P[a] + iz, ab = P[a + 1] + iz, ba = P[b] + iz, bb = P[b + 1] + iz;
    float n = lerpf(lerpf(lerpf(grad3(P[aa], fx, fy, fz), grad3(P[ba], fx - 1, fy, fz), u),
                          lerpf(grad3(P[ab], fx, fy - 1, fz), grad3(P[bb], fx - 1, fy - 1, fz), u), v),
                    lerpf(lerpf(grad3(P[aa + 1], fx, fy, fz - 1), grad3(P[ba + 1], fx - 1, fy, fz - 1), u),
                          lerpf(grad3(P[ab + 1], fx, fy - 1, fz - 1), grad3(P[bb + 1], fx - 1, fy - 1, fz - 1), u), v),
                    w);
    return 0.5f + 0.5f * n;
}

float fbm3(float x, float y, float z, int octaves, std::uint32_t s) {
    // A weighted mean of octaves, each with half the weight of the one before; dividing by the
    // weights keeps the range of a single octave. Needs at least one octave, or it would divide 0
    // by 0.
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // The step adds 7, 3 and 1 to the three shift bytes of the seed, so each octave reads
        // another part of the lattice.
        sum += amp * vnoise3(x, y, z, s + std::uint32_t(o) * 0x010307u);
        norm += amp;
        // A factor slightly off 2 keeps the lattice points of the octaves from falling on each
        // other, where they would all give 0.5 together.
        x *= 2.03f, y *= 2.03f, z *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Gradient noise repeating every px by py lattice cells (backgrounds tile without a seam).
float vnoise2p(float x, float y, int px, int py, std::uint32_t s) {
    // Works like vnoise3 on a flat slice, but wraps the cell numbers to the period before hashing
    // them. Both px and py must be at least 1.
    const lattice& L = lat();
    int ix = ifloor(x), iy = ifloor(y);
    float fx = x - float(ix), fy = y - float(iy);
    float u = fx * fx * fx * (fx * (fx * 6 - 15) + 10), v = fy * fy * fy * (fy * (fy * 6 - 15) + 10);
    int x0 = ix % px, y0 = iy % py;
    // The remainder of a negative number is negative in C++: with px = 4, cell -1 gives -1 and is
    // moved to 3.
    if (x0 < 0) x0 += px;
    if (y0 < 0) y0 += py;
    // The neighbour of the last cell is cell 0, so the right and bottom edges blend towards the
    // same corners the left and top edges start from.
    int x1 = x0 + 1 == px ? 0 : x0 + 1, y1 = y0 + 1 == py ? 0 : y0 + 1;
    int sx = int(s & 255), sy = int((s >> 8) & 255), sz = int((s >> 16) & 255);
    const std::uint8_t* P = L.perm;
    auto h = [&](int gx, int gy) { return int(P[P[P[(gx + sx) & 255] + ((gy + sy) & 255)] + sz]); };
    float n = lerpf(lerpf(grad3(h(x0, y0), fx, fy, 0), grad3(h(x1, y0), fx - 1, fy, 0), u),
                    lerpf(grad3(h(x0, y1), fx, fy - 1, 0), grad3(h(x1, y1), fx - 1, fy - 1, 0), u), v);
    return 0.5f + 0.5f * n;
}

float fbm2p(float x, float y, int px, int py, int octaves, std::uint32_t s) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * vnoise2p(x, y, px, py, s + std::uint32_t(o) * 0x010307u);
        norm += amp;
        // Coordinates and periods double together, so each octave still repeats a whole number of
        // times over the tile: 3 cells, then 6, then 12. A factor such as the 2.03 of fbm3 would
        // open a seam.
        x *= 2, y *= 2, px *= 2, py *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

// Smooth noise over the plane, for mottled surfaces.
float vnoise2(float x, float y, std::uint32_t s) { return vnoise3(x, y, 0.5f, s); }

// ---------------------------------------------------------------------------------------------
// Colours and values
// ---------------------------------------------------------------------------------------------

struct rgba {
    // Straight alpha, each part from 0 to 1. The default, opaque white, is what a shape or a star
    // gets when its recipe line names no colour.
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const rgba&) const = default;
};

rgba mixc(const rgba& x, const rgba& y, float t) {
    return {lerpf(x.r, y.r, t), lerpf(x.g, y.g, t), lerpf(x.b, y.b, t), lerpf(x.a, y.a, t)};
}

rgba ramp(const std::vector<rgba>& stops, float t) {
    if (stops.empty()) return {};
    if (stops.size() == 1) return stops[0];
    t = (t > 0 ? std::min(t, 1.0f) : 0.0f) * float(stops.size() - 1);  // not finite: the first stop
    // Held to the last pair of stops, so t = 1 uses that pair with a fraction of 1 instead of
    // reading past the end. With three stops, t = 0.75 scales to 1.5 and lands half-way between
    // the second and the third.
    std::size_t i = std::min(std::size_t(t), stops.size() - 2);
    return mixc(stops[i], stops[i + 1], t - float(i));
}

enum class vkind : std::uint8_t { constant, ramp, cycle, list, random };

// What a value is at a given frame.
struct frame_ctx {
    int frame = 0, frames = 1;
    std::uint64_t seed = 0;
    std::uint64_t copy = 0;  // which copy of a scatter (random values roll per copy)
};

double frame_t(vkind k, const frame_ctx& c) {
    // Divides by frames - 1 so that the last frame reaches the end value: of 5 frames, frame 2 is
    // at 0.5 and frame 4 at 1.
    if (k == vkind::ramp) return c.frames > 1 ? double(c.frame) / double(c.frames - 1) : 0.0;
    // Divides by frames, not frames - 1, so that a looping animation does not show its first frame
    // twice: 4 frames give 0, 0.5, 1, 0.5 and then start over. A single frame stays at the first
    // value.
    return c.frames > 1 ? (1 - std::cos(2 * pi * c.frame / c.frames)) / 2 : 0.0;
}

inline double mixv(double a, double b, double t) { return a + (b - a) * t; }
inline rgba mixv(const rgba& a, const rgba& b, double t) { return mixc(a, b, float(t)); }

// A number or a colour that may change with the frame (see the recipe language's values).
template <class T>
struct varying {
    vkind k = vkind::constant;
    // A ramp and a cycle run from a to b, a random value lies between them, and a constant holds
    // the same in both. A list uses only `list`.
    T a{}, b{};
    std::vector<T> list;
    // Tells the random values of one recipe apart; without it two of them would roll the same
    // number.
    std::uint64_t salt = 0;
    varying() = default;
    // Not explicit on purpose of use: options can be given plain numbers as defaults, such as `num
    // alpha = 1`.
    varying(T v) : a(v), b(v) {}
    T at(const frame_ctx& c) const {
        switch (k) {
            case vkind::constant: return a;
            case vkind::ramp:
            case vkind::cycle: return mixv(a, b, frame_t(k, c));
            // A frame past the end holds the last entry: "1|2|3" gives 3 on frame 5. The list
            // needs at least one entry, which split_value provides.
            case vkind::list: return list[std::size_t(std::min<int>(c.frame, int(list.size()) - 1))];
            // The frame plays no part here, so a random value keeps still through an animation; it
            // changes with the seed, the token and the copy of a scatter.
            case vkind::random: return mixv(a, b, unit(c.seed, salt, c.copy));
        }
        return a;
    }
};
using num = varying<double>;
using col = varying<rgba>;

bool is_value_token(const std::string& t) {
    if (t.empty()) return false;
    // Looks at the first character only. A hex colour that begins with a digit passes too, so
    // where both may follow, the parsers try the colour first.
    char c = t[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

// Splits a value token at its frame operator: "a|b|c", "a..b", "a~b", "a?b".
vkind split_value(const std::string& t, std::vector<std::string>& parts) {
    parts.clear();
    // The list is looked for first and its parts are not split again, so the other operators
    // cannot be used inside a list. "a||b" gives three parts, the middle one empty.
    if (t.find('|') != std::string::npos) {
        std::size_t s = 0;
        for (;;) {
            std::size_t e = t.find('|', s);
            parts.push_back(t.substr(s, e == std::string::npos ? std::string::npos : e - s));
            if (e == std::string::npos) break;
            s = e + 1;
        }
        return vkind::list;
    }
    auto two = [&](std::size_t at, std::size_t len, vkind k) {
        parts.push_back(t.substr(0, at));
        parts.push_back(t.substr(at + len));
        return k;
    };
    // ".." after the first character, so "..5" stays an error rather than a ramp from nothing.
    if (std::size_t p = t.find("..", 1); p != std::string::npos) return two(p, 2, vkind::ramp);
    if (std::size_t p = t.find('~'); p != std::string::npos) return two(p, 1, vkind::cycle);
    if (std::size_t p = t.find('?'); p != std::string::npos) return two(p, 1, vkind::random);
    parts.push_back(t);
    return vkind::constant;
}

bool parse_hex_colour(const std::string& s, rgba& out) {
    // `out` is written only on success, so a caller's colour survives a failed attempt.
    if (s == "white") return out = {1, 1, 1, 1}, true;
    if (s == "black") return out = {0, 0, 0, 1}, true;
    if (s == "none") return out = {0, 0, 0, 0}, true;
    if (s.size() != 6 && s.size() != 8) return false;
    // The fourth entry makes six digits opaque: "ff8000" gives 1, 0.502, 0 and alpha 1, while
    // eight digits overwrite it with their last pair.
    unsigned v[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < s.size(); i += 2) {
        unsigned x = 0;
        for (std::size_t j = i; j < i + 2; ++j) {
            char c = s[j];
            x *= 16;
            if (c >= '0' && c <= '9') x += unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') x += unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') x += unsigned(c - 'A' + 10);
            else return false;
        }
        v[i / 2] = x;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

bool looks_colour(const std::string& t) {
    // A varying colour counts only when each of its parts is one, so "ff0000..0000ff" passes and
    // "ff0000..5" does not.
    std::vector<std::string> parts;
    split_value(t, parts);
    rgba c;
    for (const std::string& p : parts)
        if (!parse_hex_colour(p, c)) return false;
    return !parts.empty();
}

// ---------------------------------------------------------------------------------------------
// Parsed ops
// ---------------------------------------------------------------------------------------------

enum class opk : std::uint8_t {
    circle, ellipse, ring, rect, rrect, poly, line, path, star, fill, planet, stars, nebula,
    scatter, transform, mirror, repeat, seed
};

// The paint options as written, with values that may still vary. The flags are separate because a
// varying value has no state for "not given"; resolve_paint turns a missing option into a width or
// strength of 0.
struct paint_opts {
    int fill_kind = 0;  // 0 solid, 1 linear, 2 radial
    std::vector<col> colours;
    // An angle of 270 points down the picture, so an unturned gradient runs from top to bottom.
    // The centre of a radial fill is counted in half sizes of the shape's box, with 0, 0 in its
    // middle.
    num angle = 270, gx = 0, gy = 0;
    num alpha = 1, soft = 1;
    bool add = false, cut = false, atop = false;
    // glow_c_set records whether the line named a glow colour; without one the glow takes the
    // first colour of the fill.
    bool glow = false, glow_c_set = false;
    num glow_r, glow_a = 0.6;
    col glow_c;
    bool rim = false;
    num rim_w;
    col rim_c;
    bool outline = false;
    num outline_w;
    num rot;
    bool bevel = false;
    num bevel_w, bevel_a;
    num grain, mottle_a, mottle_s = 8;
};

struct planet_opts {
    std::vector<col> surface;
    num noise = 3, bands, craters, clouds, light = 135, night = 0.06, turn, alpha = 1;
    bool sea = false, caps = false, emit = false, atmo = false;
    num sea_l, atmo_w;
    col sea_c, caps_c, emit_c, atmo_c;
};

struct stars_opts {
    num smin = 0.4, smax = 1.2, amin = 0.4, amax = 1, flare;
    std::vector<col> colours;
    bool glow = false;
};

struct nebula_opts {
    std::vector<col> colours;
    num scale = 3, octaves = 5, cover = 0.5, warp = 0.6, alpha = 0.8, detail = 8;
    bool add = false;
};

// One type serves every kind of line, and the parser fills only the members its kind uses. The
// count and order of `args` depend on the kind, so readers of them must agree with the table of
// shapes below.
struct op {
    opk kind = opk::circle;
    std::vector<std::pair<int, int>> frames;  // frame filter ranges; empty: every frame
    std::vector<num> args;
    paint_opts paint;
    planet_opts planet;
    stars_opts stars;
    nebula_opts nebula;
    std::shared_ptr<op> child;  // the shape of a scatter
    // transform: move, rot, scale; mirror mode; repeat count and step
    num mx, my, trot, sx = 1, sy = 1;
    int mirror = 0;  // bit 1: x, bit 2: y
    // Without a step of its own, a repeat spreads its copies evenly over a full turn.
    bool repeat_step = false;
    // The number of the line within the recipe, counted from 1. It keeps two equal lines from
    // scattering alike, and it means that a line inserted above changes the random choices of
    // those below.
    std::uint64_t line_salt = 0;

    bool on_frame(int f) const {
        // Both ends of a range count, so a single frame is stored as a range from itself to
        // itself.
        if (frames.empty()) return true;
        for (auto [lo, hi] : frames)
            if (f >= lo && f <= hi) return true;
        return false;
    }
};

// Reads the values and options of one recipe line.
class line_parser {
public:
    // Keeps a reference to the line, which must outlive the parser. `first` is the first token
    // still to be read.
    line_parser(const eng::data_line& l, std::size_t first, std::uint64_t salt) : l_(l), k_(first), salt_(salt) {}

    bool more() const { return k_ < l_.size(); }
    bool next_is_value() const { return more() && is_value_token(l_.tok[k_]); }
    bool next_is_colour() const { return more() && looks_colour(l_.tok[k_]); }
    const std::string& peek() const { return l_.tok[k_]; }
    std::string take() { return l_.at(k_++); }
    [[noreturn]] void fail(const std::string& what) const { l_.fail(what); }

    num value(const char* what) {
        return read<double>(std::string("missing ") + what, [&](const std::string& p, const std::string& t, double& x) {
            if (!eng::parse_real(p, x)) fail("bad number '" + t + "' for " + what);
        });
    }

    col colour(const char* what) {
        return read<rgba>(std::string("missing colour for ") + what, [&](const std::string& p, const std::string& t, rgba& x) {
            if (!parse_hex_colour(p, x))
                fail("bad colour '" + t + "' for " + what + " (rrggbb or rrggbbaa hex, white, black, none)");
        });
    }

    std::vector<col> colours(const char* what, std::size_t least) {
        // Takes tokens for as long as they read as colours. A number of exactly six or eight
        // digits straight after the colours would be taken for one more colour.
        std::vector<col> out;
        while (next_is_colour()) out.push_back(colour(what));
        if (out.size() < least) fail(std::string(what) + " needs at least " + std::to_string(least) + " colours");
        return out;
    }

    std::size_t pos() const { return k_; }

private:
    // The next token as a varying value; each of its parts is read by `one`.
    template <class T, class F>
    varying<T> read(const std::string& missing, F one) {
        if (!more()) fail(missing);
        const std::string& t = l_.tok[k_];
        varying<T> out;
        out.salt = salt_ * 64 + k_;
        ++k_;
        std::vector<std::string> parts;
        out.k = split_value(t, parts);
        std::vector<T> v(parts.size());
        for (std::size_t i = 0; i < parts.size(); ++i) one(parts[i], t, v[i]);
        // A value of a single part is copied into b too, so both ends are set whichever operator
        // the token used.
        if (out.k == vkind::list) out.list = v;
        else out.a = v[0], out.b = v.size() > 1 ? v[1] : v[0];
        return out;
    }

    const eng::data_line& l_;
    std::size_t k_;
    std::uint64_t salt_;
};

void parse_paint(line_parser& p, paint_opts& o, const std::string& opname) {
    // Options may come in any order, and one given twice keeps the later values. Each branch must
    // take exactly the tokens of its option, or the next value would be read as the name of an
    // option.
    while (p.more()) {
        std::string key = p.take();
        if (key == "fill") o.fill_kind = 0, o.colours = {p.colour("fill")};
        else if (key == "lin") {
            o.fill_kind = 1;
            o.colours = p.colours("lin", 2);
            // The optional angle is told from a further colour by its length: in "lin ff0000
            // 0000ff 90" the token "90" has neither six nor eight digits, so the colours end
            // there.
            if (p.next_is_value()) o.angle = p.value("lin angle");
        } else if (key == "rad") {
            o.fill_kind = 2;
            o.colours = p.colours("rad", 2);
            // The centre is all or nothing: once one number follows the colours, the second is
            // required.
            if (p.next_is_value()) o.gx = p.value("rad centre x"), o.gy = p.value("rad centre y");
        } else if (key == "alpha") o.alpha = p.value("alpha");
        else if (key == "add") o.add = true;
        else if (key == "cut") o.cut = true;
        else if (key == "atop") o.atop = true;
        else if (key == "soft") o.soft = p.value("soft");
        else if (key == "glow") {
            o.glow = true;
            o.glow_r = p.value("glow radius");
            // Colour and strength are both optional but have a fixed order, so "glow 6 0.5" sets
            // the strength and leaves the colour to the fill.
            if (p.next_is_colour()) o.glow_c = p.colour("glow"), o.glow_c_set = true;
            if (p.next_is_value()) o.glow_a = p.value("glow alpha");
        } else if (key == "rim") {
            o.rim = true;
            o.rim_w = p.value("rim width");
            o.rim_c = p.colour("rim");
        } else if (key == "outline") o.outline = true, o.outline_w = p.value("outline width");
        else if (key == "rot") o.rot = p.value("rot");
        else if (key == "bevel") o.bevel = true, o.bevel_w = p.value("bevel width"), o.bevel_a = p.value("bevel strength");
        else if (key == "grain") o.grain = p.value("grain");
        else if (key == "mottle") o.mottle_a = p.value("mottle strength"), o.mottle_s = p.value("mottle size");
        else
            p.fail("unknown option '" + key + "' for " + opname +
                   " (fill, lin, rad, alpha, add, cut, atop, soft, glow, rim, outline, rot, bevel, grain, mottle)");
    }
}

void parse_planet(line_parser& p, planet_opts& o) {
    while (p.more()) {
        std::string key = p.take();
        if (key == "surface") o.surface = p.colours("surface", 1);
        else if (key == "noise") o.noise = p.value("noise");
        else if (key == "bands") o.bands = p.value("bands");
        else if (key == "sea") o.sea = true, o.sea_l = p.value("sea level"), o.sea_c = p.colour("sea");
        else if (key == "craters") o.craters = p.value("craters");
        else if (key == "caps") o.caps = true, o.caps_c = p.colour("caps");
        else if (key == "clouds") o.clouds = p.value("clouds");
        else if (key == "emit") o.emit = true, o.emit_c = p.colour("emit");
        else if (key == "light") o.light = p.value("light");
        else if (key == "night") o.night = p.value("night");
        else if (key == "atmo") o.atmo = true, o.atmo_c = p.colour("atmo"), o.atmo_w = p.value("atmo width");
        else if (key == "turn") o.turn = p.value("turn");
        else if (key == "alpha") o.alpha = p.value("alpha");
        else
            p.fail("unknown option '" + key +
                   "' for planet (surface, noise, bands, sea, craters, caps, clouds, emit, light, night, atmo, turn, alpha)");
    }
}

void parse_stars(line_parser& p, stars_opts& o) {
    while (p.more()) {
        std::string key = p.take();
        // Two numbers, the smallest and the largest; each star rolls its own between them.
        if (key == "size") o.smin = p.value("size"), o.smax = p.value("size");
        else if (key == "colour") o.colours = p.colours("colour", 1);
        else if (key == "alpha") o.amin = p.value("alpha"), o.amax = p.value("alpha");
        else if (key == "flare") o.flare = p.value("flare");
        else if (key == "glow") o.glow = true;
        else p.fail("unknown option '" + key + "' for stars (size, colour, alpha, flare, glow)");
    }
}

void parse_nebula(line_parser& p, nebula_opts& o) {
    while (p.more()) {
        std::string key = p.take();
        if (key == "colour") o.colours = p.colours("colour", 1);
        else if (key == "scale") o.scale = p.value("scale");
        else if (key == "octaves") o.octaves = p.value("octaves");
        else if (key == "cover") o.cover = p.value("cover");
        else if (key == "warp") o.warp = p.value("warp");
        else if (key == "alpha") o.alpha = p.value("alpha");
        else if (key == "detail") o.detail = p.value("detail");
        else if (key == "add") o.add = true;
        else p.fail("unknown option '" + key + "' for nebula (colour, scale, octaves, cover, warp, alpha, detail, add)");
    }
}

// Ties the name of an op to its kind and its count of leading numbers. A new shape also needs its
// cases in resolve_geometry and sdf; the default distance there counts every point as deep inside.
struct shape_sig {
    const char* name;
    opk kind;
    int args;  // fixed positional count; -1 for point lists
};
constexpr std::array<shape_sig, 13> shapes{{{"circle", opk::circle, 3},
                                            {"ellipse", opk::ellipse, 4},
                                            {"ring", opk::ring, 4},
                                            {"rect", opk::rect, 4},
                                            {"rrect", opk::rrect, 5},
                                            {"poly", opk::poly, -1},
                                            {"line", opk::line, 5},
                                            {"path", opk::path, -1},
                                            {"star", opk::star, 5},
                                            {"fill", opk::fill, 0},
                                            {"planet", opk::planet, 3},
                                            {"stars", opk::stars, 1},
                                            {"nebula", opk::nebula, 0}}};

void parse_frames(const eng::data_line& l, const std::string& t, op& o) {
    std::string s = t.substr(1);
    if (s.empty()) l.fail("empty frame filter '@'");
    std::size_t a = 0;
    // The comparison includes the end of the text, so the empty part after a trailing comma is
    // still looked at and refused. "@0,2-3,5-" gives the ranges 0 to 0, 2 to 3, and 5 to 2 to the
    // 30th.
    while (a <= s.size()) {
        std::size_t e = s.find(',', a);
        std::string part = s.substr(a, e == std::string::npos ? std::string::npos : e - a);
        std::size_t dash = part.find('-');
        auto whole = [&](const std::string& x) {
            double v = 0;
            // The upper limit keeps the cast to int in range, and the comparison with floor()
            // refuses fractions as well as values that are not numbers.
            if (x.empty() || !eng::parse_real(x, v) || v != std::floor(v) || v < 0 || v > 1e6)
                l.fail("bad frame filter '" + t + "' (@1, @0,2, @1-3, @2-)");
            return int(v);
        };
        if (dash == std::string::npos) {
            int f = whole(part);
            o.frames.emplace_back(f, f);
        } else {
            int lo = whole(part.substr(0, dash));
            std::string rest = part.substr(dash + 1);
            // An open range ends at 2 to the 30th, above the largest frame a filter can name.
            int hi = rest.empty() ? 1 << 30 : whole(rest);
            if (hi < lo) l.fail("bad frame filter '" + t + "' (the range runs backwards)");
            o.frames.emplace_back(lo, hi);
        }
        if (e == std::string::npos) break;
        a = e + 1;
    }
}

// Parses a drawing op starting at token `first` (the op's name).
std::shared_ptr<op> parse_shape(const eng::data_line& l, std::size_t first, std::uint64_t salt) {
    auto o = std::make_shared<op>();
    // A scatter passes its own salt on to its child. Their values still differ, because the salt
    // of a value also holds the position of its token on the line.
    o->line_salt = salt;
    const std::string& name = l.at(first);
    line_parser p(l, first + 1, salt);
    if (name == "scatter") {
        o->kind = opk::scatter;
        for (const char* w : {"scatter count", "scatter x", "scatter y", "scatter width", "scatter height"})
            o->args.push_back(p.value(w));
        if (!p.more()) l.fail("scatter needs a shape after its box");
        if (l.tok[p.pos()] == "scatter") l.fail("a scatter cannot scatter another scatter");
        // What follows the box is an ordinary shape line, so the parser calls itself from that
        // token on. The check above stops it from nesting more than once.
        o->child = parse_shape(l, p.pos(), salt);
        if (o->child->kind == opk::planet || o->child->kind == opk::stars || o->child->kind == opk::nebula ||
            o->child->kind == opk::fill)
            l.fail("scatter takes a shape (circle, ellipse, ring, rect, rrect, poly, line, path, star)");
        return o;
    }
    const shape_sig* sig = nullptr;
    for (const shape_sig& s : shapes)
        if (name == s.name) sig = &s;
    if (!sig)
        l.fail("unknown recipe op '" + name +
               "' (circle, ellipse, ring, rect, rrect, poly, line, path, star, fill, planet, stars, nebula, scatter, "
               "transform, mirror, repeat, seed)");
    o->kind = sig->kind;
    if (sig->args >= 0) {
        for (int i = 0; i < sig->args; ++i) o->args.push_back(p.value(sig->name));
    } else {
        while (p.next_is_value()) o->args.push_back(p.value(sig->name));
        std::size_t n = o->args.size();
        // Three corners make six numbers. A path carries its width in front, so its count is odd,
        // and two points make five numbers.
        if (o->kind == opk::poly && (n < 6 || n % 2)) l.fail("poly needs three or more x y pairs");
        if (o->kind == opk::path && (n < 5 || n % 2 == 0)) l.fail("path needs a width and two or more x y pairs");
    }
    if (o->kind == opk::planet) parse_planet(p, o->planet);
    else if (o->kind == opk::stars) parse_stars(p, o->stars);
    else if (o->kind == opk::nebula) parse_nebula(p, o->nebula);
    else parse_paint(p, o->paint, name);
    return o;
}

std::vector<std::shared_ptr<op>> parse_recipe(const std::vector<eng::data_line>& recipe) {
    std::vector<std::shared_ptr<op>> out;
    std::uint64_t salt = 0;
    for (const eng::data_line& l : recipe) {
        // Counts every line, those with a frame filter too, so the salt of a line is the same in
        // all frames.
        ++salt;
        std::size_t first = 0;
        // Holds only the ranges until the op itself exists, because parse_shape makes its own op;
        // they are copied over at the end of the loop.
        op filter;
        if (l.has(0) && !l.tok[0].empty() && l.tok[0][0] == '@') {
            parse_frames(l, l.tok[0], filter);
            first = 1;
        }
        const std::string& name = l.at(first);
        std::shared_ptr<op> o;
        if (name == "transform") {
            o = std::make_shared<op>();
            o->kind = opk::transform;
            line_parser p(l, first + 1, salt);
            while (p.more()) {
                std::string key = p.take();
                if (key == "move") o->mx = p.value("move x"), o->my = p.value("move y");
                else if (key == "rot") o->trot = p.value("rot");
                else if (key == "scale") {
                    o->sx = p.value("scale");
                    // With one number the whole varying value is copied, salt included, so a
                    // random scale rolls the same for both axes and the shape keeps its
                    // proportions.
                    o->sy = p.next_is_value() ? p.value("scale y") : o->sx;
                } else
                    l.fail("unknown option '" + key + "' for transform (move, rot, scale)");
            }
        } else if (name == "mirror") {
            o = std::make_shared<op>();
            o->kind = opk::mirror;
            const std::string& m = l.at(first + 1);
            // The words become the bits that resolve_frame tests: 1 flips x, 2 flips y, 3 does
            // both. "none" ends an earlier mirror line.
            if (m == "x") o->mirror = 1;
            else if (m == "y") o->mirror = 2;
            else if (m == "xy") o->mirror = 3;
            else if (m == "none") o->mirror = 0;
            else l.fail("mirror wants x, y, xy or none, not '" + m + "'");
            if (l.has(first + 2)) l.fail("mirror takes one word");
        } else if (name == "repeat") {
            o = std::make_shared<op>();
            o->kind = opk::repeat;
            int n = l.whole(first + 1);
            if (n < 1 || n > 64) l.fail("repeat count must be 1 to 64");
            // The count is a fixed number, which is why resolve_frame reads it from `a` directly;
            // only the step may vary with the frame.
            o->args.push_back(num(n));
            if (l.has(first + 2)) {
                line_parser p(l, first + 2, salt);
                o->args.push_back(p.value("repeat step"));
                o->repeat_step = true;
                if (p.more()) l.fail("repeat takes a count and a step");
            }
        } else if (name == "seed") {
            o = std::make_shared<op>();
            o->kind = opk::seed;
            o->args.push_back(num(l.whole(first + 1)));
            if (l.has(first + 2)) l.fail("seed takes one number");
        } else {
            o = parse_shape(l, first, salt);
        }
        o->frames = filter.frames;
        out.push_back(std::move(o));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Resolved commands: every value fixed for one frame
// ---------------------------------------------------------------------------------------------

struct affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // x' = a x + c y + tx, y' = b x + d y + ty
    bool operator==(const affine&) const = default;
    // The right-hand placement is applied first: in A * B a point goes through B and then through
    // A.
    affine operator*(const affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
                b * o.tx + d * o.ty + ty};
    }
    void apply(double x, double y, double& ox, double& oy) const { ox = a * x + c * y + tx, oy = b * x + d * y + ty; }
    double det() const { return a * d - b * c; }
    affine inverse() const {
        double k = det();
        // Keeps a flattened placement from dividing by zero. draw_shape gives up on such a
        // placement before it paints: a determinant of 1e-12 is a scale of 1e-6, the limit it
        // tests.
        if (std::fabs(k) < 1e-12) k = 1e-12;
        double ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static affine move(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static affine scale(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    // Counter-clockwise on screen, where y grows downward.
    static affine turn(double deg) {
        // At 90 degrees the matrix sends (1, 0) to (0, -1), which is up on screen. That is where
        // the minus signs differ from the usual form.
        double r = deg * pi / 180, cs = std::cos(r), sn = std::sin(r);
        return {cs, -sn, sn, cs, 0, 0};
    }
};

// The options with every value fixed for one frame. A width or strength of 0 means the effect is
// off, so no flags are needed for them.
struct paint {
    int fill_kind = 0;
    std::vector<rgba> colours;
    double angle = 270, gx = 0, gy = 0;
    double alpha = 1, soft = 1;
    bool add = false, cut = false, atop = false;
    double glow_r = 0, glow_a = 0;
    rgba glow_c;
    double rim_w = 0;
    rgba rim_c;
    double outline_w = 0;
    double bevel_w = 0, bevel_a = 0, grain = 0, mottle_a = 0, mottle_s = 8;
    // Compares every member, floats exactly. Two frames may share painting only when nothing about
    // their commands differs.
    bool operator==(const paint&) const = default;
};

struct planet_p {
    std::vector<rgba> surface;
    double noise = 3, bands = 0, craters = 0, clouds = 0, light = 135, night = 0.06, turn = 0, alpha = 1;
    // Below 0 means no sea: the later tests ask for sea_l > 0.
    double sea_l = -1, atmo_w = 0;
    rgba sea_c, caps_c, emit_c, atmo_c;
    bool caps = false, emit = false;
    bool operator==(const planet_p&) const = default;
};

struct stars_p {
    int count = 0;
    double smin = 0, smax = 0, amin = 0, amax = 0, flare = 0;
    std::vector<rgba> colours;
    bool glow = false;
    bool operator==(const stars_p&) const = default;
};

struct nebula_p {
    std::vector<rgba> colours;
    double scale = 3, cover = 0.5, warp = 0.6, alpha = 0.8;
    int octaves = 5, detail = 4;
    bool add = false;
    bool operator==(const nebula_p&) const = default;
};

struct cmd {
    // Together with the picture, and its origin where a fill needs it, a command holds all that
    // painting reads; nothing looks back at the ops. That is what allows frames to be compared by
    // their commands.
    opk kind = opk::circle;
    std::vector<double> g;  // geometry in the shape's own units
    affine m;               // shape units to picture pixels
    double bx = 0, by = 0, bw = 1, bh = 1;  // the shape's box (centre, half sizes) for gradients
    paint p;
    planet_p planet;
    stars_p stars;
    nebula_p nebula;
    std::uint64_t seed = 0;
    std::vector<double> edge_inv;  // derived from g when painted: 1 / squared edge length of a polygon
    // Written by hand to leave out edge_inv, which is only a by-product of g. A new field that
    // affects the pixels must be added here, or paint_frames would take two different frames for
    // equal.
    bool operator==(const cmd& o) const {
        return kind == o.kind && g == o.g && m == o.m && bx == o.bx && by == o.by && bw == o.bw && bh == o.bh &&
               p == o.p && planet == o.planet && stars == o.stars && nebula == o.nebula && seed == o.seed;
    }
};

std::vector<rgba> at_all(const std::vector<col>& v, const frame_ctx& c) {
    std::vector<rgba> out;
    out.reserve(v.size());
    for (const col& x : v) out.push_back(x.at(c));
    return out;
}

paint resolve_paint(const paint_opts& o, const frame_ctx& c) {
    paint p;
    p.fill_kind = o.fill_kind;
    // The list always holds at least one colour, because fill_eval reads the first without asking.
    p.colours = o.colours.empty() ? std::vector<rgba>{rgba{}} : at_all(o.colours, c);
    p.angle = o.angle.at(c), p.gx = o.gx.at(c), p.gy = o.gy.at(c);
    p.alpha = std::clamp(o.alpha.at(c), 0.0, 1.0);
    // Coverage divides by the softness, so it is kept away from 0; 0.3 pixels is the hardest edge
    // possible.
    p.soft = std::max(0.3, o.soft.at(c));
    p.add = o.add, p.cut = o.cut, p.atop = o.atop;
    if (o.glow) {
        p.glow_r = std::max(0.0, o.glow_r.at(c));
        p.glow_a = std::clamp(o.glow_a.at(c), 0.0, 1.0);
        p.glow_c = o.glow_c_set ? o.glow_c.at(c) : p.colours[0];
    }
    if (o.rim) p.rim_w = std::max(0.0, o.rim_w.at(c)), p.rim_c = o.rim_c.at(c);
    if (o.outline) p.outline_w = std::max(0.0, o.outline_w.at(c));
    if (o.bevel) p.bevel_w = std::max(0.0, o.bevel_w.at(c)), p.bevel_a = o.bevel_a.at(c);
    p.grain = o.grain.at(c);
    p.mottle_a = o.mottle_a.at(c);
    // Pixel coordinates are divided by this size, so it must not reach 0.
    p.mottle_s = std::max(0.5, o.mottle_s.at(c));
    return p;
}

// What the state lines have set so far. It starts fresh for each frame and holds from the line
// that sets it until a later one of the same kind.
struct state {
    affine t;  // the transform line's
    int mirror = 0;
    int repeat = 1;
    double repeat_step = 0;
    std::uint64_t seed = 0;
};

// Geometry and its box for one shape op, before any placement.
void resolve_geometry(const op& o, const frame_ctx& c, cmd& out) {
    std::vector<double> a;
    a.reserve(o.args.size());
    for (const num& n : o.args) a.push_back(n.at(c));
    auto box = [&](double x0, double y0, double x1, double y1) {
        out.bx = (x0 + x1) / 2, out.by = (y0 + y1) / 2;
        // Half sizes of at least 0.5, because gradients divide by them: a flat line of points
        // would otherwise have a height of 0.
        out.bw = std::max(0.5, (x1 - x0) / 2), out.bh = std::max(0.5, (y1 - y0) / 2);
    };
    auto points_box = [&](std::size_t from, double pad) {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        // `from` skips the width that a path stores before its points; `pad` then adds half of
        // that width around them.
        for (std::size_t i = from; i + 1 < a.size(); i += 2) {
            x0 = std::min(x0, a[i]), x1 = std::max(x1, a[i]);
            y0 = std::min(y0, a[i + 1]), y1 = std::max(y1, a[i + 1]);
        }
        box(x0 - pad, y0 - pad, x1 + pad, y1 + pad);
    };
    out.kind = o.kind;
    switch (o.kind) {
        case opk::circle:
            a[2] = std::max(0.0, a[2]);
            box(a[0] - a[2], a[1] - a[2], a[0] + a[2], a[1] + a[2]);
            break;
        case opk::ellipse:
            // The distance formula divides by both radii, so neither may be 0; a negative one is
            // taken as its positive size.
            a[2] = std::max(0.01, std::fabs(a[2])), a[3] = std::max(0.01, std::fabs(a[3]));
            box(a[0] - a[2], a[1] - a[3], a[0] + a[2], a[1] + a[3]);
            break;
        case opk::ring: {
            a[2] = std::max(0.0, a[2]), a[3] = std::max(0.0, a[3]);
            // The given radius is that of the middle of the band, so half the width lies outside
            // it: radius 10 and width 4 cover 8 to 12.
            double r = a[2] + a[3] / 2;
            box(a[0] - r, a[1] - r, a[0] + r, a[1] + r);
            break;
        }
        case opk::rect:
        case opk::rrect:
            // The numbers are the centre and the full width and height, not a corner.
            a[2] = std::fabs(a[2]), a[3] = std::fabs(a[3]);
            box(a[0] - a[2] / 2, a[1] - a[3] / 2, a[0] + a[2] / 2, a[1] + a[3] / 2);
            break;
        case opk::poly: points_box(0, 0); break;
        case opk::line: {
            // A line becomes a path of two points. The path has its width first, so the last
            // number moves to the front: "0 0 10 5 2" turns into 2, 0, 0, 10, 5.
            std::vector<double> pts{a[4], a[0], a[1], a[2], a[3]};
            a = pts;
            out.kind = opk::path;
            points_box(1, a[0] / 2);
            break;
        }
        case opk::path: points_box(1, a[0] / 2); break;
        case opk::star: {
            // Stored as the polygon it is.
            int n = std::clamp(int(std::lround(a[2])), 2, 64);
            double cx = a[0], cy = a[1], ro = a[3], ri = a[4];
            std::vector<double> pts;
            for (int i = 0; i < 2 * n; ++i) {
                // Corners alternate between the outer and the inner radius, half a point apart,
                // starting at the top: five points make ten corners, 36 degrees from one to the
                // next. The sine is subtracted because y grows downward.
                double ang = pi / 2 + pi * i / n;
                double r = i % 2 ? ri : ro;
                pts.push_back(cx + r * std::cos(ang));
                pts.push_back(cy - r * std::sin(ang));
            }
            a = pts;
            out.kind = opk::poly;
            box(cx - ro, cy - ro, cx + ro, cy + ro);
            break;
        }
        default: break;
    }
    out.g = std::move(a);
}

// Every command of one frame, in painting order.
std::vector<cmd> resolve_frame(const std::vector<std::shared_ptr<op>>& ops, int frame, int frames, std::uint64_t seed,
                               double ox, double oy) {
    // Walks the ops once, from top to bottom. State lines change `st` and paint nothing; the
    // others append commands whose values are fixed for this frame, so the order of the list is
    // the order of painting.
    std::vector<cmd> out;
    state st;
    st.seed = seed;
    frame_ctx c{frame, frames, seed, 0};
    affine origin = affine::move(ox, oy);
    for (const auto& po : ops) {
        const op& o = *po;
        // The filter holds for state lines too: a transform limited to frame 2 leaves the earlier
        // placement in force on the other frames.
        if (!o.on_frame(frame)) continue;
        c.seed = st.seed;
        c.copy = 0;
        switch (o.kind) {
            case opk::transform:
                // Scales first, then turns, then moves. The result replaces the last transform
                // line's instead of adding to it, so a bare "transform" puts the shapes back in
                // place.
                st.t = affine::move(o.mx.at(c), o.my.at(c)) * affine::turn(o.trot.at(c)) * affine::scale(o.sx.at(c), o.sy.at(c));
                continue;
            case opk::mirror: st.mirror = o.mirror; continue;
            case opk::repeat:
                st.repeat = int(o.args[0].a);
                st.repeat_step = o.repeat_step ? o.args[1].at(c) : 360.0 / st.repeat;
                continue;
            // Mixed with the picture's own seed, not with the last one set. A second seed line
            // does not depend on the first, and the same number gives different results in
            // pictures of different names.
            case opk::seed: st.seed = mix64(seed ^ std::uint64_t(std::int64_t(o.args[0].a))); continue;
            case opk::fill:
            case opk::stars:
            case opk::nebula: {
                // Whole-picture ops ignore placement.
                cmd k;
                k.kind = o.kind;
                // The number of the line goes into the seed, so two equal stars lines lay
                // different stars.
                k.seed = mix64(st.seed ^ o.line_salt);
                k.m = origin;
                if (o.kind == opk::fill) k.p = resolve_paint(o.paint, c);
                if (o.kind == opk::stars) {
                    // Rounded and held to a range, so an extreme recipe cannot ask for a negative
                    // count or an endless one.
                    k.stars.count = std::clamp(int(std::lround(o.args[0].at(c))), 0, 200000);
                    k.stars.smin = o.stars.smin.at(c), k.stars.smax = o.stars.smax.at(c);
                    k.stars.amin = o.stars.amin.at(c), k.stars.amax = o.stars.amax.at(c);
                    k.stars.flare = o.stars.flare.at(c);
                    k.stars.colours = o.stars.colours.empty() ? std::vector<rgba>{rgba{}} : at_all(o.stars.colours, c);
                    k.stars.glow = o.stars.glow;
                }
                if (o.kind == opk::nebula) {
                    const nebula_opts& n = o.nebula;
                    k.nebula.colours = n.colours.empty()
                                           ? std::vector<rgba>{{0.125f, 0.19f, 0.38f, 1}, {0.38f, 0.5f, 0.75f, 1}}
                                           : at_all(n.colours, c);
                    k.nebula.scale = std::max(0.5, n.scale.at(c));
                    // At least one octave, since the noise divides by the sum of its octaves'
                    // weights.
                    k.nebula.octaves = std::clamp(int(std::lround(n.octaves.at(c))), 1, 7);
                    k.nebula.cover = std::clamp(n.cover.at(c), 0.0, 1.0);
                    k.nebula.warp = n.warp.at(c);
                    k.nebula.alpha = std::clamp(n.alpha.at(c), 0.0, 1.0);
                    k.nebula.detail = std::clamp(int(std::lround(n.detail.at(c))), 1, 16);
                    k.nebula.add = n.add;
                }
                out.push_back(std::move(k));
                continue;
            }
            default: break;
        }
        // Placed shapes: each copy of a scatter, each repeat, each mirror image.
        int copies = 1;
        const op* shape = &o;
        if (o.kind == opk::scatter) {
            copies = std::clamp(int(std::lround(o.args[0].at(c))), 0, 4096);
            shape = o.child.get();
        }
        double sx = 0, sy = 0, sw = 0, sh = 0;
        if (o.kind == opk::scatter) sx = o.args[1].at(c), sy = o.args[2].at(c), sw = o.args[3].at(c), sh = o.args[4].at(c);
        for (int k = 0; k < copies; ++k) {
            frame_ctx cc = c;
            affine place;
            if (o.kind == opk::scatter) {
                // Copies count from 1, because 0 stands for a shape outside a scatter.
                cc.copy = std::uint64_t(k) + 1;
                // The box is centred on its x and y: with a width of 40 the offset runs from -20
                // to just under 20. The two keys keep the rolls for x and y apart.
                double px = sx + (unit(st.seed, o.line_salt * 977 + 1, cc.copy) - 0.5) * sw;
                double py = sy + (unit(st.seed, o.line_salt * 977 + 2, cc.copy) - 0.5) * sh;
                place = affine::move(px, py);
            }
            // Worked out once for each copy. Its repeats and mirror images share the result, so
            // random values are the same in all of them.
            cmd base;
            resolve_geometry(*shape, cc, base);
            base.p = resolve_paint(shape->paint, cc);
            // The frame is not part of the seed, so grain and mottle do not flicker through an
            // animation.
            base.seed = mix64(st.seed ^ (o.line_salt * 31 + cc.copy));
            if (shape->kind == opk::planet) {
                const planet_opts& q = shape->planet;
                planet_p& pp = base.planet;
                pp.surface = q.surface.empty() ? std::vector<rgba>{{0.35f, 0.35f, 0.38f, 1}, {0.7f, 0.7f, 0.72f, 1}}
                                               : at_all(q.surface, cc);
                pp.noise = q.noise.at(cc), pp.bands = q.bands.at(cc), pp.craters = q.craters.at(cc);
                pp.clouds = q.clouds.at(cc), pp.light = q.light.at(cc), pp.night = q.night.at(cc);
                pp.turn = q.turn.at(cc), pp.alpha = std::clamp(q.alpha.at(cc), 0.0, 1.0);
                if (q.sea) pp.sea_l = q.sea_l.at(cc), pp.sea_c = q.sea_c.at(cc);
                if (q.caps) pp.caps = true, pp.caps_c = q.caps_c.at(cc);
                if (q.emit) pp.emit = true, pp.emit_c = q.emit_c.at(cc);
                if (q.atmo) pp.atmo_w = std::max(0.0, q.atmo_w.at(cc)), pp.atmo_c = q.atmo_c.at(cc);
                // The surface is worked out from offsets divided by the radius, so it must not be
                // 0.
                double r = std::max(0.5, base.g[2]);
                base.g[2] = r;
                base.bx = base.g[0], base.by = base.g[1], base.bw = base.bh = r;
            }
            double rot = shape->paint.rot.at(cc);
            affine own = place;
            // Read from the right: the box's centre moves to the origin, the shape turns there and
            // moves back, and the copy's place comes last. The shape thus turns in place instead
            // of around the recipe's origin.
            if (rot != 0) own = place * affine::move(base.bx, base.by) * affine::turn(rot) * affine::move(-base.bx, -base.by);
            for (int r = 0; r < st.repeat; ++r) {
                // Repeats turn around the recipe's origin, so a shape placed off-centre makes a
                // ring: 6 repeats without a step stand 60 degrees apart.
                affine spun = r ? affine::turn(st.repeat_step * r) * own : own;
                for (int m = 0; m < 4; ++m) {
                    // Keeps the values of m that use only bits set in the mirror: x gives 0 and 1,
                    // xy gives 0 to 3. The plain shape, m = 0, is always among them.
                    if ((m & st.mirror) != m) continue;
                    affine flip = affine::scale(m & 1 ? -1 : 1, m & 2 ? -1 : 1);
                    cmd k = base;
                    // The picture's origin comes last, after the transform line, and mirrors act
                    // before the transform. A repeat of 4 with a mirror of xy makes 16 commands
                    // from one shape.
                    k.m = origin * st.t * flip * spun;
                    out.push_back(std::move(k));
                }
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

enum class blend { normal, add, cut, atop, atop_add };

constexpr float inv255 = 1.0f / 255.0f;

// A value that is not a number (an extreme recipe) paints as 0.
inline std::uint8_t to8(float v) { return std::uint8_t((v > 0.0f ? std::min(v, 1.0f) : 0.0f) * 255.0f + 0.5f); }

// Paints colour c at opacity a over one straight-alpha pixel.
inline void put(std::uint8_t* px, float r, float g, float b, float a, blend mode) {
    if (a <= 0.0f) return;
    if (a > 1) a = 1;
    float da = px[3] * inv255;
    if (mode == blend::cut) {
        // Only the alpha is lowered. The colour stays, so what remains of a half-cut edge keeps
        // its hue.
        px[3] = to8(da * (1 - a));
        return;
    }
    if (mode == blend::atop || mode == blend::atop_add) {
        // Only over what is there already; the picture's outline stays as it was.
        if (px[3] == 0) return;
        float dr = px[0] * inv255, dg = px[1] * inv255, db = px[2] * inv255;
        // The alpha byte is left out on purpose of the mode: atop recolours, and the other branch
        // brightens, without changing how opaque the pixel is.
        if (mode == blend::atop) px[0] = to8(lerpf(dr, r, a)), px[1] = to8(lerpf(dg, g, a)), px[2] = to8(lerpf(db, b, a));
        else px[0] = to8(dr + r * a), px[1] = to8(dg + g * a), px[2] = to8(db + b * a);
        return;
    }
    // A shortcut: with full opacity, or nothing beneath, the blend would give the new colour
    // itself.
    if (mode == blend::normal && (a >= 1.0f || px[3] == 0)) {
        px[0] = to8(r), px[1] = to8(g), px[2] = to8(b), px[3] = to8(a);
        return;
    }
    float dr = px[0] * inv255, dg = px[1] * inv255, db = px[2] * inv255;
    float oa, orr, og, ob;
    if (mode == blend::normal) {
        // What still shows of the old pixel. Laying 0.5 over an alpha of 0.5 leaves k = 0.25, so
        // the sum is 0.75 and the new colour makes up two thirds of it.
        float k = da * (1 - a);
        oa = a + k;
        orr = r * a + dr * k, og = g * a + dg * k, ob = b * a + db * k;
    } else {
        // The alphas add up to at most 1 while the colours add without a limit, so bright layers
        // climb towards white, where to8 stops them.
        oa = std::min(1.0f, da + a);
        orr = dr * da + r * a, og = dg * da + g * a, ob = db * da + b * a;
    }
    if (oa <= 0.0f) return;
    float inv = 1.0f / oa;
    px[0] = to8(orr * inv), px[1] = to8(og * inv), px[2] = to8(ob * inv), px[3] = to8(oa);
}

// A pixel being painted: loaded once, premultiplied in floats, laid over and stored once.
struct pixel_acc {
    float r, g, b, a;
    explicit pixel_acc(const std::uint8_t* px) {
        // Premultiplied, so that several layers can be laid without dividing in between. Rounding
        // to 8 bits then happens once instead of once for each layer.
        a = px[3] * inv255;
        r = px[0] * inv255 * a, g = px[1] * inv255 * a, b = px[2] * inv255 * a;
    }
    // Lays colour c at opacity ca; false when it changes nothing.
    bool lay(float cr, float cg, float cb, float ca, blend mode) {
        if (ca <= 0.0f) return false;
        if (ca > 1) ca = 1;
        switch (mode) {
            case blend::normal: {
                float k = 1 - ca;
                r = cr * ca + r * k, g = cg * ca + g * k, b = cb * ca + b * k, a = ca + a * k;
                break;
            }
            case blend::add:
                r += cr * ca, g += cg * ca, b += cb * ca, a = std::min(1.0f, a + ca);
                break;
            case blend::atop:
                if (a <= 0) return false;
                // The new colour is weighted by the alpha already there, because the stored colour
                // is premultiplied by it; the alpha itself does not change.
                r = r * (1 - ca) + cr * a * ca, g = g * (1 - ca) + cg * a * ca, b = b * (1 - ca) + cb * a * ca;
                break;
            case blend::atop_add:
                if (a <= 0) return false;
                r += cr * ca * a, g += cg * ca * a, b += cb * ca * a;
                break;
            case blend::cut: a *= 1 - ca, r *= 1 - ca, g *= 1 - ca, b *= 1 - ca; break;
        }
        return true;
    }
    void store(std::uint8_t* px) const {
        // An alpha of 0 has no colour to recover, and the division would fail, so the pixel is
        // cleared.
        if (a <= 0.0f) {
            px[0] = px[1] = px[2] = px[3] = 0;
            return;
        }
        float inv = 1.0f / a;
        px[0] = to8(r * inv), px[1] = to8(g * inv), px[2] = to8(b * inv), px[3] = to8(a);
    }
};

// A straight ramp as wide as the softness, centred on the edge. With a softness of 1, half a pixel
// inside is 1, the edge itself 0.5 and half a pixel outside 0.
inline double coverage(double d, double soft) { return std::clamp(0.5 - d / soft, 0.0, 1.0); }


// Signed distance to the shape's edge in its own units, negative inside. With `n`, also the
// outward direction of the nearest edge (not normalised), for bevels.
double sdf(const cmd& k, double x, double y, double* n = nullptr) {
    // The numbers in g are those resolve_geometry left, in its order, so a change of layout there
    // must be made here too. Lines and stars do not appear because they arrive as paths and
    // polygons.
    const std::vector<double>& g = k.g;
    switch (k.kind) {
        case opk::circle:
        case opk::ring: {
            double dx = x - g[0], dy = y - g[1];
            double r = std::sqrt(dx * dx + dy * dy);
            double d = r - g[2];
            if (k.kind == opk::ring) {
                // In the inner half of the band the nearest edge faces the centre, so the
                // direction is turned around.
                if (n) n[0] = d < 0 ? -dx : dx, n[1] = d < 0 ? -dy : dy;
                return std::fabs(d) - g[3] / 2;
            }
            if (n) n[0] = dx, n[1] = dy;
            return d;
        }
        case opk::ellipse: {
            // Scales the point so that the ellipse becomes a unit circle, then divides by the
            // slope of that measure. The result is 0 exactly on the edge but only an estimate
            // elsewhere, which draw_shape allows for with a wider margin.
            double ux = (x - g[0]) / g[2], uy = (y - g[1]) / g[3];
            double k0 = std::sqrt(ux * ux + uy * uy);
            double vx = ux / g[2], vy = uy / g[3];
            double k1 = std::sqrt(vx * vx + vy * vy);
            if (n) n[0] = vx, n[1] = vy;
            // At the centre the slope vanishes and the formula would divide 0 by 0; the nearest
            // edge is the smaller radius away.
            if (k1 < 1e-9) return -std::min(g[2], g[3]);
            return k0 * (k0 - 1) / k1;
        }
        case opk::rect:
        case opk::rrect: {
            double r = k.kind == opk::rrect ? std::clamp(g[4], 0.0, std::min(g[2], g[3]) / 2) : 0.0;
            double sx = x < g[0] ? -1 : 1, sy = y < g[1] ? -1 : 1;
            // Measured from a box shrunk by the corner radius. For a width and height of 10, a
            // radius of 2 and a point 8 to the right of the centre, qx is 5 and qy is -3, so the
            // distance is 5 - 2 = 3.
            double qx = std::fabs(x - g[0]) - (g[2] / 2 - r), qy = std::fabs(y - g[1]) - (g[3] / 2 - r);
            double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
            if (n) {
                // Outside the shrunk box the direction points away from the nearest corner or
                // side; inside it, towards the side that is closer.
                if (ox > 0 || oy > 0) n[0] = sx * ox, n[1] = sy * oy;
                else if (qx > qy) n[0] = sx, n[1] = 0;
                else n[0] = 0, n[1] = sy;
            }
            return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
        }
        case opk::poly: {
            // Distance to the nearest edge; the sign from the even-odd crossings, without division.
            const double* inv = k.edge_inv.data();
            std::size_t cnt = g.size() / 2;
            double best = 1e300, bx = 0, by = 0;
            bool inside = false;
            // j trails one corner behind i and starts at the last, so the edge that closes the
            // polygon is covered without a case of its own.
            for (std::size_t i = 0, j = cnt - 1; i < cnt; j = i++) {
                double xi = g[2 * i], yi = g[2 * i + 1], xj = g[2 * j], yj = g[2 * j + 1];
                double ex = xi - xj, ey = yi - yj, wx = x - xj, wy = y - yj;
                // The nearest point of the edge as a fraction of its length, held to its two ends.
                // An edge of no length has a factor of 0, so the distance is to its corner.
                double t = std::clamp((wx * ex + wy * ey) * inv[i], 0.0, 1.0);
                double dx = wx - ex * t, dy = wy - ey * t;
                double d2 = dx * dx + dy * dy;
                if (d2 < best) best = d2, bx = dx, by = dy;
                // An upward and a downward edge need opposite tests, hence all true or all false.
                // Every crossing of the row on one side of the point flips `inside`, so the parts
                // where a polygon overlaps itself can come out as holes.
                bool a = y >= yj, b = y < yi, c = ex * wy > ey * wx;
                if ((a && b && c) || (!a && !b && !c)) inside = !inside;
            }
            if (n) n[0] = inside ? -bx : bx, n[1] = inside ? -by : by;
            double d = std::sqrt(best);
            return inside ? -d : d;
        }
        case opk::path: {
            double best = 1e300, bx = 0, by = 0;
            // The nearest segment wins. Taking half the width off a distance to segments makes
            // round ends and round joints without drawing them separately.
            for (std::size_t i = 1; i + 3 < g.size(); i += 2) {
                double ax = g[i], ay = g[i + 1], ex = g[i + 2] - ax, ey = g[i + 3] - ay, wx = x - ax, wy = y - ay;
                double l2 = ex * ex + ey * ey;
                // Two equal points in a row would divide by 0; such a segment counts as a dot.
                double t = l2 > 0 ? std::clamp((wx * ex + wy * ey) / l2, 0.0, 1.0) : 0.0;
                double dx = wx - ex * t, dy = wy - ey * t;
                double d2 = dx * dx + dy * dy;
                if (d2 < best) best = d2, bx = dx, by = dy;
            }
            if (n) n[0] = bx, n[1] = by;
            return std::sqrt(best) - g[0] / 2;
        }
        default:
            if (n) n[0] = n[1] = 0;
            // A fill of the whole picture has no edge, so every point of it counts as deep inside.
            return -1e9;
    }
}

// A fill's colour at a point of the shape: the gradient's direction is worked out once per
// shape and its colours are looked up in a table of 256 steps.
struct fill_eval {
    double dx = 1, dy = 0, inv_ext = 1;
    bool flat = true;
    rgba lut[256];
    std::uint8_t lut8[256][4];  // the same, as opaque pixels
    explicit fill_eval(const cmd& k) {
        const paint& p = k.p;
        // A gradient of one colour is treated as a solid fill, which needs a single entry of the
        // table.
        flat = p.fill_kind == 0 || p.colours.size() < 2;
        int n = flat ? 1 : 256;
        for (int i = 0; i < n; ++i) {
            lut[i] = flat ? p.colours[0] : ramp(p.colours, float(i) / 255.0f);
            lut8[i][0] = to8(lut[i].r), lut8[i][1] = to8(lut[i].g), lut8[i][2] = to8(lut[i].b), lut8[i][3] = 255;
        }
        if (flat) return;
        if (p.fill_kind == 1) {
            double r = p.angle * pi / 180;
            // An angle of 0 points right and 90 up; the sine is negated because y grows downward.
            dx = std::cos(r), dy = -std::sin(r);
            // How far the box reaches from its centre along the gradient's direction, so that the
            // first and the last colour fall on its outermost corners. With half sizes 10 by 5 and
            // an angle of 0 this is 1/10: x = -10 gives 0 and x = 10 gives 1.
            inv_ext = 1 / std::max(1e-9, k.bw * std::fabs(dx) + k.bh * std::fabs(dy));
        }
    }
    // The table index at a point, for solid and radial fills.
    int index(const cmd& k, double qx, double qy) const {
        if (flat) return 0;
        double t;
        if (k.p.fill_kind == 1) {
            t = 0.5 + 0.5 * ((qx - k.bx) * dx + (qy - k.by) * dy) * inv_ext;
        } else {
            double ux = (qx - k.bx) / k.bw - k.p.gx, uy = (qy - k.by) / k.bh - k.p.gy;
            t = std::sqrt(ux * ux + uy * uy);
        }
        // Rounds to the nearest of 256 steps. This must match the lookup in at(), or pixels
        // written from the byte table would differ from those shaded one by one.
        return int(std::clamp(t, 0.0, 1.0) * 255.0 + 0.5);
    }
    const rgba& at(const cmd& k, double qx, double qy) const {
        if (flat) return lut[0];
        double t;
        if (k.p.fill_kind == 1) {
            t = 0.5 + 0.5 * ((qx - k.bx) * dx + (qy - k.by) * dy) * inv_ext;
        } else {
            double ux = (qx - k.bx) / k.bw - k.p.gx, uy = (qy - k.by) / k.bh - k.p.gy;
            t = std::sqrt(ux * ux + uy * uy);
        }
        return lut[int(std::clamp(t, 0.0, 1.0) * 255.0 + 0.5)];
    }
};

struct pixel_box {
    int x0, y0, x1, y1;  // inclusive start, exclusive end
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// A pixel coordinate as a whole number, held first to a range far beyond any picture: a shape far
// off the picture, or one whose size is not finite, lands outside it instead of overflowing.
inline int to_pixel(double v) { return v < 1e6 ? (v > -1e6 ? int(v) : -1000000) : 1000000; }

pixel_box place_box(const affine& m, double lx0, double ly0, double lx1, double ly1, int w, int h) {
    // All four corners are needed, because after a turn or a flip any of them can be the
    // outermost. A box off the picture ends up with its start beyond its end, which empty()
    // reports.
    double xs[4], ys[4];
    m.apply(lx0, ly0, xs[0], ys[0]);
    m.apply(lx1, ly0, xs[1], ys[1]);
    m.apply(lx1, ly1, xs[2], ys[2]);
    m.apply(lx0, ly1, xs[3], ys[3]);
    double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    return {std::max(0, to_pixel(std::floor(x0))), std::max(0, to_pixel(std::floor(y0))),
            std::min(w, to_pixel(std::ceil(x1)) + 1), std::min(h, to_pixel(std::ceil(y1)) + 1)};
}

void draw_shape(image& im, cmd k, double ox, double oy) {
    // The command comes in by value because its box and edge table are filled in here, and the
    // caller still compares and reuses its own.
    const paint& p = k.p;
    bool whole = k.kind == opk::fill;
    if (whole) {
        // The picture's own box, in origin-relative pixels.
        k.bx = im.w / 2.0 - ox, k.by = im.h / 2.0 - oy, k.bw = im.w / 2.0, k.bh = im.h / 2.0;
    }
    affine inv = k.m.inverse();
    // The mean scale of the placement, which turns distances in shape units into pixels: a scale
    // of 2 both ways has a determinant of 4 and gives 2. With hardly any area left there is
    // nothing to paint.
    double s = std::sqrt(std::fabs(k.m.det()));
    if (s < 1e-6) return;
    if (k.kind == opk::poly) {
        std::size_t n = k.g.size() / 2;
        k.edge_inv.resize(n);
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
            double ex = k.g[2 * i] - k.g[2 * j], ey = k.g[2 * i + 1] - k.g[2 * j + 1];
            double l2 = ex * ex + ey * ey;
            // Worked out once per shape, because the distance is asked for at many points. An edge
            // of no length gets 0, which sdf reads as "take its corner".
            k.edge_inv[i] = l2 > 0 ? 1 / l2 : 0;
        }
    }
    fill_eval fe(k);
    // The farthest distance in pixels at which this paint can still change anything, with some
    // room to spare: a glow of 12 and a softness of 1 reach 14.5. It is divided by s where the box
    // is grown, because the box is in shape units.
    double reach = std::max(p.glow_r, p.rim_w) + p.outline_w / 2 + p.soft + 1.5;
    pixel_box b = whole ? pixel_box{0, 0, im.w, im.h}
                        : place_box(k.m, k.bx - k.bw - reach / s, k.by - k.bh - reach / s, k.bx + k.bw + reach / s,
                                    k.by + k.bh + reach / s, im.w, im.h);
    if (b.empty()) return;
    // When options are combined, cut wins over atop and atop over add.
    blend mode = p.cut ? blend::cut : p.atop ? (p.add ? blend::atop_add : blend::atop) : p.add ? blend::add : blend::normal;
    blend halo = p.atop ? mode : p.add ? blend::add : blend::normal;
    float alpha = float(p.alpha);
    std::uint32_t gseed = std::uint32_t(k.seed), mseed = std::uint32_t(k.seed >> 32);
    // An outline replaces the inside distance by the distance to its own band, which the bevel's
    // depth could not be measured from.
    bool bevel = p.bevel_w > 0 && p.outline_w <= 0;
    const double lx = -0.6, ly = -0.8;  // towards the light, top left
    // How fast the pixel distance can change per pixel: 1 for a plain placement, more when
    // the placement stretches one way (the smallest singular value of the map).
    double aa = k.m.a * k.m.a + k.m.b * k.m.b, cc = k.m.c * k.m.c + k.m.d * k.m.d, ac = k.m.a * k.m.c + k.m.b * k.m.d;
    // The squared smallest stretch of the placement is tr - disc. For a scale of 4 by 1, s is 2,
    // tr 8.5 and disc 7.5, so smin is 1 and a step of one pixel can change the computed distance
    // by 2.
    double tr = (aa + cc) / 2, disc = std::sqrt(std::max(0.0, (aa - cc) * (aa - cc) / 4 + ac * ac));
    double smin = std::sqrt(std::max(1e-12, tr - disc));
    double lip = (s / smin) * (k.kind == opk::ellipse ? 1.6 : 1.0) * 1.02;
    // Deeper than this, neither the soft edge nor the bevel changes a pixel, so the distance no
    // longer matters.
    double inner = std::max(p.soft, p.bevel_w) + 1;
    // Only then may a pixel be overwritten unseen. Each condition matters: grain and mottle change
    // the colour from pixel to pixel, and a see-through stop would let the background show.
    bool opaque = mode == blend::normal && alpha >= 1 && p.grain == 0 && p.mottle_a == 0;
    for (const rgba& c : p.colours) opaque = opaque && c.a >= 1;
    auto shade_pixel = [&](int x, int y, bool deep) {
        double qx, qy;
        // Pixels are judged at their centres, hence the added halves.
        inv.apply(x + 0.5, y + 0.5, qx, qy);
        double d = -1e9;
        double nrm[2] = {0, 0};
        if (!deep) {
            d = sdf(k, qx, qy, bevel ? nrm : nullptr) * s;
            // Folds the distance around the edge, so the shape becomes a band of this width along
            // it, and everything after treats the band as the shape.
            if (p.outline_w > 0) d = std::fabs(d) - p.outline_w / 2;
            if (d > reach) return;
        }
        std::uint8_t* px = &im.rgba[(std::size_t(y) * std::size_t(im.w) + std::size_t(x)) * 4];
        if (deep && opaque) {
            // Deep inside an opaque fill nothing under it shows: the colour is simply written.
            const rgba& c = fe.at(k, qx, qy);
            px[0] = to8(c.r), px[1] = to8(c.g), px[2] = to8(c.b), px[3] = 255;
            return;
        }
        if (mode == blend::cut) {
            // Cutting uses only coverage and opacity; the colours, the glow and the rim of the
            // paint play no part.
            put(px, 0, 0, 0, float(coverage(d, p.soft)) * alpha, mode);
            return;
        }
        // The fill first: where it is opaque, nothing under it shows and it is simply written.
        float cov = float(coverage(d, p.soft));
        rgba c{0, 0, 0, 0};
        float fa = 0;
        if (cov > 0) {
            c = fe.at(k, qx, qy);
            if (bevel && d > -p.bevel_w) {
                // The direction is in shape units and is carried to the picture with the inverse's
                // rows, as a slope is. The plain placement would tilt it when the shape is
                // stretched unevenly.
                double nx = nrm[0] * inv.a + nrm[1] * inv.b, ny = nrm[0] * inv.c + nrm[1] * inv.d;
                double nl = std::sqrt(nx * nx + ny * ny);
                if (nl > 1e-12) {
                    // Full strength at the edge, fading to nothing at the bevel's width inside.
                    double depth = std::clamp(1 + d / p.bevel_w, 0.0, 1.0);
                    // The dot product is positive on the side towards the light, which is mixed
                    // with white, and negative on the other, which is darkened.
                    float sh = float((nx * lx + ny * ly) / nl * depth * p.bevel_a);
                    if (sh > 0) c.r += (1 - c.r) * sh, c.g += (1 - c.g) * sh, c.b += (1 - c.b) * sh;
                    else c.r *= 1 + sh, c.g *= 1 + sh, c.b *= 1 + sh;
                }
            }
            if (p.grain != 0) {
                // A strength of 0.1 varies the brightness between 0.9 and 1.1. The hash takes the
                // picture's pixel, so the grain does not turn or stretch with the shape.
                float f = 1 + float(p.grain) * 2 * (hashf(x, y, 7, gseed) - 0.5f);
                c.r *= f, c.g *= f, c.b *= f;
            }
            if (p.mottle_a != 0) {
                float f = 1 + float(p.mottle_a) * 2 * (vnoise2(float(x / p.mottle_s), float(y / p.mottle_s), mseed) - 0.5f);
                c.r *= f, c.g *= f, c.b *= f;
            }
            fa = cov * alpha * c.a;
            // An opaque pixel of the fill hides its own glow and rim as well, so both can be left
            // out.
            if (fa >= 1 && mode == blend::normal) {
                px[0] = to8(c.r), px[1] = to8(c.g), px[2] = to8(c.b), px[3] = 255;
                return;
            }
        }
        // Otherwise the glow, the rim and the fill are laid over the pixel in floats, stored once.
        float ga = 0, ra = 0;
        if (p.glow_r > 0 && d < p.glow_r) {
            // Full strength up to the edge, then falling with the square: half-way through the
            // radius a quarter is left.
            double t = d <= 0 ? 1.0 : 1.0 - d / p.glow_r;
            ga = float(p.glow_a * t * t) * alpha * p.glow_c.a;
        }
        // The shape grown by the rim's width. It also covers the inside, but the fill is laid over
        // it, so an opaque fill leaves only the band around it.
        if (p.rim_w > 0) ra = float(coverage(d - p.rim_w, p.soft)) * alpha * p.rim_c.a;
        if (ga <= 0 && ra <= 0 && fa <= 0) return;
        pixel_acc acc(px);
        // The order decides what covers what: the glow lies lowest, then the rim, then the fill.
        acc.lay(p.glow_c.r, p.glow_c.g, p.glow_c.b, ga, halo);
        acc.lay(p.rim_c.r, p.rim_c.g, p.rim_c.b, ra, p.atop ? mode : blend::normal);
        acc.lay(c.r, c.g, c.b, fa, mode);
        acc.store(px);
    };
    // Deep inside an opaque fill the colours are simply written from the table; a linear
    // gradient's position moves by the same step from pixel to pixel.
    auto fill_deep = [&](int x0, int y0, int x1, int y1) {
        bool linear = !fe.flat && k.p.fill_kind == 1;
        double step = 0;
        // The change of the table index from one pixel to the next along a row, so that the loop
        // adds instead of working out the position again.
        if (linear) step = 0.5 * fe.inv_ext * (inv.a * fe.dx + inv.b * fe.dy) * 255.0;
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* px = &im.rgba[(std::size_t(y) * std::size_t(im.w) + std::size_t(x0)) * 4];
            if (fe.flat) {
                for (int x = x0; x < x1; ++x, px += 4) std::memcpy(px, fe.lut8[0], 4);
            } else if (linear) {
                double qx, qy;
                inv.apply(x0 + 0.5, y + 0.5, qx, qy);
                // The added 0.5 makes the later cut to a whole number a rounding, as in index().
                // Each row of a block starts afresh and is at most 16 pixels long, so adding the
                // step gathers hardly any error.
                double t = (0.5 + 0.5 * ((qx - k.bx) * fe.dx + (qy - k.by) * fe.dy) * fe.inv_ext) * 255.0 + 0.5;
                for (int x = x0; x < x1; ++x, px += 4, t += step)
                    std::memcpy(px, fe.lut8[int(std::clamp(t, 0.0, 255.0))], 4);
            } else {
                for (int x = x0; x < x1; ++x, px += 4) {
                    double qx, qy;
                    inv.apply(x + 0.5, y + 0.5, qx, qy);
                    std::memcpy(px, fe.lut8[fe.index(k, qx, qy)], 4);
                }
            }
        }
    };
    // Square blocks, halved down to 4 pixels: one distance at a block's centre tells whether
    // every pixel of it lies beyond the shape's reach (skipped) or deep inside (painted without
    // distances); only blocks across an edge are worked pixel by pixel.
    auto block = [&](auto& self, int x0, int y0, int size) -> void {
        int x1 = std::min(b.x1, x0 + size), y1 = std::min(b.y1, y0 + size);
        if (x0 >= x1 || y0 >= y1) return;
        bool deep = whole;
        if (!whole) {
            double qx, qy;
            // The centre of the full block, even where the box cuts it short; the margin below
            // then covers the part that is left as well.
            inv.apply(x0 + size / 2.0, y0 + size / 2.0, qx, qy);
            double dc = sdf(k, qx, qy) * s;
            if (p.outline_w > 0) dc = std::fabs(dc) - p.outline_w / 2;
            // Half the diagonal, a little over 0.7071 of the side, times the most the distance can
            // change per pixel. For a plain circle and a size of 16 this is about 11.5, so with a
            // reach of 2.5 a block is skipped once its centre is more than 14 pixels off.
            double r = size * 0.7072 * lip;
            if (dc - r > reach) return;
            // An outline has no deep inside to fill, so its blocks are split down and worked pixel
            // by pixel.
            deep = p.outline_w <= 0 && dc + r < -inner;
            if (!deep && size > 4) {
                int h = size / 2;
                self(self, x0, y0, h);
                self(self, x0 + h, y0, h);
                self(self, x0, y0 + h, h);
                self(self, x0 + h, y0 + h, h);
                return;
            }
        }
        if (deep && opaque) {
            fill_deep(x0, y0, x1, y1);
            return;
        }
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) shade_pixel(x, y, deep);
    };
    constexpr int T = 16;
    for (int ty = b.y0; ty < b.y1; ty += T)
        for (int tx = b.x0; tx < b.x1; tx += T) block(block, tx, ty, T);
}

// One star: a bright core, an optional halo and flare, drawn where it wraps too.
void draw_star(image& im, double sx, double sy, double r, const rgba& c, float a, bool glow, bool flare) {
    float core_scale = 1;
    // A radius of 0.25 is drawn at 0.5 with half the brightness.
    if (r < 0.5) core_scale = float(r / 0.5), r = 0.5;  // a star smaller than a pixel is dimmer, not smaller
    double halo_r = glow ? r * 4 + 2 : 0;
    double flare_l = flare ? r * 9 + 4 : 0;
    double reach = std::max({r + 1.5, halo_r, flare_l});
    // Tries the star and its eight copies one picture away, so that a halo over one edge comes
    // back in at the opposite one and the picture tiles. Copies that do not touch the picture are
    // passed over.
    for (int wy = -1; wy <= 1; ++wy)
        for (int wx = -1; wx <= 1; ++wx) {
            double cx = sx + wx * im.w, cy = sy + wy * im.h;
            if (cx + reach < 0 || cx - reach > im.w || cy + reach < 0 || cy - reach > im.h) continue;
            int x0 = std::max(0, to_pixel(cx - reach)), x1 = std::min(im.w, to_pixel(cx + reach) + 1);
            int y0 = std::max(0, to_pixel(cy - reach)), y1 = std::min(im.h, to_pixel(cy + reach) + 1);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                    double dist = std::sqrt(dx * dx + dy * dy);
                    // Core, halo and flare are joined by the largest value instead of the sum, so
                    // the middle does not burn out where they overlap.
                    float v = float(coverage(dist - r, 1.0)) * core_scale;
                    if (halo_r > 0 && dist < halo_r) v = std::max(v, float(0.3 * std::pow(1 - dist / halo_r, 2)));
                    if (flare_l > 0) {
                        // Two thin arms, each less than a pixel to either side of its axis, fading
                        // towards the tips; squaring below makes them narrower still.
                        double fx = std::max(0.0, 1 - std::fabs(dx) / flare_l) * std::max(0.0, 1 - std::fabs(dy) / 0.9);
                        double fy = std::max(0.0, 1 - std::fabs(dy) / flare_l) * std::max(0.0, 1 - std::fabs(dx) / 0.9);
                        v = std::max(v, float(0.8 * std::max(fx * fx, fy * fy)));
                    }
                    // 0.002 is about half a step of an 8-bit channel, so fainter pixels would
                    // hardly leave a mark.
                    if (v > 0.002f)
                        put(&im.rgba[(std::size_t(y) * std::size_t(im.w) + std::size_t(x)) * 4], c.r, c.g, c.b, v * a, blend::add);
                }
        }
}

void draw_stars(image& im, const cmd& k) {
    const stars_p& s = k.stars;
    for (int i = 0; i < s.count; ++i) {
        std::uint64_t id = std::uint64_t(i);
        // Each property of a star is rolled from its number and a key of its own, not from a
        // running sequence. Raising the count adds stars without moving the earlier ones.
        double x = unit(k.seed, id, 1) * im.w, y = unit(k.seed, id, 2) * im.h;
        double u = unit(k.seed, id, 3);
        // Squaring favours small values: half of the stars fall in the lowest quarter of the range
        // of sizes.
        double r = s.smin + (s.smax - s.smin) * u * u;  // many faint stars, few big ones
        float a = float(s.amin + (s.amax - s.amin) * unit(k.seed, id, 4));
        // The list must not be empty, which resolve_frame sees to; size() - 1 would wrap around.
        const rgba& c = s.colours[std::min(s.colours.size() - 1, std::size_t(unit(k.seed, id, 5) * double(s.colours.size())))];
        bool flare = unit(k.seed, id, 6) < s.flare;
        draw_star(im, x, y, r, c, a * c.a, s.glow, flare);
    }
}

float smooth01(float e0, float e1, float x) {
    // The edges may be given the other way round, which makes the step fall instead of rise:
    // smooth01(0.3, 0.12, x) is 1 below 0.12 and 0 above 0.3. They must not be equal.
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Runs body(lo, hi) over the rows [0, n), in bands on several threads when the work is big
// enough to pay for them (the large backgrounds). Bands write disjoint rows and read only what
// was finished before, so the pixels are the same whatever the number of threads.
template <class F>
void in_bands(int n, double work, F body) {
    // `work` is a rough estimate made by the caller and only decides whether threads are worth
    // starting. hardware_concurrency() may return 0, which the clamp turns into one thread.
    unsigned t = work > 2e5 ? std::clamp(std::thread::hardware_concurrency(), 1u, 8u) : 1u;
    // Leaves each band at least 8 rows.
    t = std::min<unsigned>(t, unsigned(std::max(1, n / 8)));
    if (t <= 1) {
        body(0, n);
        return;
    }
    std::vector<std::thread> pool;
    // Neighbouring bands use the same formula for their common border, so no row is missed or
    // painted twice: 100 rows on 3 threads split at 33 and 66. The product is taken in 64 bits so
    // that it cannot overflow.
    for (unsigned i = 1; i < t; ++i) pool.emplace_back(body, int(std::int64_t(n) * i / t), int(std::int64_t(n) * (i + 1) / t));
    body(0, int(n / t));
    // All bands end before this returns. Callers rely on it: their bodies refer to local
    // variables, and a later pass reads what an earlier one wrote.
    for (std::thread& th : pool) th.join();
}

void draw_nebula(image& im, const cmd& k) {
    const nebula_p& n = k.nebula;
    int K = n.detail;
    // Two points more than whole cells fit, so the last pixel still has a grid point beyond it to
    // blend with.
    int gw = im.w / K + 2, gh = im.h / K + 2;
    // Whole numbers of cells across and down, at least one each, because the noise repeats only
    // after whole cells. The count down follows the shape of the picture: a scale of 3 at 1920 by
    // 1080 gives 3 across and 2 down.
    int cx = std::max(1, int(std::lround(n.scale)));
    int cy = std::max(1, int(std::lround(n.scale * im.h / std::max(1, im.w))));
    std::uint32_t s0 = std::uint32_t(k.seed), s1 = std::uint32_t(k.seed >> 32), s2 = s0 * 2654435761u + 17;
    std::vector<std::array<float, 4>> grid(std::size_t(gw) * std::size_t(gh));
    // Cover sets where the clouds begin: at 0.5 the noise counts from 0.5 up to 1, at 1 from 0. A
    // cover of 0 starts at 1, which the clamped noise cannot exceed, so nothing shows.
    float lo = float(1 - n.cover), span = float(std::max(0.05, n.cover));
    in_bands(gh, double(gw) * gh * (n.octaves + 4) * 40, [&](int g0, int g1) {
        for (int gy = g0; gy < g1; ++gy)
            for (int gx = 0; gx < gw; ++gx) {
                // A position at the full width maps to exactly cx cells, one period of the noise,
                // so the right edge meets the left.
                float u = float(gx * K) / float(im.w) * float(cx), v = float(gy * K) / float(im.h) * float(cy);
                if (n.warp != 0) {
                    // The shift is made of noise with the same period, so bending the clouds does
                    // not open a seam. Its two parts use different seeds, or everything would be
                    // pushed along one diagonal.
                    float wu = fbm2p(u + 5.2f, v + 1.3f, cx, cy, 2, s1), wv = fbm2p(u + 9.7f, v + 4.1f, cx, cy, 2, s2);
                    u += float(n.warp) * (wu - 0.5f) * 2, v += float(n.warp) * (wv - 0.5f) * 2;
                }
                float f = fbm2p(u, v, cx, cy, n.octaves, s0);
                // The mean of several octaves gathers around 0.5, so it is spread out before the
                // threshold is applied.
                f = std::clamp((f - 0.5f) * 2.2f + 0.5f, 0.0f, 1.0f);
                float t = smooth01(lo, lo + span, f);
                // The same value sets the opacity and the place in the colours, so the thin edges
                // take the first colour and the thick cores the last.
                float a = float(n.alpha) * t;
                rgba c = ramp(n.colours, t);
                a *= c.a;
                grid[std::size_t(gy) * std::size_t(gw) + std::size_t(gx)] = {c.r, c.g, c.b, a};
            }
    });
    blend mode = n.add ? blend::add : blend::normal;
    float invk = 1.0f / float(K);
    // The second pass reads grid rows that other bands of the first have written, which is sound
    // because in_bands has joined its threads by then.
    in_bands(im.h, double(im.w) * im.h * 12, [&](int ya, int yb) {
        // One buffer for each band, so the threads do not share it. Blending down the columns once
        // for each row leaves only the blend along the row to each pixel.
        std::vector<std::array<float, 4>> line(static_cast<std::size_t>(gw));
        for (int y = ya; y < yb; ++y) {
            float fy = float(y) * invk;
            int y0 = int(fy);
            float ty = fy - float(y0);
            const auto* r0 = &grid[std::size_t(y0) * std::size_t(gw)];
            const auto* r1 = &grid[std::size_t(y0 + 1) * std::size_t(gw)];
            for (int gx = 0; gx < gw; ++gx)
                for (int c = 0; c < 4; ++c) line[std::size_t(gx)][std::size_t(c)] = lerpf(r0[gx][c], r1[gx][c], ty);
            std::uint8_t* row = &im.rgba[std::size_t(y) * std::size_t(im.w) * 4];
            // Cell by cell along the row; a cell clear at both ends is skipped.
            for (int gx = 0; gx * K < im.w; ++gx) {
                const auto& a = line[std::size_t(gx)];
                const auto& b = line[std::size_t(gx) + 1];
                if (a[3] <= 0.002f && b[3] <= 0.002f) continue;
                int xe = std::min(im.w, (gx + 1) * K);
                for (int x = gx * K; x < xe; ++x) {
                    float tx = float(x - gx * K) * invk;
                    float al = lerpf(a[3], b[3], tx);
                    if (al <= 0.002f) continue;
                    float r = lerpf(a[0], b[0], tx), g = lerpf(a[1], b[1], tx), bl = lerpf(a[2], b[2], tx);
                    std::uint8_t* px = row + std::size_t(x) * 4;
                    if (px[3] == 0 && mode == blend::normal) {
                        px[0] = to8(r), px[1] = to8(g), px[2] = to8(bl), px[3] = to8(al);
                    } else {
                        put(px, r, g, bl, al, mode);
                    }
                }
            }
        }
    });
}

// The noise fields of a planet's ground at a point of its unit sphere. They are sampled on a
// coarse grid and interpolated; the colours are worked out from them per pixel, so coasts and
// cap edges stay sharp.
struct ground {
    // The defaults are neutral: a crater factor of 1 changes nothing. Grid points well outside the
    // disc keep them.
    float v = 0.5f, tone = 0.5f, ridge = 0, cloud = 0, crater = 1;
};

struct crater {
    // The centre lies on the unit sphere, and r is a straight distance through it, in units of the
    // planet's radius.
    float x, y, z, r;
};

ground planet_ground(const planet_p& p, const std::vector<crater>& craters, float nx, float ny, float nz,
                     std::uint32_t seed) {
    // Turns the point around the vertical axis before the noise is read. The light is worked out
    // elsewhere from the unturned point, so the ground moves beneath a fixed day and night.
    double t = p.turn * pi / 180;
    float ct = float(std::cos(t)), st = float(std::sin(t));
    float px = nx * ct + nz * st, py = ny, pz = -nx * st + nz * ct;
    float sc = float(p.noise);
    ground gr;
    float v = fbm3(px * sc + 11.1f, py * sc + 3.7f, pz * sc + 7.3f, 4, seed);
    // Stretches the noise, which gathers around 0.5, over the whole range. `v` serves as the
    // height for coasts and caps, while `tone` only picks the colour and may be replaced by bands.
    gr.v = v = std::clamp((v - 0.5f) * 1.9f + 0.5f, 0.0f, 1.0f);
    gr.tone = v;
    if (p.bands > 0) {
        float warpv = fbm3(px * sc * 0.7f + 2.0f, py * sc * 0.7f, pz * sc * 0.7f, 2, seed + 5u);
        // Stripes along the latitude, bent by a second noise so that their borders waver.
        float band = 0.5f + 0.5f * std::sin(float(pi) * (py * float(p.bands) + (warpv - 0.5f) * 2.2f));
        gr.tone = std::clamp(band * 0.75f + (v - 0.5f) * 0.5f + 0.12f, 0.0f, 1.0f);
    }
    for (const crater& cr : craters) {
        float dx = px - cr.x, dy = py - cr.y, dz = pz - cr.z;
        float d2 = dx * dx + dy * dy + dz * dz;
        if (d2 >= cr.r * cr.r) continue;
        float d = std::sqrt(d2) / cr.r;
        // Inside, the ground is darkened to between 0.74 and 0.83; the rim is brightest at 0.89 of
        // the radius, with 1.28, and meets the plain ground at 1. Overlapping craters multiply.
        gr.crater *= d < 0.78f ? 0.74f + 0.12f * d : 1.0f + 0.28f * (1 - std::fabs(d - 0.89f) / 0.11f);
    }
    // Both noises are sampled only when their option is on, which saves work at every grid point.
    // The offset seeds keep them from following the ground.
    if (p.emit) gr.ridge = fbm3(px * sc * 2.3f + 19.0f, py * sc * 2.3f, pz * sc * 2.3f, 3, seed + 31u);
    if (p.clouds > 0) gr.cloud = fbm3(px * sc * 1.6f + 40.0f, py * sc * 2.4f, pz * sc * 1.6f, 3, seed + 77u);
    return gr;
}

struct ground_look {
    rgba c;
    float sea = 0, emit = 0, cloud = 0;
};

ground_look planet_look(const planet_p& p, const ground& gr, float py) {
    ground_look out;
    float v = gr.v;
    out.c = ramp(p.surface, gr.tone);
    if (p.sea_l > 0 && v < p.sea_l + 0.015f) {
        // Shallows lighten towards the coast.
        float sl = float(p.sea_l);
        rgba water = mixc(p.sea_c, rgba{p.sea_c.r * 1.25f + 0.05f, p.sea_c.g * 1.25f + 0.05f, p.sea_c.b * 1.2f + 0.05f, 1},
                          smooth01(0.6f, 1.0f, v / sl));
        // The edges are given in falling order, so the water's share goes from 1 below the coast
        // to 0 above it, within 0.015 to either side.
        float w = smooth01(sl + 0.015f, sl - 0.015f, v);
        out.c = mixc(out.c, water, w);
        out.sea = w;
    }
    out.c.r *= gr.crater, out.c.g *= gr.crater, out.c.b *= gr.crater;
    if (p.caps) {
        // The cap's border follows the ground: with v from 0 to 1 it lies at a latitude of 0.71 to
        // 0.89 of the radius.
        float edge = 0.8f + (v - 0.5f) * 0.18f;
        float w = smooth01(edge, edge + 0.03f, std::fabs(py));
        // Ice also takes away the sea's share, so frozen water does not glint.
        if (w > 0) out.c = mixc(out.c, p.caps_c, w), out.sea *= 1 - w;
    }
    if (p.emit) {
        // Glowing veins along the ridges of a finer noise, and the low basins aglow.
        float ridge = 1 - std::fabs(2 * gr.ridge - 1);
        // The folded noise is near 1 only where the ridge value is close to 0.5, which draws thin
        // winding lines. They fade as the ground rises; the second term lights the low ground
        // below 0.3.
        out.emit = std::min(1.0f, smooth01(0.8f, 0.95f, ridge) * (1.1f - v) + smooth01(0.3f, 0.12f, v) * 0.7f);
    }
    if (p.clouds > 0) out.cloud = float(p.clouds) * smooth01(0.5f, 0.68f, gr.cloud);
    return out;
}

void draw_planet(image& im, const cmd& k) {
    const planet_p& p = k.planet;
    double cx, cy;
    k.m.apply(k.g[0], k.g[1], cx, cy);
    // Only the mean scale is used, so an unevenly stretched placement still gives a round planet.
    double R = k.g[2] * std::sqrt(std::fabs(k.m.det()));
    double halo = p.atmo_w;
    // The box covers the disc, its halo and 2 pixels for the soft edge, and is cut to the picture.
    int x0 = std::max(0, to_pixel(std::floor(cx - R - halo - 2))), x1 = std::min(im.w, to_pixel(std::ceil(cx + R + halo + 2)));
    int y0 = std::max(0, to_pixel(std::floor(cy - R - halo - 2))), y1 = std::min(im.h, to_pixel(std::ceil(cy + R + halo + 2)));
    if (x0 >= x1 || y0 >= y1) return;
    std::uint32_t seed = std::uint32_t(k.seed);
    std::vector<crater> craters;
    int nc = std::clamp(int(std::lround(p.craters)), 0, 400);
    for (int i = 0; i < nc; ++i) {
        // An even height and an even angle spread the craters evenly over the sphere; even angles
        // both ways would crowd them at the poles.
        double z = unit(k.seed, std::uint64_t(i), 11) * 2 - 1, a = unit(k.seed, std::uint64_t(i), 12) * 2 * pi;
        double rr = std::sqrt(std::max(0.0, 1 - z * z));
        double u = unit(k.seed, std::uint64_t(i), 13);
        // The cube makes most craters small: half-way through the roll the radius is about 0.07,
        // within a range of 0.04 to 0.26.
        craters.push_back({float(rr * std::cos(a)), float(z), float(rr * std::sin(a)), float(0.04 + 0.22 * u * u * u)});
    }
    // The ground is sampled on a coarse grid and smoothed; light and the edge are per pixel.
    int step = R > 600 ? 8 : R > 150 ? 4 : R > 80 ? 3 : R > 30 ? 2 : 1;
    int gw = (x1 - x0) / step + 2, gh = (y1 - y0) / step + 2;
    std::vector<ground> grid(std::size_t(gw) * std::size_t(gh));
    std::vector<ground_look> looks(grid.size());
    in_bands(gh, double(gw) * gh * 400, [&](int g0, int g1) {
        for (int gy = g0; gy < g1; ++gy)
            for (int gx = 0; gx < gw; ++gx) {
                double nx = (x0 + gx * step + 0.5 - cx) / R, ny = (y0 + gy * step + 0.5 - cy) / R;
                double r2 = nx * nx + ny * ny;
                if (r2 > 1.3) continue;
                // Points on or just past the limb are pulled back onto the disc, so that cells
                // across the edge have real ground at their outer corners. It also keeps the root
                // below from turning negative.
                if (r2 > 0.998) {
                    double f = std::sqrt(0.998 / r2);
                    nx *= f, ny *= f, r2 = 0.998;
                }
                std::size_t i = std::size_t(gy) * std::size_t(gw) + std::size_t(gx);
                grid[i] = planet_ground(p, craters, float(nx), float(ny), float(std::sqrt(1 - r2)), seed);
            }
        // The look at each grid point, interpolated where no sharp edge passes.
        for (int gy = g0; gy < g1; ++gy) {
            float ny = float((y0 + gy * step + 0.5 - cy) / R);
            for (int gx = 0; gx < gw; ++gx) {
                std::size_t i = std::size_t(gy) * std::size_t(gw) + std::size_t(gx);
                looks[i] = planet_look(p, grid[i], ny);
            }
        }
    });
    // Cells whose corners straddle a coast, a cap's edge or a glowing vein get the look worked
    // out per pixel; elsewhere the corners' looks are interpolated.
    std::vector<std::uint8_t> sharp(grid.size());
    for (int gy = 0; gy + 1 < gh; ++gy) {
        float ny0 = std::fabs(float((y0 + gy * step + 0.5 - cy) / R)), ny1 = std::fabs(float((y0 + (gy + 1) * step + 0.5 - cy) / R));
        for (int gx = 0; gx + 1 < gw; ++gx) {
            std::size_t i = std::size_t(gy) * std::size_t(gw) + std::size_t(gx);
            // The four corners of the cell. The last row and column are not marked, and they need
            // not be, since the pixel loop picks cells no later than the second last.
            const ground* c[4] = {&grid[i], &grid[i + 1], &grid[i + std::size_t(gw)], &grid[i + std::size_t(gw) + 1]};
            float vlo = 1, vhi = 0, rlo = 1, rhi = 0;
            for (const ground* g : c) {
                vlo = std::min(vlo, g->v), vhi = std::max(vhi, g->v);
                rlo = std::min(rlo, g->ridge), rhi = std::max(rhi, g->ridge);
            }
            bool edge = false;
            // The margin of 0.02 is a little wider than the 0.015 over which planet_look blends
            // the coast.
            if (p.sea_l > 0) edge = vlo < float(p.sea_l) + 0.02f && vhi > float(p.sea_l) - 0.02f;
            // The border of a cap can come down to 0.71, so cells from 0.68 on are treated as
            // sharp.
            if (p.caps) edge = edge || std::max(ny0, ny1) > 0.68f;
            // Veins show where the ridge noise is between 0.4 and 0.6; the test takes in slightly
            // more.
            if (p.emit) edge = edge || (rlo < 0.62f && rhi > 0.38f);
            sharp[i] = edge;
        }
    }
    double la = p.light * pi / 180;
    // The angle runs counter-clockwise from the right, so 135 lights from the top left. The fixed
    // lz tilts the light towards the viewer, and the vector is then brought to length 1.
    double lx = std::cos(la), ly = -std::sin(la), lz = 0.55;
    double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll, ly /= ll, lz /= ll;
    double hx = lx, hy = ly, hz = lz + 1;  // half-way vector to the viewer, for the sea's glint
    double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl, hy /= hl, hz /= hl;
    const float alpha = float(p.alpha), night = float(p.night);
    const float Rf = float(R), halof = float(halo), inv_r = 1.0f / Rf;
    const float flx = float(lx), fly = float(ly), flz = float(lz), fhx = float(hx), fhy = float(hy), fhz = float(hz);
    const float outer = Rf + halof + 1.5f;
    in_bands(y1 - y0, double(x1 - x0) * (y1 - y0) * 60, [&](int ra, int rb) {
        for (int y = y0 + ra; y < y0 + rb; ++y) {
            float dy = float(y + 0.5 - cy);
            if (std::fabs(dy) > outer) continue;
            // Only the span of this row that the disc and its halo cover.
            float span = std::sqrt(std::max(0.0f, outer * outer - dy * dy));
            int xa = std::max(x0, to_pixel(std::floor(cx - span))), xb = std::min(x1, to_pixel(std::ceil(cx + span)) + 1);
            std::uint8_t* row = &im.rgba[std::size_t(y) * std::size_t(im.w) * 4];
            float fy = float(y - y0) / float(step);
            // Held to the second last row, because the row below is read as well.
            int iy = std::min(gh - 2, int(fy));
            float ty = fy - float(iy);
            float ny = dy * inv_r;
            for (int x = xa; x < xb; ++x) {
                float dx = float(x + 0.5 - cx);
                float dist = std::sqrt(dx * dx + dy * dy);
                std::uint8_t* px = row + std::size_t(x) * 4;
                float facing = dist > 0 ? (dx * flx + dy * fly) / dist : 0;  // limb towards the light
                // The halo starts one pixel inside the limb, under the soft edge of the disc, so
                // no dark line is left between them. It is painted before the disc, which then
                // covers it.
                if (halof > 0 && dist > Rf - 1 && dist < Rf + halof) {
                    float t = 1 - (dist - Rf) / halof;
                    // Fades with the square of the distance and is brighter where the limb faces
                    // the light; the lower limit of 0.05 leaves a trace on the night side.
                    float a = 0.75f * t * t * std::clamp(0.35f + 0.65f * facing, 0.05f, 1.0f) * alpha * p.atmo_c.a;
                    put(px, p.atmo_c.r, p.atmo_c.g, p.atmo_c.b, a, blend::add);
                }
                float cov = std::clamp(0.5f - (dist - Rf), 0.0f, 1.0f);
                if (cov <= 0) continue;
                float nx = dx * inv_r;
                // The floor keeps the root real for pixels of the soft edge that lie slightly
                // outside the sphere.
                float nz = std::sqrt(std::max(1e-4f, 1 - nx * nx - ny * ny));
                float fx = float(x - x0) / float(step);
                int ix = std::min(gw - 2, int(fx));
                float tx = fx - float(ix);
                const ground& g00 = grid[std::size_t(iy) * std::size_t(gw) + std::size_t(ix)];
                const ground& g10 = grid[std::size_t(iy) * std::size_t(gw) + std::size_t(ix) + 1];
                const ground& g01 = grid[std::size_t(iy + 1) * std::size_t(gw) + std::size_t(ix)];
                const ground& g11 = grid[std::size_t(iy + 1) * std::size_t(gw) + std::size_t(ix) + 1];
                auto bil = [&](float ground::*f) {
                    return lerpf(lerpf(g00.*f, g10.*f, tx), lerpf(g01.*f, g11.*f, tx), ty);
                };
                std::size_t i00 = std::size_t(iy) * std::size_t(gw) + std::size_t(ix);
                ground_look look;
                if (sharp[i00]) {
                    // The smooth fields are blended first and the thresholds applied to the
                    // result, so a coast is as sharp as the pixels. Blending finished colours, as
                    // in the other branch, would smear it over the cell.
                    ground gr{bil(&ground::v), bil(&ground::tone), bil(&ground::ridge), bil(&ground::cloud), bil(&ground::crater)};
                    look = planet_look(p, gr, ny);
                } else {
                    const ground_look& a = looks[i00];
                    const ground_look& b2 = looks[i00 + 1];
                    const ground_look& c2 = looks[i00 + std::size_t(gw)];
                    const ground_look& d2 = looks[i00 + std::size_t(gw) + 1];
                    look.c = mixc(mixc(a.c, b2.c, tx), mixc(c2.c, d2.c, tx), ty);
                    look.sea = lerpf(lerpf(a.sea, b2.sea, tx), lerpf(c2.sea, d2.sea, tx), ty);
                    look.emit = lerpf(lerpf(a.emit, b2.emit, tx), lerpf(c2.emit, d2.emit, tx), ty);
                    look.cloud = lerpf(lerpf(a.cloud, b2.cloud, tx), lerpf(c2.cloud, d2.cloud, tx), ty);
                }
                rgba c = look.c;
                if (look.cloud > 0) c = mixc(c, rgba{0.95f, 0.97f, 1.0f, 1}, std::min(1.0f, look.cloud));
                float diff = nx * flx + ny * fly + nz * flz;
                // The light fades in from a little behind the terminator, at -0.12, to full at
                // 0.55; `night` is what remains in the dark.
                float lit = night + (1 - night) * smooth01(-0.12f, 0.55f, diff);
                float r = c.r * lit, g = c.g * lit, b = c.b * lit;
                if (look.sea > 0 && look.cloud < 0.5f) {
                    float sp = std::max(0.0f, nx * fhx + ny * fhy + nz * fhz);
                    sp *= sp, sp *= sp, sp *= sp, sp *= sp, sp *= sp;  // the 32nd power: a tight glint
                    sp *= 0.7f * look.sea;
                    r += sp, g += sp, b += sp;
                }
                if (look.emit > 0) {
                    // The glow counts fully in the dark and at 0.45 in full light, and clouds hide
                    // it.
                    float e = look.emit * (1.0f - 0.55f * lit) * (1 - std::min(1.0f, look.cloud));
                    r += p.emit_c.r * e, g += p.emit_c.g * e, b += p.emit_c.b * e;
                }
                if (halof > 0) {
                    // 0 in the middle of the disc and close to 1 at the limb, so the haze gathers
                    // along the edge, on the lit side.
                    float rim = 1 - nz;
                    float fr = rim * rim * std::clamp(0.25f + facing, 0.0f, 1.0f) * 0.9f * p.atmo_c.a;
                    r += p.atmo_c.r * fr, g += p.atmo_c.g * fr, b += p.atmo_c.b * fr;
                }
                put(px, std::min(1.0f, r), std::min(1.0f, g), std::min(1.0f, b), cov * alpha, blend::normal);
            }
        }
    });
}

void draw(image& im, const cmd& k, double ox, double oy) {
    // Only draw_shape needs the origin, to find the box of a whole-picture fill. Stars and nebulas
    // are laid out from the picture's size, and a planet's placement already contains the origin.
    switch (k.kind) {
        case opk::stars: draw_stars(im, k); break;
        case opk::nebula: draw_nebula(im, k); break;
        case opk::planet: draw_planet(im, k); break;
        default: draw_shape(im, k, ox, oy); break;
    }
}

// Paints every frame. A frame whose commands begin like an earlier frame's starts from a copy
// of that frame's canvas at the point where they part; a frame equal to an earlier one is a copy.
std::vector<image> paint_frames(const std::vector<eng::data_line>& recipe, const std::string& name, int w, int h,
                                double ox, double oy, int frames) {
    auto ops = parse_recipe(recipe);
    std::uint64_t seed = name_seed(name);
    // At least one frame, even for a count of 0, since render_background takes the first without
    // asking.
    std::vector<std::vector<cmd>> cmds(std::size_t(std::max(1, frames)));
    // All frames are resolved before any is painted, because sharing is decided by comparing their
    // commands.
    for (int f = 0; f < int(cmds.size()); ++f) cmds[std::size_t(f)] = resolve_frame(ops, f, int(cmds.size()), seed, ox, oy);

    // Where a frame starts: the earlier frame it borrows from, how many commands they share, and
    // whether the two are equal throughout. The defaults mean an empty canvas.
    struct plan {
        int from = -1;
        std::size_t prefix = 0;
        bool same = false;
    };
    std::vector<plan> plans(cmds.size());
    std::vector<std::vector<std::size_t>> wanted(cmds.size());  // snapshot points per frame
    for (std::size_t f = 1; f < cmds.size(); ++f) {
        for (std::size_t g = 0; g < f; ++g) {
            // A copy is never painted itself and so takes no snapshots; the frame it copies has
            // been compared already.
            if (plans[g].same) continue;
            std::size_t n = 0, lim = std::min(cmds[f].size(), cmds[g].size());
            while (n < lim && cmds[f][n] == cmds[g][n]) ++n;
            if (n == cmds[f].size() && n == cmds[g].size()) {
                plans[f] = {int(g), n, true};
                break;
            }
            // Only a longer match replaces an earlier one, so ties go to the earliest frame. This
            // matters: a source that itself starts from a snapshot takes none before that point,
            // and a match that short has been found in its own source already.
            if (n > plans[f].prefix) plans[f] = {int(g), n, false};
        }
        // Frames with commands A B C and A B D share 2, so the first is asked to keep its canvas
        // after two commands.
        if (!plans[f].same && plans[f].prefix > 0) wanted[std::size_t(plans[f].from)].push_back(plans[f].prefix);
    }
    std::vector<image> out(cmds.size());
    std::vector<std::map<std::size_t, image>> snaps(cmds.size());
    for (std::size_t f = 0; f < cmds.size(); ++f) {
        const plan& pl = plans[f];
        if (pl.same) {
            out[f] = out[std::size_t(pl.from)];
            continue;
        }
        image im;
        std::size_t start = 0;
        if (pl.prefix > 0) {
            // The snapshot is there by now, because the source comes earlier in this loop and was
            // asked for this point above.
            im = snaps[std::size_t(pl.from)].at(pl.prefix);
            start = pl.prefix;
        } else {
            im.w = w, im.h = h;
            im.rgba.assign(std::size_t(w) * std::size_t(h) * 4, 0);
        }
        std::vector<std::size_t>& want = wanted[f];
        std::sort(want.begin(), want.end());
        for (std::size_t i = start; i < cmds[f].size(); ++i) {
            // Taken before command i is drawn, so a snapshot numbered i holds exactly the first i
            // commands.
            if (std::binary_search(want.begin(), want.end(), i)) snaps[f][i] = im;
            draw(im, cmds[f][i], ox, oy);
        }
        // A frame may begin with all the commands of its source and go on from there. That point
        // lies past the loop, and the copy must be made before the canvas is moved away.
        if (std::binary_search(want.begin(), want.end(), cmds[f].size())) snaps[f][cmds[f].size()] = im;
        out[f] = std::move(im);
    }
    return out;
}

}  // namespace

std::vector<image> render_sprite(const eng::sprite_info& s) {
    if (s.recipe.empty()) {
        // A sprite without art yet shows as a pale disc, so it is seen and can be hit.
        eng::data_line l;
        // Carries the place of the sprite's definition, so an error about this made-up line would
        // point there.
        l.file = s.where.file, l.line = s.where.line;
        // Recipe coordinates count from the sprite's origin, so the middle of the picture is half
        // its size minus the origin: 32 wide with an origin of 16 gives 0. The radius stays half a
        // pixel inside the picture.
        l.tok = {"ellipse", eng::format_real(s.width / 2.0 - s.xorig), eng::format_real(s.height / 2.0 - s.yorig),
                 eng::format_real(std::max(0.5, s.width / 2.0 - 0.5)), eng::format_real(std::max(0.5, s.height / 2.0 - 0.5)),
                 "fill", "c8dcffc0"};
        return paint_frames({l}, s.name, s.width, s.height, s.xorig, s.yorig, s.frames);
    }
    return paint_frames(s.recipe, s.name, s.width, s.height, s.xorig, s.yorig, s.frames);
}

std::vector<std::vector<image>> render_sprites(const std::vector<eng::sprite_info>& all, std::size_t from,
                                               unsigned threads) {
    // Entry i belongs to sprite from + i. A start at or past the end gives an empty result.
    std::vector<std::vector<image>> out(from < all.size() ? all.size() - from : 0);
    if (out.empty()) return out;
    // The biggest first, so no thread is left with a planet at the end.
    std::vector<std::size_t> order(out.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto cost = [&](std::size_t i) {
        const eng::sprite_info& s = all[from + i];
        // A rough measure for sorting only: pixels times recipe lines times frames. The added 1
        // counts sprites without a recipe, which are drawn as well.
        return double(s.width) * s.height * (s.recipe.size() + 1) * s.frames;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return cost(a) > cost(b); });
    // Each task writes only to its own entry, and the vector does not grow meanwhile, so no lock
    // is needed. The results keep the order of the sprites, not that of the work.
    eng::parallel_for(order.size(), [&](std::size_t k) { out[order[k]] = render_sprite(all[from + order[k]]); }, threads);
    return out;
}

image render_background(const eng::background_info& b) {
    // Backgrounds have their origin at the top left corner and a single frame.
    return std::move(paint_frames(b.recipe, b.name, b.width, b.height, 0, 0, 1)[0]);
}

// Parsing reports a malformed line through the line itself, so reading the recipe and dropping the
// result is the whole check; nothing is painted.
void check_recipe(const std::vector<eng::data_line>& recipe) { (void)parse_recipe(recipe); }

void check_all_recipes(const eng::asset_db& db) {
    for (const eng::sprite_info& s : db.sprites()) check_recipe(s.recipe);
    for (const eng::background_info& b : db.backgrounds()) check_recipe(b.recipe);
}

void build_precise_mask(eng::sprite_info& s) {
    // Paints the sprite and packs one bit for each pixel, so the mask follows the drawn shape. The
    // old masks are cleared first, so a second call does not append to them.
    s.precise.clear();
    for (const image& im : render_sprite(s)) {
        eng::frame_bits fb;
        fb.w = im.w, fb.h = im.h;
        const std::size_t n = std::size_t(im.w) * std::size_t(im.h);
        // Rounded up to whole bytes, since rows follow each other without padding: 10 pixels take
        // 2 bytes.
        fb.bits.assign((n + 7) / 8, 0);
        // Points at the alpha of the first pixel, so a step of 4 reads the alphas only. Those
        // above 127, about half opaque, count as solid; pixel 10 sets bit 2 of byte 1.
        const std::uint8_t* a = im.rgba.data() + 3;
        for (std::size_t i = 0; i < n; ++i)
            if (a[i * 4] > 127) fb.bits[i >> 3] |= std::uint8_t(1u << (i & 7));
        s.precise.push_back(std::move(fb));
    }
}

}  // namespace gfx
