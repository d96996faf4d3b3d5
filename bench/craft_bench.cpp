// A frame of the craft at full power: every volley and salvo in flight, each shot asking every
// frame whether it touches a foe, against a room of still enemies.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "core/game_state.h"
#include "engine/assets.h"
#include "engine/data.h"
#include "engine/random.h"
#include "stage/player.h"

namespace {

// A still enemy of the foe group; it never dies, so the shots keep meeting it.
struct bench_foe : eng::instance {};

struct stage_run : bench_game {
    stage_run(double maingun, int foes)
        : bench_game("room_stage11", eng::platform::android, 0, [](eng::runtime& rt) {
              if (eng::assets().sprite("bench_foe64") == eng::no_resource)
                  eng::assets().add_manifest(eng::parse_data("sprite bench_foe64 64 64 32 32 mask ellipse\n", "bench"));
              eng::registry& r = rt.objects();
              r.add<bench_foe>("bench_foe");
              r.at(r.find("bench_foe")).parent = r.find("o_foe_parent");
              r.at(r.find("bench_foe")).sprite = eng::assets().sprite("bench_foe64");
              r.finish();
          }) {
        clear();
        eng::rng pick{7};
        for (int i = 0; i < foes; ++i) eng::instance_create<bench_foe>(pick.range(560, 940), pick.range(40, 600));
        auto& g = game::g;
        g.buyed.at(30, 0) = 9;
        eng::rt().create(rt.objects().find("o_player"), 480, 320);
        g.fire = 1;
        g.spread = g.powerup = g.rocketup = 10;
        g.maingun = maingun;
        // Until every volley and salvo is in flight.
        for (int f = 0; f < 240; ++f) rt.frame();
    }
};

void run_frames(benchmark::State& state, double maingun) {
    stage_run s(maingun, int(state.range(0)));
    std::size_t shots = 0, frames = 0;
    eng::object_id pshot = s.rt.objects().find("o_pshot_parent");
    for (auto _ : state) {
        s.rt.frame();
        shots += std::size_t(s.rt.count(pshot));
        ++frames;
    }
    state.counters["shots_in_flight"] = double(shots) / double(frames);
    state.counters["instances"] = double(s.rt.live_count());
}

void bm_full_power_rail_frame(benchmark::State& state) { run_frames(state, 0); }
void bm_full_power_plasma_frame(benchmark::State& state) { run_frames(state, 1); }

}  // namespace

BENCHMARK(bm_full_power_rail_frame)->Arg(0)->Arg(40)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_full_power_plasma_frame)->Arg(40)->Unit(benchmark::kMicrosecond);
