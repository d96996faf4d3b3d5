// Sound at start-up: synthesizing every sound, reading the recipes, opening the device (dummy
// driver), and the cost of streaming one second of each track.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/audio/music.h"
#include "engine/audio/synth.h"
#include "engine/log.h"

namespace {

void ensure_assets() {
    eng::log_quiet(true);
    if (eng::assets().sound("s_razorpad") == eng::no_resource) eng::assets().load(DRAKMOOR_DATA_DIR);
}

std::vector<const eng::sound_info*> of_kind(bool music) {
    ensure_assets();
    std::vector<const eng::sound_info*> out;
    for (const eng::sound_info& s : eng::assets().sounds())
        if (s.music == music) out.push_back(&s);
    return out;
}

void bm_synthesize_all_sounds(benchmark::State& state) {
    std::vector<audio::sfx_params> all;
    for (const eng::sound_info* s : of_kind(false)) all.push_back(audio::parse_sfx(s->recipe, s->where));
    std::size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (const audio::sfx_params& p : all) samples += audio::synthesize(p).size();
        benchmark::DoNotOptimize(samples);
    }
    state.counters["sounds"] = double(all.size());
    state.counters["seconds"] = double(samples) / audio::sample_rate;
}
BENCHMARK(bm_synthesize_all_sounds)->Unit(benchmark::kMillisecond);

void bm_read_all_recipes(benchmark::State& state) {
    ensure_assets();
    for (auto _ : state) audio::load_recipes();
}
BENCHMARK(bm_read_all_recipes)->Unit(benchmark::kMillisecond);

// One second of a track, streamed in the mixer's 1024-frame buffers.
void bm_track_one_second(benchmark::State& state) {
    const auto tracks = of_kind(true);
    const eng::sound_info* t = tracks.at(std::size_t(state.range(0)));
    const audio::song s = audio::parse_song(t->recipe, t->where);
    audio::song_player p(s);
    std::vector<float> buf(1024 * 2);
    for (auto _ : state) {
        for (int done = 0; done < audio::sample_rate; done += 1024) p.render(buf.data(), 1024);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetLabel(t->name);
}
BENCHMARK(bm_track_one_second)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

// The whole of open_device as the game does it: SDL audio, the mixer, every sound synthesized
// (on other cores, waited for here as the first sound played waits for them).
void bm_open_device_dummy(benchmark::State& state) {
    ensure_assets();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    for (auto _ : state) {
        if (!audio::open_device()) {
            state.SkipWithError("no audio device");
            break;
        }
        audio::finish_synthesis();
        state.PauseTiming();
        audio::close_device();
        state.ResumeTiming();
    }
}
BENCHMARK(bm_open_device_dummy)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
