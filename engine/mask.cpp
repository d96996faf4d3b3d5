#include "engine/mask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "engine/gfx/raster.h"
#include "engine/math.h"

namespace eng {

namespace {

// ---- precise masks, made ahead ----------------------------------------------------------------

// The worker draws from a copy of the sprite: the asset database may change (tests add sprites)
// while it draws, and a copy that no longer matches its sprite is not used.
struct mask_job {
    sprite_info copy;
    enum class state { queued, drawing, done, failed } st = state::queued;
};

bool same_picture(const sprite_info& a, const sprite_info& b) {
    if (a.name != b.name || a.width != b.width || a.height != b.height || a.xorig != b.xorig ||
        a.yorig != b.yorig || a.frames != b.frames || a.recipe.size() != b.recipe.size())
        return false;
    for (std::size_t i = 0; i < a.recipe.size(); ++i)
        if (a.recipe[i].tok != b.recipe[i].tok || a.recipe[i].indent != b.recipe[i].indent) return false;
    return true;
}

class mask_worker {
public:
    ~mask_worker() { stop(); }

    // Queues a sprite's mask: first, ahead of those queued, or behind them.
    void want(std::size_t id, const sprite_info& s, bool first) {
        std::lock_guard<std::mutex> lk(m_);
        if (stopped_) return;
        if (auto it = jobs_.find(id); it != jobs_.end()) {
            if (same_picture(it->second->copy, s)) {
                if (first && it->second->st == mask_job::state::queued) {
                    unqueue(it->second);
                    queue_.push_front(it->second);
                }
                return;
            }
            forget(it);
        }
        auto j = std::make_shared<mask_job>();
        j->copy = s;
        j->copy.precise.clear();
        jobs_.emplace(id, j);
        if (first) queue_.push_front(j);
        else queue_.push_back(j);
        // A worker more while every one is busy, up to a few: the program's start-up queue is
        // done within a few tens of milliseconds, and a single wanted sprite needs one.
        if (idle_ == 0 && threads_.size() < max_threads()) threads_.emplace_back([this] { run(); });
        wake_.notify_one();
    }

    // Hands the worker's bits to the sprite, waiting while it draws them; false when it has
    // nothing for this sprite (not asked, not begun, or failed): then it is made on the spot.
    bool take(std::size_t id, sprite_info& s) {
        std::unique_lock<std::mutex> lk(m_);
        auto it = jobs_.find(id);
        if (it == jobs_.end()) return false;
        std::shared_ptr<mask_job> j = it->second;
        if (j->st == mask_job::state::queued || !same_picture(j->copy, s)) {
            forget(it);
            return false;
        }
        done_.wait(lk, [&] { return j->st != mask_job::state::drawing; });
        jobs_.erase(id);
        if (j->st == mask_job::state::failed) return false;
        s.precise = std::move(j->copy.precise);
        return true;
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lk(m_);
            stopped_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }

    // Whether every queued mask is made (for benchmarks that start a stage as a player would,
    // after the start-up).
    bool idle() {
        std::lock_guard<std::mutex> lk(m_);
        return queue_.empty() && idle_ == threads_.size();
    }

private:
    void unqueue(const std::shared_ptr<mask_job>& j) { std::erase(queue_, j); }
    void forget(std::unordered_map<std::size_t, std::shared_ptr<mask_job>>::iterator it) {
        if (it->second->st == mask_job::state::queued) unqueue(it->second);
        jobs_.erase(it);  // one being drawn finishes into a copy nobody holds
    }

    static std::size_t max_threads() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 5) - 1; }

    void run() {
        std::unique_lock<std::mutex> lk(m_);
        for (;;) {
            ++idle_;
            wake_.wait(lk, [&] { return stopped_ || !queue_.empty(); });
            --idle_;
            if (stopped_) return;
            std::shared_ptr<mask_job> j = queue_.front();
            queue_.pop_front();
            j->st = mask_job::state::drawing;
            lk.unlock();
            bool ok = true;
            try {
                gfx::build_precise_mask(j->copy);
            } catch (...) {
                ok = false;  // made on the spot instead, where the fault is reported
            }
            lk.lock();
            j->st = ok ? mask_job::state::done : mask_job::state::failed;
            done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, done_;
    std::deque<std::shared_ptr<mask_job>> queue_;
    std::unordered_map<std::size_t, std::shared_ptr<mask_job>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopped_ = false;
};

mask_worker& worker() {
    static mask_worker w;
    return w;
}

// The sprite's index in the asset database, when it is one of its sprites.
bool database_index(const sprite_info& s, std::size_t& id) {
    const std::vector<sprite_info>& all = assets().sprites();
    if (all.empty() || &s < all.data() || &s >= all.data() + all.size()) return false;
    id = std::size_t(&s - all.data());
    return true;
}

bool needs_bits(const sprite_info& s) { return s.mask == mask_kind::precise && s.precise.empty(); }

// ---- placing and testing ----------------------------------------------------------------------

struct xform {
    double c = 1, s = 0;  // rotation (counter-clockwise on screen, y down)
};

// Masks turn with their instances (a mine every frame) and are placed many times a frame at one
// angle, for the broad phase and for every test.
xform rot(double angle) {
    if (angle == 0) return {};
    const turn_of t = turn(angle);
    return {t.c, t.s};
}

// Sprite-local pixel coordinates (origin at the sprite's top-left) to room coordinates.
void to_room(const placed_mask& m, const xform& t, double lx, double ly, double& rx, double& ry) {
    double dx = (lx - m.spr->xorig) * m.xscale;
    double dy = (ly - m.spr->yorig) * m.yscale;
    rx = m.x + dx * t.c + dy * t.s;
    ry = m.y - dx * t.s + dy * t.c;
}

// Room coordinates to sprite-local pixel coordinates.
void to_local(const placed_mask& m, const xform& t, double rx, double ry, double& lx, double& ly) {
    double dx = rx - m.x, dy = ry - m.y;
    double ux = dx * t.c - dy * t.s;
    double uy = dx * t.s + dy * t.c;
    // Most masks are at their own size, where the division changes nothing.
    lx = (m.xscale == 1 ? ux : ux / m.xscale) + m.spr->xorig;
    ly = (m.yscale == 1 ? uy : uy / m.yscale) + m.spr->yorig;
}

// A placed mask tested at many room points (the pixel centres two masks share): its turn and
// its frame's bits are looked up once, not at every point.
class sampler {
public:
    explicit sampler(const placed_mask& m) : m_(m), t_(rot(m.angle)) {
        const sprite_info& s = *m.spr;
        cx_ = (s.left + s.right) / 2, cy_ = (s.top + s.bottom) / 2;
        rx_ = (s.right - s.left) / 2, ry_ = (s.bottom - s.top) / 2;
    }
    bool hit(double px, double py) {
        double lx, ly;
        to_local(m_, t_, px, py, lx, ly);
        const sprite_info& s = *m_.spr;
        if (lx < s.left || lx >= s.right || ly < s.top || ly >= s.bottom) return false;
        if (s.mask == mask_kind::ellipse) {
            double nx = (lx - cx_) / rx_, ny = (ly - cy_) / ry_;
            return nx * nx + ny * ny <= 1.0;
        }
        if (s.mask != mask_kind::precise) return s.mask == mask_kind::box;
        if (!bits_) {
            if (s.precise.empty()) precise_mask_ready(const_cast<sprite_info&>(s));
            if (s.precise.empty()) return true;
            bits_ = &s.precise[std::size_t(m_.frame) % s.precise.size()];
        }
        return bits_->at(floor_int(lx), floor_int(ly));
    }

private:
    const placed_mask& m_;
    xform t_;
    double cx_, cy_, rx_, ry_;  // an ellipse's centre and radii
    const frame_bits* bits_ = nullptr;
};

bool is_plain_box(const placed_mask& m) { return m.spr->mask == mask_kind::box && m.angle == 0; }

// Separating-axis test of two boxes with arbitrary rotation.
bool obb_overlap(const placed_mask& a, const placed_mask& b) {
    auto corners = [](const placed_mask& m, double out[4][2]) {
        xform t = rot(m.angle);
        const sprite_info& s = *m.spr;
        double lx[4] = {s.left, s.right, s.right, s.left};
        double ly[4] = {s.top, s.top, s.bottom, s.bottom};
        for (int i = 0; i < 4; ++i) to_room(m, t, lx[i], ly[i], out[i][0], out[i][1]);
    };
    double ca[4][2], cb[4][2];
    corners(a, ca);
    corners(b, cb);
    for (auto* poly : {ca, cb}) {
        for (int i = 0; i < 2; ++i) {
            double ax = poly[i + 1][0] - poly[i][0], ay = poly[i + 1][1] - poly[i][1];
            double nx = -ay, ny = ax;
            double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
            for (int k = 0; k < 4; ++k) {
                double pa = ca[k][0] * nx + ca[k][1] * ny;
                double pb = cb[k][0] * nx + cb[k][1] * ny;
                amin = std::min(amin, pa), amax = std::max(amax, pa);
                bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
            }
            if (amax <= bmin || bmax <= amin) return false;
        }
    }
    return true;
}

// Whether the test holds at any pixel centre of the area; a sliver thinner than a pixel holds
// no pixel centre, so its middle is tested instead. `narrow` may leave out, row by row, the
// samples at which the test cannot hold: it is given the row, its first sample's x and the run
// [k0, k1) of samples, which it may shorten.
template <class F, class N>
bool any_pixel(const rect& in, F&& hit, N&& narrow) {
    // Far out (beyond 2^52, where one pixel's step no longer changes a real) or across more than
    // any sprite is wide, the pixel centres cannot be stepped through: the area is sampled at 64
    // points a side instead, so an instance at an extreme coordinate cannot stall the frame.
    constexpr double widest = 4096, exact = 4503599627370496.0;
    auto steppable = [&](double a, double b) { return std::fabs(a) < exact && std::fabs(b) < exact && b - a <= widest; };
    if (!steppable(in.left, in.right) || !steppable(in.top, in.bottom)) {
        const double w = in.right - in.left, h = in.bottom - in.top;
        if (!(w >= 0 && h >= 0 && w < 1e308 && h < 1e308)) return hit((in.left + in.right) / 2, (in.top + in.bottom) / 2);
        const int nx = w > 64 ? 64 : 1 + int(w), ny = h > 64 ? 64 : 1 + int(h);
        for (int iy = 0; iy < ny; ++iy)
            for (int ix = 0; ix < nx; ++ix)
                if (hit(in.left + (ix + 0.5) * (w / nx), in.top + (iy + 0.5) * (h / ny))) return true;
        return false;
    }
    bool sampled = false;
    // A row's samples are its first at or right of the left edge and each whole step on left of
    // the right edge (steps of 1 are exact this close in).
    double px0 = std::floor(in.left) + 0.5;
    if (px0 < in.left) px0 += 1.0;
    int count = in.right > px0 ? int(std::ceil(in.right - px0)) : 0;
    while (count > 0 && !(px0 + (count - 1) < in.right)) --count;
    while (px0 + count < in.right) ++count;
    for (double py = std::floor(in.top) + 0.5; py < in.bottom; py += 1.0) {
        if (py < in.top || count == 0) continue;
        sampled = true;
        int k0 = 0, k1 = count;
        narrow(py, px0, k0, k1);
        for (int k = k0; k < k1; ++k)
            if (hit(px0 + k, py)) return true;
    }
    return !sampled && hit((in.left + in.right) / 2, (in.top + in.bottom) / 2);
}

template <class F>
bool any_pixel(const rect& in, F&& hit) {
    return any_pixel(in, hit, [](double, double, int&, int&) {});
}

// A precise mask's frame whose bits are made (made now if they are not yet), or none.
const frame_bits* made_bits(const placed_mask& m) {
    if (m.spr->mask != mask_kind::precise) return nullptr;
    sprite_info& s = const_cast<sprite_info&>(*m.spr);
    if (s.precise.empty()) precise_mask_ready(s);
    return s.precise.empty() ? nullptr : &s.precise[std::size_t(m.frame) % s.precise.size()];
}

// Each row's first and last set column, worked out once.
const std::vector<std::int32_t>& row_spans(const frame_bits& fb) {
    if (fb.row_span.size() != std::size_t(fb.h) * 2) {
        fb.row_span.assign(std::size_t(fb.h) * 2, 0);
        for (int y = 0; y < fb.h; ++y) {
            int lo = fb.w, hi = -1;
            for (int x = 0; x < fb.w; ++x)
                if (fb.bit(std::size_t(y) * fb.w + x)) lo = std::min(lo, x), hi = x;
            fb.row_span[std::size_t(y) * 2] = lo, fb.row_span[std::size_t(y) * 2 + 1] = hi;
        }
    }
    return fb.row_span;
}

// The samples of a row that can fall on a set bit of an upright precise mask: its row of the
// picture, and in it the columns from the first set bit to the last. The points' picture
// coordinates are worked out as the test works them out, and they run the same way as the
// samples do, so the run is found by halving.
class row_bound {
public:
    // Usable for upright precise masks at finite places whose bits are made.
    static bool fits(const placed_mask& m) {
        return m.angle == 0 && std::isfinite(m.x) && std::isfinite(m.y) && made_bits(m) != nullptr;
    }
    explicit row_bound(const placed_mask& m) : m_(m), fb_(*made_bits(m)) { row_spans(fb_); }
    void operator()(double py, double px0, int& k0, int& k1) const {
        const sprite_info& s = *m_.spr;
        double lx, ly;
        to_local(m_, xform{}, px0, py, lx, ly);  // upright: every sample of the row has this ly
        if (ly < s.top || ly >= s.bottom) return void(k1 = k0);
        int r = floor_int(ly);
        if (r < 0 || r >= fb_.h) return void(k1 = k0);
        int lo = fb_.row_span[std::size_t(r) * 2], hi = fb_.row_span[std::size_t(r) * 2 + 1];
        if (lo > hi) return void(k1 = k0);
        // A sample can hit where from <= lx < to.
        const double from = std::max(s.left, double(lo)), to = std::min(s.right, double(hi) + 1);
        auto lx_at = [&](int k) {
            double x, y;
            to_local(m_, xform{}, px0 + k, py, x, y);
            return x;
        };
        // The first sample of [k0, k1) at which `past` holds, past turning true once for good.
        auto first = [&](int a, int b, auto past) {
            while (a < b) {
                int mid = a + (b - a) / 2;
                if (past(lx_at(mid))) b = mid;
                else a = mid + 1;
            }
            return a;
        };
        int a, b;
        if (m_.xscale > 0) {
            a = first(k0, k1, [&](double x) { return x >= from; });
            b = first(a, k1, [&](double x) { return x >= to; });
        } else {
            a = first(k0, k1, [&](double x) { return x < to; });
            b = first(a, k1, [&](double x) { return x < from; });
        }
        k0 = a, k1 = b;
    }

private:
    const placed_mask& m_;
    const frame_bits& fb_;
};

// The samples of a row whose points can fall inside a turned mask's box (for a precise mask,
// the box around its set bits). A point's picture coordinates are linear along the row; the run
// between the box's edges is widened by a thousandth of a picture pixel and a sample each side,
// far more than the rounding of the points' coordinates near the room, so no sample it leaves
// out could pass the test.
class box_bound {
public:
    static bool fits(const placed_mask& m) {
        constexpr double near = 1e7;
        return m.angle != 0 && std::fabs(m.x) < near && std::fabs(m.y) < near && std::fabs(m.xscale) >= 1e-3 &&
               std::fabs(m.yscale) >= 1e-3 && std::fabs(m.xscale) < near && std::fabs(m.yscale) < near;
    }
    explicit box_bound(const placed_mask& m) : m_(m), t_(rot(m.angle)) {
        const sprite_info& s = *m.spr;
        l_ = s.left, r_ = s.right, t0_ = s.top, b_ = s.bottom;
        if (const frame_bits* fb = made_bits(m)) {
            const std::vector<std::int32_t>& sp = row_spans(*fb);
            int lo = fb->w, hi = -1, first = fb->h, last = -1;
            for (int y = 0; y < fb->h; ++y)
                if (sp[std::size_t(y) * 2] <= sp[std::size_t(y) * 2 + 1]) {
                    lo = std::min(lo, sp[std::size_t(y) * 2]), hi = std::max(hi, sp[std::size_t(y) * 2 + 1]);
                    first = std::min(first, y), last = y;
                }
            if (hi < 0) empty_ = true;
            l_ = std::max(l_, double(lo)), r_ = std::min(r_, double(hi) + 1);
            t0_ = std::max(t0_, double(first)), b_ = std::min(b_, double(last) + 1);
        }
    }
    void operator()(double py, double px0, int& k0, int& k1) const {
        if (empty_ || std::fabs(py) >= 1e7 || std::fabs(px0) >= 1e7) {
            if (empty_) k1 = k0;
            return;
        }
        const sprite_info& s = *m_.spr;
        const double dy = py - m_.y;
        // lx = ax px + bx and ly = ay px + by along the row, as to_local works them out.
        const double ax = t_.c / m_.xscale, bx = (-m_.x * t_.c - dy * t_.s) / m_.xscale + s.xorig;
        const double ay = t_.s / m_.yscale, by = (-m_.x * t_.s + dy * t_.c) / m_.yscale + s.yorig;
        clip(ax, bx, l_, r_, px0, k0, k1);
        if (k0 < k1) clip(ay, by, t0_, b_, px0, k0, k1);
    }

private:
    static void clip(double a, double b, double lo, double hi, double px0, int& k0, int& k1) {
        constexpr double slack = 1e-3;
        if (std::fabs(a) * 8192 < 0.25) {
            // Nearly level along the row: it changes by less than a quarter over any row.
            const double v = a * px0 + b;
            if (v < lo - 0.5 || v > hi + 0.5) k1 = k0;
            return;
        }
        double p1 = (lo - slack - b) / a, p2 = (hi + slack - b) / a;
        if (a < 0) std::swap(p1, p2);
        const double first = std::ceil(p1 - px0) - 1, last = std::floor(p2 - px0) + 1;
        if (first > k0) k0 = first >= k1 ? k1 : int(first);
        if (last + 1 < k1) k1 = last + 1 <= k0 ? k0 : int(last + 1);
    }

    const placed_mask& m_;
    xform t_;
    double l_, r_, t0_, b_;
    bool empty_ = false;
};

// What narrows a mask's rows: its bits' row spans when upright, its box when turned.
struct mask_bound {
    enum class kind { none, rows, box } k = kind::none;
    std::optional<row_bound> rows;
    std::optional<box_bound> box;
    explicit mask_bound(const placed_mask& m) {
        if (row_bound::fits(m)) rows.emplace(m), k = kind::rows;
        else if (box_bound::fits(m)) box.emplace(m), k = kind::box;
    }
    void operator()(double py, double px0, int& k0, int& k1) const {
        if (k == kind::rows) (*rows)(py, px0, k0, k1);
        else if (k == kind::box) (*box)(py, px0, k0, k1);
    }
};

rect intersection(const rect& a, const rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

void box_offsets::make(const placed_mask& m) {
    valid = m.valid();
    if (!valid) return;
    const sprite_info& s = *m.spr;
    turned = m.angle != 0;
    if (!turned) {
        ox[0] = (s.left - s.xorig) * m.xscale, ox[1] = (s.right - s.xorig) * m.xscale;
        oy[0] = (s.top - s.yorig) * m.yscale, oy[1] = (s.bottom - s.yorig) * m.yscale;
        return;
    }
    const xform t = rot(m.angle);
    const double lx[4] = {s.left, s.right, s.right, s.left};
    const double ly[4] = {s.top, s.top, s.bottom, s.bottom};
    for (int i = 0; i < 4; ++i) {
        const double dx = (lx[i] - s.xorig) * m.xscale, dy = (ly[i] - s.yorig) * m.yscale;
        ox[i] = dx * t.c, px[i] = dy * t.s, oy[i] = dx * t.s, py[i] = dy * t.c;
    }
}

rect placed_mask::bbox() const {
    if (!valid()) return {};
    const sprite_info& s = *spr;
    if (angle == 0) {
        double x1 = x + (s.left - s.xorig) * xscale, x2 = x + (s.right - s.xorig) * xscale;
        double y1 = y + (s.top - s.yorig) * yscale, y2 = y + (s.bottom - s.yorig) * yscale;
        return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    xform t = rot(angle);
    double lx[4] = {s.left, s.right, s.right, s.left};
    double ly[4] = {s.top, s.top, s.bottom, s.bottom};
    rect r{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < 4; ++i) {
        double rx, ry;
        to_room(*this, t, lx[i], ly[i], rx, ry);
        r.left = std::min(r.left, rx), r.right = std::max(r.right, rx);
        r.top = std::min(r.top, ry), r.bottom = std::max(r.bottom, ry);
    }
    return r;
}

bool placed_mask::contains(double px, double py) const {
    return valid() && bbox().contains(px, py) && sampler(*this).hit(px, py);
}

bool overlap(const placed_mask& a, const placed_mask& b) { return overlap(a, a.bbox(), b); }

bool overlap(const placed_mask& a, const rect& ra, const placed_mask& b) { return overlap(a, ra, b, b.bbox()); }

bool overlap(const placed_mask& a, const rect& ra, const placed_mask& b, const rect& rb) {
    if (!a.valid() || !b.valid()) return false;
    if (!ra.overlaps(rb)) return false;
    if (is_plain_box(a) && is_plain_box(b)) return true;
    if (a.spr->mask == mask_kind::box && b.spr->mask == mask_kind::box) return obb_overlap(a, b);
    if (a.angle == 0 && b.angle == 0) {
        // An upright box against an upright ellipse: in the ellipse's own scale it is a circle.
        const placed_mask* box = is_plain_box(a) ? &a : (is_plain_box(b) ? &b : nullptr);
        const placed_mask* ell = box == &a ? &b : &a;
        if (box && ell->spr->mask == mask_kind::ellipse) {
            rect e = ell->bbox(), r = box == &a ? ra : rb;
            double cx = (e.left + e.right) / 2, cy = (e.top + e.bottom) / 2;
            double rx = (e.right - e.left) / 2, ry = (e.bottom - e.top) / 2;
            if (rx <= 0 || ry <= 0) return false;
            double nx = (std::clamp(cx, r.left, r.right) - cx) / rx;
            double ny = (std::clamp(cy, r.top, r.bottom) - cy) / ry;
            return nx * nx + ny * ny < 1.0;
        }
    }
    // Sample the shared area at pixel centres, as a precise test does.
    sampler sa(a), sb(b);
    // Each mask bounds where in each row it can hold: an upright precise mask by its bits' rows,
    // a turned one by its box. Inside an upright precise mask's bounds it mostly holds, so the
    // other is asked first there (the answer is the same either way).
    const mask_bound na(a), nb(b);
    const bool b_first = na.k == mask_bound::kind::rows && nb.k != mask_bound::kind::rows;
    auto both = [&](double px, double py) {
        return b_first ? sb.hit(px, py) && sa.hit(px, py) : sa.hit(px, py) && sb.hit(px, py);
    };
    return any_pixel(intersection(ra, rb), both, [&](double py, double px0, int& k0, int& k1) {
        na(py, px0, k0, k1);
        if (k0 < k1) nb(py, px0, k0, k1);
    });
}

bool overlap_rect(const placed_mask& a, const rect& r) {
    if (!a.valid()) return false;
    rect ra = a.bbox();
    if (!ra.overlaps(r)) return false;
    if (is_plain_box(a)) return true;
    sampler sa(a);
    return any_pixel(intersection(ra, r), [&](double px, double py) { return sa.hit(px, py); });
}

void precise_mask_wanted(const sprite_info& s) {
    std::size_t id;
    if (needs_bits(s) && database_index(s, id)) worker().want(id, s, true);
}

void precise_masks_wanted_all() {
    const std::vector<sprite_info>& all = assets().sprites();
    std::vector<std::size_t> ids;
    for (std::size_t id = 0; id < all.size(); ++id)
        if (needs_bits(all[id])) ids.push_back(id);
    // The small ones first: foes come early in a stage, the bosses at its end.
    auto cost = [&](std::size_t id) { return double(all[id].width) * all[id].height * all[id].frames; };
    std::stable_sort(ids.begin(), ids.end(), [&](std::size_t a, std::size_t b) { return cost(a) < cost(b); });
    for (std::size_t id : ids) worker().want(id, all[id], false);
}

void precise_mask_ready(sprite_info& s) {
    if (!s.precise.empty()) return;
    std::size_t id;
    if (database_index(s, id) && worker().take(id, s)) return;
    gfx::build_precise_mask(s);
}

void precise_masks_stop() { worker().stop(); }

bool precise_masks_idle() { return worker().idle(); }

double rect_distance(const rect& a, const rect& b) {
    double dx = std::max({0.0, a.left - b.right, b.left - a.right});
    double dy = std::max({0.0, a.top - b.bottom, b.top - a.bottom});
    return std::hypot(dx, dy);
}

double rect_point_distance(const rect& a, double px, double py) {
    double dx = std::max({0.0, a.left - px, px - a.right});
    double dy = std::max({0.0, a.top - py, py - a.bottom});
    return std::hypot(dx, dy);
}

}  // namespace eng
