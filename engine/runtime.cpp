/*
 * Runs the game's rooms and instances: it loads rooms, moves between them, creates and frees
 * instances, and answers overlap queries. A room change or a destroy is only recorded when asked
 * for; do_room_change() and free_dead() carry them out later, so running handlers keep valid
 * pointers. Each instance is owned by storage_ and also listed by creation order, by type and in
 * the grids, and these lists must change together. Queries rely on boxes and cell ranges that
 * retouch() keeps up to date. The last part maps views to the display and touches back to the
 * room.
 */
#include "engine/runtime.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/assets.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/renderer.h"
#include "engine/log.h"
#include "engine/math.h"

namespace eng {

// Not owned. Set by set_runtime() and cleared when the runtime it points to is destroyed.
runtime* detail::current_runtime = nullptr;

void detail::no_runtime() { throw std::logic_error("no runtime"); }
void set_runtime(runtime* r) { detail::current_runtime = r; }

// Gives the grid a size before a room is entered, so that instances made outside a room have cells
// to go in.
runtime::runtime() { grid_reset(960, 640); }

void room_goto(std::string_view name) {
    room_id r = rt().find_room(name);
    if (r < 0) logs("room change to unknown room '", name, "' ignored");
    else rt().room_goto(r);
}
runtime::~runtime() {
    // Only the current runtime clears the pointer: destroying an older one after another has been
    // set leaves the newer in place.
    if (detail::current_runtime == this) detail::current_runtime = nullptr;
}

// Drops all instances without running their room_end handlers, but keeps the loaded rooms, the
// registry and the hooks. The slots go too, so generations start over, and a handle taken before a
// reset must not be used after it.
void runtime::reset() {
    storage_.clear();
    order_.clear();
    draw_list_.clear();
    // These three lists are emptied together: family_lists_ holds pointers into the other two, and
    // spawn() rebuilds it only when it finds by_type_ shorter than the registry.
    by_type_.clear();
    members_.clear();
    family_lists_.clear();
    slots_.clear();
    free_slots_.clear();
    async_.clear();
    draw_hooks_.clear();
    pending_ = pending_kind::none;
    room_ = -1;
    frames_ = 0;
    quit_ = false;
    input_.clear();
    // Both index tables hold positions in grids_, so they cannot outlive it.
    grids_.clear();
    grid_index_.clear();
    grids_holding_.clear();
    grid_reset(960, 640);
}

// ---- rooms --------------------------------------------------------------------------------------

void runtime::load_rooms(const std::string& dir) {
    namespace fs = std::filesystem;
    // Replaces the rooms instead of adding to them. The order of lines in order.txt gives the ids,
    // from 0, and room 0 is where a game restart goes.
    rooms_.clear();
    room_ids_.clear();
    std::string order_file = (fs::path(dir) / "rooms" / "order.txt").string();
    for (const data_line& l : read_data_file(order_file)) {
        if (l.size() != 1) l.fail("one room name a line");
        const std::string& name = l.tok[0];
        // A second entry would take over the name in room_ids_ and leave the first reachable by id
        // only.
        if (room_ids_.count(name)) l.fail("room '" + name + "' listed twice");
        std::string file = (fs::path(dir) / "rooms" / (name + ".room")).string();
        if (!fs::exists(file)) l.fail("no room file " + file);
        room_data r = parse_room(read_data_file(file), name, reg_);
        r.file = file;
        add_room(std::move(r));
    }
    if (rooms_.empty()) throw data_error(order_file, 0, "the room order is empty");
}

// The id is the room's position in rooms_, so it is recorded before the push, and the name is read
// before r is moved from.
void runtime::add_room(room_data r) {
    room_ids_[r.name] = room_id(rooms_.size());
    rooms_.push_back(std::move(r));
}

room_id runtime::find_room(std::string_view name) const {
    auto it = room_ids_.find(name);
    return it == room_ids_.end() ? -1 : it->second;
}

// Returns null for an id out of range, including the -1 of no room. The pointer is into rooms_, so
// don't keep it across add_room().
const room_data* runtime::room_at(room_id id) const {
    return id >= 0 && std::size_t(id) < rooms_.size() ? &rooms_[std::size_t(id)] : nullptr;
}

const std::string& runtime::room_name() const {
    static const std::string none;
    const room_data* r = room_at(room_);
    return r ? r->name : none;
}

// Only records the request, so the handler that asks runs to its end in the old room. The last of
// several requests wins.
void runtime::room_goto(room_id r) {
    if (!room_at(r)) {
        logs("room change to an unknown room ", r, " ignored");
        return;
    }
    // A pending game restart is not replaced by a room change asked for later in the same frame.
    if (pending_ == pending_kind::restart_game) return;
    pending_ = pending_kind::go;
    pending_room_ = r;
}

// Counts from the current room, not the pending one: two calls in one handler in room 3 both ask
// for room 4.
void runtime::room_goto_next() {
    if (room_ + 1 < room_id(rooms_.size())) room_goto(room_ + 1);
    else logs("no room after ", room_name());
}

// Goes through the full leave and enter, so the room is rebuilt from its room_data. Before the
// first room room_ is -1, and the request is logged and ignored.
void runtime::room_restart() { room_goto(room_); }

void runtime::game_restart() { pending_ = pending_kind::restart_game; }

// Enters the first room in full, then acts on room changes that the game_start hook or the room's
// handlers asked for meanwhile.
void runtime::start(room_id first) {
    leave_room();
    if (hooks_.game_start) hooks_.game_start();
    enter_room(first);
    do_room_change();
}

// Sends room_end to the living instances, deactivated ones included, then empties each list before
// the storage. Slots, types and grids stay for the next room.
void runtime::leave_room() {
    in_room_change_ = true;
    // By index, because a room_end handler may create instances, which grows order_; those are
    // reached by the loop too.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        instance* in = order_[i];
        if (in->alive()) in->room_end();
    }
    in_room_change_ = false;
    for (slot& s : slots_) {
        // Makes old handles stale: one holding generation 5 no longer matches the slot once it is
        // at 6, even when a new instance sits there.
        if (s.p) ++s.gen;
        s.p = nullptr;
    }
    free_slots_.clear();
    // Filled from the highest slot down, since spawn() takes from the back: the next room's first
    // instance gets slot 0.
    for (std::uint32_t i = std::uint32_t(slots_.size()); i-- > 0;) free_slots_.push_back(i);
    order_.clear();
    draw_list_.clear();
    // The inner lists are emptied but by_type_ and members_ keep their size, so the pointers in
    // family_lists_ stay good.
    for (auto& l : by_type_) l.clear();
    for (auto& l : members_) l.clear();
    storage_.clear();
    for (query_grid& g : grids_)
        for (auto& c : g.cells) c.clear();
    has_dead_ = false;
}

namespace {
// Hidden layers count as well; only layers with no background set are left out.
std::vector<background_id> layer_backgrounds(const room_data& rd) {
    std::vector<background_id> shown;
    for (const bg_layer& l : rd.layers)
        if (l.bg >= 0) shown.push_back(l.bg);
    return shown;
}
}  // namespace

// Passes on what a coming room will draw and changes nothing in the runtime. An id with no room
// does nothing.
void runtime::prepare_room(room_id r) const {
    if (const room_data* rd = room_at(r)) gfx::pictures::room_ahead(rd->pages, layer_backgrounds(*rd));
}

// Expects leave_room() to have run. The order is fixed: room settings and grid, placed instances,
// their create handlers, the room's creation code, then room_start. Handlers run while rd is in
// use, so they must not add rooms.
void runtime::enter_room(room_id r) {
    const room_data* rd = room_at(r);
    if (!rd) throw std::runtime_error("no room " + std::to_string(r));
    // Set before any handler runs, so that room_name() and room_goto_next() called from a create
    // handler already go by the new room.
    room_ = r;
    room_w_ = rd->width, room_h_ = rd->height;
    // Copies: changes made to views and layers during play are gone when the room is entered
    // again.
    views_ = rd->views;
    layers_ = rd->layers;
    bg_colour_ = rd->bg_colour;
    show_colour_ = rd->show_colour;
    grid_reset(room_w_, room_h_);
    // The room's pages and layer pictures start drawing now, while its instances are created.
    gfx::pictures::room_entered(rd->pages, layer_backgrounds(*rd));

    // Every placed instance exists before the first create handler runs.
    std::vector<instance*> placed;
    placed.reserve(rd->placed.size());
    for (const placed_instance& p : rd->placed) {
        instance* in = spawn(p.obj, p.x, p.y);
        in->image_xscale = p.xscale;
        in->image_yscale = p.yscale;
        in->image_angle = p.angle;
        in->placed_ = true;
        // After scale and angle are set, so the box fits them and the first create handler can
        // already find this instance in an overlap query.
        touched(in);
        placed.push_back(in);
    }
    // Handles, because a create handler may destroy an instance placed after it; get() then gives
    // null and its own create is skipped.
    std::vector<handle> hs;
    for (instance* in : placed) hs.push_back(in->self());
    for (handle h : hs) {
        instance* in = get(h);
        if (!in) continue;
        in->create();
        after_handler(in);
    }
    if (!rd->code.empty()) {
        auto it = hooks_.room_codes.find(rd->code);
        if (it != hooks_.room_codes.end()) it->second();
        else logs("room ", rd->name, ": unknown creation code '", rd->code, "'");
    }
    // Again by index, as room_start handlers may add instances. Those get room_start too, while
    // deactivated ones do not.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        instance* in = order_[i];
        if (in->active()) {
            in->room_start();
            after_handler(in);
        }
    }
}

// Loops because entering a room can ask for another change. The guard lets 64 changes through and
// drops the next, so two rooms that send the player to each other can't hang the frame.
void runtime::do_room_change() {
    int guard = 0;
    while (pending_ != pending_kind::none) {
        if (++guard > 64) {
            logs("more than 64 room changes in one frame; stopping at ", room_name());
            pending_ = pending_kind::none;
            break;
        }
        pending_kind k = pending_;
        room_id target = pending_room_;
        // Cleared before any handler runs, so that a request made by room_end, game_start or
        // create is kept for the next turn of the loop.
        pending_ = pending_kind::none;
        leave_room();
        if (k == pending_kind::restart_game) {
            if (hooks_.game_start) hooks_.game_start();
            target = 0;
        }
        enter_room(target);
    }
}

// ---- instances ----------------------------------------------------------------------------------

instance* runtime::spawn(object_id obj, double x, double y) {
    // spawn() builds an instance and enters it in the slots and lists, but runs no handler and
    // puts it in no grid; its callers do both. An object type out of range throws.
    if (obj < 0 || std::size_t(obj) >= reg_.size()) throw std::runtime_error("create: unknown object type");
    const object_def& d = reg_.at(obj);
    std::unique_ptr<instance> p = d.make ? d.make() : std::make_unique<instance>();
    instance* in = p.get();
    in->type_ = obj;
    in->handlers_ = d.handlers;
    // Serials only grow, so comparing two of them tells which instance is older. The overlap
    // queries rest on this.
    in->serial_ = next_serial_++;
    in->x = in->xstart = in->xprevious = x;
    in->y = in->ystart = in->yprevious = y;
    in->sprite_index = d.sprite;
    in->mask_index = d.mask;
    in->depth = d.depth;
    in->visible = d.visible;
    // Its precise mask, if it has one, is drawn ahead of its first overlap test.
    if (const sprite_info* m = assets().sprite_at(d.mask != no_resource ? d.mask : d.sprite)) precise_mask_wanted(*m);
    std::uint32_t s;
    // A freed slot is used again before the table grows. Its generation was raised when it was
    // freed, so handles to the former holder don't match.
    if (!free_slots_.empty()) {
        s = free_slots_.back();
        free_slots_.pop_back();
    } else {
        s = std::uint32_t(slots_.size());
        slots_.push_back({});
    }
    slots_[s].p = in;
    in->slot_ = s;
    in->gen_ = slots_[s].gen;
    storage_.push_back(std::move(p));
    order_.push_back(in);
    // Runs at the first spawn and whenever the registry has grown. Resizing can move the inner
    // lists, so each pointer is set anew: a type with a family of several types uses members_, a
    // lone type by_type_.
    if (by_type_.size() < reg_.size()) {
        by_type_.resize(reg_.size());
        members_.resize(reg_.size());
        family_lists_.resize(reg_.size());
        for (std::size_t t = 0; t < reg_.size(); ++t)
            family_lists_[t] = reg_.at(object_id(t)).family.size() > 1 ? &members_[t] : &by_type_[t];
    }
    by_type_[std::size_t(obj)].push_back(in);
    // If type A has B in its family, a new B goes into by_type_[B] and members_[A], so asking for
    // A finds it as well.
    for_lineage(obj, [&](object_id a) {
        if (reg_.at(a).family.size() > 1) members_[std::size_t(a)].push_back(in);
    });
    return in;
}

// The instance is placed in the grid before its create handler runs. If that handler destroys it,
// the pointer returned is to an instance already marked dead, valid until free_dead().
instance* runtime::create(object_id obj, double x, double y) {
    instance* in = spawn(obj, x, y);
    touched(in);
    in->create();
    after_handler(in);
    return in;
}

// Gives null for a slot out of range, an empty slot, another generation, or an instance destroyed
// but not yet freed.
instance* runtime::get(handle h) const {
    if (h.slot >= slots_.size()) return nullptr;
    const slot& s = slots_[h.slot];
    if (!s.p || s.gen != h.gen || s.p->dead_) return nullptr;
    return s.p;
}

// Marks the instance and takes it out of the grids at once, while its memory and list entries stay
// until free_dead() or leave_room(). Null and a repeated call do nothing.
void runtime::destroy(instance* i) {
    if (!i || i->dead_) return;
    i->dead_ = true;
    grid_remove(i);
    has_dead_ = true;
}

// Must not run while a loop is walking the instance lists, since it shortens them and ends the
// instances' memory.
void runtime::free_dead() {
    if (!has_dead_) return;
    has_dead_ = false;
    auto dead = [](instance* i) { return i->dead_; };
    // erase_if keeps the order of what remains, so the lists stay in creation order, which first()
    // and find_overlap() need.
    std::erase_if(order_, dead);
    std::erase_if(draw_list_, dead);
    // Only the lists of the types that lost instances (and of their groups) are swept.
    swept_.resize(reg_.size());
    swept_types_.clear();
    for (auto& p : storage_) {
        if (p->dead_) {
            slot& s = slots_[p->slot_];
            s.p = nullptr;
            ++s.gen;
            free_slots_.push_back(p->slot_);
            for_lineage(p->type_, [&](object_id a) {
                // The flag puts a type on the sweep list once however many of its instances died;
                // it is lowered again after the sweep.
                if (!swept_[std::size_t(a)]) swept_[std::size_t(a)] = 1, swept_types_.push_back(a);
            });
        }
    }
    for (object_id t : swept_types_) {
        std::erase_if(by_type_[std::size_t(t)], dead);
        std::erase_if(members_[std::size_t(t)], dead);
        swept_[std::size_t(t)] = 0;
    }
    // Last, because the sweeps above read dead_ through pointers into this storage.
    std::erase_if(storage_, [](const std::unique_ptr<instance>& p) { return p->dead_; });
}

// Counts deactivated instances too, unlike count().
std::size_t runtime::live_count() const {
    std::size_t n = 0;
    for (instance* i : order_) n += i->alive();
    return n;
}


int runtime::count(object_id obj) const {
    const std::vector<instance*>* l = family_list(obj);
    if (!l) return 0;
    int n = 0;
    for (instance* i : *l) n += i->active();
    return n;
}

// The lists are in creation order, so this is the oldest active instance of the type or its
// family.
instance* runtime::first(object_id obj) const {
    if (const std::vector<instance*>* l = family_list(obj))
        for (instance* i : *l)
            if (i->active()) return i;
    return nullptr;
}

// Counts active instances from 0. A negative n or one past the end matches nothing and gives null.
instance* runtime::nth(object_id obj, int n) const {
    instance* found = nullptr;
    int k = 0;
    each(obj, [&](instance* i) {
        if (k++ == n) found = i;
    });
    return found;
}

std::vector<instance*> runtime::all(object_id obj) const {
    std::vector<instance*> out;
    gather(obj, out);
    return out;
}

// Refills the caller's vector, so a loop can reuse its memory. The result is a copy of the list:
// instances created while walking it are not in it.
void runtime::gather(object_id obj, std::vector<instance*>& out) const {
    out.clear();
    if (const std::vector<instance*>* l = family_list(obj))
        for (instance* i : *l)
            if (i->active()) out.push_back(i);
}

// Measures to each instance's x and y, not to its mask. On a tie the first one met stays. The
// asker is not left out: from its own position it finds itself at distance 0.
instance* runtime::nearest(double px, double py, object_id obj) const {
    instance* best = nullptr;
    double bd = 1e300;
    each(obj, [&](instance* i) {
        double d = point_distance(px, py, i->x, i->y);
        if (d < bd) bd = d, best = i;
    });
    return best;
}

instance* runtime::furthest(double px, double py, object_id obj) const {
    instance* best = nullptr;
    // Below any distance, so an instance exactly at the point can still be chosen.
    double bd = -1;
    each(obj, [&](instance* i) {
        double d = point_distance(px, py, i->x, i->y);
        if (d > bd) bd = d, best = i;
    });
    return best;
}

// Deactivated instances stay in the lists and grids, and queries pass over them by testing
// active(). With a null except, all living instances are switched off.
void runtime::deactivate_all(const instance* except) {
    for (instance* i : order_)
        if (i != except && i->alive()) i->active_ = false;
}

void runtime::activate_all() {
    for (instance* i : order_)
        if (i->alive()) i->active_ = true;
}

// Stores the frame at which the event is due: 30 frames asked for at frame 100 gives 130. A
// negative delay counts as 0.
void runtime::post_async(async_event e, int delay_frames) {
    async_.push_back({frames_ + std::uint64_t(std::max(0, delay_frames)), std::move(e)});
}

// ---- broad phase --------------------------------------------------------------------------------

namespace {
// The grid cell of a coordinate, held to the grid in reals before it becomes a whole number: an
// instance far outside the room (or at a coordinate that is not finite) lands in an edge cell.
int grid_cell(double v, double origin, double cell, int cells) {
    // Between 0 and the last cell, taking the whole part is rounding down.
    double c = (v - origin) / cell;
    // With 10 cells, c of 3.7 gives 3, 25 gives 9 and -4 gives 0. NaN fails the first comparison
    // and gives 0, so int() only ever sees a value inside the grid.
    return c >= 1 ? (c < cells - 1 ? int(c) : cells - 1) : 0;
}
}  // namespace

// Covers the room and a margin of 512 on each side: a width of 960 spans -512 to 1472. The cells
// are emptied but the cell ranges kept in instances are not, so call it only when there are no
// instances.
void runtime::grid_reset(double w, double h) {
    gx0_ = -512, gy0_ = -512;
    gw_ = std::max(1, int(std::ceil((w + 1024) / cell_)));
    gh_ = std::max(1, int(std::ceil((h + 1024) / cell_)));
    for (query_grid& g : grids_) g.cells.assign(std::size_t(gw_) * std::size_t(gh_), {});
}

// Builds a type's grid at its first query, so types that are not searched cost nothing. The type
// must be in range; callers check it first.
const runtime::query_grid& runtime::grid_of(object_id obj) const {
    if (grid_index_.size() < reg_.size()) grid_index_.resize(reg_.size(), -1);
    if (grids_holding_.size() < reg_.size()) grids_holding_.resize(reg_.size());
    if (int k = grid_index_[std::size_t(obj)]; k >= 0) return grids_[std::size_t(k)];
    const int k = int(grids_.size());
    grid_index_[std::size_t(obj)] = k;
    query_grid& g = grids_.emplace_back();
    g.cells.assign(std::size_t(gw_) * std::size_t(gh_), {});
    // Each type of the family learns of the new grid, so that grid_insert() and grid_remove() for
    // an instance of that type keep it up to date.
    for (object_id t : reg_.at(obj).family) grids_holding_[std::size_t(t)].push_back(k);
    // The family's instances so far, in the cells they cover.
    if (const std::vector<instance*>* l = family_list(obj))
        for (instance* i : *l)
            for (int cy = i->cy0_; i->cx0_ <= i->cx1_ && cy <= i->cy1_; ++cy)
                for (int cx = i->cx0_; cx <= i->cx1_; ++cx)
                    g.cells[std::size_t(cy) * std::size_t(gw_) + std::size_t(cx)].push_back(i);
    return g;
}

template <class F>
void runtime::grid_visit(const query_grid& g, const rect& r, F&& f) const {
    // Uses the same clamping as the insertion, so a query far outside the room looks in the edge
    // cells where such instances are held. An instance covering several cells is passed to f once
    // for each, and f must not change the cells.
    int x0 = grid_cell(r.left, gx0_, cell_, gw_);
    int x1 = grid_cell(r.right, gx0_, cell_, gw_);
    int y0 = grid_cell(r.top, gy0_, cell_, gh_);
    int y1 = grid_cell(r.bottom, gy0_, cell_, gh_);
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx)
            for (instance* i : g.cells[std::size_t(cy) * std::size_t(gw_) + std::size_t(cx)]) f(i);
}

void runtime::grid_insert(instance* i, const rect& r, int x0, int x1, int y0, int y1) {
    // A box that isn't finite gets the empty range 0 to -1, which means in no cell. The queries
    // and grid_remove() read it that way.
    if (!std::isfinite(r.left) || !std::isfinite(r.right) || !std::isfinite(r.top) || !std::isfinite(r.bottom)) {
        i->cx0_ = 0, i->cx1_ = -1;
        return;
    }
    i->box_ = r;
    i->cx0_ = x0, i->cx1_ = x1, i->cy0_ = y0, i->cy1_ = y1;
    // No grid holds this type yet. The range stored above is enough, as grid_of() fills a new grid
    // from it.
    if (std::size_t(i->type_) >= grids_holding_.size()) return;
    for (int k : grids_holding_[std::size_t(i->type_)]) {
        auto& cells = grids_[std::size_t(k)].cells;
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx) cells[std::size_t(cy) * std::size_t(gw_) + std::size_t(cx)].push_back(i);
    }
}

void runtime::grid_remove(instance* i) {
    // Goes by the range stored at insertion, so it must run before that range is overwritten.
    if (i->cx0_ <= i->cx1_ && std::size_t(i->type_) < grids_holding_.size())
        for (int k : grids_holding_[std::size_t(i->type_)]) {
            auto& cells = grids_[std::size_t(k)].cells;
            for (int cy = i->cy0_; cy <= i->cy1_; ++cy)
                for (int cx = i->cx0_; cx <= i->cx1_; ++cx) {
                    auto& c = cells[std::size_t(cy) * std::size_t(gw_) + std::size_t(cx)];
                    auto it = std::find(c.begin(), c.end(), i);
                    // Order within a cell doesn't matter, so the last entry fills the gap and
                    // nothing else is shifted.
                    if (it != c.end()) {
                        *it = c.back();
                        c.pop_back();
                    }
                }
        }
    // Marks the instance as being in no cell, which makes a second removal do nothing.
    i->cx0_ = 0, i->cx1_ = -1;
}

void runtime::retouch(instance* i) {
    // The shape is remade only when scale, angle, sprite or mask has changed. A plain move reuses
    // it and only shifts the box.
    if (!i->same_shape()) {
        // Compared before the keys are overwritten below, so the precise mask is asked for only
        // when the sprite or mask is a new one.
        if (i->key_spr_ != i->sprite_index || i->key_mask_ != i->mask_index)
            if (const sprite_info* m = assets().sprite_at(i->mask_index != no_resource ? i->mask_index : i->sprite_index))
                precise_mask_wanted(*m);
        i->key_xs_ = i->image_xscale, i->key_ys_ = i->image_yscale;
        i->key_ang_ = i->image_angle, i->key_spr_ = i->sprite_index, i->key_mask_ = i->mask_index;
        i->shape_.make(i->mask_at(i->x, i->y, false));
        i->shape_made_ = true;
    }
    i->key_x_ = i->x, i->key_y_ = i->y;
    if (!i->shape_.valid) {
        // With no valid shape there is nothing to hit, so the instance leaves the grid until it
        // has one again.
        if (i->cx0_ <= i->cx1_) grid_remove(i);
        return;
    }
    rect r = i->shape_.at(i->x, i->y);
    int x0 = grid_cell(r.left, gx0_, cell_, gw_);
    int x1 = grid_cell(r.right, gx0_, cell_, gw_);
    int y0 = grid_cell(r.top, gy0_, cell_, gh_);
    int y1 = grid_cell(r.bottom, gy0_, cell_, gh_);
    // Most small moves stay within the same cells and need only the new box. An instance in no
    // cell has cx1_ at -1, which x1 cannot equal, so it goes on to the insertion.
    if (x0 == i->cx0_ && x1 == i->cx1_ && y0 == i->cy0_ && y1 == i->cy1_) {
        i->box_ = r;
        return;
    }
    grid_remove(i);
    grid_insert(i, r, x0, x1, y0, y1);
}

namespace {
// The longest family list that is searched directly; from 13 entries on, the grid is used.
constexpr int small_family = 12;
}

template <bool any, class M>
instance* runtime::find_overlap(M&& mask, const rect& r, object_id obj, const instance* self) const {
    // With any set, the first hit found will do; otherwise the oldest overlapping instance is
    // returned. mask is a callable, so a costly precise mask is fetched only when needed.
    const std::vector<instance*>* l = family_list(obj);
    if (!l || l->empty()) return nullptr;
    // Each candidate's box is kept current by touched() after every handler and the motion.
    auto hit = [&](instance* o) {
        // Cheap tests come first: the masks are compared only once the boxes overlap. The range
        // test rejects instances whose box_ was not set for their present shape.
        return o != self && o->active() && o->cx0_ <= o->cx1_ && o->box_.overlaps(r) &&
               overlap(mask(), r, o->mask_at(o->x, o->y), o->bbox());
    };
    // Few candidates: tested directly, in creation order, so the first that overlaps is the one.
    if (l->size() <= small_family) {
        for (instance* o : *l)
            if (hit(o)) return o;
        return nullptr;
    }
    // Many: through the family's grid, whose cells hold them in no order.
    instance* best = nullptr;
    const query_grid& g = grid_of(obj);
    // A new stamp makes every earlier mark out of date without clearing any. A query must not
    // start another from inside its visit, as both would share the stamp.
    ++stamp_;
    grid_visit(g, r, [&](instance* o) {
        // grid_visit() can't be stopped early, so the remaining candidates are passed over here.
        if (any && best) return;
        if (o->query_stamp_ == stamp_) return;
        o->query_stamp_ = stamp_;
        // Spares the mask test for an instance that could not win: with best at serial 40, one at
        // 57 is skipped and one at 12 is tested.
        if (best && o->serial_ > best->serial_) return;
        if (hit(o)) best = o;
    });
    return best;
}

template <bool any>
instance* runtime::find_overlap_at(const instance& who, double px, double py, object_id obj) const {
    // Tests who as if it stood at px, py, without moving it, and leaves it out of the candidates.
    const std::vector<instance*>* l = family_list(obj);
    if (!l || l->empty()) return nullptr;
    // Made without the precise frame, which is enough to tell whether there is a mask and what box
    // it covers.
    placed_mask m = who.mask_at(px, py, false);
    if (!m.valid()) return nullptr;
    // The frame a precise mask tests is worked out once a candidate's box is met.
    bool framed = false;
    auto mask = [&]() -> const placed_mask& {
        // Done once per query, however many candidates' boxes are met.
        if (!framed) m = who.mask_at(px, py), framed = true;
        return m;
    };
    return find_overlap<any>(mask, who.bbox_at(m), obj, &who);
}

// Gives the oldest overlapping instance, or null when the mask is not valid. self may be null to
// leave nobody out.
instance* runtime::collide(const placed_mask& m, object_id obj, const instance* self) const {
    if (!m.valid()) return nullptr;
    return find_overlap<false>([&]() -> const placed_mask& { return m; }, m.bbox(), obj, self);
}

// For callers that only need yes or no: the search may stop at any hit, so it does less work than
// collide().
bool runtime::meets(const placed_mask& m, object_id obj, const instance* self) const {
    if (!m.valid()) return false;
    return find_overlap<true>([&]() -> const placed_mask& { return m; }, m.bbox(), obj, self) != nullptr;
}

instance* runtime::collide_at(const instance& who, double px, double py, object_id obj) const {
    return find_overlap_at<false>(who, px, py, obj);
}

bool runtime::meets_at(const instance& who, double px, double py, object_id obj) const {
    return find_overlap_at<true>(who, px, py, obj) != nullptr;
}

// Refills out with every active instance that overlaps, oldest first. It goes through the grid
// whatever the family's size, and leaves out empty for a mask or type that is not valid.
void runtime::collide_all(const placed_mask& m, object_id obj, const instance* self, std::vector<instance*>& out) const {
    out.clear();
    // The range check must come before grid_of(), which indexes its tables by obj.
    if (!m.valid() || obj < 0 || std::size_t(obj) >= reg_.size()) return;
    rect r = m.bbox();
    const query_grid& g = grid_of(obj);
    ++stamp_;
    grid_visit(g, r, [&](instance* o) {
        if (o->query_stamp_ == stamp_) return;
        o->query_stamp_ = stamp_;
        if (o == self || !o->active()) return;
        if (overlap(m, o->mask_at(o->x, o->y))) out.push_back(o);
    });
    // Cells hold instances in no order, so sorting by serial makes the result the same from run to
    // run.
    std::sort(out.begin(), out.end(), [](instance* a, instance* b) { return a->serial_ < b->serial_; });
}

// Tests a plain rectangle against each candidate's mask and returns the oldest that overlaps,
// whatever order the cells give them in.
instance* runtime::collide_rect(const rect& r, object_id obj, const instance* self) const {
    if (obj < 0 || std::size_t(obj) >= reg_.size()) return nullptr;
    instance* best = nullptr;
    const query_grid& g = grid_of(obj);
    ++stamp_;
    grid_visit(g, r, [&](instance* o) {
        if (o->query_stamp_ == stamp_) return;
        o->query_stamp_ = stamp_;
        if (o == self || !o->active()) return;
        if (best && o->serial_ > best->serial_) return;
        if (overlap_rect(o->mask_at(o->x, o->y), r)) best = o;
    });
    return best;
}

instance* runtime::collide_point(double px, double py, object_id obj, const instance* self) const {
    // A point has no area to overlap with, so a square a millionth of a pixel wide stands for it.
    return collide_rect(rect{px, py, px + 1e-6, py + 1e-6}, obj, self);
}

// ---- the frame ----------------------------------------------------------------------------------

bool runtime::dispatch_guard() { return pending_ != pending_kind::none; }


// Returns the id that remove_draw_hook() wants. With hooks at depths 10, 5 and 0, a new one at 5
// goes between the old 5 and the 0.
int runtime::add_draw_hook(double depth, std::function<void()> f) {
    draw_hook h{depth, std::move(f), next_hook_};
    // Kept in drawing order: higher depths first, equal depths in the order they were added.
    auto at = std::upper_bound(draw_hooks_.begin(), draw_hooks_.end(), depth,
                               [](double d, const draw_hook& o) { return d > o.depth; });
    draw_hooks_.insert(at, std::move(h));
    return next_hook_++;
}

// An id that is not there removes nothing.
void runtime::remove_draw_hook(int id) {
    std::erase_if(draw_hooks_, [id](const draw_hook& h) { return h.id == id; });
}

// The area from 0, 0 to the furthest right and bottom edge of the enabled ports: two ports 480
// wide at x 0 and 480 span 960. With no enabled view the display's size is used.
void runtime::port_span(int& w, int& h) const {
    w = h = 0;
    for (const view_def& v : views_)
        if (v.enabled) w = std::max(w, v.port_x + v.port_w), h = std::max(h, v.port_y + v.port_h);
    if (w <= 0 || h <= 0) w = disp_w_, h = disp_h_;
}

// Scales the port by the fit and shifts it by the bars: with fit.x at 100 and a scale of 2, a port
// at x 480 starts at 1060. An n outside the eight views throws, from at().
runtime::display_rect runtime::view_on_display(int n) const {
    int pw = 0, ph = 0;
    port_span(pw, ph);
    // Held to at least 1 so that the fit never gets an empty display.
    const gfx::letterbox fit = gfx::fit_display(pw, ph, std::max(1, disp_w_), std::max(1, disp_h_));
    const view_def& v = views_.at(std::size_t(n));
    return {fit.x + v.port_x * fit.scale, fit.y + v.port_y * fit.scale, v.port_w * fit.scale, v.port_h * fit.scale};
}

// Through the same fit as the drawing, so a touch lands where its picture is; a touch on a bar
// lies outside the view.
double runtime::display_to_room_x(double dx) const {
    const view_def& v = views_[0];
    const display_rect d = view_on_display(0);
    // With the view at x 200 and 480 wide, drawn 960 wide from 100, a touch at 580 gives 200 + 480
    // * 480 / 960 = 440. The lower limit keeps a width of 0 from dividing by zero.
    return v.x + (dx - d.x) * v.w / std::max(1e-9, d.w);
}
double runtime::display_to_room_y(double dy) const {
    const view_def& v = views_[0];
    const display_rect d = view_on_display(0);
    return v.y + (dy - d.y) * v.h / std::max(1e-9, d.h);
}
// Worked out from the current view 0 at each call, so the result changes when the view moves, even
// if the pointer stays still.
double runtime::mouse_x(int device) const { return display_to_room_x(input_.mouse_x(device)); }
double runtime::mouse_y(int device) const { return display_to_room_y(input_.mouse_y(device)); }

}  // namespace eng
