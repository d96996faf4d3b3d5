// The runtime: instances in rooms, the frame in its order, queries, views and layers.
// One runtime exists at a time; the free functions below reach it through rt().
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input.h"
#include "engine/instance.h"
#include "engine/room.h"

namespace eng {

// Something drawn among the instances by depth (the particle system, for one).
struct draw_hook {
    double depth = 0;
    std::function<void()> draw;
    int id = 0;
};

struct runtime_hooks {
    // Called before the first room of each run (and of each game restart): reset the globals.
    std::function<void()> game_start;
    // Called after each frame's motion, also while instances are frozen (particles, audio state).
    std::function<void()> systems_update;
    // Called once per frame after every view is drawn and before the GUI layer, also while
    // instances are frozen: pictures that views drew into render targets reach the display here.
    std::function<void()> views_drawn;
    // Room creation codes by name.
    std::unordered_map<std::string, std::function<void()>> room_codes;
};

class runtime {
public:
    runtime();
    ~runtime();

    registry& objects() { return reg_; }
    runtime_hooks& hooks() { return hooks_; }
    input_state& input() { return input_; }

    // Rooms.
    void load_rooms(const std::string& data_dir);         // order file and every room file
    void add_room(room_data r);                            // for tests
    room_id find_room(std::string_view name) const;
    const room_data* room_at(room_id id) const;
    std::size_t room_count() const { return rooms_.size(); }
    room_id room() const { return room_; }
    const std::string& room_name() const;
    double room_width() const { return room_w_; }
    double room_height() const { return room_h_; }

    void room_goto(room_id r);        // takes effect at the end of the running handler
    // The player is about to enter r: its pictures start drawing ahead (nothing changes in play).
    void prepare_room(room_id r) const;
    void room_goto_next();
    void room_restart();
    void game_restart();
    void start(room_id first = 0);    // the first room of a run
    bool room_change_pending() const { return pending_ != pending_kind::none; }

    // The frame, in its order.
    void frame();
    std::uint64_t frame_count() const { return frames_; }
    double fps() const { return fps_; }
    void set_fps(double f) { fps_ = f; }

    // Instances.
    instance* create(object_id obj, double x, double y);
    template <class T>
    T* create(double x, double y) {
        return static_cast<T*>(create(oid<T>(), x, y));
    }
    instance* get(handle h) const;
    void destroy(instance* i);

    // Queries see active instances only.
    bool exists(object_id obj) const { return first(obj) != nullptr; }
    int count(object_id obj) const;
    instance* first(object_id obj) const;                // in creation order
    instance* nth(object_id obj, int n) const;
    instance* nearest(double px, double py, object_id obj) const;
    instance* furthest(double px, double py, object_id obj) const;
    std::vector<instance*> all(object_id obj) const;     // in creation order
    // Calls f for every active instance of a type or group, in creation order, without
    // allocating (the list is gathered into a reused buffer; f may call each again).
    template <class F>
    void each(object_id obj, F&& f) const {
        if (obj < 0 || std::size_t(obj) >= reg_.size()) return;
        const auto& fam = reg_.at(obj).family;
        if (fam.size() == 1) {
            if (std::size_t(obj) >= by_type_.size()) return;
            const auto& l = by_type_[std::size_t(obj)];
            std::size_t n = l.size();  // instances made by f are not visited
            for (std::size_t k = 0; k < n; ++k)
                if (l[k]->active()) f(l[k]);
            return;
        }
        if (each_depth_ >= each_pool_.size()) each_pool_.emplace_back();
        std::vector<instance*>& buf = each_pool_[each_depth_++];
        gather(obj, buf);
        for (instance* i : buf)
            if (i->active()) f(i);
        --each_depth_;
    }
    const std::vector<instance*>& instances() const { return order_; }
    std::size_t live_count() const;

    void deactivate_all(const instance* except);
    void activate_all();

    // Overlap queries through the broad phase.
    instance* collide(const placed_mask& m, object_id obj, const instance* self) const;
    // Whether any overlaps (no need to find the first).
    bool meets(const placed_mask& m, object_id obj, const instance* self) const;
    // The same for an instance's own mask placed at (px, py) (place_meeting, instance_place).
    instance* collide_at(const instance& who, double px, double py, object_id obj) const;
    bool meets_at(const instance& who, double px, double py, object_id obj) const;
    void collide_all(const placed_mask& m, object_id obj, const instance* self, std::vector<instance*>& out) const;
    instance* collide_rect(const rect& r, object_id obj, const instance* self) const;
    instance* collide_point(double px, double py, object_id obj, const instance* self) const;
    // An instance's box may have changed. Called after every handler: whether anything that
    // places the mask changed is asked inline, the box is worked out again only when it has.
    void touched(instance* i) {
        if (!i->dead_ && i->placement_changed()) retouch(i);
    }

    // Views and background layers of the current room.
    view_def& view(int n) { return views_.at(std::size_t(n)); }
    bg_layer& layer(int n) { return layers_.at(std::size_t(n)); }
    colour& background_colour() { return bg_colour_; }
    // Whether each view pass starts from the room's colour (an opaque picture).
    bool shows_colour() const { return show_colour_; }
    void set_shows_colour(bool on) { show_colour_ = on; }
    int current_view() const { return view_current_; }
    // The render target that received view n's picture in this frame's drawing, -1 for the
    // display (or none). A view that shows what an earlier one shows shares its picture.
    int view_target(int n) const { return view_target_.at(std::size_t(n)); }
    // True in the first view pass of a frame, and between frames: what a draw handler does
    // once a frame (timers, growth, jumps) it does here, whatever the number of views.
    bool first_pass() const { return first_pass_; }

    // The GUI layer's size (display pixels unless set apart).
    int gui_width() const { return gui_w_; }
    int gui_height() const { return gui_h_; }
    void set_gui_size(int w, int h) { gui_w_ = w, gui_h_ = h; }
    // Whether frames are drawn through the graphics layer (off in pure logic runs).
    void set_drawing(bool on) { drawing_ = on; }
    bool drawing() const { return drawing_; }

    int add_draw_hook(double depth, std::function<void()> f);
    void remove_draw_hook(int id);

    // Where view n shows on the display, in display pixels. The ports of the enabled views span
    // one picture, which is scaled uniformly to fit the display and centred in it: a room meets
    // a display of another shape with bars beside or above it, never stretched. Drawing, the
    // pointer and the pictures of views drawn into render targets all go through this.
    struct display_rect {
        double x = 0, y = 0, w = 0, h = 0;
    };
    display_rect view_on_display(int n) const;
    // The size the ports of the enabled views span (the display's own size without a view).
    void port_span(int& w, int& h) const;

    // Pointer in room coordinates, through view 0.
    double mouse_x(int device = 0) const;
    double mouse_y(int device = 0) const;
    double display_to_room_x(double dx) const;
    double display_to_room_y(double dy) const;

    // The display in pixels (what the pointer's coordinates are given in).
    void set_display(int w, int h) { disp_w_ = w, disp_h_ = h; }
    int display_width() const { return disp_w_; }
    int display_height() const { return disp_h_; }

    // Asynchronous answers, delivered to every active instance a number of frames from now.
    void post_async(async_event e, int delay_frames);

    // Stops the run (the program exits after the frame).
    void request_quit() { quit_ = true; }
    bool quit_requested() const { return quit_; }

    // Drops every instance and room state (tests between runs).
    void reset();

private:
    enum class pending_kind { none, go, restart_game };
    bool dispatch_guard();            // true when the running phase must stop (room change)
    void after_handler(instance* i) {  // broad-phase refresh
        if (i) touched(i);
    }
    void retouch(instance* i);
    void do_room_change();
    void enter_room(room_id r);
    instance* spawn(object_id obj, double x, double y);
    void leave_room();
    void free_dead();
    void run_alarms();
    void run_input_events();
    void run_async();
    void run_steps();
    void run_motion();
    void run_drawing();
    void draw_backdrop(int v, const view_def& vw);
    struct query_grid;
    void grid_reset(double w, double h);
    void grid_insert(instance* i, const rect& box, int x0, int x1, int y0, int y1);
    void grid_remove(instance* i);
    // The grid of a type's or group's family, made on the first query that wants it.
    const query_grid& grid_of(object_id obj) const;
    template <class F>
    void grid_visit(const query_grid& g, const rect& r, F&& f) const;
    // The overlapping instance made first, or with `any` the first one found.
    template <bool any, class M>
    instance* find_overlap(M&& mask, const rect& r, object_id obj, const instance* self) const;
    template <bool any>
    instance* find_overlap_at(const instance& who, double px, double py, object_id obj) const;

    registry reg_;
    runtime_hooks hooks_;
    input_state input_;
    std::vector<room_data> rooms_;
    name_map room_ids_;
    room_id room_ = -1;
    double room_w_ = 960, room_h_ = 640;
    std::array<view_def, 8> views_{};
    std::array<bg_layer, 8> layers_{};
    colour bg_colour_ = c_black;
    bool show_colour_ = true;
    int view_current_ = 0;
    std::array<int, 8> view_target_{-1, -1, -1, -1, -1, -1, -1, -1};
    bool first_pass_ = true;
    // What each view's bottom layers were in the last frame (draw_backdrop).
    struct backdrop {
        std::optional<view_def> view;
        std::vector<bg_layer> layers;
    };
    std::array<backdrop, 8> backdrops_;
    std::vector<const bg_layer*> backdrop_under_;
    std::vector<double> backdrop_key_;
    int gui_w_ = 960, gui_h_ = 640;
    int disp_w_ = 960, disp_h_ = 640;
    bool drawing_ = false;
    struct queued_async {
        std::uint64_t due = 0;
        async_event e;
    };
    std::vector<queued_async> async_;
    std::vector<instance*> draw_list_;  // kept from frame to frame (order_for_drawing)
    std::vector<instance*> draw_merge_;
    void order_for_drawing();
    std::vector<int> keys_now_;  // this frame's key presses, as the handlers receive them
    mutable std::vector<std::vector<instance*>> each_pool_;
    mutable std::size_t each_depth_ = 0;
    void gather(object_id obj, std::vector<instance*>& out) const;

    pending_kind pending_ = pending_kind::none;
    room_id pending_room_ = -1;
    bool in_room_change_ = false;
    bool quit_ = false;

    std::vector<std::unique_ptr<instance>> storage_;  // owns, in creation order
    std::vector<instance*> order_;                     // creation order (placed first within a room)
    std::vector<std::vector<instance*>> by_type_;
    // For each type with subtypes, the instances of its family in creation order (a type alone
    // has them in by_type_).
    std::vector<std::vector<instance*>> members_;
    std::vector<std::uint8_t> swept_;     // free_dead's marks, by type
    std::vector<object_id> swept_types_;
    // The instances of a type's family in creation order, removed ones of this frame too.
    std::vector<const std::vector<instance*>*> family_lists_;
    const std::vector<instance*>* family_list(object_id obj) const {
        return obj >= 0 && std::size_t(obj) < family_lists_.size() ? family_lists_[std::size_t(obj)] : nullptr;
    }
    template <class F>
    void for_lineage(object_id t, F&& f) const {
        for (int guard = 0; t != no_object && guard < 64; ++guard, t = reg_.at(t).parent) f(t);
    }
    struct slot {
        instance* p = nullptr;
        std::uint32_t gen = 0;
    };
    std::vector<slot> slots_;
    std::vector<std::uint32_t> free_slots_;
    std::uint64_t next_serial_ = 1;
    std::uint64_t frames_ = 0;
    double fps_ = 60;
    bool has_dead_ = false;

    // Broad phase: uniform grids over the room, outside points clamping to the border cells.
    // A type or group that overlap queries look for among many has a grid of its own family,
    // made on its first such query: a query meets only the instances it looks for, and
    // instances of types that no query looks for among many are kept in no grid. Every
    // instance keeps the cells its box covers, the same in every grid.
    static constexpr double cell_ = 64;
    int gw_ = 1, gh_ = 1;
    double gx0_ = 0, gy0_ = 0;
    struct query_grid {
        std::vector<std::vector<instance*>> cells;
    };
    mutable std::vector<query_grid> grids_;
    mutable std::vector<int> grid_index_;                // by type or group: its grid, or -1
    mutable std::vector<std::vector<int>> grids_holding_;  // by type: the grids its instances are in
    mutable std::uint32_t stamp_ = 0;

    std::vector<draw_hook> draw_hooks_;
    int next_hook_ = 1;
};

namespace detail {
extern runtime* current_runtime;
[[noreturn]] void no_runtime();
}  // namespace detail
// Handlers reach the runtime many times a frame: the look-up is inline.
inline runtime& rt() {
    if (!detail::current_runtime) detail::no_runtime();
    return *detail::current_runtime;
}
void set_runtime(runtime* r);

// ---- Free functions for handlers -------------------------------------------------------------

template <class T>
T* instance_create(double x, double y) { return rt().create<T>(x, y); }
inline instance* instance_create(object_id obj, double x, double y) { return rt().create(obj, x, y); }
template <class T>
bool instance_exists() { return rt().exists(oid<T>()); }
template <class T>
int instance_number() { return rt().count(oid<T>()); }
// The first active instance of a type or group, as the class T when it is one.
template <class T>
T* instance_first() { return dynamic_cast<T*>(rt().first(oid<T>())); }
inline instance* instance_first(object_id obj) { return rt().first(obj); }
template <class T>
instance* instance_nearest(double x, double y) { return rt().nearest(x, y, oid<T>()); }

void room_goto(std::string_view name);
inline void room_goto_next() { rt().room_goto_next(); }
inline void room_restart() { rt().room_restart(); }
inline void game_restart() { rt().game_restart(); }
inline const std::string& room_name() { return rt().room_name(); }
inline bool room_is(std::string_view name) { return rt().room_name() == name; }

inline void instance_deactivate_all(const instance* except) { rt().deactivate_all(except); }
inline void instance_activate_all() { rt().activate_all(); }

inline view_def& view(int n = 0) { return rt().view(n); }
inline double view_x() { return rt().view(0).x; }
inline double view_y() { return rt().view(0).y; }
inline double view_w() { return rt().view(0).w; }
inline double view_h() { return rt().view(0).h; }

}  // namespace eng
