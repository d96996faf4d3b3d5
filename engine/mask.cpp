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

// Rounding down to a whole number, for a value inside a sprite.
int floor_in_sprite(double v) {
    int t = int(v);
    return t - (double(t) > v);
}

bool local_hit(const placed_mask& m, double lx, double ly) {
    const sprite_info& s = *m.spr;
    if (lx < s.left || lx >= s.right || ly < s.top || ly >= s.bottom) return false;
    switch (s.mask) {
        case mask_kind::none: return false;
        case mask_kind::box: return true;
        case mask_kind::ellipse: {
            double cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
            double rx = (s.right - s.left) / 2, ry = (s.bottom - s.top) / 2;
            double nx = (lx - cx) / rx, ny = (ly - cy) / ry;
            return nx * nx + ny * ny <= 1.0;
        }
        case mask_kind::precise: {
            if (s.precise.empty()) precise_mask_ready(const_cast<sprite_info&>(s));
            if (s.precise.empty()) return true;
            const frame_bits& fb = s.precise[std::size_t(m.frame) % s.precise.size()];
            return fb.at(floor_in_sprite(lx), floor_in_sprite(ly));
        }
    }
    return false;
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
        return bits_->at(floor_in_sprite(lx), floor_in_sprite(ly));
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
// no pixel centre, so its middle is tested instead.
template <class F>
bool any_pixel(const rect& in, F&& hit) {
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
    for (double py = std::floor(in.top) + 0.5; py < in.bottom; py += 1.0) {
        if (py < in.top) continue;
        for (double px = std::floor(in.left) + 0.5; px < in.right; px += 1.0) {
            if (px < in.left) continue;
            sampled = true;
            if (hit(px, py)) return true;
        }
    }
    return !sampled && hit((in.left + in.right) / 2, (in.top + in.bottom) / 2);
}

rect intersection(const rect& a, const rect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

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
    if (!valid() || !bbox().contains(px, py)) return false;
    double lx, ly;
    to_local(*this, rot(angle), px, py, lx, ly);
    return local_hit(*this, lx, ly);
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
    return any_pixel(intersection(ra, rb), [&](double px, double py) { return sa.hit(px, py) && sb.hit(px, py); });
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
