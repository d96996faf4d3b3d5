/*
 * Parsed text lines become typed records here, each kind in its own vector, with a name map beside
 * it that gives a record's index as its id. A full load empties the database, reads the manifests
 * and then the paths; the two add functions can also be called alone and append to what is there.
 * Faults go through the fail() of the line concerned, so the message can point at the data. A path
 * is turned into a polyline with running lengths before it is stored, and the position look-up at
 * the end depends on that having been done.
 */
#include "engine/assets.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace eng {

namespace {
// A function-local static is built on first use, so the directory can be asked for during other
// static initialisation. It holds the compiled-in default until set_data_dir() replaces it.
std::string& data_dir_ref() {
    static std::string d = DRAKMOOR_DATA_DIR;
    return d;
}

// Relies on fail() not returning, since no value follows it.
mask_kind parse_mask(const data_line& l, const std::string& s) {
    if (s == "box") return mask_kind::box;
    if (s == "ellipse") return mask_kind::ellipse;
    if (s == "precise") return mask_kind::precise;
    if (s == "none") return mask_kind::none;
    l.fail("unknown mask kind '" + s + "' (box, ellipse, precise, none)");
}

// Takes the lines indented deeper than line i, at whatever depth, as one flat list. It leaves i on
// the last line taken, so the caller's own ++i lands on the next record: a record at 4 with
// children 5 and 6 leaves i at 6.
template <class V>
void collect_children(const std::vector<data_line>& lines, std::size_t& i, V& out) {
    int indent = lines[i].indent;
    while (i + 1 < lines.size() && lines[i + 1].indent > indent) out.push_back(lines[++i]);
}
}  // namespace

const std::string& data_dir() { return data_dir_ref(); }
void set_data_dir(const std::string& dir) { data_dir_ref() = dir; }


// The map's transparent hash and comparison let a string_view be looked up without building a
// string. An unknown name is an ordinary result here; the need_ functions turn it into an error.
int asset_db::find(const name_map& m, std::string_view n) {
    auto it = m.find(n);
    return it == m.end() ? no_resource : it->second;
}

// Pointers and references to records obtained earlier are no longer valid after this, and neither
// are ids.
void asset_db::clear() { *this = asset_db{}; }

// The source is set last, so a load that throws half way leaves source() empty although the
// records read so far stay in.
void asset_db::load(const std::string& dir) {
    clear();
    namespace fs = std::filesystem;
    // Every file under assets/manifest/ is a manifest; they load in name order.
    fs::path mdir = fs::path(dir) / "assets" / "manifest";
    // A missing manifest directory or paths file is skipped, not an error; the database then
    // simply lacks those records.
    if (fs::exists(mdir))
        for (const std::string& p : data_files_in(mdir.string())) add_manifest(read_data_file(p));
    fs::path paths = fs::path(dir) / "rooms" / "paths.txt";
    if (fs::exists(paths)) add_paths(read_data_file(paths.string()));
    source_ = dir;
}

// Names must be unique within a kind across every call since the last clear, while a sprite and a
// sound may share one. Sounds and tracks count as one kind, because they share a vector and a map.
void asset_db::add_manifest(const std::vector<data_line>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const data_line& l = lines[i];
        if (l.indent != 0) l.fail("indented line outside a record");
        const std::string& kind = l.at(0);
        const std::string& name = l.at(1);
        if (kind == "sprite") {
            // sprite NAME W H XORIG YORIG [frames N] [mask KIND] [bbox L T R B] [page NAME[,NAME..]]
            sprite_info s;
            s.name = name;
            s.where = l;
            s.width = l.whole(2);
            s.height = l.whole(3);
            s.xorig = l.num(4);
            s.yorig = l.num(5);
            if (s.width < 1 || s.height < 1 || s.width > 4096 || s.height > 4096) l.fail("sprite size out of range");
            // Without a bbox option the mask's box covers the whole picture, from the default 0, 0
            // to the exclusive right and bottom edges set here.
            s.right = s.width;
            s.bottom = s.height;
            // Options may come in any order. Each branch leaves k on the last value it used, so
            // the loop's ++k reaches the next key: a bbox key at 6 reads 7 to 10, leaves k at 10,
            // and the next key is read at 11.
            for (std::size_t k = 6; k < l.size(); ++k) {
                const std::string& key = l.tok[k];
                if (key == "frames") {
                    s.frames = l.whole(++k);
                    if (s.frames < 1 || s.frames > 256) l.fail("frame count out of range");
                } else if (key == "mask") {
                    s.mask = parse_mask(l, l.at(++k));
                } else if (key == "bbox") {
                    s.left = l.num(k + 1);
                    s.top = l.num(k + 2);
                    s.right = l.num(k + 3);
                    s.bottom = l.num(k + 4);
                    k += 4;
                    // Right and bottom are exclusive, so equal edges would already hold no pixel.
                    if (s.right <= s.left || s.bottom <= s.top) l.fail("empty bbox");
                } else if (key == "page") {
                    const std::string& list = l.at(++k);
                    // The test is <= so that a trailing comma is caught. "A,B" gives A, then B,
                    // and ends with a at 4, past the size of 3; "A," comes round once more with a
                    // equal to the size, finds an empty name and fails.
                    for (std::size_t a = 0; a <= list.size();) {
                        std::size_t b = std::min(list.find(',', a), list.size());
                        if (b == a) l.fail("empty page name in '" + list + "'");
                        s.pages.push_back(list.substr(a, b - a));
                        a = b + 1;
                    }
                } else {
                    l.fail("unknown sprite option '" + key + "'");
                }
            }
            // This moves i on, but l still refers to the record's own line, so a later failure
            // names the sprite and not its last child.
            collect_children(lines, i, s.recipe);
            if (sprite_ids_.count(name)) l.fail("sprite '" + name + "' defined twice");
            // The id is the vector's size before the push, so it must be taken before the record
            // is added.
            sprite_ids_.emplace(name, int(sprites_.size()));
            sprites_.push_back(std::move(s));
        } else if (kind == "background") {
            background_info b;
            b.name = name;
            b.where = l;
            b.width = l.whole(2);
            b.height = l.whole(3);
            if (b.width < 1 || b.height < 1 || b.width > 8192 || b.height > 8192) l.fail("background size out of range");
            collect_children(lines, i, b.recipe);
            if (background_ids_.count(name)) l.fail("background '" + name + "' defined twice");
            background_ids_.emplace(name, int(backgrounds_.size()));
            backgrounds_.push_back(std::move(b));
        } else if (kind == "font") {
            // font NAME "FACE PATTERN" SIZE
            font_info f;
            f.name = name;
            f.where = l;
            f.face = l.at(2);
            f.size = l.whole(3);
            if (f.size < 4 || f.size > 256) l.fail("font size out of range");
            if (font_ids_.count(name)) l.fail("font '" + name + "' defined twice");
            font_ids_.emplace(name, int(fonts_.size()));
            fonts_.push_back(std::move(f));
        } else if (kind == "sound" || kind == "music") {
            sound_info s;
            s.name = name;
            s.where = l;
            s.music = kind == "music";
            collect_children(lines, i, s.recipe);
            if (sound_ids_.count(name)) l.fail("sound '" + name + "' defined twice");
            sound_ids_.emplace(name, int(sounds_.size()));
            sounds_.push_back(std::move(s));
        } else {
            l.fail("unknown record '" + kind + "'");
        }
    }
}

// A sprite without a page list adds nothing to the answer, so the common page is found only if a
// record names it.
bool asset_db::has_page(std::string_view page) const {
    for (const sprite_info& s : sprites_)
        if (std::find(s.pages.begin(), s.pages.end(), page) != s.pages.end()) return true;
    return false;
}

// Each unindented path line owns the indented point lines after it.
void asset_db::add_paths(const std::vector<data_line>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const data_line& l = lines[i];
        if (l.indent != 0 || l.at(0) != "path") l.fail("expected 'path NAME [smooth] [closed] [precision N]'");
        path_info p;
        p.name = l.at(1);
        p.where = l;
        for (std::size_t k = 2; k < l.size(); ++k) {
            if (l.tok[k] == "smooth") p.smooth = true;
            else if (l.tok[k] == "closed") p.closed = true;
            else if (l.tok[k] == "precision") {
                p.precision = l.whole(++k);
                if (p.precision < 1 || p.precision > 8) l.fail("precision out of range (1 to 8)");
            } else l.fail("unknown path option '" + l.tok[k] + "'");
        }
        while (i + 1 < lines.size() && lines[i + 1].indent > 0) {
            const data_line& pl = lines[++i];
            if (pl.at(0) != "point") pl.fail("expected 'point X Y [SPEED]'");
            // The speed is a percentage-like value with a default of 100, blended between points
            // just as x and y are.
            path_point pt{pl.num(1), pl.num(2), pl.has(3) ? pl.num(3) : 100.0};
            p.points.push_back(pt);
        }
        // build_path() takes the first point and counts the segments as one fewer than the points,
        // so it must not see an empty list.
        if (p.points.size() < 2) l.fail("a path needs at least two points");
        // Anything that changes a stored path's points later has to call this again, or the
        // followed line stays the old one.
        build_path(p);
        if (path_ids_.count(p.name)) l.fail("path '" + p.name + "' defined twice");
        path_ids_.emplace(p.name, int(paths_.size()));
        paths_.push_back(std::move(p));
    }
}

// The caller never gets no_resource back, so the id can be used without a check.
sprite_id asset_db::need_sprite(const data_line& l, std::size_t i) const {
    sprite_id id = sprite(l.at(i));
    if (id == no_resource) l.fail("unknown sprite '" + l.tok[i] + "'");
    return id;
}

background_id asset_db::need_background(const data_line& l, std::size_t i) const {
    background_id id = background(l.at(i));
    if (id == no_resource) l.fail("unknown background '" + l.tok[i] + "'");
    return id;
}

// Starts from empty results, so it can be run again on the same path. A path that isn't smooth
// follows its points directly, and a closed one repeats the first point at the end to get its last
// side.
void build_path(path_info& p) {
    p.line.clear();
    p.cumlen.clear();
    const auto& pts = p.points;
    std::size_t n = pts.size();
    if (!p.smooth) {
        p.line = pts;
        if (p.closed) p.line.push_back(pts.front());
    } else {
        // Quadratic smoothing through the midpoints, as the classic smooth path does.
        std::size_t segs = p.closed ? n : n - 1;
        // Pieces per curve: precision 4 gives 16, precision 8 gives 256.
        int steps = 1 << p.precision;
        if (!p.closed) p.line.push_back(pts.front());
        // Each round draws one curve that bends towards b, from the midpoint of a and b to the
        // midpoint of b and c. The indices wrap for a closed path, whose line therefore starts and
        // ends at the midpoint of its first two points, not at the first point.
        for (std::size_t s = 0; s < segs; ++s) {
            const path_point& a = pts[s % n];
            const path_point& b = pts[(s + 1) % n];
            const path_point& c = pts[(s + 2) % n];
            // Reached only by an open path of two points, which has no corner to round and stays a
            // straight line; longer open paths leave through the break at the end of the round.
            if (!p.closed && s + 2 >= n) {
                p.line.push_back(b);
                break;
            }
            path_point m1{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.speed + b.speed) / 2};
            path_point m2{(b.x + c.x) / 2, (b.y + c.y) / 2, (b.speed + c.speed) / 2};
            // An open path must begin and end exactly on its end points, so its first and last
            // curves run to those instead of to midpoints. With three points one curve does both.
            if (!p.closed && s == 0) m1 = a;
            if (!p.closed && s + 3 >= n) m2 = c;
            // The first curve of an open path skips k = 0 because its start is already in the
            // line. Later curves repeat the point where the one before ended, which adds a segment
            // of length 0.
            for (int k = (s == 0 && !p.closed) ? 1 : 0; k <= steps; ++k) {
                double t = double(k) / steps;
                double u = 1 - t;
                // For the points (0,0), (10,10), (20,0) at t = 0.5 the weights are 0.25, 0.5 and
                // 0.25, giving (10,5): the curve is pulled towards the middle point without
                // reaching it.
                path_point q{u * u * m1.x + 2 * u * t * b.x + t * t * m2.x, u * u * m1.y + 2 * u * t * b.y + t * t * m2.y,
                             u * u * m1.speed + 2 * u * t * b.speed + t * t * m2.speed};
                p.line.push_back(q);
            }
            if (!p.closed && s + 3 >= n) break;
        }
    }
    // One entry per point of the line, never decreasing: (0,0), (3,4), (3,10) gives 0, 5, 11.
    p.cumlen.push_back(0);
    for (std::size_t k = 1; k < p.line.size(); ++k)
        p.cumlen.push_back(p.cumlen.back() + std::hypot(p.line[k].x - p.line[k - 1].x, p.line[k].y - p.line[k - 1].y));
    p.length = p.cumlen.back();
}

path_point path_point_at(const path_info& p, double t) {
    std::size_t seg = 0;
    return path_point_at(p, t, seg);
}

// The hint only saves the search: at most one segment can contain d, so a stale value gives the
// same point. It is left as it was when t falls on or outside the ends.
path_point path_point_at(const path_info& p, double t, std::size_t& at) {
    if (p.line.empty()) return {};
    if (p.length <= 0 || t <= 0) return p.line.front();
    if (t >= 1) return p.line.back();
    double d = t * p.length;
    // The segment runs from the last point whose length so far is at most d to the next.
    const std::size_t last = p.cumlen.size() - 1;
    std::size_t lo = 0, hi = last;
    // Requiring the next length to be above d passes over segments of length 0, so repeated points
    // do no harm.
    auto ends_here = [&](std::size_t k) { return k < last && p.cumlen[k] <= d && !(p.cumlen[k + 1] <= d); };
    if (ends_here(at)) lo = at, hi = at + 1;
    else if (ends_here(at + 1)) lo = at + 1, hi = at + 2;
    else
        while (hi - lo > 1) {
            // Throughout, the length at lo is at most d, and hi is either the last point or beyond
            // d.
            std::size_t mid = (lo + hi) / 2;
            if (p.cumlen[mid] <= d) lo = mid;
            else hi = mid;
        }
    at = lo;
    double seg = p.cumlen[hi] - p.cumlen[lo];
    // With lengths 0, 5, 11 and t = 0.5, d is 5.5, lo is 1 and f is 0.5 / 6; on the line (0,0),
    // (3,4), (3,10) that is the point (3, 4.5).
    double f = seg > 0 ? (d - p.cumlen[lo]) / seg : 0;
    const path_point& a = p.line[lo];
    const path_point& b = p.line[hi];
    return {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.speed + (b.speed - a.speed) * f};
}

}  // namespace eng
