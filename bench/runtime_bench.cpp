// The runtime's frame with many moving instances that query overlaps, and the start-up.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/game.h"
#include "core/starter.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace {

struct b_group : eng::instance {};
struct b_target : eng::instance {};
// Moves and, every frame, asks whether it touches any member of the group.
struct b_mover : eng::instance {
    int hits = 0;
    void step() override {
        x += hspeed > 0 ? 0 : 0;  // motion does the moving; the step only queries
        if (place_meeting(x, y, eng::oid<b_group>())) ++hits;
    }
};

// The asset database outlives a single benchmark run and the function is entered again for each
// argument, so the name is looked up first and the manifest added only when it is absent.
void ensure_sprites() {
    if (eng::assets().sprite("bench_shot") != eng::no_resource) return;
    eng::assets().add_manifest(eng::parse_data("sprite bench_shot 16 8 8 4 mask box\n"
                                               "sprite bench_foe 48 48 24 24 mask ellipse\n",
                                               "bench"));
}

void bm_frame_1000_movers_query_a_group(benchmark::State& state) {
    eng::log_quiet(true);
    ensure_sprites();
    eng::runtime rt;
    // Must come before the instance_create calls below, which name no runtime of their own.
    eng::set_runtime(&rt);
    rt.objects().add<b_group>("b_group");
    // The movers ask about b_group, yet only b_target instances are created: this parent link is
    // what makes them count as members of the group.
    rt.objects().add<b_target>("b_target").parent = eng::oid<b_group>();
    rt.objects().add<b_mover>("b_mover");
    rt.objects().finish();
    eng::room_data room;
    room.name = "bench";
    room.width = 4000, room.height = 640;
    room.views[0].enabled = true;
    rt.add_room(room);
    rt.start(0);
    // The fixed seed gives each run the same layout and speeds for the same number of targets.
    eng::rng r{5};
    const int targets = int(state.range(0));
    for (int i = 0; i < targets; ++i) {
        auto* t = eng::instance_create<b_target>(r.range(0, 4000), r.range(0, 640));
        t->sprite_index = eng::assets().sprite("bench_foe");
        t->hspeed = -2;
    }
    for (int i = 0; i < 1000; ++i) {
        auto* m = eng::instance_create<b_mover>(r.range(0, 4000), r.range(0, 640));
        m->sprite_index = eng::assets().sprite("bench_shot");
        m->hspeed = r.range(-8, 8);
        m->vspeed = r.range(-3, 3);
    }
    for (auto _ : state) {
        // Each iteration times one frame and also the wrapping loop after it.
        rt.frame();
        // Keep them in the room.
        for (eng::instance* i : rt.instances()) {
            // One addition is enough, as a mover's speed is at most 8 a frame: x = -5 becomes
            // 3995, and 4003 becomes 3. The speed is kept.
            if (i->x < 0) i->x += 4000;
            if (i->x > 4000) i->x -= 4000;
            if (i->y < 0) i->y += 640;
            if (i->y > 640) i->y -= 640;
        }
    }
    state.SetLabel(std::to_string(1000) + " movers vs " + std::to_string(targets) + " in the group");
    // The runtime is a local, so the global pointer is cleared before it goes out of scope.
    eng::set_runtime(nullptr);
}
BENCHMARK(bm_frame_1000_movers_query_a_group)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void bm_startup_to_first_room(benchmark::State& state) {
    eng::log_quiet(true);
    std::string dir = (std::filesystem::temp_directory_path() / "drakmoor-bench-save").string();
    std::filesystem::create_directories(dir);
    for (auto _ : state) {
        // Built anew in each iteration, so its construction and destruction are part of the
        // measured time.
        eng::runtime rt;
        eng::set_runtime(&rt);
        eng::assets().clear();  // load everything as a launch does
        game::load_data(rt, DRAKMOOR_DATA_DIR);
        game::launch_options lo;
        lo.save_dir = dir;
        lo.headless = true;
        game::install(rt, lo);
        rt.start(0);
        benchmark::DoNotOptimize(rt.room());
        eng::set_runtime(nullptr);
    }
    // Runs after the last iteration, since all of them share this one save directory.
    std::filesystem::remove_all(dir);
}
BENCHMARK(bm_startup_to_first_room)->Unit(benchmark::kMillisecond);

}  // namespace
