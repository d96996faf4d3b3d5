// A busy stage frame: a hundred light enemies inside their zones, badly hurt so they all smoke,
// several hundred enemy bullets, rockets and mines in flight, and the craft firing into them.
// The enemies are made too tough to die, and those that fly out of their zones and the
// bullets spent on the craft are made anew between the measured frames, so the crowd stays
// the same from frame to frame. The run is a fixed thousand frames, so the crowd the counters
// report (which grows with the frames run) is the same whatever the speed of the build measured.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "core/game_state.h"
#include "enemies/template.h"
#include "engine/particles/particles.h"
#include "engine/random.h"

namespace {

struct busy_stage : bench_game {
    eng::rng pick{11};
    eng::object_id bullet_group = eng::no_object;

    explicit busy_stage(int foes) : bench_game("room_stage11") {
        // Keep the controller and the craft; the level's waves give way to the bench's crowd.
        clear([&](eng::instance* i) { return i->is_a(rt.objects().find("o_foe_parent")) || i->object_name() == "o_target"; });
        bullet_group = rt.objects().find("o_eshot_parent");

        auto& g = game::g;
        g.fire = 1;
        g.spread = g.powerup = 5;
        g.difficulty = 2;
        g.playerhpmax = g.playerhp = 1e12;  // the craft takes every hit and flies on
        for (int k = 0; k < foes; ++k) add_foe(k);
        top_up_bullets();
        for (int f = 0; f < 120; ++f) rt.frame();  // until the volleys, trails and smoke are full
    }

    int bullets() const { return rt.count(bullet_group); }

    void add_foe(int k) {
        static const char* kinds[] = {"o_foemine", "o_foe_fish", "o_foe_drone", "o_foe_alien_2", "o_foespider"};
        auto* e = static_cast<game::enemy_template*>(
            rt.create(rt.objects().find(kinds[k % 5]), pick.range(300, 920), pick.range(60, 580)));
        e->hpmax = 1e12;
        e->hp = 4e11;  // below half: every one smokes
        e->colx = 1;
    }

    // Foes that have left their zones (past the craft, or spent on it) give way to new ones.
    void renew_foes(int foes) {
        int k = 0;
        for (eng::instance* i : rt.all(rt.objects().find("o_foe_parent"))) {
            auto* e = static_cast<game::enemy_template*>(i);
            if (e->drin == 0 && e->x < 300) e->destroy();
            else ++k;
        }
        for (; k < foes; ++k) add_foe(k);
    }

    void top_up_bullets() {
        static const char* kinds[] = {"o_foeshot_red1", "o_foeshot_redmini", "o_foeshot_redfront", "o_foeshot_fast",
                                      "o_foeshot_gerade", "o_foerocket", "o_fb_mine"};
        for (int k = bullets(); k < 400; ++k)
            rt.create(rt.objects().find(kinds[k % 7]), pick.range(500, 940), pick.range(40, 600));
    }
};

void bm_busy_stage_frame(benchmark::State& state) {
    busy_stage s(int(state.range(0)));
    double foes = 0, bullets = 0, particles = 0, frames = 0;
    const eng::object_id foe_group = s.rt.objects().find("o_foe_parent");
    for (auto _ : state) {
        s.rt.frame();
        state.PauseTiming();
        foes += s.rt.count(foe_group);
        bullets += s.bullets();
        particles += particles::particle_count(int(game::g.tavsystem));
        ++frames;
        s.renew_foes(int(state.range(0)));
        s.top_up_bullets();
        state.ResumeTiming();
    }
    state.counters["foes"] = foes / frames;
    state.counters["bullets"] = bullets / frames;
    state.counters["particles"] = particles / frames;

    state.counters["instances"] = double(s.rt.live_count());
}

}  // namespace

BENCHMARK(bm_busy_stage_frame)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(1000);
