// A stage frame with the room controller and a few hundred combat effects in flight (hits,
// explosions with their packs, spark bursts, flashes, shakes, debris), and the controller's own
// per-frame work alone.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "core/control.h"
#include "core/game_state.h"
#include "engine/random.h"
#include "stage/effects.h"

namespace {

// The shock ring belongs to the scenery; here it stands in for 30 frames, as a ring would.
struct bench_ring : eng::instance {
    void create() override { set_alarm(0, 30); }
    void alarm(int) override { destroy(); }
};

struct stage_room : bench_game {
    explicit stage_room(double details)
        : bench_game("room_stage11", eng::platform::windows, 0, [](eng::runtime& rt) {
              if (!rt.objects().at(rt.objects().find("obj_effects_shockring")).has_class) {
                  rt.objects().add<bench_ring>("obj_effects_shockring");
                  rt.objects().finish();
              }
          }) {
        game::g.details = details;
    }

    // One frame of a heavy fight: hits every frame, an explosion every other, a big one with its
    // pack every ten, a hurt (flash and shake) every fifteen.
    void fight_frame(eng::rng& r, long long f) {
        using namespace game;
        for (int k = 0; k < 6; ++k) eng::instance_create<o_fx_metal>(r.range(500, 900), r.range(60, 580));
        if (f % 2 == 0) {
            eng::instance_create<o_fx_exp1>(r.range(500, 900), r.range(60, 580));
            eng::instance_create<o_screenfx>(r.range(500, 900), r.range(60, 580));
        }
        if (f % 10 == 0) eng::instance_create<o_fx_expbig>(r.range(500, 900), r.range(60, 580));
        if (f % 15 == 0) {
            eng::instance_create<o_fx_red>(0, 0);
            eng::instance_create<o_fx_screenshake>(0, 0);
        }
        game::g.kombo += f % 20 == 0;
        game::g.kombosum += 10;
    }
};

void bm_stage_frame_with_effects_in_flight(benchmark::State& state) {
    stage_room s(double(state.range(0)));
    eng::rng r{11};
    long long f = 0;
    for (int i = 0; i < 120; ++i) {  // until the effects have reached their steady number
        s.fight_frame(r, f++);
        s.rt.frame();
    }
    double live = 0;
    for (auto _ : state) {
        s.fight_frame(r, f++);
        s.rt.frame();
        live += double(s.rt.live_count());
    }
    state.counters["instances"] = benchmark::Counter(live, benchmark::Counter::kAvgIterations);
    state.SetLabel("details " + std::to_string(state.range(0)));
}
BENCHMARK(bm_stage_frame_with_effects_in_flight)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

void bm_controller_step(benchmark::State& state) {
    stage_room s(1);
    auto* c = eng::instance_first<game::o_control>();
    for (auto _ : state) {
        c->step();
        benchmark::DoNotOptimize(game::g.foedmg);
    }
}
BENCHMARK(bm_controller_step)->Unit(benchmark::kNanosecond);

}  // namespace
