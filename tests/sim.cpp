/*
 * Drives one headless game from construction to teardown for the tests. The constructor loads the
 * data, installs the launch options and starts the runtime; run then feeds the script and steps
 * frames, while the lookups turn object names into ids for the runtime. The current runtime and
 * game::g are global, so two sims alive at once would interfere.
 */
#include "sim.h"

#include <filesystem>
#include <random>

#include "core/starter.h"
#include "engine/log.h"

std::string temp_dir() {
    // Static, so repeated calls in one process continue a single random sequence instead of
    // reseeding.
    static std::mt19937_64 rng{std::random_device{}()};
    auto p = std::filesystem::temp_directory_path() / ("drakmoor-test-" + std::to_string(rng()));
    std::filesystem::create_directories(p);
    return p.string();
}

sim::sim(sim_options o) : rt_(std::make_unique<eng::runtime>()) {
    eng::log_quiet(true);
    eng::set_runtime(rt_.get());
    game::load_data(*rt_, DRAKMOOR_DATA_DIR);
    if (o.save_dir.empty()) {
        save_dir_ = temp_dir();
        own_dir_ = true;
    } else {
        save_dir_ = o.save_dir;
    }
    game::launch_options lo;
    lo.platform = o.platform;
    lo.display_w = o.display_w;
    lo.display_h = o.display_h;
    lo.save_dir = save_dir_;
    lo.seed = o.seed;
    lo.zdebug = o.zdebug;
    lo.headless = true;
    lo.fixed_date = o.date;
    game::install(*rt_, lo);
    game::launch().start_room = o.room;
    rt_->start(0);
    // The flags alone come too late for panels the start has already created, so those are
    // destroyed as well.
    if (o.stage_hints_seen) {
        game::g.tutdone1 = game::g.tutdone2 = 1;
        // The start room's panels have seen the flags unset; they go before their first frame.
        for (const char* panel : {"o_tut_reminder", "o_tut_spiderdrons"})
            for (eng::instance* i : rt_->all(rt_->objects().find(panel))) i->destroy();
    }
}

sim::~sim() {
    // The members outlive this body, so the global pointer is cleared before rt_ frees the
    // runtime.
    eng::set_runtime(nullptr);
    if (own_dir_) {
        // With an error code a failed removal is ignored; a throw from a destructor would end the
        // test program.
        std::error_code ec;
        std::filesystem::remove_all(save_dir_, ec);
    }
}

void sim::script(std::string_view lines) { script_.add(lines); }

void sim::run(int n) {
    for (int i = 0; i < n; ++i) {
        // Fed before the step, so input due at the current count is handed over ahead of that
        // frame.
        script_.feed(rt_->frame_count());
        rt_->frame();
    }
}

bool sim::holds(const eng::instance* i) const {
    for (const eng::instance* x : rt_->instances())
        if (x == i) return x->alive();
    return false;
}

int sim::count(std::string_view object) const { return rt_->count(rt_->objects().find(object)); }

eng::instance* sim::first(std::string_view object) const { return rt_->first(rt_->objects().find(object)); }

eng::instance* sim::create(std::string_view object, double x, double y) {
    return rt_->create(rt_->objects().find(object), x, y);
}

std::string sim::add_room(std::string_view name, const std::vector<const char*>& objects, std::string_view code) {
    eng::room_data room;
    room.name = name;
    room.file = "rooms/" + room.name + ".room";
    room.code = code;
    for (const char* o : objects) {
        eng::placed_instance p;
        p.obj = rt_->objects().find(o);
        room.placed.push_back(p);
    }
    rt_->add_room(room);
    return room.file;
}
