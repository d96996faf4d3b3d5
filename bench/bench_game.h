// A headless game for the benchmarks: the data loaded, a run installed with a fixed clock and a
// save place of its own, started in a room.
#pragma once
#include <filesystem>
#include <string>

#include "core/game.h"
#include "core/starter.h"
#include "engine/log.h"
#include "engine/runtime.h"

struct bench_game {
    eng::runtime rt;
    std::string dir;

    // The run's save place.
    static std::string save_dir(const std::string& room) {
        return (std::filesystem::temp_directory_path() / ("drakmoor-bench-" + room)).string();
    }

    // Loads the data; `prepare` may add bench-only types or write a save file before the run is
    // installed. At debug level 2 the craft cannot die.
    template <class F>
    bench_game(const std::string& room, eng::platform plat, double zdebug, F&& prepare) {
        eng::log_quiet(true);
        eng::set_runtime(&rt);
        game::load_data(rt, DRAKMOOR_DATA_DIR);
        dir = save_dir(room);
        std::filesystem::create_directories(dir);
        prepare(rt);
        game::launch_options lo;
        lo.platform = plat;  // on a phone the craft stays where it is put
        lo.save_dir = dir;
        lo.headless = true;
        lo.fixed_date = 46000.5;
        lo.zdebug = zdebug;
        game::install(rt, lo);
        game::launch().start_room = room;
        rt.start(0);
        rt.frame();
    }
    explicit bench_game(const std::string& room, eng::platform plat = eng::platform::android)
        : bench_game(room, plat, 0, [](eng::runtime&) {}) {}
    ~bench_game() {
        eng::set_runtime(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Takes away the room's instances for which `drop` holds, then runs a frame so they are freed.
    template <class F>
    void clear(F&& drop) {
        for (eng::instance* i : rt.instances())
            if (drop(i)) i->destroy();
        rt.frame();
    }
    void clear() {
        clear([](eng::instance*) { return true; });
    }
};
