/*
 * Carries the shared behaviour of game objects (motion, timers, paths, mask placement, distance
 * and collision queries) and the registry of object types. Velocity is held as hspeed and vspeed;
 * speed and direction are derived from them, with remembered values giving the direction at rest.
 * Boxes come from offsets cached against the fields that shape the mask, while collision tests are
 * passed to the runtime. For the registry the order matters: types are declared first,
 * load_object_data then looks names up among them, and finish derives the ancestor bits that is_a
 * reads.
 */
#include "engine/instance.h"

#include <cmath>
#include <limits>

#include "engine/assets.h"
#include "engine/data.h"
#include "engine/gfx/draw.h"
#include "engine/math.h"
#include "engine/runtime.h"

namespace eng {

double async_event::num(const std::string& k, double def) const {
    auto it = data.find(k);
    if (it == data.end()) return def;
    // Text under the key yields def as well, since no conversion is tried; str does turn a number
    // into text.
    if (auto* d = std::get_if<double>(&it->second)) return *d;
    return def;
}

std::string async_event::str(const std::string& k, const std::string& def) const {
    auto it = data.find(k);
    if (it == data.end()) return def;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return format_real(std::get<double>(it->second));
}

// ---- motion -----------------------------------------------------------------------------------

double instance::speed() const { return std::hypot(hspeed, vspeed); }

// At rest the heading comes from the last nonzero motion, else from a path step still owed, else
// from dir_. The owed step is worked out once and kept in dir_, which is why both members are
// mutable.
double instance::direction() const {
    if (hspeed != 0 || vspeed != 0) return point_direction(0, 0, hspeed, vspeed);
    if (last_hs_ != 0 || last_vs_ != 0) return point_direction(0, 0, last_hs_, last_vs_);
    if (step_owed_) {
        dir_ = point_direction(step_[0], step_[1], step_[2], step_[3]);
        step_owed_ = false;
    }
    return dir_;
}

namespace {
// Speeds along an axis smaller than this are rounding noise of the trigonometry.
double clean(double v) { return std::fabs(v) < 1e-12 ? 0 : v; }
}  // namespace

// Makes dir the heading even at speed 0: the owed step and the last motion are dropped because
// direction() would prefer them to dir_. After motion_set(90, 0) the instance stands still and
// direction() gives 90.
void instance::motion_set(double dir, double spd) {
    dir_ = wrap_degrees(dir);
    step_owed_ = false;
    last_hs_ = last_vs_ = 0;
    const turn_of t = turn(dir_);
    hspeed = clean(spd * t.c);    // lengthdir_x
    // The minus makes 90 degrees point towards smaller y: a speed of 4 gives vspeed -4.
    vspeed = clean(-spd * t.s);   // lengthdir_y
}

// direction() is read before motion_set wipes the remembered motion, so a resting instance sets
// off along its last heading. A negative s moves it backwards, and direction() then reads the
// opposite way.
void instance::set_speed(double s) { motion_set(direction(), s); }

void instance::set_direction(double d) { motion_set(d, speed()); }

void instance::motion_add(double dir, double spd) {
    const turn_of t = turn(dir);
    hspeed += spd * t.c;
    vspeed += -spd * t.s;
    // If the sum cancels to exactly zero the older values stay, so direction() still has a heading
    // to give.
    if (hspeed != 0 || vspeed != 0) last_hs_ = hspeed, last_vs_ = vspeed;
}

void instance::move_towards_point(double px, double py, double spd) {
    motion_set(point_direction(x, y, px, py), spd);
}

// ---- picture ------------------------------------------------------------------------------------

int instance::image_number() const {
    const sprite_info* s = assets().sprite_at(sprite_index);
    return s ? s->frames : 0;
}

void instance::draw() { draw_self(); }

void instance::draw_self() {
    if (sprite_index == no_resource) return;
    gfx::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, image_blend,
                         image_alpha);
}

// ---- timers -------------------------------------------------------------------------------------

void instance::set_alarm(int n, double frames) {
    if (n < 0 || n >= 12) return;
    // Fractions are dropped before the test: 2.9 counts 2 frames and 0.5 disarms.
    double f = std::floor(frames);
    // Infinity and NaN disarm too, and the cap at 1e9 keeps the conversion within int, beyond
    // which it would be undefined.
    alarms_[std::size_t(n)] = (!std::isfinite(f) || f <= 0) ? -1 : int(std::min(f, 1e9));
    // Disarming does not lower the flag, as another of the timers may still be running.
    if (alarms_[std::size_t(n)] > 0) any_alarm_ = true;
}

int instance::alarm_get(int n) const { return (n < 0 || n >= 12) ? -1 : alarms_[std::size_t(n)]; }

// ---- paths --------------------------------------------------------------------------------------

void instance::path_start(path_id p, double spd, path_action end, bool absolute) {
    const path_info* pi = assets().path_at(p);
    if (!pi) {
        path_index = no_resource;
        return;
    }
    path_index = p;
    path_speed = spd;
    path_endaction = end;
    // A negative speed follows the path backwards, so it begins at the far end.
    path_position = spd >= 0 ? 0 : 1;
    path_point first = path_point_at(*pi, path_position);
    if (absolute) {
        path_xoff_ = 0, path_yoff_ = 0;
        x = first.x, y = first.y;
    } else {
        // Chosen so that the scaled first point plus the offset is the present place: with x 100,
        // first.x 20 and scale 2 the offset is 60. path_scale therefore has to be set before this
        // call.
        path_xoff_ = x - first.x * path_scale;
        path_yoff_ = y - first.y * path_scale;
    }
}

void instance::path_end() { path_index = no_resource; }

// ---- identity -----------------------------------------------------------------------------------

const std::string& instance::object_name() const { return rt().objects().at(type_).name; }

bool instance::is_a(object_id obj) const { return rt().objects().is_a(type_, obj); }

void instance::destroy() { rt().destroy(this); }

// ---- collision ----------------------------------------------------------------------------------

placed_mask instance::mask_at(double px, double py) const {
    sprite_id m = mask_index != no_resource ? mask_index : sprite_index;
    placed_mask pm;
    pm.spr = assets().sprite_at(m);
    // Only a precise mask has a shape per frame.
    if (pm.spr && pm.spr->mask == mask_kind::precise && pm.spr->frames > 1) {
        // Rounded down; mostly already one of the frames, when the remainder is itself.
        const int f = floor_int(image_index);
        pm.frame = f >= 0 && f < pm.spr->frames ? f : f % pm.spr->frames;
        // A remainder keeps the sign of the dividend: with 4 frames, frame -1 leaves -1 and
        // becomes 3 here, while frame 9 has already become 1.
        if (pm.frame < 0) pm.frame += pm.spr->frames;
    }
    pm.x = px, pm.y = py;
    pm.xscale = image_xscale, pm.yscale = image_yscale, pm.angle = image_angle;
    return pm;
}

void instance::remake_shape() const {
    // A change of scale or angle alone skips this; only another sprite or mask can need a precise
    // mask not yet asked for.
    if (key_spr_ != sprite_index || key_mask_ != mask_index)
        if (const sprite_info* m = assets().sprite_at(mask_index != no_resource ? mask_index : sprite_index))
            precise_mask_wanted(*m);
    key_xs_ = image_xscale, key_ys_ = image_yscale;
    key_ang_ = image_angle, key_spr_ = sprite_index, key_mask_ = mask_index;
    shape_.make(mask_at(x, y));
    // NaN equals nothing, itself included, so box_placed uses shape_ and placement_changed stays
    // true until the key is set again.
    key_x_ = std::numeric_limits<double>::quiet_NaN();  // the broad phase's box is not this shape's yet
}

// The offsets give the very box the mask placed afresh has: the broad phase's box stands while
// nothing that places the mask has changed, and the offsets while only the place has. A mine
// that turns every frame works its shape out once a frame, for all its tests and the broad phase.
rect instance::bbox() const { return box_placed(x, y); }

bool instance::place_meeting(double px, double py, object_id obj) const { return rt().meets_at(*this, px, py, obj); }

instance* instance::instance_place(double px, double py, object_id obj) const {
    return rt().collide_at(*this, px, py, obj);
}

double instance::distance_to_object(object_id obj) const {
    rect me = bbox();
    // Stands for "none found": if no other instance lowers it, the result is 1000000. Distances
    // run between bounding boxes, not precise masks.
    double best = 1e300;
    rt().each(obj, [&](instance* o) {
        if (o == this) return;
        best = std::min(best, rect_distance(me, o->bbox()));
    });
    return best >= 1e300 ? 1000000 : best;
}

double instance::distance_to_point(double px, double py) const { return rect_point_distance(bbox(), px, py); }

// ---- registry -----------------------------------------------------------------------------------

object_def& registry::declare(const std::string& name) {
    // A known name gives back its entry unchanged. The reference holds only until another new name
    // is declared, since growing defs_ may move the entries.
    auto it = ids_.find(name);
    if (it != ids_.end()) return defs_[std::size_t(it->second)];
    object_def d;
    d.name = name;
    // The id is the index the entry is about to get, so it is taken before push_back; is_a and at
    // index defs_ by it.
    d.id = object_id(defs_.size());
    ids_.emplace(name, d.id);
    defs_.push_back(std::move(d));
    return defs_.back();
}

object_id registry::find(std::string_view name) const {
    auto it = ids_.find(name);
    return it == ids_.end() ? no_object : it->second;
}

void registry::load_object_data(const std::vector<data_line>& lines) {
    // object NAME [parent P] [sprite S] [mask M] [depth D] [invisible]
    for (const data_line& l : lines) {
        if (l.at(0) != "object") l.fail("expected 'object NAME ...'");
        object_id id = find(l.at(1));
        if (id == no_object) l.fail("no object type '" + l.tok[1] + "' in the registration list");
        object_def& d = defs_[std::size_t(id)];
        // An option with a value steps k onto that value, so the loop's own increment lands on the
        // next option name.
        for (std::size_t k = 2; k < l.size(); ++k) {
            const std::string& key = l.tok[k];
            if (key == "parent") {
                object_id p = find(l.at(++k));
                if (p == no_object) l.fail("unknown parent '" + l.tok[k] + "'");
                // Longer circles cannot be judged until every line is read, so finish looks for
                // them, using the file and line kept below.
                if (p == id) l.fail("an object type cannot be its own parent");
                d.parent = p;
                d.parent_file = l.file;
                d.parent_line = l.line;
            } else if (key == "sprite") {
                d.sprite = assets().need_sprite(l, ++k);
            } else if (key == "mask") {
                d.mask = assets().need_sprite(l, ++k);
            } else if (key == "depth") {
                d.depth = l.num(++k);
            } else if (key == "invisible") {
                d.visible = false;
            } else {
                l.fail("unknown object option '" + key + "'");
            }
        }
    }
}

void registry::finish() {
    // One bit per type, rounded up to whole words: 64 types take one word, 65 take two.
    std::size_t words = (defs_.size() + 63) / 64;
    for (object_def& d : defs_) {
        d.ancestors.assign(words, 0);
        d.family.clear();
    }
    for (object_def& d : defs_) {
        // Walking up from a type meets each ancestor once, unless the parents run in a circle.
        std::string chain = d.name;
        for (object_id cur = d.id; cur != no_object; cur = defs_[std::size_t(cur)].parent) {
            std::uint64_t& word = d.ancestors[std::size_t(cur) / 64];
            // Type 70, for example, is bit 6 of word 1, the same split that is_a uses.
            const std::uint64_t bit = std::uint64_t(1) << (std::size_t(cur) % 64);
            if (word & bit) {
                const object_def& at = defs_[std::size_t(cur)];
                throw data_error(at.parent_file, at.parent_line, "parent cycle: " + chain + " -> " + at.name);
            }
            word |= bit;
            if (cur != d.id) chain += " -> " + defs_[std::size_t(cur)].name;
        }
        // Runs only once the walk above has shown that the chain ends. Types are visited in id
        // order, so each family lists its ids ascending, the type itself included.
        for (object_id cur = d.id; cur != no_object; cur = defs_[std::size_t(cur)].parent)
            defs_[std::size_t(cur)].family.push_back(d.id);
    }
}

}  // namespace eng
