// Object types and their instances. An object type is a small class deriving from `instance`
// that overrides only the handlers it uses; the registration list gives each one its name.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/mask.h"
#include "engine/types.h"

namespace eng {

class runtime;

// A handle survives its instance: a stale handle reads as gone.
struct handle {
    std::uint32_t slot = 0xffffffffu;
    std::uint32_t gen = 0;
    bool operator==(const handle&) const = default;
    explicit operator bool() const { return slot != 0xffffffffu; }
};

// Who sent an asynchronous answer, so no handler mistakes one service's answer for another's.
enum class async_source { game_service, adverts };

// The key-value map of an asynchronous answer; it lives only inside the handler.
struct async_event {
    async_source source = async_source::game_service;
    std::map<std::string, std::variant<double, std::string>> data;

    bool has(const std::string& k) const { return data.count(k) != 0; }
    double num(const std::string& k, double def = 0) const;
    std::string str(const std::string& k, const std::string& def = "") const;
};

enum class path_action { stop, restart, cont, reverse };

// The handlers a type has of its own: the frame calls only those (the others do nothing).
enum handler_bit : std::uint16_t {
    has_step = 1 << 0,
    has_alarm = 1 << 1,
    has_key_press = 1 << 2,
    has_global_pressed = 1 << 3,
    has_global_released = 1 << 4,
    has_global_held = 1 << 5,
    has_async = 1 << 6,
    has_animation_end = 1 << 7,
    has_draw_gui = 1 << 8,
};

class instance {
public:
    virtual ~instance() = default;

    // Handlers. Each type overrides the ones it uses.
    virtual void create() {}
    virtual void step() {}
    virtual void draw();  // default: the instance's sprite at its frame
    virtual void draw_gui() {}
    virtual void alarm(int n) {}
    virtual void key_press(int key) {}
    virtual void mouse_pressed() {}   // left press on this instance's own mask
    virtual void mouse_released() {}  // left release on this instance's own mask
    virtual void global_pressed() {}  // left press anywhere
    virtual void global_released() {}
    virtual void global_held() {}     // each frame the left button is held
    virtual void room_start() {}
    virtual void room_end() {}
    virtual void animation_end() {}
    virtual void async(const async_event& e) {}

    // The fields that the frame's passes read of every instance come first, side by side, so a
    // pass meets one to three cache lines of each: life, handlers and the drawing order's
    // depth and serial, the place and what shapes the mask with what the broad phase last saw
    // of them, the motion, the animation.
private:
    friend class runtime;
    bool dead_ = false, active_ = true, placed_ = false;
    bool in_draw_list_ = false;
    bool any_alarm_ = false;  // some timer may be armed

public:
    bool visible = true;

private:
    std::uint16_t handlers_ = 0;  // its type's handler_bits

public:
    double depth = 0;

private:
    std::uint64_t serial_ = 0;

public:
    double x = 0, y = 0;

private:
    // What the broad-phase box was computed from, to skip unchanged instances: the place, and
    // what gives the mask its shape (kept up to date by the first box asked for, so the place's
    // key is then unset until the broad phase has the box).
    mutable double key_x_ = 0;
    double key_y_ = 0;

public:
    double image_xscale = 1, image_yscale = 1, image_angle = 0;

private:
    mutable double key_xs_ = 0, key_ys_ = 0, key_ang_ = 0;

public:
    sprite_id sprite_index = no_resource;
    sprite_id mask_index = no_resource;  // none: the sprite's own mask

private:
    // -2 is no sprite's id: the shape is made on the first box asked for.
    mutable sprite_id key_spr_ = -2, key_mask_ = -2;

public:
    double hspeed = 0, vspeed = 0;
    double friction = 0, gravity = 0;
    double xprevious = 0, yprevious = 0;

private:
    double last_hs_ = 0, last_vs_ = 0;  // the last motion that had a speed, for the direction

public:
    double image_index = 0, image_speed = 1;
    path_id path_index = no_resource;

private:
    object_id type_ = no_object;

public:
    // Position and motion (x, y, the speeds, friction and gravity above).
    double xstart = 0, ystart = 0;
    double gravity_direction = 270;

    double speed() const;
    double direction() const;
    void set_speed(double s);
    void set_direction(double d);
    void motion_set(double dir, double spd);
    void motion_add(double dir, double spd);
    void move_towards_point(double px, double py, double spd);

    // Picture (the sprite and mask, frame, scales, angle, depth and visibility above).
    double image_alpha = 1;
    colour image_blend = c_white;
    int image_number() const;
    void draw_self();

    // Timers 0 to 11. A real counts whole frames, rounded down; 0 or less disarms.
    void set_alarm(int n, double frames);
    int alarm_get(int n) const;

    // Paths, followed relative to the start point unless absolute (path_index above).
    double path_position = 0, path_speed = 0, path_scale = 1;
    path_action path_endaction = path_action::stop;
    void path_start(path_id p, double spd, path_action end, bool absolute = false);
    void path_end();

    // Identity and life.
    object_id object_index() const { return type_; }
    const std::string& object_name() const;
    handle self() const { return {slot_, gen_}; }
    bool alive() const { return !dead_; }
    bool active() const { return active_ && !dead_; }
    bool placed() const { return placed_; }  // made by the room's data, not by a handler
    std::uint64_t serial() const { return serial_; }
    bool is_a(object_id obj) const;
    void destroy();

    // Collision against other instances, with this instance's mask placed at (px, py).
    placed_mask mask_at(double px, double py) const;
    rect bbox() const;
    bool place_meeting(double px, double py, object_id obj) const;
    instance* instance_place(double px, double py, object_id obj) const;
    double distance_to_object(object_id obj) const;
    double distance_to_point(double px, double py) const;

private:
    std::uint32_t slot_ = 0, gen_ = 0;
    mutable double dir_ = 0;         // direction kept at speed 0
    // A path's last step, from (0, 1) to (2, 3): its direction is worked out when asked for,
    // which most followers of a path never do.
    double step_[4] = {0, 0, 0, 0};
    mutable bool step_owed_ = false;
    std::size_t path_seg_ = 0;       // where on its path the last point was found
    std::array<int, 12> alarms_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    double path_xoff_ = 0, path_yoff_ = 0;
    std::uint32_t query_stamp_ = 0;
    // Broad-phase cells this instance occupies (inclusive), or none.
    int cx0_ = 0, cy0_ = 0, cx1_ = -1, cy1_ = -1;
    rect box_{};
    // The mask's box offsets for the sprite, mask, scales and angle in the keys above.
    mutable box_offsets shape_;
    // Makes the box offsets again when what shapes the mask changed.
    void reshape() const {
        if (!same_shape()) remake_shape();
    }
    void remake_shape() const;
    // The box of the mask placed at (px, py), from the broad phase's box when it stands there.
    rect box_placed(double px, double py) const {
        reshape();
        return px == x && py == y && cx0_ <= cx1_ && key_x_ == x && key_y_ == y ? box_ : shape_.at(px, py);
    }
    // Something that places the mask differs from what the broad-phase box was worked out from.
    bool placement_changed() const {
        return !(key_x_ == x && key_y_ == y && same_shape());
    }
    bool same_shape() const {
        return key_xs_ == image_xscale && key_ys_ == image_yscale && key_ang_ == image_angle &&
               key_spr_ == sprite_index && key_mask_ == mask_index;
    }
};

// The id an object type's class was registered under.
template <class T>
object_id& type_slot() {
    static object_id id = no_object;
    return id;
}
template <class T>
object_id oid() {
    return type_slot<T>();
}

// Which handlers T (or a class between it and instance) declares: a handler it does not declare
// is instance's own, which does nothing.
template <class T>
constexpr std::uint16_t handlers_of() {
    std::uint16_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::step), void (instance::*)()>) h |= has_step;
    if constexpr (!std::is_same_v<decltype(&T::alarm), void (instance::*)(int)>) h |= has_alarm;
    if constexpr (!std::is_same_v<decltype(&T::key_press), void (instance::*)(int)>) h |= has_key_press;
    if constexpr (!std::is_same_v<decltype(&T::global_pressed), void (instance::*)()>) h |= has_global_pressed;
    if constexpr (!std::is_same_v<decltype(&T::global_released), void (instance::*)()>) h |= has_global_released;
    if constexpr (!std::is_same_v<decltype(&T::global_held), void (instance::*)()>) h |= has_global_held;
    if constexpr (!std::is_same_v<decltype(&T::async), void (instance::*)(const async_event&)>) h |= has_async;
    if constexpr (!std::is_same_v<decltype(&T::animation_end), void (instance::*)()>) h |= has_animation_end;
    if constexpr (!std::is_same_v<decltype(&T::draw_gui), void (instance::*)()>) h |= has_draw_gui;
    return h;
}

struct object_def {
    std::string name;
    object_id id = no_object;
    object_id parent = no_object;
    sprite_id sprite = no_resource;
    sprite_id mask = no_resource;
    double depth = 0;
    bool visible = true;
    bool has_class = false;
    std::uint16_t handlers = 0;  // handler_bits of the class
    std::function<std::unique_ptr<instance>()> make;
    std::vector<std::uint64_t> ancestors;  // bitset: this type and every parent above it
    std::vector<object_id> family;         // this type and every type below it
    std::string parent_file;               // where the object data names the parent
    int parent_line = 0;
};

// The explicit list of object types: the program registers each class once at start.
class registry {
public:
    template <class T>
    object_def& add(const std::string& name) {
        object_def& d = declare(name);
        d.has_class = true;
        d.handlers = handlers_of<T>();
        d.make = [] { return std::unique_ptr<instance>(new T()); };
        type_slot<T>() = d.id;
        return d;
    }
    // A name that exists for existence tests and groups only (a plain instance when placed).
    object_def& declare(const std::string& name);

    object_id find(std::string_view name) const;
    const object_def& at(object_id id) const { return defs_.at(std::size_t(id)); }
    object_def& at(object_id id) { return defs_.at(std::size_t(id)); }
    std::size_t size() const { return defs_.size(); }
    const std::vector<object_def>& all() const { return defs_; }

    // Reads parents, sprites, depths and visibility from the object data; then derives families.
    // A parent cycle is a data_error at the line that closes it.
    void load_object_data(const std::vector<struct data_line>& lines);
    void finish();
    bool is_a(object_id type, object_id ancestor) const {
        if (type < 0 || ancestor < 0) return false;
        const auto& a = defs_[std::size_t(type)].ancestors;
        std::size_t w = std::size_t(ancestor) / 64;
        return w < a.size() && (a[w] >> (std::size_t(ancestor) % 64) & 1);
    }

private:
    std::vector<object_def> defs_;
    name_map ids_;
};

}  // namespace eng
