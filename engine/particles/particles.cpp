#include "engine/particles/particles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/renderer.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace particles {

namespace {

constexpr double deg = 3.14159265358979323846 / 180.0;

struct ptype {
    bool alive = false;
    type_info v;
    double gx = 0, gy = 0;          // gravity as a per-frame velocity change, y up
    double turn_cos = 1, turn_sin = 0;  // of the direction change per frame
    bool wiggles = false;
    // The colour at each age of a life of L frames (row L), worked out when first drawn; the
    // colours of the type are the same for all its particles of that life.
    mutable std::vector<std::vector<colour>> col_by_life;
};

// Lives longer than this are shaded age by age instead of from a table.
constexpr int max_tabled_life = 1024;

// A particle's motion is carried forward only when it is looked at (drawn, or read by a
// test): nothing of the game reads where a particle is, so a run that draws nothing moves none.
// The moves are the same ones, made later: a particle of age A has moved A times, its n-th
// move with the wiggles of age n, whenever it is seen.
struct particle {
    double x, y;
    double speed, dir, size, ang;
    double dcos, dsin;  // of dir, kept with it so that a frame's move needs no trigonometry
    int moved;  // moves made so far (up to its age)
    int type;
    std::uint32_t wobble;  // seeds this particle's wiggles
    colour tint;
    bool aimed;  // dcos and dsin hold dir's (worked out on the first move)
};

// What the update reads of every particle in every frame, kept apart from the rest so that a
// frame's ageing runs through little memory. A system holds the two side by side.
struct particle_clock {
    int age, life;
    bool fresh;  // born since the last update: drawn once at its birth values first
};

struct emitter {
    bool alive = false;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    region shp = region::rectangle;
    distribution dist = distribution::linear;
    int stream_type = -1;
    double stream_n = 0;
};

struct psystem {
    bool alive = false;
    std::uint64_t serial = 0;
    double depth = 0;
    int hook = 0;
    std::vector<particle_clock> clocks;
    std::vector<particle> parts;
    std::vector<emitter> emitters;

    void clear_particles() {
        clocks.clear();
        parts.clear();
    }
    // Takes particle i out, the last one in its place.
    void remove(std::size_t i) {
        clocks[i] = clocks.back();
        clocks.pop_back();
        parts[i] = parts.back();
        parts.pop_back();
    }
};

struct world {
    eng::runtime* bound = nullptr;
    std::vector<psystem> systems;
    std::vector<ptype> types;
    std::uint64_t next_serial = 1;
    std::array<eng::sprite_id, 6> shape_sprite{};
    bool shapes_resolved = false;
    // The ready-made explosion's system and types, made on first use.
    int fx_system = -1, fx_core = -1, fx_flash = -1, fx_smoke = -1, fx_spark = -1;
};

world& w() {
    static world s;
    return s;
}

const char* const shape_names[6] = {"pt_flare", "pt_line", "pt_circle", "pt_ring", "pt_sphere", "pt_smoke"};

void resolve_shapes() {
    world& s = w();
    for (int i = 0; i < 6; ++i) s.shape_sprite[std::size_t(i)] = eng::assets().sprite(shape_names[i]);
    s.shapes_resolved = true;
}

psystem* sys(int ps) {
    world& s = w();
    if (ps < 0 || std::size_t(ps) >= s.systems.size() || !s.systems[std::size_t(ps)].alive) return nullptr;
    return &s.systems[std::size_t(ps)];
}

ptype* typ(int pt) {
    world& s = w();
    if (pt < 0 || std::size_t(pt) >= s.types.size() || !s.types[std::size_t(pt)].alive) return nullptr;
    return &s.types[std::size_t(pt)];
}

emitter* emi(psystem* p, int em) {
    if (!p || em < 0 || std::size_t(em) >= p->emitters.size() || !p->emitters[std::size_t(em)].alive) return nullptr;
    return &p->emitters[std::size_t(em)];
}

eng::runtime* current_runtime() {
    try {
        return &eng::rt();
    } catch (const std::logic_error&) {
        return nullptr;  // between runs (tests): no runtime to draw through
    }
}

// Draw hooks belong to the runtime the systems were made for; touch them only through it.
bool bound_is_current() {
    world& s = w();
    return s.bound && s.bound == current_runtime();
}

void add_hook(int ps) {
    world& s = w();
    if (!s.bound) s.bound = current_runtime();
    if (!bound_is_current()) return;
    psystem& p = s.systems[std::size_t(ps)];
    std::uint64_t serial = p.serial;
    p.hook = s.bound->add_draw_hook(p.depth, [ps, serial] {
        psystem* q = sys(ps);
        if (q && q->serial == serial) system_draw(ps);
    });
}

void remove_hook(psystem& p) {
    if (p.hook && bound_is_current()) w().bound->remove_draw_hook(p.hook);
    p.hook = 0;
}

void refresh(ptype& t) {
    t.gx = t.v.gravity * std::cos(t.v.gravity_dir * deg);
    t.gy = t.v.gravity * std::sin(t.v.gravity_dir * deg);
    t.turn_cos = std::cos(t.v.dir_change * deg);
    t.turn_sin = std::sin(t.v.dir_change * deg);
    t.wiggles = t.v.size_wiggle != 0 || t.v.speed_wiggle != 0 || t.v.dir_wiggle != 0 || t.v.ang_wiggle != 0;
}

// A particle's wobble for one quantity at one age: a value in [-1, 1] that changes every frame,
// hashed from the seed it drew at birth so that drawing it twice (two views) agrees.
double wob(const particle& p, int age, std::uint32_t channel) {
    std::uint32_t h = p.wobble ^ (std::uint32_t(age) * 0x9e3779b1u) ^ (channel * 0x85ebca77u);
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return double(h) * (2.0 / 4294967295.0) - 1.0;
}

enum : std::uint32_t { w_size = 1, w_speed = 2, w_dir = 3, w_ang = 4 };

// Birth values all come from the visual generator, handed down from the emission.
double pick(eng::rng& r, double a, double b) { return a == b ? a : r.range(a, b); }

// A value in [-1, 1] spread as asked.
double spread(eng::rng& r, distribution d) {
    if (d == distribution::linear) return r.range(-1, 1);
    // The mean of three even draws: a bell that stays inside the bounds.
    double g = (r.range(-1, 1) + r.range(-1, 1) + r.range(-1, 1)) / 3;
    if (d == distribution::gaussian) return g;
    return g >= 0 ? 1 - g : -1 - g;
}

void region_point(eng::rng& rg, const emitter& e, double& x, double& y) {
    double cx = (e.x1 + e.x2) / 2, cy = (e.y1 + e.y2) / 2;
    double hw = (e.x2 - e.x1) / 2, hh = (e.y2 - e.y1) / 2;
    x = cx, y = cy;
    if (hw == 0 && hh == 0) return;
    switch (e.shp) {
        case region::rectangle:
            x += spread(rg, e.dist) * hw;
            y += spread(rg, e.dist) * hh;
            break;
        case region::ellipse: {
            double a = rg.range(0, 360) * deg;
            double r;
            if (e.dist == distribution::linear) r = std::sqrt(rg.unit());  // even over the area
            else r = std::abs(spread(rg, e.dist));
            x += std::cos(a) * r * hw;
            y += std::sin(a) * r * hh;
            break;
        }
        case region::diamond: {
            double u = spread(rg, e.dist), v = spread(rg, e.dist);
            x += (u + v) / 2 * hw;
            y += (u - v) / 2 * hh;
            break;
        }
        case region::line: {
            double t = (spread(rg, e.dist) + 1) / 2;
            x = e.x1 + t * (e.x2 - e.x1);
            y = e.y1 + t * (e.y2 - e.y1);
            break;
        }
    }
}

void spawn(eng::rng& r, psystem& p, const ptype& t, int pt, double x, double y, colour tint) {
    if (p.clocks.size() >= max_particles) return;
    const type_info& v = t.v;
    particle q;
    q.x = x, q.y = y;
    const int life = v.life_min >= v.life_max ? v.life_min : v.life_min + r.below(v.life_max - v.life_min + 1);
    q.size = pick(r, v.size_min, v.size_max);
    q.speed = pick(r, v.speed_min, v.speed_max);
    q.dir = pick(r, v.dir_min, v.dir_max);
    q.dcos = 1, q.dsin = 0;
    q.aimed = false;
    q.ang = pick(r, v.ang_min, v.ang_max);
    q.wobble = t.wiggles ? std::uint32_t(r.unit() * 4294967296.0) : 0;
    q.moved = 0;
    q.type = pt;
    q.tint = tint;
    p.clocks.push_back({0, life, true});
    p.parts.push_back(q);
}

// A burst's count: the whole part; below 0, one particle with a chance of 1 in -n.
int burst_count(eng::rng& r, double n) {
    if (n < 0) return r.unit() * -n < 1 ? 1 : 0;
    return int(std::min(n, double(max_particles)));
}

void emit(psystem& p, const emitter& e, int pt, double n) {
    const ptype* t = typ(pt);
    if (!t) return;
    eng::rng& r = eng::fx_rng();
    for (int k = burst_count(r, n); k > 0; --k) {
        double x, y;
        region_point(r, e, x, y);
        spawn(r, p, *t, pt, x, y, eng::c_white);
    }
}

// One frame's move, the one made at the given age.
void advance(particle& q, const ptype& t, int age) {
    const type_info& v = t.v;
    if (!q.aimed) {
        q.dcos = std::cos(q.dir * deg);
        q.dsin = std::sin(q.dir * deg);
        q.aimed = true;
    }
    double s = q.speed, c = q.dcos, n = q.dsin;
    if (t.wiggles) {
        if (v.speed_wiggle != 0) s += v.speed_wiggle * wob(q, age, w_speed);
        if (v.dir_wiggle != 0) {
            double wd = v.dir_wiggle * wob(q, age, w_dir) * deg;
            double wc = std::cos(wd), ws = std::sin(wd);
            c = q.dcos * wc - q.dsin * ws;
            n = q.dsin * wc + q.dcos * ws;
        }
    }
    if (s != 0) {
        q.x += s * c;
        q.y -= s * n;
    }
    q.speed = std::max(0.0, q.speed + v.speed_change);
    if (v.dir_change != 0) {
        q.dir += v.dir_change;
        double dc = q.dcos * t.turn_cos - q.dsin * t.turn_sin;
        q.dsin = q.dsin * t.turn_cos + q.dcos * t.turn_sin;
        q.dcos = dc;
    }
    if (v.gravity != 0) {
        double vx = q.speed * q.dcos + t.gx, vy = q.speed * q.dsin + t.gy;
        q.speed = std::sqrt(vx * vx + vy * vy);
        if (q.speed > 0) {
            q.dcos = vx / q.speed, q.dsin = vy / q.speed;
            q.dir = std::atan2(vy, vx) / deg;
            if (q.dir < 0) q.dir += 360;
        }
    }
    q.size = std::max(0.0, q.size + v.size_change);
    q.ang += v.ang_change;
}

// Makes the moves a particle is owed, so that it stands where it would had it moved every frame.
void catch_up(particle& q, int age, const ptype& t) {
    while (q.moved < age) advance(q, t, ++q.moved);
}

// Before a type's motion changes, its live particles make the moves they owe under the old one.
void catch_up_type(int pt) {
    world& s = w();
    const ptype& t = s.types[std::size_t(pt)];
    for (psystem& p : s.systems)
        for (std::size_t i = 0; i < p.parts.size(); ++i)
            if (p.parts[i].type == pt) catch_up(p.parts[i], p.clocks[i].age, t);
}

colour lerp_colour(colour a, colour b, double f) {
    auto ch = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
    return eng::rgb(ch(eng::colour_r(a), eng::colour_r(b)), ch(eng::colour_g(a), eng::colour_g(b)),
                    ch(eng::colour_b(a), eng::colour_b(b)));
}

colour multiply(colour a, colour b) {
    if (b == eng::c_white) return a;
    auto ch = [](int x, int y) { return (x * y + 127) / 255; };
    return eng::rgb(ch(eng::colour_r(a), eng::colour_r(b)), ch(eng::colour_g(a), eng::colour_g(b)),
                    ch(eng::colour_b(a), eng::colour_b(b)));
}

// A particle's point of life: 0 at birth, 1 on its last frame.
double life_point(int age, int life) { return life > 1 ? double(age) / double(life - 1) : 0; }

colour shade(const type_info& v, int age, int life) {
    double f = life_point(age, life);
    return f <= 0.5 ? lerp_colour(v.col[0], v.col[1], f * 2) : lerp_colour(v.col[1], v.col[2], f * 2 - 1);
}

colour colour_at(const ptype& t, int age, int life) {
    if (life > max_tabled_life || age < 0 || age >= life) return shade(t.v, age, life);
    if (t.col_by_life.size() <= std::size_t(life)) t.col_by_life.resize(std::size_t(life) + 1);
    std::vector<colour>& row = t.col_by_life[std::size_t(life)];
    if (row.empty())
        for (int a = 0; a < life; ++a) row.push_back(shade(t.v, a, life));
    return row[std::size_t(age)];
}

// The particle as drawn now: wiggles applied, colour and alpha at its point of life.
particle_view look(const particle& q, const particle_clock& c, const ptype& t) {
    const type_info& v = t.v;
    particle_view o;
    double f = life_point(c.age, c.life);
    if (f <= 0.5) o.alpha = v.alpha[0] + (v.alpha[1] - v.alpha[0]) * f * 2;
    else o.alpha = v.alpha[1] + (v.alpha[2] - v.alpha[1]) * (f * 2 - 1);
    o.col = multiply(colour_at(t, c.age, c.life), q.tint);
    o.size = q.size, o.speed = q.speed, o.direction = q.dir, o.angle = q.ang;
    if (t.wiggles) {
        o.size += v.size_wiggle * wob(q, c.age, w_size);
        o.speed += v.speed_wiggle * wob(q, c.age, w_speed);
        o.direction += v.dir_wiggle * wob(q, c.age, w_dir);
        o.angle += v.ang_wiggle * wob(q, c.age, w_ang);
    }
    if (o.size < 0) o.size = 0;
    if (v.ang_relative) o.angle += o.direction;
    o.xscale = o.size * v.xscale, o.yscale = o.size * v.yscale;
    o.x = q.x, o.y = q.y;
    o.age = c.age, o.life = c.life, o.type = q.type;
    return o;
}

void remove_type_particles(int pt) {
    for (psystem& p : w().systems) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < p.parts.size(); ++i)
            if (p.parts[i].type != pt) p.clocks[kept] = p.clocks[i], p.parts[kept++] = p.parts[i];
        p.clocks.resize(kept);
        p.parts.resize(kept);
    }
}

void forget_all() {
    world& s = w();
    s.systems.clear();
    s.types.clear();
    s.fx_system = s.fx_core = s.fx_flash = s.fx_smoke = s.fx_spark = -1;
    s.shapes_resolved = false;
}

}  // namespace

// ---- binding -------------------------------------------------------------------------------

void bind(eng::runtime& r) {
    forget_all();
    w().bound = &r;
    resolve_shapes();
}

void reset() {
    for (psystem& p : w().systems)
        if (p.alive) remove_hook(p);
    eng::runtime* r = w().bound;
    forget_all();
    w().bound = r;
    resolve_shapes();
}

void update_all() {
    world& s = w();
    for (std::size_t i = 0; i < s.systems.size(); ++i)
        if (s.systems[i].alive) system_update(int(i));
}

// ---- systems -------------------------------------------------------------------------------

int system_create() {
    world& s = w();
    std::size_t i = 0;
    while (i < s.systems.size() && s.systems[i].alive) ++i;
    if (i == s.systems.size()) s.systems.emplace_back();
    psystem& p = s.systems[i];
    p.alive = true;
    p.serial = s.next_serial++;
    p.depth = 0;
    p.clear_particles();
    p.emitters.clear();
    add_hook(int(i));
    return int(i);
}

void system_destroy(int ps) {
    psystem* p = sys(ps);
    if (!p) return;
    remove_hook(*p);
    p->alive = false;
    p->clear_particles();
    p->emitters.clear();
    if (ps == w().fx_system) w().fx_system = -1;
}

bool system_exists(int ps) { return sys(ps) != nullptr; }

void system_clear(int ps) {
    psystem* p = sys(ps);
    if (!p) return;
    p->clear_particles();
    for (emitter& e : p->emitters) e.stream_type = -1;
}

void system_depth(int ps, double depth) {
    psystem* p = sys(ps);
    if (!p || p->depth == depth) return;
    remove_hook(*p);
    p->depth = depth;
    add_hook(ps);
}

double system_get_depth(int ps) {
    psystem* p = sys(ps);
    return p ? p->depth : 0;
}

int system_count() {
    int n = 0;
    for (const psystem& p : w().systems) n += p.alive;
    return n;
}

int particle_count(int ps) {
    psystem* p = sys(ps);
    return p ? int(p->parts.size()) : 0;
}

int particle_count(int ps, int pt) {
    psystem* p = sys(ps);
    if (!p) return 0;
    return int(std::count_if(p->parts.begin(), p->parts.end(), [pt](const particle& q) { return q.type == pt; }));
}

void system_update(int ps) {
    psystem* p = sys(ps);
    if (!p) return;
    std::vector<particle_clock>& v = p->clocks;
    std::size_t i = 0;
    while (i < v.size()) {
        particle_clock& c = v[i];
        if (c.fresh) {
            c.fresh = false;
            ++i;
            continue;
        }
        if (++c.age >= c.life) {
            p->remove(i);  // the last one has not been updated yet: look at this slot again
            continue;
        }
        ++i;
    }
    for (const emitter& e : p->emitters) {
        if (!e.alive || e.stream_type < 0) continue;
        std::size_t from = v.size();
        emit(*p, e, e.stream_type, e.stream_n);
        for (std::size_t k = from; k < v.size(); ++k) v[k].fresh = false;
    }
}

void system_draw(int ps) {
    psystem* p = sys(ps);
    // Without a picture to draw into, the looks are not worked out at all.
    if (!p || p->parts.empty() || !gfx::drawing_for_real()) return;
    world& s = w();
    if (!s.shapes_resolved) resolve_shapes();
    gfx::blend before = gfx::get_blend(), now = before;
    for (std::size_t i = 0; i < p->parts.size(); ++i) {
        particle& q = p->parts[i];
        const particle_clock& c = p->clocks[i];
        const ptype& t = s.types[std::size_t(q.type)];
        eng::sprite_id spr = s.shape_sprite[std::size_t(t.v.shp)];
        if (spr < 0) continue;
        catch_up(q, c.age, t);
        particle_view o = look(q, c, t);
        if (o.alpha <= 0 || o.size <= 0) continue;
        gfx::blend want = t.v.additive ? gfx::blend::add : gfx::blend::normal;
        if (want != now) gfx::set_blend(now = want);
        gfx::draw_sprite_ext(spr, 0, o.x, o.y, o.xscale, o.yscale, o.angle, o.col, std::min(o.alpha, 1.0));
    }
    if (now != before) gfx::set_blend(before);
}

void particles_create(int ps, double x, double y, int pt, double n) {
    particles_create_colour(ps, x, y, pt, eng::c_white, n);
}

void particles_create_colour(int ps, double x, double y, int pt, colour c, double n) {
    psystem* p = sys(ps);
    const ptype* t = typ(pt);
    if (!p || !t) return;
    eng::rng& r = eng::fx_rng();
    for (int k = burst_count(r, n); k > 0; --k) spawn(r, *p, *t, pt, x, y, c);
}

bool particle_get(int ps, int n, particle_view& out) {
    psystem* p = sys(ps);
    if (!p || n < 0 || std::size_t(n) >= p->parts.size()) return false;
    particle& q = p->parts[std::size_t(n)];
    const particle_clock& c = p->clocks[std::size_t(n)];
    const ptype& t = w().types[std::size_t(q.type)];
    catch_up(q, c.age, t);
    out = look(q, c, t);
    return true;
}

// ---- types ---------------------------------------------------------------------------------

int type_create() {
    world& s = w();
    if (!s.shapes_resolved) resolve_shapes();
    std::size_t i = 0;
    while (i < s.types.size() && s.types[i].alive) ++i;
    if (i == s.types.size()) s.types.emplace_back();
    s.types[i] = ptype{};
    s.types[i].alive = true;
    refresh(s.types[i]);
    return int(i);
}

void type_destroy(int pt) {
    ptype* t = typ(pt);
    if (!t) return;
    remove_type_particles(pt);
    for (psystem& p : w().systems)
        for (emitter& e : p.emitters)
            if (e.stream_type == pt) e.stream_type = -1;
    t->alive = false;
}

bool type_exists(int pt) { return typ(pt) != nullptr; }

const type_info* type_get(int pt) {
    ptype* t = typ(pt);
    return t ? &t->v : nullptr;
}

namespace {
// Changes a type. A change of how its particles move (moves) first settles the moves its live
// particles owe; how they look is read when drawn and needs nothing.
template <class F>
void edit(int pt, bool moves, F&& f) {
    ptype* t = typ(pt);
    if (!t) return;
    if (moves) catch_up_type(pt);
    f(t->v);
    refresh(*t);
}
}  // namespace

void type_shape(int pt, shape s) {
    edit(pt, false, [&](type_info& v) { v.shp = s; });
}
void type_size(int pt, double min, double max, double change, double wiggle) {
    edit(pt, true, [&](type_info& v) { v.size_min = min, v.size_max = max, v.size_change = change, v.size_wiggle = wiggle; });
}
void type_scale(int pt, double xscale, double yscale) {
    edit(pt, false, [&](type_info& v) { v.xscale = xscale, v.yscale = yscale; });
}
void type_colour1(int pt, colour c) { type_colour3(pt, c, c, c); }
void type_colour2(int pt, colour birth, colour death) {
    // A straight fade: its half-life colour is the midpoint.
    type_colour3(pt, birth, lerp_colour(birth, death, 0.5), death);
}
void type_colour3(int pt, colour birth, colour half, colour death) {
    edit(pt, false, [&](type_info& v) {
        if (v.col[0] == birth && v.col[1] == half && v.col[2] == death) return;
        v.col[0] = birth, v.col[1] = half, v.col[2] = death;
        typ(pt)->col_by_life.clear();
    });
}
void type_alpha1(int pt, double a) { type_alpha3(pt, a, a, a); }
void type_alpha2(int pt, double birth, double death) { type_alpha3(pt, birth, (birth + death) / 2, death); }
void type_alpha3(int pt, double birth, double half, double death) {
    edit(pt, false, [&](type_info& v) { v.alpha[0] = birth, v.alpha[1] = half, v.alpha[2] = death; });
}
void type_speed(int pt, double min, double max, double change, double wiggle) {
    edit(pt, true, [&](type_info& v) {
        v.speed_min = min, v.speed_max = max, v.speed_change = change, v.speed_wiggle = wiggle;
    });
}
void type_direction(int pt, double min, double max, double change, double wiggle) {
    edit(pt, true, [&](type_info& v) { v.dir_min = min, v.dir_max = max, v.dir_change = change, v.dir_wiggle = wiggle; });
}
void type_gravity(int pt, double amount, double direction) {
    edit(pt, true, [&](type_info& v) { v.gravity = amount, v.gravity_dir = direction; });
}
void type_orientation(int pt, double min, double max, double change, double wiggle, bool relative) {
    edit(pt, true, [&](type_info& v) {
        v.ang_min = min, v.ang_max = max, v.ang_change = change, v.ang_wiggle = wiggle, v.ang_relative = relative;
    });
}
void type_blend(int pt, bool additive) {
    edit(pt, false, [&](type_info& v) { v.additive = additive; });
}
void type_life(int pt, int min, int max) {
    edit(pt, false, [&](type_info& v) {
        v.life_min = std::max(1, std::min(min, max));
        v.life_max = std::max(1, std::max(min, max));
    });
}

// ---- emitters ------------------------------------------------------------------------------

int emitter_create(int ps) {
    psystem* p = sys(ps);
    if (!p) return -1;
    std::size_t i = 0;
    while (i < p->emitters.size() && p->emitters[i].alive) ++i;
    if (i == p->emitters.size()) p->emitters.emplace_back();
    p->emitters[i] = emitter{};
    p->emitters[i].alive = true;
    return int(i);
}

void emitter_destroy(int ps, int em) {
    if (emitter* e = emi(sys(ps), em)) e->alive = false;
}

bool emitter_exists(int ps, int em) { return emi(sys(ps), em) != nullptr; }

void emitter_region(int ps, int em, double x1, double x2, double y1, double y2, region shp, distribution d) {
    emitter* e = emi(sys(ps), em);
    if (!e) return;
    e->x1 = x1, e->x2 = x2, e->y1 = y1, e->y2 = y2;
    e->shp = shp;
    e->dist = d;
}

void emitter_burst(int ps, int em, int pt, double n) {
    psystem* p = sys(ps);
    if (emitter* e = emi(p, em)) emit(*p, *e, pt, n);
}

void emitter_stream(int ps, int em, int pt, double n) {
    emitter* e = emi(sys(ps), em);
    if (!e) return;
    e->stream_type = typ(pt) ? pt : -1;
    e->stream_n = n;
}

void emitter_clear(int ps, int em) {
    if (emitter* e = emi(sys(ps), em)) e->stream_type = -1;
}

// ---- the ready-made explosion --------------------------------------------------------------

void effect_explosion(double x, double y, colour tint) {
    world& s = w();
    if (!sys(s.fx_system)) {
        s.fx_system = system_create();
        // Over the instances, under nothing but the GUI layer.
        system_depth(s.fx_system, -100000);

        // A white-hot core, the same for every tint.
        s.fx_core = type_create();
        type_shape(s.fx_core, shape::flare);
        type_size(s.fx_core, 0.7, 0.8, -0.05, 0);
        type_alpha2(s.fx_core, 1, 0);
        type_blend(s.fx_core, true);
        type_life(s.fx_core, 5, 7);

        s.fx_flash = type_create();
        type_shape(s.fx_flash, shape::sphere);
        type_size(s.fx_flash, 0.5, 0.6, 0.06, 0);
        type_colour3(s.fx_flash, eng::c_white, eng::c_white, eng::rgb(110, 110, 110));
        type_alpha3(s.fx_flash, 1, 0.7, 0);
        type_blend(s.fx_flash, true);
        type_life(s.fx_flash, 12, 16);

        s.fx_smoke = type_create();
        type_shape(s.fx_smoke, shape::smoke);
        type_size(s.fx_smoke, 0.3, 0.45, 0.015, 0);
        type_speed(s.fx_smoke, 1, 2.2, -0.05, 0);
        type_direction(s.fx_smoke, 0, 359, 0, 0);
        type_orientation(s.fx_smoke, 0, 359, 2, 0, false);
        type_colour3(s.fx_smoke, eng::c_white, eng::rgb(150, 150, 150), eng::rgb(60, 60, 60));
        type_alpha3(s.fx_smoke, 0.8, 0.5, 0);
        type_life(s.fx_smoke, 20, 28);

        s.fx_spark = type_create();
        type_shape(s.fx_spark, shape::flare);
        type_size(s.fx_spark, 0.15, 0.25, -0.01, 0);
        type_speed(s.fx_spark, 3, 5, -0.25, 0);
        type_direction(s.fx_spark, 0, 359, 0, 0);
        type_alpha2(s.fx_spark, 1, 0);
        type_blend(s.fx_spark, true);
        type_life(s.fx_spark, 8, 12);
    }
    particles_create_colour(s.fx_system, x, y, s.fx_smoke, tint, 5);
    particles_create_colour(s.fx_system, x, y, s.fx_flash, tint, 1);
    // Sparks glow in the tint lifted halfway to white, so a dark tint still shows them.
    colour hot = lerp_colour(tint, eng::c_white, 0.5);
    particles_create(s.fx_system, x, y, s.fx_core, 1);
    particles_create_colour(s.fx_system, x, y, s.fx_spark, hot, 6);
}

}  // namespace particles
