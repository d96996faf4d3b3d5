// The drawing state and the geometry of everything drawn: sprites, shapes, strips and texts
// become textured triangles handed to the backend, in drawing coordinates, under the current
// pass (view, GUI layer or render target). With the null backend the state is kept, render
// targets and shaders answer as they would, and texts are measured from the fonts, but no
// geometry is made.
#include "engine/gfx/draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/assets.h"
#include "engine/device.h"
#include "engine/gfx/backend.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/text.h"

namespace gfx {

namespace detail {
namespace {
// The backend is made on first use, so a draw call made before any set_backend finds the null one
// and be() has something to dereference.
std::unique_ptr<backend>& current() {
    static std::unique_ptr<backend> b = std::make_unique<backend>();
    return b;
}
// Whether the backend draws pixels, which a backend answers once and for all: every drawing
// call asks it first, thousands of times a frame.
bool draws_pixels = false;
}  // namespace
backend& be() { return *current(); }
// A null argument is turned into a fresh null backend, which keeps current() from ever holding an
// empty pointer. The old backend is destroyed by the assignment, and draws_pixels is read from the
// new one straight after; a backend swapped in by any other way would leave real() answering for
// the old one.
void set_backend(std::unique_ptr<backend> b) {
    current() = b ? std::move(b) : std::make_unique<backend>();
    draws_pixels = current()->draws();
}
}  // namespace detail

using detail::be;
using detail::pass;
using detail::region;
using detail::vtx;

namespace {

constexpr double pi = 3.14159265358979323846;
// The shaders the game draws through, by name; the backend compiles them in this order.
constexpr std::array<std::string_view, 2> shader_names = {"shader0", "shader_scanlines"};

// The size is the one the user asked for, in drawing units. The backend's picture is this times
// surface_scale, so the two differ in a large window.
struct surface_rec {
    int w = 1, h = 1;
};

// One instance of this holds everything the drawing calls share. The scratch vectors in it are
// reused from call to call to save allocations, so none of them may be relied on once another
// drawing or measuring call has run.
struct state {
    colour col = eng::c_white;
    double alpha = 1;
    eng::font_id font = -1;
    halign ha = fa_left;
    valign va = fa_top;
    blend bl = blend::normal;
    int shader = -1;

    // Ids only count up and are not given out twice, even after all targets are lost, so a stale
    // id held by a user cannot come to mean somebody else's newer target.
    int next_surface = 1;
    std::map<int, surface_rec> surfaces;
    double surface_scale = 1;  // render-target pixels per drawing unit

    // The frame.
    letterbox lb;
    int disp_w = 960, disp_h = 640, port_w = 960, port_h = 640;
    pass cur;
    // Only the text code reads this, to choose how large the glyph pictures must be.
    double unit_px = 1;  // output pixels per drawing unit in the current pass
    struct saved {
        pass p;
        double unit_px;
    };
    // The passes to go back to, innermost last: surface_set_target pushes, surface_reset_target
    // pops, and the start of a frame, view or GUI layer empties it.
    std::vector<saved> targets;

    // A strip being built.
    texture strip_tex;
    std::vector<vtx> strip;

    // Filled by text::layout in text_impl, text_ink and the two string measures, each overwriting
    // what the one before left.
    std::vector<text::line> lines;
    // Triangles on their way to the backend. Each user clears it first and emits before returning,
    // so two shapes must not be built in it at the same time.
    std::vector<vtx> buf;

    // An empty key marks a slot that holds nothing; a kept one cannot be empty, since backdrop_key
    // adds numbers of its own.
    std::array<std::vector<double>, 8> backdrops;  // the full key each slot holds

    render_record rec;
    // Gathered by share_view during the frame and copied to the record at its end.
    std::vector<view_port> frame_ports;
    // The layout record: drawing units to display pixels in the current pass (off inside a
    // handler's own render target).
    struct probe_map {
        // A drawing position v lands on display pixel a * v + b, separately for x and y. There is
        // no term for a turn, so a turned view is recorded as if it were straight.
        bool on = true, gui = false;
        double ax = 1, bx = 0, ay = 1, by = 0;
        box clip{-1e300, -1e300, 1e300, 1e300};
    };
    // Borrowed from the caller of record_drawing; null while nothing is being recorded.
    std::vector<drawn_item>* record = nullptr;
    const void* owner = nullptr;
    probe_map map;
    std::vector<probe_map> saved_maps;
};
state& st() {
    static state s;
    return s;
}

bool real() { return detail::draws_pixels; }

std::uint8_t to_byte(double a) {
    // Written as a negated test so that NaN also ends here as 0 and does not reach lround.
    if (!(a > 0)) return 0;
    if (a >= 1) return 255;
    return std::uint8_t(std::lround(a * 255));
}

// The vertex's add byte stays 0 here, since the backend sets it from the blend.
vtx make(double x, double y, double u, double v, colour c, double a) {
    return vtx{float(x), float(y), float(u), float(v), std::uint8_t(eng::colour_r(c)), std::uint8_t(eng::colour_g(c)),
               std::uint8_t(eng::colour_b(c)), to_byte(a)};
}

colour mix(colour a, colour b, double t) {
    // The clamp matters to callers that pass positions slightly outside their box, such as glyphs
    // overhanging a line: they take the end colour, and the channels stay within 0 to 255. Halfway
    // from 0 to 255 is 127.5, which rounds to 128.
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [&](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return eng::rgb(ch(eng::colour_r(a), eng::colour_r(b)), ch(eng::colour_g(a), eng::colour_g(b)),
                    ch(eng::colour_b(a), eng::colour_b(b)));
}

// The colour at (tx, ty) of a rectangle whose corners are top left, top right, bottom right and
// bottom left.
colour corner_mix(const std::array<colour, 4>& c, double tx, double ty) {
    // The corners run clockwise, so the bottom edge goes from c[3] on the left to c[2] on the
    // right.
    return mix(mix(c[0], c[1], tx), mix(c[3], c[2], tx), ty);
}

// Blend and shader are read here, when the triangles leave, and not when the vertices were made. A
// strip therefore takes the blend in force at primitive_end.
void emit(int slot, const vtx* v, std::size_t n) { be().triangles(slot, st().bl, st().shader, v, n); }

// A quadrilateral given clockwise from its top left.
void quad(int slot, const vtx& a, const vtx& b, const vtx& c, const vtx& d) {
    // Two triangles sharing the diagonal from a to c.
    vtx v[6] = {a, b, c, a, c, d};
    emit(slot, v, 6);
}

int frame_of(const eng::sprite_info& s, double frame) {
    // Converting an infinite or NaN frame to an integer is undefined, so it is answered with frame
    // 0 first.
    if (!std::isfinite(frame)) return 0;
    int n = std::max(1, s.frames);
    // The remainder keeps the sign of the frame, so negative ones are lifted by n afterwards. With
    // 4 frames, 5.7 gives 1, and -0.5 floors to -1 and becomes 3.
    long long f = (long long)std::floor(frame) % n;
    return int(f < 0 ? f + n : f);
}

// Maps drawing rectangle (vx, vy, vw, vh), turned by angle around its centre, onto the pass.
void set_projection(pass& p, double vx, double vy, double vw, double vh, double angle) {
    // An empty view counts as one unit wide or high, which keeps the divisions below finite.
    vw = vw == 0 ? 1 : vw, vh = vh == 0 ? 1 : vh;
    // The negated angle turns the view's contents clockwise on the screen for a positive angle,
    // the opposite way to a sprite drawn with the same angle.
    double a = -angle * pi / 180, c = std::cos(a), s = std::sin(a);
    double cx = vx + vw / 2, cy = vy + vh / 2;
    p.m[0] = 2 * c / vw, p.m[1] = 2 * s / vw;
    // The offsets are chosen so that the rectangle's centre maps to (0, 0), and need the factors
    // set just before. For an unturned view from 0 to 960, m[0] is 2/960 and m[2] is -1, so x = 0
    // lands on -1 and x = 960 on 1.
    p.m[2] = -(p.m[0] * cx + p.m[1] * cy);
    p.m[3] = -2 * s / vh, p.m[4] = 2 * c / vh;
    p.m[5] = -(p.m[3] * cx + p.m[4] * cy);
}

// A display rectangle (display pixels) in output pixels.
void display_rect(double x, double y, double w, double h, pass& p) {
    const letterbox& lb = st().lb;
    // Both edges are rounded, and the size is taken from them, so rectangles that touch on the
    // display also touch on the output. At scale 1.5 with no offset, 0 to 5 becomes 0 to 8 and 5
    // to 10 becomes 8 to 15: widths of 8 and 7 with neither gap nor overlap.
    int x0 = int(std::lround(lb.x + x * lb.scale)), y0 = int(std::lround(lb.y + y * lb.scale));
    int x1 = int(std::lround(lb.x + (x + w) * lb.scale)), y1 = int(std::lround(lb.y + (y + h) * lb.scale));
    p.surface = -1;
    // A rectangle that rounds away to nothing still gets one pixel, so a pass never has a zero
    // size.
    p.x = x0, p.y = y0, p.w = std::max(1, x1 - x0), p.h = std::max(1, y1 - y0);
}

void surface_rect(int id, double x, double y, double w, double h, pass& p) {
    // The same edge rounding as display_rect, but in the target's own pixels, without the
    // letterbox.
    double s = st().surface_scale;
    int x0 = int(std::lround(x * s)), y0 = int(std::lround(y * s));
    int x1 = int(std::lround((x + w) * s)), y1 = int(std::lround((y + h) * s));
    p.surface = id;
    p.x = x0, p.y = y0, p.w = std::max(1, x1 - x0), p.h = std::max(1, y1 - y0);
}

void apply_pass(const pass& p, double unit_px) {
    // The pass kept here and the one the backend draws into must agree, as is_target,
    // snap_to_pixels and backdrop_key all judge by the kept one. Every change of pass goes through
    // this function for that reason.
    st().cur = p;
    st().unit_px = unit_px;
    be().set_pass(p);
}

bool is_target(int id) {
    // A target counts while it is being drawn into, and also while it waits on the stack under a
    // nested one.
    if (st().cur.surface == id) return true;
    for (const auto& t : st().targets)
        if (t.p.surface == id) return true;
    return false;
}

region surface_picture(int id, const region& used = {-1, 0, 0, 1, 1}) {
    if (!st().surfaces.count(id)) return {};
    // The second argument asks the backend for a copy when the picture wanted belongs to a target
    // that is in use, since a target cannot be read while it is drawn into.
    return be().surface_region(id, is_target(id), used);
}

// Sprite frame quad: the frame's rectangle (sprite pixels l, t, r, b) placed by a transform.
void sprite_quad(const region& rg, double l, double t, double r, double b, double x, double y, double xs,
                 double ys, double angle, colour c, double alpha) {
    // Each corner is scaled first and turned afterwards, so the scales act along the sprite's own
    // axes. As y grows downwards, a positive angle turns counter-clockwise on the screen: at 90
    // degrees the point (10, 0) lands 10 above (x, y).
    double a = angle * pi / 180, ca = std::cos(a), sa = std::sin(a);
    auto at = [&](double lx, double ly, double u, double v) {
        lx *= xs, ly *= ys;
        return make(x + lx * ca + ly * sa, y - lx * sa + ly * ca, u, v, c, alpha);
    };
    quad(rg.slot, at(l, t, rg.u0, rg.v0), at(r, t, rg.u1, rg.v0), at(r, b, rg.u1, rg.v1), at(l, b, rg.u0, rg.v1));
}

void fill_rect(double x1, double y1, double x2, double y2, const std::array<colour, 4>& c, double alpha,
               double bx1, double by1, double bw, double bh) {
    // The colours are spread over the box bx1, by1, bw, bh, which may be larger than the part
    // filled. An outline's bands thus take the colours the whole rectangle would have at that
    // place. A box without width or height takes its left or top colours and avoids dividing by
    // zero.
    auto at = [&](double x, double y) {
        return make(x, y, 0, 0, corner_mix(c, bw > 0 ? (x - bx1) / bw : 0, bh > 0 ? (y - by1) / bh : 0), alpha);
    };
    quad(-1, at(x1, y1), at(x2, y1), at(x2, y2), at(x1, y2));
}

void rect_impl(double x1, double y1, double x2, double y2, const std::array<colour, 4>& c, double alpha,
               bool outline) {
    if (!real()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    double w = x2 - x1, h = y2 - y1;
    // At 2 units or less the two opposite bands would meet or overlap, so the outline is simply
    // the filled rectangle.
    if (!outline || w <= 2 || h <= 2) {
        fill_rect(x1, y1, x2, y2, c, alpha, x1, y1, w, h);
        return;
    }
    fill_rect(x1, y1, x2, y1 + 1, c, alpha, x1, y1, w, h);
    fill_rect(x1, y2 - 1, x2, y2, c, alpha, x1, y1, w, h);
    // The sides start below the top band and stop above the bottom one. Overlapping corners would
    // be blended twice and show up at an alpha below 1.
    fill_rect(x1, y1 + 1, x1 + 1, y2 - 1, c, alpha, x1, y1, w, h);
    fill_rect(x2 - 1, y1 + 1, x2, y2 - 1, c, alpha, x1, y1, w, h);
}

void line_impl(double x1, double y1, double x2, double y2, double w, colour c1, colour c2, double alpha) {
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    if (w <= 0) return;
    // Stands in for the normal of a line without length, which cannot be divided by len; its two
    // ends then coincide and the quad has no area.
    double nx = 0, ny = w / 2;
    // The line's direction turned by a right angle, half the width long. From (0, 0) to (10, 0)
    // with width 2 it is (0, 1), giving a band from y = -1 to y = 1.
    if (len > 0) nx = -dy / len * w / 2, ny = dx / len * w / 2;
    quad(-1, make(x1 + nx, y1 + ny, 0, 0, c1, alpha), make(x2 + nx, y2 + ny, 0, 0, c2, alpha),
         make(x2 - nx, y2 - ny, 0, 0, c2, alpha), make(x1 - nx, y1 - ny, 0, 0, c1, alpha));
}

// One segment for every two units of radius, held between 24 and 128: a radius of 100 gives 50, a
// radius of 10 gives 24.
int circle_segments(double r) { return std::clamp(int(r / 2), 24, 128); }

// A closed outline as a band one unit wide inside it, coloured per point.
template <class C>
void ring(const std::vector<std::pair<double, double>>& pts, double cx, double cy, C&& colour_at, double alpha) {
    auto& buf = st().buf;
    buf.clear();
    std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto [ax, ay] = pts[i];
        auto [bx, by] = pts[(i + 1) % n];
        // The inner edge is found by stepping one unit towards the centre. A point already within
        // one unit of it goes to the centre itself, so that a tiny shape's inner edge does not
        // cross to the other side.
        auto inset = [&](double x, double y) {
            double dx = cx - x, dy = cy - y, d = std::hypot(dx, dy);
            return d > 1 ? std::pair{x + dx / d, y + dy / d} : std::pair{cx, cy};
        };
        auto [aix, aiy] = inset(ax, ay);
        auto [bix, biy] = inset(bx, by);
        vtx a = make(ax, ay, 0, 0, colour_at(ax, ay), alpha), b = make(bx, by, 0, 0, colour_at(bx, by), alpha);
        // The inner points are coloured by the outer points they came from, so the colour changes
        // along the band but not across it.
        vtx ai = make(aix, aiy, 0, 0, colour_at(ax, ay), alpha), bi = make(bix, biy, 0, 0, colour_at(bx, by), alpha);
        buf.insert(buf.end(), {a, b, bi, a, bi, ai});
    }
    emit(-1, buf.data(), buf.size());
}

// A filled shape as a fan from its centre.
template <class C>
void fan(const std::vector<std::pair<double, double>>& pts, double cx, double cy, colour centre, C&& colour_at,
         double alpha) {
    auto& buf = st().buf;
    buf.clear();
    std::size_t n = pts.size();
    // The shading comes from the triangles themselves: each runs from the centre's colour to those
    // of two neighbouring rim points. The centre must see the whole rim in straight lines, as it
    // does for the circles and rounded rectangles drawn here.
    vtx m = make(cx, cy, 0, 0, centre, alpha);
    for (std::size_t i = 0; i < n; ++i) {
        auto [ax, ay] = pts[i];
        // The index wraps so that the last point joins the first and the shape closes.
        auto [bx, by] = pts[(i + 1) % n];
        buf.insert(buf.end(), {m, make(ax, ay, 0, 0, colour_at(ax, ay), alpha), make(bx, by, 0, 0, colour_at(bx, by), alpha)});
    }
    emit(-1, buf.data(), buf.size());
}

// Moves a point by less than an output pixel onto the pixel grid, so unturned text lands on
// whole pixels and stays sharp. Only where the pass itself is not turned.
void snap_to_pixels(double& x, double& y) {
    const pass& p = st().cur;
    // Besides turned passes, this turns away zero factors, which are divided by below.
    if (p.m[1] != 0 || p.m[3] != 0 || p.m[0] == 0 || p.m[4] == 0) return;
    double hx = p.w / 2.0, hy = p.h / 2.0;
    // The position in output pixels from the pass's top left. With 960 units across 1920 pixels
    // there are 2 pixels a unit, so x = 10.3 is at 20.6; it rounds to 21, and the 0.4 pixel
    // missing is added back as 0.2 units, giving 10.5.
    double ox = (p.m[0] * x + p.m[2] + 1) * hx, oy = (p.m[4] * y + p.m[5] + 1) * hy;
    x += (std::round(ox) - ox) / (p.m[0] * hx);
    y += (std::round(oy) - oy) / (p.m[4] * hy);
}

double text_quant(double s) {
    // Glyphs are drawn from pictures made at the output's scale, in a few steps so the number of
    // glyph sets stays small.
    if (s <= 1.05) return 1;
    if (s >= 4) return 4;
    // Rounds up to a quarter, but lets a scale up to 0.05 above a step stay on it. So 1.28 uses
    // the 1.25 pictures, while 1.6 goes up to 1.75. Together with the two limits this leaves 13
    // possible sizes.
    return std::ceil(s * 4 - 0.2) / 4;
}

// The bounding box of a rectangle (l, t, r, b) scaled, turned by angle and placed at (x, y), as
// the sprites and texts place their corners.
box placed_box(double l, double t, double r, double b, double x, double y, double xs, double ys, double angle) {
    double a = angle * pi / 180, ca = std::cos(a), sa = std::sin(a);
    // The box starts inside out, so the first corner sets all four sides. Taking minima and maxima
    // also copes with negative scales, which swap the corners.
    box out{1e300, 1e300, -1e300, -1e300};
    for (double lx : {l * xs, r * xs})
        for (double ly : {t * ys, b * ys}) {
            double px = x + lx * ca + ly * sa, py = y - lx * sa + ly * ca;
            out.x0 = std::min(out.x0, px), out.x1 = std::max(out.x1, px);
            out.y0 = std::min(out.y0, py), out.y1 = std::max(out.y1, py);
        }
    return out;
}

box text_ink(double x, double y, std::string_view s, double sep, double wrap, double xs, double ys, double angle) {
    state& S = st();
    eng::font_id f = S.font;
    // The line spacing and alignment here repeat those of text_impl, and a change to one needs the
    // same change in the other, or the recorded boxes drift from the text drawn. The snapping to
    // pixels is left out.
    text::layout(f, s, wrap, S.lines);
    double lh = sep > 0 ? sep : text::line_height(f);
    double total = lh * double(S.lines.size());
    // Places the first line's top relative to y. Three lines of 20 make 60, so the text starts at
    // 0, -30 or -60 for top, middle and bottom.
    double top = S.va == fa_top ? 0 : S.va == fa_middle ? -total / 2 : -total;
    text::ink_box ink;
    bool any = false;
    for (std::size_t li = 0; li < S.lines.size(); ++li) {
        const text::line& ln = S.lines[li];
        text::ink_box b = text::line_ink(f, s, ln.begin, ln.end);
        // A line with nothing visible, such as an empty one, must not stretch the box, though it
        // still takes its height.
        if (b.right <= b.left) continue;
        double left = S.ha == fa_left ? 0 : S.ha == fa_center ? -ln.width / 2 : -ln.width;
        double lt = top + lh * double(li);
        b.left += left, b.right += left, b.top += lt, b.bottom += lt;
        // The first visible line sets the box, so the default one does not join the union.
        if (!any) ink = b;
        ink.left = std::min(ink.left, b.left), ink.right = std::max(ink.right, b.right);
        ink.top = std::min(ink.top, b.top), ink.bottom = std::max(ink.bottom, b.bottom);
        any = true;
    }
    if (!any) return {};
    return placed_box(ink.left, ink.top, ink.right, ink.bottom, x, y, xs, ys, angle);
}

void record(bool is_text, box b, double alpha, std::string_view s, eng::sprite_id spr) {
    state& S = st();
    // The negated comparisons also drop NaN. What cannot be seen, being fully transparent or
    // without width, is left out of the record.
    if (!S.record || !S.map.on || !(alpha > 0) || !(b.x1 > b.x0)) return;
    const auto& m = S.map;
    drawn_item it;
    it.is_text = is_text;
    it.gui = m.gui;
    it.at = {m.ax * b.x0 + m.bx, m.ay * b.y0 + m.by, m.ax * b.x1 + m.bx, m.ay * b.y1 + m.by};
    it.clip = m.clip;
    it.alpha = alpha;
    it.owner = S.owner;
    // A copy, since the view of the caller's characters may not outlive the call while the record
    // does.
    it.text = std::string(s);
    it.sprite = spr;
    S.record->push_back(std::move(it));
}

void record_sprite(eng::sprite_id s, const eng::sprite_info& si, double x, double y, double xs, double ys,
                   double angle, double alpha) {
    // Tested before record does so itself, to save working out the box when nobody is recording.
    if (!st().record) return;
    // The box is that of the sprite's left, top, right and bottom, measured from its origin, and
    // not of the full frame that draw_sprite_ext draws.
    record(false, placed_box(si.left - si.xorig, si.top - si.yorig, si.right - si.xorig, si.bottom - si.yorig, x, y, xs, ys, angle),
           alpha, {}, s);
}

void set_map(bool gui, double ax, double bx, double ay, double by, box clip) {
    // Also turns recording back on, in case a target left it off.
    st().map = {true, gui, ax, bx, ay, by, clip};
}

void text_impl(double x, double y, std::string_view s, double sep, double wrap, double xs, double ys, double angle,
               const std::array<colour, 4>& c, double alpha) {
    // Recording comes before the test for a real backend, so a run that draws nothing still
    // reports where its texts would be.
    if (st().record && !s.empty()) record(true, text_ink(x, y, s, sep, wrap, xs, ys, angle), alpha, s, -1);
    if (!real() || s.empty()) return;
    state& S = st();
    eng::font_id f = S.font;
    text::layout(f, s, wrap, S.lines);
    double cell = text::line_height(f);
    double lh = sep > 0 ? sep : cell;
    double total = lh * double(S.lines.size());
    double top = S.va == fa_top ? 0 : S.va == fa_middle ? -total / 2 : -total;
    // Glyph pictures are chosen by the larger of the two scales, in output pixels. At 1.5 pixels
    // per unit, a text scaled by 2 asks for 3.
    double q = text_quant(S.unit_px * std::max(std::abs(xs), std::abs(ys)));
    double a = angle * pi / 180, ca = std::cos(a), sa = std::sin(a);
    auto place = [&](double lx, double ly, double u, double v, colour col) {
        lx *= xs, ly *= ys;
        return make(x + lx * ca + ly * sa, y - lx * sa + ly * ca, u, v, col, alpha);
    };
    auto& buf = S.buf;
    buf.clear();
    // No slot has this number, so the first glyph is sure to set the slot; the flush it causes
    // finds an empty buffer and sends nothing.
    int slot = -2;
    // Glyphs are gathered for as long as they share a texture, and each change of texture sends
    // off the run so far, which keeps the draw calls few and the glyphs in order.
    auto flush = [&] {
        if (!buf.empty()) emit(slot, buf.data(), buf.size());
        buf.clear();
    };
    for (std::size_t li = 0; li < S.lines.size(); ++li) {
        const text::line& ln = S.lines[li];
        double left = S.ha == fa_left ? 0 : S.ha == fa_center ? -ln.width / 2 : -ln.width;
        double lt = top + lh * double(li);
        double pen = left;
        // Each line's start is snapped by itself, which gives lines with fractional spacing or
        // centring a sharp start too. Scaled or turned text stays where it falls.
        if (angle == 0 && xs == 1 && ys == 1) {
            double sx = x + left, sy = y + lt;
            snap_to_pixels(sx, sy);
            pen = sx - x, lt = sy - y;
            // The colours are measured from left, so it has to move along with the pen.
            left = pen;
        }
        double lw = ln.width > 0 ? ln.width : 1;
        for (std::size_t i = ln.begin; i < ln.end;) {
            // The loop has no step of its own: next_char moves i past the character it reads.
            char32_t ch = text::next_char(s, i);
            detail::glyph_quad g;
            // A character without a picture, or with an empty box, draws nothing but still moves
            // the pen below; a space works this way.
            if (be().glyph(f, q, ch, g) && g.x1 > g.x0) {
                if (g.r.slot != slot) {
                    flush();
                    slot = g.r.slot;
                }
                double gx0 = pen + g.x0, gx1 = pen + g.x1, gy0 = lt + g.y0, gy1 = lt + g.y1;
                // The corner colours are spread over one line's width and height, so the gradient
                // starts afresh on each line.
                auto col = [&](double gx, double gy) { return corner_mix(c, (gx - left) / lw, (gy - lt) / cell); };
                vtx p0 = place(gx0, gy0, g.r.u0, g.r.v0, col(gx0, gy0)), p1 = place(gx1, gy0, g.r.u1, g.r.v0, col(gx1, gy0));
                vtx p2 = place(gx1, gy1, g.r.u1, g.r.v1, col(gx1, gy1)), p3 = place(gx0, gy1, g.r.u0, g.r.v1, col(gx0, gy1));
                buf.insert(buf.end(), {p0, p1, p2, p0, p2, p3});
            }
            pen += text::advance(f, ch);
        }
    }
    // Sends the last run, which no change of texture has pushed out.
    flush();
}

std::array<colour, 4> plain() {
    colour c = st().col;
    return {c, c, c, c};
}

}  // namespace

// ---- State --------------------------------------------------------------------------------------

void set_colour(colour c) { st().col = c & 0xFFFFFF; }
colour get_colour() { return st().col; }
// Infinite and NaN values mean opaque, not clear.
void set_alpha(double a) { st().alpha = std::isfinite(a) ? std::clamp(a, 0.0, 1.0) : 1.0; }
double get_alpha() { return st().alpha; }
void set_font(eng::font_id f) { st().font = f; }
eng::font_id get_font() { return st().font; }
void set_halign(halign h) { st().ha = h; }
void set_valign(valign v) { st().va = v; }
halign get_halign() { return st().ha; }
valign get_valign() { return st().va; }
void set_blend(blend b) { st().bl = b; }
blend get_blend() { return st().bl; }

// ---- Sprites ------------------------------------------------------------------------------------

void draw_sprite(eng::sprite_id s, double frame, double x, double y) {
    draw_sprite_ext(s, frame, x, y, 1, 1, 0, eng::c_white, st().alpha);
}

void draw_sprite_ext(eng::sprite_id s, double frame, double x, double y, double xscale, double yscale, double angle,
                     colour c, double alpha) {
    // With the null backend there is still work to do if a record is being kept; otherwise even
    // the sprite lookup is skipped.
    if (!real() && !st().record) return;
    const eng::sprite_info* si = eng::assets().sprite_at(s);
    if (!si) return;
    record_sprite(s, *si, x, y, xscale, yscale, angle, alpha);
    if (!real()) return;
    region rg = be().sprite_frame(s, frame_of(*si, frame));
    if (rg.slot < 0) return;
    // The frame's corners are measured from the sprite's origin, so the origin lands on (x, y) and
    // scaling and turning happen around it.
    sprite_quad(rg, -si->xorig, -si->yorig, si->width - si->xorig, si->height - si->yorig, x, y, xscale, yscale,
                angle, c, alpha);
}

void draw_sprite_stretched(eng::sprite_id s, double frame, double x, double y, double w, double h) {
    draw_sprite_stretched_ext(s, frame, x, y, w, h, eng::c_white, st().alpha);
}

void draw_sprite_stretched_ext(eng::sprite_id s, double frame, double x, double y, double w, double h, colour c,
                               double alpha) {
    // A negative w or h mirrors the sprite, so the corners are put in order for the record.
    if (st().record) record(false, {std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)}, alpha, {}, s);
    if (!real()) return;
    const eng::sprite_info* si = eng::assets().sprite_at(s);
    if (!si) return;
    region rg = be().sprite_frame(s, frame_of(*si, frame));
    if (rg.slot < 0) return;
    // The sprite's origin plays no part here: (x, y) is the corner where the frame's top left
    // goes.
    quad(rg.slot, make(x, y, rg.u0, rg.v0, c, alpha), make(x + w, y, rg.u1, rg.v0, c, alpha),
         make(x + w, y + h, rg.u1, rg.v1, c, alpha), make(x, y + h, rg.u0, rg.v1, c, alpha));
}

void draw_sprite_part_ext(eng::sprite_id s, double frame, double left, double top, double w, double h, double x,
                          double y, double xscale, double yscale, colour c, double alpha) {
    if (!real()) return;
    const eng::sprite_info* si = eng::assets().sprite_at(s);
    if (!si) return;
    region rg = be().sprite_frame(s, frame_of(*si, frame));
    if (rg.slot < 0) return;
    // A part reaching outside the frame is cut to it, the drawn part keeping its place.
    double l = std::max(0.0, left), t = std::max(0.0, top);
    double r = std::min(double(si->width), left + w), b = std::min(double(si->height), top + h);
    if (r <= l || b <= t) return;
    // Whatever was cut from the left or top moves the start by as much, scaled. With left = -4, w
    // = 20 and xscale = 2, the part kept is 0 to 16 of the frame and x moves right by 8.
    x += (l - left) * xscale, y += (t - top) * yscale;
    if (st().record) record(false, placed_box(0, 0, r - l, b - t, x, y, xscale, yscale, 0), alpha, {}, s);
    // Turns a position in the frame, in sprite pixels, into one in the texture that holds it; the
    // frame may be just a piece of that texture.
    auto u = [&](double px) { return rg.u0 + (rg.u1 - rg.u0) * px / si->width; };
    auto v = [&](double py) { return rg.v0 + (rg.v1 - rg.v0) * py / si->height; };
    double x2 = x + (r - l) * xscale, y2 = y + (b - t) * yscale;
    quad(rg.slot, make(x, y, u(l), v(t), c, alpha), make(x2, y, u(r), v(t), c, alpha),
         make(x2, y2, u(r), v(b), c, alpha), make(x, y2, u(l), v(b), c, alpha));
}

// ---- Shapes -------------------------------------------------------------------------------------

void draw_rectangle(double x1, double y1, double x2, double y2, bool outline) {
    rect_impl(x1, y1, x2, y2, plain(), st().alpha, outline);
}

void draw_rectangle_colour(double x1, double y1, double x2, double y2, colour c1, colour c2, colour c3, colour c4,
                           bool outline) {
    // The corners belong to the rectangle as given, whichever way round its points are.
    std::array<colour, 4> c{c1, c2, c3, c4};
    // This has to come before rect_impl, which puts the points in order but knows nothing of the
    // colours having to follow. With x1 = 100 and x2 = 0, c1 ends up on the right, where x1 was.
    if (x1 > x2) std::swap(c[0], c[1]), std::swap(c[2], c[3]);
    if (y1 > y2) std::swap(c[0], c[3]), std::swap(c[1], c[2]);
    rect_impl(x1, y1, x2, y2, c, st().alpha, outline);
}

void draw_roundrect_colour(double x1, double y1, double x2, double y2, colour c1, colour c2, bool outline) {
    if (!real()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    double w = x2 - x1, h = y2 - y1;
    // The corners have a radius of 10, or half the shorter side where that is less: a box 12 units
    // wide gets 6, so opposite corners meet without crossing.
    double r = std::min({10.0, w / 2, h / 2});
    std::vector<std::pair<double, double>> pts;
    constexpr int per_corner = 8;
    // The corner centres in the order the loop walks them: top right, bottom right, bottom left,
    // top left. Nine points each give 36, and the straight sides are simply the joins between
    // corners.
    const double cxs[4] = {x2 - r, x2 - r, x1 + r, x1 + r}, cys[4] = {y1 + r, y2 - r, y2 - r, y1 + r};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= per_corner; ++i) {
            // Clockwise on the screen from the top right corner's top.
            double a = (-90 + 90 * k + 90.0 * i / per_corner) * pi / 180;
            pts.emplace_back(cxs[k] + r * std::cos(a), cys[k] + r * std::sin(a));
        }
    double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    if (outline) {
        // An outline has no centre: it runs from the first colour along the top to the second
        // along the bottom.
        ring(pts, cx, cy, [&](double, double y) { return mix(c1, c2, h > 0 ? (y - y1) / h : 0); }, st().alpha);
    } else {
        fan(pts, cx, cy, c1, [&](double, double) { return c2; }, st().alpha);
    }
}

void draw_line_width(double x1, double y1, double x2, double y2, double w) {
    if (!real()) return;
    line_impl(x1, y1, x2, y2, w, st().col, st().col, st().alpha);
}

void draw_line(double x1, double y1, double x2, double y2) { draw_line_width(x1, y1, x2, y2, 1); }

void draw_circle(double x, double y, double r, bool outline) { draw_circle_colour(x, y, r, st().col, st().col, outline); }

void draw_circle_colour(double x, double y, double r, colour inner, colour outer, bool outline) {
    // The negated test also turns away a NaN radius, which could not be made into a segment count.
    if (!real() || !(r > 0)) return;
    int n = circle_segments(r);
    std::vector<std::pair<double, double>> pts;
    pts.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        double a = 2 * pi * i / n;
        pts.emplace_back(x + r * std::cos(a), y + r * std::sin(a));
    }
    if (outline) ring(pts, x, y, [&](double, double) { return outer; }, st().alpha);
    else fan(pts, x, y, inner, [&](double, double) { return outer; }, st().alpha);
}

void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline) {
    if (!real()) return;
    colour c = st().col;
    double a = st().alpha;
    if (outline) {
        // Each edge is a line centred on it, so the outline reaches half a unit outside the
        // triangle.
        line_impl(x1, y1, x2, y2, 1, c, c, a);
        line_impl(x2, y2, x3, y3, 1, c, c, a);
        line_impl(x3, y3, x1, y1, 1, c, c, a);
        return;
    }
    vtx v[3] = {make(x1, y1, 0, 0, c, a), make(x2, y2, 0, 0, c, a), make(x3, y3, 0, 0, c, a)};
    emit(-1, v, 3);
}

// ---- Strips -------------------------------------------------------------------------------------

// A texture of a missing sprite or render target stays one: strips drawn from it show nothing
// (a shock ring made before the picture it bends exists), rather than plain white.
texture sprite_texture(eng::sprite_id s, double frame) {
    const eng::sprite_info* si = eng::assets().sprite_at(s);
    // Kind 1 is a sprite, 2 a render target and 0 no texture, and primitive_end decides by it. The
    // frame is wrapped here, but the picture itself is fetched when the strip ends.
    return {1, s, si ? frame_of(*si, frame) : 0};
}
texture surface_texture(int surface) { return {2, surface, 0}; }

// Strips give texture positions as shares of the picture, from 0 to 1, so any texture is one wide
// and one high whatever its pixels.
double texture_width(texture t) { return t.kind == 0 ? 0 : 1; }
double texture_height(texture t) { return t.kind == 0 ? 0 : 1; }

// There is one strip at a time; beginning another drops the points of one not yet ended.
void primitive_begin_strip(texture t) {
    st().strip_tex = t;
    st().strip.clear();
}

void vertex(double x, double y, double u, double v, colour c, double alpha) {
    if (!real()) return;
    st().strip.push_back(make(x, y, u, v, c, alpha));
}

void primitive_end() {
    state& S = st();
    // Two points make no triangle. The points are cleared on every way out, so nothing of this
    // strip leaks into the next.
    if (!real() || S.strip.size() < 3) {
        S.strip.clear();
        return;
    }
    region rg;
    // The picture is looked up now rather than at the beginning, so a strip that reads the target
    // it is drawn into sees what the target holds at this moment.
    if (S.strip_tex.kind == 1) rg = be().sprite_frame(S.strip_tex.id, S.strip_tex.frame);
    else if (S.strip_tex.kind == 2) {
        // A strip reads only the part of the target its texture points span (a shock ring, a
        // band around its circle): only that much of a target being drawn into is copied.
        region used{-1, 1, 1, 0, 0};
        // The span starts inside out, from 1 down to 0, so that points within the picture shrink
        // it to just what they touch.
        for (const vtx& v : S.strip)
            used.u0 = std::min(used.u0, v.u), used.v0 = std::min(used.v0, v.v), used.u1 = std::max(used.u1, v.u),
            used.v1 = std::max(used.v1, v.v);
        rg = surface_picture(S.strip_tex.id, used);
    }
    // Slot -1 has two meanings here: for a strip without a texture it is right, for one that names
    // a texture it means the picture is missing.
    if (S.strip_tex.kind != 0 && rg.slot < 0) {
        S.strip.clear();
        return;
    }
    // Turns shares of the picture into places in the backend's texture. Without a texture the
    // region is 0 to 1 and nothing changes.
    for (vtx& v : S.strip) {
        v.u = rg.u0 + (rg.u1 - rg.u0) * v.u;
        v.v = rg.v0 + (rg.v1 - rg.v0) * v.v;
    }
    auto& buf = S.buf;
    buf.clear();
    // Each point from the third on makes a triangle with the two before it, so 5 points give 3.
    // Every second one winds the other way, which a backend that drops triangles by their facing
    // would have to allow for.
    for (std::size_t i = 2; i < S.strip.size(); ++i) buf.insert(buf.end(), {S.strip[i - 2], S.strip[i - 1], S.strip[i]});
    emit(rg.slot, buf.data(), buf.size());
    S.strip.clear();
}

// ---- Text ---------------------------------------------------------------------------------------

void draw_text(double x, double y, std::string_view s) { text_impl(x, y, s, -1, -1, 1, 1, 0, plain(), st().alpha); }
// A sep of zero or less means the font's own line height, which is what the forms without one pass
// as -1.
void draw_text_ext(double x, double y, std::string_view s, double sep, double w) {
    text_impl(x, y, s, sep, w, 1, 1, 0, plain(), st().alpha);
}
void draw_text_transformed(double x, double y, std::string_view s, double xscale, double yscale, double angle) {
    text_impl(x, y, s, -1, -1, xscale, yscale, angle, plain(), st().alpha);
}
void draw_text_ext_transformed(double x, double y, std::string_view s, double sep, double w, double xscale,
                               double yscale, double angle) {
    text_impl(x, y, s, sep, w, xscale, yscale, angle, plain(), st().alpha);
}
// The forms with colours take alpha from the caller and leave the drawing state's alpha and colour
// out of it; the plain forms use both from the state.
void draw_text_colour(double x, double y, std::string_view s, colour c1, colour c2, colour c3, colour c4,
                      double alpha) {
    text_impl(x, y, s, -1, -1, 1, 1, 0, {c1, c2, c3, c4}, alpha);
}
void draw_text_transformed_colour(double x, double y, std::string_view s, double xscale, double yscale, double angle,
                                  colour c1, colour c2, colour c3, colour c4, double alpha) {
    text_impl(x, y, s, -1, -1, xscale, yscale, angle, {c1, c2, c3, c4}, alpha);
}
void draw_text_ext_colour(double x, double y, std::string_view s, double sep, double w, colour c1, colour c2,
                          colour c3, colour c4, double alpha) {
    text_impl(x, y, s, sep, w, 1, 1, 0, {c1, c2, c3, c4}, alpha);
}
void draw_text_ext_transformed_colour(double x, double y, std::string_view s, double sep, double w, double xscale,
                                      double yscale, double angle, colour c1, colour c2, colour c3, colour c4,
                                      double alpha) {
    text_impl(x, y, s, sep, w, xscale, yscale, angle, {c1, c2, c3, c4}, alpha);
}

// The unnamed parameter is the line spacing, which moves lines apart but does not make any wider.
// The answer is the widest line.
double string_width_ext(std::string_view s, double, double w) {
    auto& lines = st().lines;
    text::layout(st().font, s, w, lines);
    double m = 0;
    for (const text::line& l : lines) m = std::max(m, l.width);
    return m;
}
double string_height_ext(std::string_view s, double sep, double w) {
    auto& lines = st().lines;
    text::layout(st().font, s, w, lines);
    // The same total that text_impl aligns by, so a box drawn from it matches the text.
    return double(lines.size()) * (sep > 0 ? sep : text::line_height(st().font));
}
// Follows the current font and alignment, so these must be set as for the drawing itself.
box text_ink_box(double x, double y, std::string_view s, double xscale, double yscale) {
    return text_ink(x, y, s, -1, -1, xscale, yscale, 0);
}
double string_width(std::string_view s) { return string_width_ext(s, -1, -1); }
double string_height(std::string_view s) { return string_height_ext(s, -1, -1); }

// ---- Render targets -----------------------------------------------------------------------------

int surface_create(int w, int h) {
    state& S = st();
    w = std::max(1, w), h = std::max(1, h);
    // The number is used up even when the allocation fails, and the caller then gets -1 with
    // nothing recorded.
    int id = S.next_surface++;
    // A 100 by 50 target at scale 1.5 gets 150 by 75 pixels. Beyond the backend's limit the
    // picture is made smaller while its size in drawing units stays, so it gets coarser and covers
    // the same area.
    int pw = std::min(be().max_texture(), std::max(1, int(std::lround(w * S.surface_scale))));
    int ph = std::min(be().max_texture(), std::max(1, int(std::lround(h * S.surface_scale))));
    if (!be().surface_alloc(id, pw, ph)) return -1;
    S.surfaces[id] = {w, h};
    return id;
}
bool surface_exists(int id) { return st().surfaces.count(id) != 0; }
void surface_free(int id) {
    // Resets are made until the target is neither current nor waiting on the stack, so that no
    // saved pass names it once it is released. The second test in the loop ends it when nothing is
    // left to pop.
    state& S = st();
    if (!S.surfaces.count(id)) return;
    while (is_target(id) && !S.targets.empty()) surface_reset_target();
    S.surfaces.erase(id);
    be().surface_release(id);
}
int surface_width(int id) {
    auto it = st().surfaces.find(id);
    // Unknown ids have size 0, in drawing units like the sizes given to surface_create.
    return it == st().surfaces.end() ? 0 : it->second.w;
}
int surface_height(int id) {
    auto it = st().surfaces.find(id);
    return it == st().surfaces.end() ? 0 : it->second.h;
}

bool surface_set_target(int id) {
    state& S = st();
    auto it = S.surfaces.find(id);
    // On false nothing was pushed, so the caller must not call surface_reset_target for it: that
    // would end somebody else's target.
    if (it == S.surfaces.end()) return false;
    S.targets.push_back({S.cur, S.unit_px});
    // Pushed together with the pass and popped together with it, so nested targets find their own
    // map again.
    S.saved_maps.push_back(S.map);
    // What is drawn into a target has no known place on the display yet, so it is kept out of the
    // record until the target is left.
    S.map.on = false;
    // A render target is drawn in its own pixels, its top left at (0, 0).
    pass p;
    surface_rect(id, 0, 0, it->second.w, it->second.h, p);
    set_projection(p, 0, 0, it->second.w, it->second.h, 0);
    apply_pass(p, S.surface_scale);
    return true;
}
void surface_reset_target() {
    state& S = st();
    // A reset too many leaves the current pass as it is.
    if (S.targets.empty()) return;
    state::saved t = S.targets.back();
    S.targets.pop_back();
    if (!S.saved_maps.empty()) S.map = S.saved_maps.back(), S.saved_maps.pop_back();
    apply_pass(t.p, t.unit_px);
}

void draw_surface(int id, double x, double y) { draw_surface_ext(id, x, y, 1, 1, 0, eng::c_white, st().alpha); }
void draw_surface_ext(int id, double x, double y, double xscale, double yscale, double angle, colour c, double alpha) {
    if (!real()) return;
    region rg = surface_picture(id);
    if (rg.slot < 0) return;
    // The size is in drawing units, so a target covers the same area whatever surface_scale gave
    // it in pixels.
    sprite_quad(rg, 0, 0, surface_width(id), surface_height(id), x, y, xscale, yscale, angle, c, alpha);
}

void draw_clear(colour c) { draw_clear_alpha(c, 1); }
void draw_clear_alpha(colour c, double alpha) { be().clear(c, std::clamp(alpha, 0.0, 1.0)); }

// ---- Shaders ------------------------------------------------------------------------------------

int shader_find(std::string_view name) {
    // The id is the place in shader_names, which is also the order in which the backend compiles
    // them; the two must stay in step.
    for (std::size_t i = 0; i < shader_names.size(); ++i)
        if (shader_names[i] == name) return int(i);
    return -1;
}
// An id that names no shader, such as the -1 from a failed shader_find, goes back to drawing
// without one.
void shader_set(int id) { st().shader = id >= 0 && std::size_t(id) < shader_names.size() ? id : -1; }
void shader_reset() { st().shader = -1; }
void shader_set_uniform(std::string_view name, double a) {
    float v[1] = {float(a)};
    // Goes to the backend at once for the shader now set, so shader_set must come first; without a
    // shader the value is dropped.
    if (st().shader >= 0) be().set_uniform(st().shader, name, 1, v);
}
void shader_set_uniform(std::string_view name, double a, double b) {
    float v[2] = {float(a), float(b)};
    if (st().shader >= 0) be().set_uniform(st().shader, name, 2, v);
}

// ---- Frames -------------------------------------------------------------------------------------

void begin_frame(int port_w, int port_h) {
    state& S = st();
    S.disp_w = std::max(1, eng::display_width());
    S.disp_h = std::max(1, eng::display_height());
    // Without a size for the ports, they are taken to fill the display.
    S.port_w = port_w > 0 ? port_w : S.disp_w;
    S.port_h = port_h > 0 ? port_h : S.disp_h;
    // Targets and strip points left open by the last frame are dropped, so a missing reset does
    // not carry over.
    S.targets.clear();
    S.strip.clear();
    S.frame_ports.clear();
    int ow = 0, oh = 0;
    be().output_size(ow, oh);
    // Has to be known before anything below, since display_rect and the scale of the render
    // targets both work from it.
    S.lb = fit_display(S.disp_w, S.disp_h, ow, oh);
    // Render targets hold as many pixels per unit as the display shows, so a view drawn
    // through one stays sharp in a large window. When that changes (the window was resized)
    // their pictures are dropped, and their users make them again at the new scale.
    double ss = S.lb.scale * std::min(double(S.disp_w) / S.port_w, double(S.disp_h) / S.port_h);
    // Steps of an eighth keep a small change of window size from throwing away all targets: 1.3
    // becomes 1.25, and so does 1.27. Below 1 the scale is held at 1, so targets keep at least a
    // pixel per unit.
    ss = std::max(1.0, std::round(ss * 8) / 8);
    if (std::abs(ss - S.surface_scale) > 1e-9) {
        if (!S.surfaces.empty()) detail::surfaces_lost();
        S.surface_scale = ss;
    }
    be().begin_frame();
    pass p;
    display_rect(0, 0, S.disp_w, S.disp_h, p);
    set_projection(p, 0, 0, S.disp_w, S.disp_h, 0);
    // Until a view begins, drawing goes to the whole display in display pixels.
    apply_pass(p, S.lb.scale);
    S.saved_maps.clear();
    set_map(false, 1, 0, 1, 0, {0, 0, double(S.disp_w), double(S.disp_h)});
}

namespace {
// Where a view's port shows on the output: the ports of the views drawn to the display are scaled
// uniformly and centred, as the runtime maps the pointer back (view_on_display).
pass port_on_display(int port_x, int port_y, int port_w, int port_h) {
    const state& S = st();
    const letterbox fit = fit_display(S.port_w, S.port_h, S.disp_w, S.disp_h);
    pass p;
    // Two fits follow one another: the ports into the display here, then the display into the
    // output in display_rect. With ports of 480 by 320 on a 960 by 640 display, a port at x = 100
    // starts at display pixel 200.
    display_rect(fit.x + port_x * fit.scale, fit.y + port_y * fit.scale, port_w * fit.scale, port_h * fit.scale, p);
    return p;
}
}  // namespace

void share_view(int index, int port_x, int port_y, int port_w, int port_h) {
    pass p = port_on_display(port_x, port_y, port_w, port_h);
    // A negative index places the view without reporting its port.
    if (index >= 0) st().frame_ports.push_back({index, p.x, p.y, p.w, p.h});
}

void begin_view(double vx, double vy, double vw, double vh, double angle, int port_x, int port_y, int port_w,
                int port_h, int surface, int index) {
    state& S = st();
    // A target still set by the view before is dropped without a reset, as the pass is replaced
    // below anyway.
    S.targets.clear();
    share_view(index, port_x, port_y, port_w, port_h);
    const letterbox fit = fit_display(S.port_w, S.port_h, S.disp_w, S.disp_h);
    pass p;
    double unit;
    // A surface that no longer exists sends the view to the display.
    if (surface >= 0 && surface_exists(surface)) {
        surface_rect(surface, port_x, port_y, port_w, port_h, p);
        // Pixels per unit, taken from the widths alone. A port 480 wide showing 240 units at scale
        // 1.5 gives 3, and text in the view then uses glyphs made for that size.
        unit = S.surface_scale * port_w / (vw == 0 ? 1 : vw);
    } else {
        p = port_on_display(port_x, port_y, port_w, port_h);
        unit = S.lb.scale * port_w * fit.scale / (vw == 0 ? 1 : vw);
    }
    set_projection(p, vx, vy, vw, vh, angle);
    apply_pass(p, unit);
    // The record places the view where it shows on the display, through a target or not.
    const double kx = port_w * fit.scale / (vw == 0 ? 1 : vw), ky = port_h * fit.scale / (vh == 0 ? 1 : vh);
    S.saved_maps.clear();
    const double px = fit.x + port_x * fit.scale, py = fit.y + port_y * fit.scale;
    // The offset puts the view's left edge on the port's. With a port 960 wide at 0 and a view 480
    // wide from x = 100, kx is 2 and the offset -200, so x = 100 lands on 0. The clip is the port
    // itself.
    set_map(false, kx, px - vx * kx, ky, py - vy * ky, {px, py, px + port_w * fit.scale, py + port_h * fit.scale});
}

void begin_gui(int gui_w, int gui_h) {
    state& S = st();
    S.targets.clear();
    gui_w = std::max(1, gui_w), gui_h = std::max(1, gui_h);
    pass p;
    display_rect(0, 0, S.disp_w, S.disp_h, p);
    set_projection(p, 0, 0, gui_w, gui_h, 0);
    // A GUI 480 units wide on a 960 pixel display, shown at 1.5, has 3 output pixels per unit.
    apply_pass(p, S.lb.scale * S.disp_w / gui_w);
    S.saved_maps.clear();
    set_map(true, double(S.disp_w) / gui_w, 0, double(S.disp_h) / gui_h, 0, {0, 0, double(S.disp_w), double(S.disp_h)});
}

void display_covered(double x, double y, double w, double h) {
    // Only whole output pixels inside the rectangle count: those at its edges are cleared and
    // then painted over.
    const letterbox& lb = st().lb;
    // The near edges round up here and the far ones down below, so 10.4 to 20.6 covers 11 to 20.
    // Rounding outwards would leave border pixels neither cleared nor fully painted.
    const int x0 = int(std::ceil(lb.x + x * lb.scale)), y0 = int(std::ceil(lb.y + y * lb.scale));
    const int x1 = int(std::floor(lb.x + (x + w) * lb.scale)), y1 = int(std::floor(lb.y + (y + h) * lb.scale));
    if (x1 > x0 && y1 > y0) be().cover_output(x0, y0, x1 - x0, y1 - y0);
}

void end_frame() {
    state& S = st();
    S.targets.clear();
    be().end_frame();
    if (!real()) return;
    // Read after the backend has ended its frame. With the null backend the record stays as it
    // was.
    const frame_stats f = be().stats();
    render_record& r = S.rec;
    ++r.frames;
    r.draw_calls = f.draw_calls;
    r.most_draw_calls = std::max(r.most_draw_calls, f.draw_calls);
    r.texture_bytes = f.texture_bytes;
    be().output_size(r.window_w, r.window_h);
    // A copy, as the list is emptied when the next frame begins.
    r.ports = S.frame_ports;
}

const render_record& render_log() { return st().rec; }
// The items are appended and the vector is not emptied here. It must outlive the recording, which
// a null pointer ends.
void record_drawing(std::vector<drawn_item>* out) { st().record = out; }
void set_drawing_owner(const void* owner) { st().owner = owner; }

void clear_display(colour c) { be().clear(c, 1); }

namespace {
// A backdrop's key: the caller's, then the pass and the drawing state it was drawn under.
std::vector<double> backdrop_key(const std::vector<double>& key) {
    const state& S = st();
    std::vector<double> k = key;
    const pass& p = S.cur;
    // A kept picture is good only for the same place, scale, projection, blend and shader. Colour,
    // alpha and font are not included, so a caller whose backdrop depends on them must put them in
    // its own key.
    k.insert(k.end(), {double(p.surface), double(p.x), double(p.y), double(p.w), double(p.h), S.surface_scale,
                       double(S.bl), double(S.shader)});
    k.insert(k.end(), std::begin(p.m), std::end(p.m));
    return k;
}
bool backdrop_slot(int slot) { return slot >= 0 && std::size_t(slot) < st().backdrops.size(); }
}  // namespace

void backdrop_keep(int slot, const std::vector<double>& key) {
    if (!real() || !backdrop_slot(slot)) return;
    // Call this once the backdrop is drawn and before anything else goes on top, since the pass is
    // kept as it stands, under the key of this moment.
    st().backdrops[std::size_t(slot)] = backdrop_key(key);
    be().keep_pass(slot);
}

bool backdrop_recall(int slot, const std::vector<double>& key) {
    if (!real() || !backdrop_slot(slot)) return false;
    const std::vector<double>& held = st().backdrops[std::size_t(slot)];
    // The backend is asked last, once the keys agree, and may still refuse. On false the caller
    // has to draw the backdrop itself. A NaN in the key equals nothing, so such a backdrop is
    // drawn afresh each time.
    return !held.empty() && held == backdrop_key(key) && be().recall_pass(slot);
}

void backdrop_forget(int slot) {
    // The key tells whether there is anything to forget, so repeated calls do not reach the
    // backend.
    if (!backdrop_slot(slot) || st().backdrops[std::size_t(slot)].empty()) return;
    st().backdrops[std::size_t(slot)].clear();
    be().forget_pass(slot);
}

namespace {
// One axis of a background layer: tiled, it repeats over the view and its margins from `at`,
// `size` drawing units a copy; untiled, one copy from `at`, read half a texel in from its edges.
struct layer_axis {
    bool tiled;
    double at, size, inset, view_lo, view_hi;
    double lo() const { return tiled ? view_lo : at; }
    double hi() const { return tiled ? view_hi : at + size; }
    // The texture coordinate at drawing position p.
    double tex(double p) const { return tiled ? (p - at) / size : inset + (p - at) / size * (1 - 2 * inset); }
    // The copies that may show: k runs over the layer's span.
    int first_copy() const { return tiled ? int(std::floor((view_lo - at) / size)) : 0; }
    // With copies of 100 from 0 and a span of -50 to 250, the copies run from -1 to 2.
    int last_copy() const { return tiled ? int(std::floor((view_hi - at) / size)) : 0; }
    // Where texel boundary t of n lies in copy k, held to the layer's span.
    double place(int k, int t, int n) const {
        // The reverse of tex, so that a texel's edge comes out where the single large quad would
        // show it; a change to one needs the same in the other.
        double p = tiled ? at + (k + double(t) / n) * size : at + ((double(t) / n - inset) / (1 - 2 * inset)) * size;
        // Cells beyond the span collapse onto its edge and get no width, which the caller tests
        // for. The clamp needs lo() not above hi(), so negative sizes must not come here.
        return std::clamp(p, lo(), hi());
    }
};
}  // namespace

void draw_background_layer(eng::background_id b, double x, double y, bool htiled, bool vtiled, double xscale,
                           double yscale, colour c, double alpha, double vx, double vy, double vw, double vh) {
    if (!real()) return;
    const eng::background_info* bi = eng::assets().background_at(b);
    if (!bi) return;
    double tw = bi->width * xscale, th = bi->height * yscale;
    // The sizes are divided by below.
    if (tw == 0 || th == 0) return;
    region rg = be().background(b);
    if (rg.slot < 0) return;
    // Tiles reach past the view's edges so a turned view shows no gaps at its corners.
    double mx = vw * 0.1 + 16, my = vh * 0.1 + 16;
    // A view 960 wide gets margins of 96 + 16 = 112 on each side.
    layer_axis ax{htiled, x, tw, 0.5 / bi->width, vx - mx, vx + vw + mx};  // the inset as in draw_background_stretched_ext
    layer_axis ay{vtiled, y, th, 0.5 / bi->height, vy - my, vy + vh + my};
    const double x0 = ax.lo(), x1 = ax.hi(), y0 = ay.lo(), y1 = ay.hi();
    // Tiled, these run outside 0 to 1, and the repeating texture turns one quad into many copies.
    const double u0 = ax.tex(x0), u1 = ax.tex(x1), v0 = ay.tex(y0), v1 = ay.tex(y1);
    // A picture with clear parts is drawn only where it holds pixels: the clear ones would
    // change nothing, yet cost as much to fill as the rest.
    const std::vector<detail::texel_rect>* cover = be().background_cover(b);
    const bool whole = !cover || (cover->size() == 1 && cover->front().x0 == 0 && cover->front().y0 == 0 &&
                                  cover->front().x1 == bi->width && cover->front().y1 == bi->height);
    // One quad serves when there is nothing to leave out, when a negative scale would turn the
    // cells' edges round, or when more than 64 copies along an axis would make too many small
    // rectangles. Copies 8 units wide over a span of 640 are 80, so they take this way. The
    // picture is the same either way.
    if (whole || !(tw > 0 && th > 0) || (x1 - x0) / tw > 64 || (y1 - y0) / th > 64) {
        quad(rg.slot, make(x0, y0, u0, v0, c, alpha), make(x1, y0, u1, v0, c, alpha),
             make(x1, y1, u1, v1, c, alpha), make(x0, y1, u0, v1, c, alpha));
        return;
    }
    auto& buf = st().buf;
    buf.clear();
    const int ky0 = ay.first_copy(), ky1 = ay.last_copy(), kx0 = ax.first_copy(), kx1 = ax.last_copy();
    for (const detail::texel_rect& r : *cover)
        for (int ky = ky0; ky <= ky1; ++ky) {
            double ya = ay.place(ky, r.y0, bi->height), yb = ay.place(ky, r.y1, bi->height);
            // The cell lies outside the layer's span in this copy, so the whole row of copies is
            // skipped.
            if (!(yb > ya)) continue;
            for (int kx = kx0; kx <= kx1; ++kx) {
                double xa = ax.place(kx, r.x0, bi->width), xb = ax.place(kx, r.x1, bi->width);
                if (!(xb > xa)) continue;
                // Taken from the clamped positions, so a cell cut by the span's edge shows just
                // its remaining part, unmoved.
                const double ua = ax.tex(xa), ub = ax.tex(xb), va = ay.tex(ya), vb = ay.tex(yb);
                const vtx p0 = make(xa, ya, ua, va, c, alpha), p1 = make(xb, ya, ub, va, c, alpha);
                const vtx p2 = make(xb, yb, ub, vb, c, alpha), p3 = make(xa, yb, ua, vb, c, alpha);
                buf.insert(buf.end(), {p0, p1, p2, p0, p2, p3});
            }
        }
    // A wholly clear picture has no cells and ends here without a draw call.
    if (!buf.empty()) emit(rg.slot, buf.data(), buf.size());
}

void draw_background(eng::background_id b, double x, double y) {
    const eng::background_info* bi = eng::assets().background_at(b);
    if (bi) draw_background_stretched_ext(b, x, y, bi->width, bi->height, eng::c_white, st().alpha);
}
void draw_background_stretched(eng::background_id b, double x, double y, double w, double h) {
    draw_background_stretched_ext(b, x, y, w, h, eng::c_white, st().alpha);
}
void draw_background_stretched_ext(eng::background_id b, double x, double y, double w, double h, colour c,
                                   double alpha) {
    if (!real()) return;
    const eng::background_info* bi = eng::assets().background_at(b);
    region rg = be().background(b);
    if (!bi || rg.slot < 0) return;
    // Background textures repeat for tiling: half a texel in from the edges keeps the far side
    // from bleeding in.
    double iu = 0.5 / bi->width, iv = 0.5 / bi->height;
    // For a picture 100 texels wide the coordinates run from 0.005 to 0.995.
    quad(rg.slot, make(x, y, iu, iv, c, alpha), make(x + w, y, 1 - iu, iv, c, alpha),
         make(x + w, y + h, 1 - iu, 1 - iv, c, alpha), make(x, y + h, iu, 1 - iv, c, alpha));
}

// ---- Backends -----------------------------------------------------------------------------------

namespace detail {
std::vector<texel_rect> covered_cells(const image& im, int cell) {
    std::vector<texel_rect> out;
    if (im.w <= 0 || im.h <= 0 || cell <= 0) return out;
    // Rounded up, so a last cell may be partial: 100 texels in cells of 32 make 4, the last one 4
    // wide.
    const int nx = (im.w + cell - 1) / cell, ny = (im.h + cell - 1) / cell;
    // A cell is used when a texel within one of it holds anything.
    std::vector<char> used(std::size_t(nx) * std::size_t(ny), 0);
    for (int y = 0; y < im.h; ++y) {
        const std::uint8_t* row = &im.rgba[std::size_t(y) * std::size_t(im.w) * 4];
        for (int x = 0; x < im.w; ++x) {
            const std::uint8_t* p = row + std::size_t(x) * 4;
            // All four channels count, since a premultiplied texel with alpha 0 may still carry
            // colour and then changes what lies below.
            if (!(p[0] | p[1] | p[2] | p[3])) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Adding the size before the remainder keeps it from going negative, so column
                    // 0 reaches round to the last one. In cells of 32, a texel at x = 32 also
                    // marks cell 0, because its left neighbour is at 31.
                    const int cx = ((x + dx + im.w) % im.w) / cell, cy = ((y + dy + im.h) % im.h) / cell;
                    used[std::size_t(cy) * std::size_t(nx) + std::size_t(cx)] = 1;
                }
        }
    }
    // Runs of used cells along each row, joined with the same run of the rows above.
    std::vector<std::size_t> open;  // rectangles that reach the row above
    for (int cy = 0; cy < ny; ++cy) {
        // These hold indices into out, not pointers, as out may move when it grows.
        std::vector<std::size_t> now;
        const int y0 = cy * cell, y1 = std::min(im.h, y0 + cell);
        for (int cx = 0; cx < nx;) {
            if (!used[std::size_t(cy) * std::size_t(nx) + std::size_t(cx)]) {
                ++cx;
                continue;
            }
            int end = cx;
            while (end < nx && used[std::size_t(cy) * std::size_t(nx) + std::size_t(end)]) ++end;
            const int x0 = cx * cell, x1 = std::min(im.w, end * cell);
            // A run grows the rectangle above only when both ends match; otherwise it starts its
            // own. The rectangles thus never overlap, which would blend their pixels twice, and a
            // fully used picture ends as a single one.
            auto above = std::find_if(open.begin(), open.end(), [&](std::size_t i) { return out[i].x0 == x0 && out[i].x1 == x1; });
            if (above != open.end()) {
                out[*above].y1 = y1;
                now.push_back(*above);
            } else {
                out.push_back({x0, y0, x1, y1});
                now.push_back(out.size() - 1);
            }
            cx = end;
        }
        // Rectangles not continued in this row are closed, so a later row with the same run starts
        // anew instead of bridging the gap.
        open = std::move(now);
    }
    return out;
}

void surfaces_lost() {
    state& S = st();
    S.targets.clear();
    // The backend lets go of each picture before the list of ids is emptied. Users notice through
    // surface_exists and create new targets.
    for (const auto& [id, rec] : S.surfaces) be().surface_release(id);
    S.surfaces.clear();
}
}  // namespace detail

void use_null() {
    // The targets are released first, while the backend that made them is still the current one.
    detail::surfaces_lost();
    detail::set_backend(nullptr);
}
bool drawing_for_real() { return real(); }
frame_stats last_frame_stats() { return be().stats(); }
image read_frame() {
    image im;
    // A backend that reads nothing leaves the image as it was made here.
    be().read_pixels(im);
    return im;
}
void finish_drawing() { be().finish(); }
void lose_context() {
    // Our records of the targets go before the context does, so nothing goes on naming pictures
    // that went with it.
    detail::surfaces_lost();
    be().lose_context();
}

letterbox fit_display(int disp_w, int disp_h, int out_w, int out_h) {
    letterbox lb;
    // Without a usable size on either side the default letterbox is returned, and nothing is
    // divided by zero.
    if (disp_w <= 0 || disp_h <= 0 || out_w <= 0 || out_h <= 0) return lb;
    // The smaller ratio lets the whole display fit, and the rest becomes equal bars. 960 by 640 in
    // 1920 by 1080 gives min(2, 1.6875) = 1.6875, a picture 1620 wide and so an x of 150.
    lb.scale = std::min(double(out_w) / disp_w, double(out_h) / disp_h);
    lb.x = (out_w - disp_w * lb.scale) / 2;
    lb.y = (out_h - disp_h * lb.scale) / 2;
    return lb;
}

void output_to_display(const letterbox& lb, double ox, double oy, double& dx, double& dy) {
    // Undoes fit_display: with a scale of 1.6875 and x of 150, output 960 is display 480. Points
    // in the bars come out below 0 or past the display's size, which the caller can test.
    double s = lb.scale > 0 ? lb.scale : 1;
    dx = (ox - lb.x) / s;
    dy = (oy - lb.y) / s;
}

}  // namespace gfx
