// The player: a logical table of channels and music streams, counted in frames, and, when a
// device is open, SDL2_mixer channels and a music hook that mirror that table.
#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/assets.h"
#include "engine/audio/channels.h"
#include "engine/audio/music.h"
#include "engine/audio/synth.h"
#include "engine/log.h"
#include "engine/parallel.h"

namespace audio {

namespace {

// A one-shot's samples run on past its logical end by this much silence, so the logical table,
// not the device, decides when it ends.
constexpr int tail_frames = 2;

// One sound record in parsed form: track is set only for music, and sfx is filled only for
// effects. The length in frames is what the logical table uses to end the sound.
struct recipe {
    bool music = false;
    sfx_params sfx;
    std::unique_ptr<song> track;
    int frames = 0;
};

// A sound of -1 marks the slot free, so assigning a fresh music_slot frees it.
struct music_slot {
    int sound = -1;
    // The frame at which the track ends, ignored while looping, and a running start number by
    // which the oldest track is found.
    long long until = 0, order = 0;
    bool loop = false;
};

// Both chunks point into pcm and do not own samples, so pcm must keep its buffer until they are
// freed.
struct device_sound {
    std::vector<Sint16> pcm;  // stereo, including the silent tail
    Mix_Chunk* once = nullptr;
    Mix_Chunk* looped = nullptr;  // the same samples without the tail
};

// The samples of every sound effect, made on other cores while the start-up goes on.
struct synthesized {
    std::vector<std::vector<Sint16>> pcm;  // per sound (empty for tracks), the silent tail included
    std::vector<std::size_t> body;         // per sound, its samples before the tail
    int made = 0;
    double ms = 0;
};

// What the music hook reads on the audio thread, under the lock.
struct stream {
    // No player means the stream is silent.
    std::unique_ptr<song_player> player;
    bool loop = false;
    // Stereo sample frames still to render; not counted down for a looping track.
    std::int64_t left = 0;
};

// The lock guards only the streams, which the audio thread also uses, and the volume is atomic for
// the same reason. The clock, the channels and the music slots are not touched by the music hook.
struct state {
    long long now = 0;
    channel_table channels{channel_count};
    std::array<music_slot, music_streams> music;
    long long music_started = 0;
    std::vector<recipe> recipes;
    // The address of the database's sound array when the recipes were read; it is only compared,
    // never followed.
    const eng::sound_info* recipes_of = nullptr;
    bool device = false;
    std::vector<device_sound> sounds;
    std::mutex lock;
    std::array<stream, music_streams> streams;
    std::atomic<float> music_volume{1.0f};
    open_timing timing;
    std::future<synthesized> synthesis;  // under way from open_device until the first use
};
state& st() {
    static state s;
    return s;
}

// The recipes follow the asset database: read again when it has been reloaded.
bool recipes_stale() {
    const auto& sounds = eng::assets().sounds();
    return st().recipes.size() != sounds.size() || st().recipes_of != sounds.data();
}

// The pointer holds until the recipes are next loaded, so it should not be kept across frames.
const recipe* recipe_of(eng::sound_id s) {
    if (recipes_stale()) load_recipes();
    if (s < 0 || std::size_t(s) >= st().recipes.size()) return nullptr;
    return &st().recipes[std::size_t(s)];
}

// Runs on the audio thread. A stereo frame of 16-bit samples takes 4 bytes, so a len of 4096 asks
// for 1024 frames. The buffers are kept between calls to avoid allocating each time.
void music_hook(void*, Uint8* bytes, int len) {
    state& s = st();
    const int frames = len / int(2 * sizeof(Sint16));
    thread_local std::vector<float> mix, part;
    mix.assign(std::size_t(frames) * 2, 0.0f);
    part.resize(mix.size());
    {
        std::lock_guard<std::mutex> g(s.lock);
        for (stream& m : s.streams) {
            if (!m.player) continue;
            // A track near its end renders only what is left, and the rest of the buffer stays
            // silent: with 300 of 1024 frames left it mixes 300, brings left to 0 and drops its
            // player.
            const int n = m.loop ? frames : int(std::min<std::int64_t>(frames, m.left));
            m.player->render(part.data(), n);
            for (std::size_t i = 0; i < std::size_t(n) * 2; ++i) mix[i] += part[i];
            if (!m.loop && (m.left -= n) <= 0) m.player.reset();
        }
    }
    // The streams are added as floats and limited only here, so loud overlaps flatten at the limit
    // instead of wrapping round: a sum of 1.5 at full volume comes out as 32767.
    const float vol = s.music_volume.load() * 32767.0f;
    auto* out = reinterpret_cast<Sint16*>(bytes);
    for (std::size_t i = 0; i < mix.size(); ++i) out[i] = Sint16(std::clamp(mix[i] * vol, -32767.0f, 32767.0f));
}

// Starts or clears a music slot's stream on the device.
void device_stream(int slot) {
    state& s = st();
    if (!s.device) return;
    // The new player is made before the lock is taken, so the audio thread waits for no more than
    // the swap. For a free slot it stays null, which silences the stream.
    std::unique_ptr<song_player> fresh;
    const music_slot& m = s.music[std::size_t(slot)];
    const recipe* r = m.sound >= 0 ? recipe_of(m.sound) : nullptr;
    if (r && r->track) fresh = std::make_unique<song_player>(*r->track);
    {
        std::lock_guard<std::mutex> g(s.lock);
        std::swap(s.streams[std::size_t(slot)].player, fresh);
        s.streams[std::size_t(slot)].loop = m.loop;
        s.streams[std::size_t(slot)].left = r && r->track ? r->track->loop_samples : 0;
    }
    // The old player (now in fresh) is freed here, outside the audio lock.
}

// Brings one mixer channel into line with its slot in the table, so the slot must be changed
// first. The first use may wait here for the synthesis to finish.
void device_channel(int ch) {
    state& s = st();
    if (!s.device) return;
    finish_synthesis();
    const channel_slot& c = s.channels.at(ch);
    if (!c.busy() || std::size_t(c.sound) >= s.sounds.size()) {
        Mix_HaltChannel(ch);
        return;
    }
    const device_sound& d = s.sounds[std::size_t(c.sound)];
    Mix_Chunk* chunk = c.loop ? d.looped : d.once;
    // The mixer takes -1 as repeat without end and 0 as play once.
    if (chunk) Mix_PlayChannel(ch, chunk, c.loop ? -1 : 0);
}

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

// The new list is built aside and moved in at the end, so if parsing throws, the old recipes
// remain.
void load_recipes() {
    std::vector<recipe> out;
    for (const eng::sound_info& si : eng::assets().sounds()) {
        recipe r;
        r.music = si.music;
        if (si.music) {
            r.track = std::make_unique<song>(parse_song(si.recipe, si.where));
            r.frames = song_frames(*r.track);
        } else {
            r.sfx = parse_sfx(si.recipe, si.where);
            r.frames = sfx_frames(r.sfx);
        }
        out.push_back(std::move(r));
    }
    st().recipes = std::move(out);
    st().recipes_of = eng::assets().sounds().data();
}

// Returning false is not fatal: the logical table goes on counting, and the device functions
// return at once. Calling it while the device is open changes nothing.
bool open_device() {
    state& s = st();
    if (s.device) return true;
    const auto t0 = std::chrono::steady_clock::now();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::logs("audio: no audio (", SDL_GetError(), "); playing silently");
        return false;
    }
    // No format changes allowed: SDL converts to the card, the synthesizer writes one format.
    if (Mix_OpenAudioDevice(sample_rate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        eng::logs("audio: cannot open the mixer (", Mix_GetError(), "); playing silently");
        // Undoes the successful init above, so a later attempt starts afresh.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(channel_count);
    s.timing.device_ms = ms_since(t0);

    if (recipes_stale()) load_recipes();
    s.sounds.assign(s.recipes.size(), device_sound{});
    // The worker gets its own copy of the parameters and so never reads the shared recipes. Tracks
    // stay in the list with a false flag to keep its indices equal to the sound ids.
    std::vector<std::pair<bool, sfx_params>> todo;
    for (const recipe& r : s.recipes) todo.emplace_back(!r.music, r.sfx);
    s.synthesis = std::async(std::launch::async, [todo = std::move(todo)] {
        const auto t1 = std::chrono::steady_clock::now();
        synthesized out;
        out.pcm.resize(todo.size());
        out.body.resize(todo.size());
        // Each index writes only its own elements of vectors already sized, so the parallel calls
        // need no lock.
        eng::parallel_for(todo.size(), [&](std::size_t i) {
            if (!todo[i].first) return;
            const std::vector<float> mono = synthesize(todo[i].second);
            std::vector<Sint16>& pcm = out.pcm[i];
            // Everything starts as zero and only the body is overwritten, which leaves the tail
            // silent. For 1000 mono samples the body is 2000 values, left and right alike.
            pcm.assign((mono.size() + std::size_t(tail_frames) * samples_per_frame) * 2, 0);
            for (std::size_t k = 0; k < mono.size(); ++k)
                pcm[2 * k] = pcm[2 * k + 1] = Sint16(std::clamp(mono[k], -1.0f, 1.0f) * 32767.0f);
            out.body[i] = mono.size() * 2;
        });
        for (const auto& [effect, p] : todo) out.made += effect;
        out.ms = ms_since(t1);
        return out;
    });
    // Must be set before the loops below, because device_channel() and device_stream() do nothing
    // while it is false.
    s.device = true;
    Mix_HookMusic(music_hook, nullptr);
    // Whatever the table already holds starts sounding now.
    for (int c = 0; c < channel_count; ++c)
        if (s.channels.at(c).busy()) device_channel(c);
    // Tracks start from their beginning, since a new player is made for each.
    for (int m = 0; m < music_streams; ++m)
        if (s.music[std::size_t(m)].sound >= 0) device_stream(m);
    return true;
}

// get() waits for the worker and leaves the future invalid, so later calls return at once and the
// chunks are made only once per opening.
void finish_synthesis() {
    state& s = st();
    if (!s.synthesis.valid()) return;
    synthesized done = s.synthesis.get();
    for (std::size_t i = 0; i < done.pcm.size() && i < s.sounds.size(); ++i) {
        // Tracks have no samples here and keep null chunks.
        if (done.pcm[i].empty()) continue;
        device_sound& d = s.sounds[i];
        // The samples move to their final place before the chunks are made, because
        // Mix_QuickLoad_RAW keeps the pointer it is given and copies nothing.
        d.pcm = std::move(done.pcm[i]);
        auto* bytes = reinterpret_cast<Uint8*>(d.pcm.data());
        d.once = Mix_QuickLoad_RAW(bytes, Uint32(d.pcm.size() * sizeof(Sint16)));
        // Same start, shorter length: without the tail a looping sound repeats with no gap.
        d.looped = Mix_QuickLoad_RAW(bytes, Uint32(done.body[i] * sizeof(Sint16)));
    }
    s.timing.synthesis_ms = done.ms;
    s.timing.sounds = done.made;
    // Rounds to one decimal for the log: 12.34 becomes 123 tenths, then 12.3.
    auto tenths = [](double ms) { return std::round(ms * 10) / 10; };
    eng::logs("audio: device open in ", tenths(s.timing.device_ms), " ms; ", done.made, " sounds synthesized in ",
              tenths(s.timing.synthesis_ms), " ms");
}

// The order matters: the worker's result is collected first, then the hook and the channels are
// stopped, and only then are the chunks freed and their samples after them. The logical table is
// left alone, so reopening the device takes up whatever is still playing in it.
void close_device() {
    state& s = st();
    if (!s.device) return;
    finish_synthesis();
    Mix_HookMusic(nullptr, nullptr);
    Mix_HaltChannel(-1);
    {
        std::lock_guard<std::mutex> g(s.lock);
        for (stream& m : s.streams) m.player.reset();
    }
    for (device_sound& d : s.sounds) {
        if (d.once) Mix_FreeChunk(d.once);
        if (d.looped) Mix_FreeChunk(d.looped);
    }
    s.sounds.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.device = false;
}

bool device_open() { return st().device; }

// Waits for the synthesis, since its time and count are filled in only when it is collected.
open_timing last_open_timing() {
    finish_synthesis();
    return st().timing;
}

int length_frames(eng::sound_id s) {
    const recipe* r = recipe_of(s);
    return r ? r->frames : 0;
}

// False means an unknown sound or an effect that got no channel. Music ignores the priority and
// always gets a stream, even when the same track is already playing on another.
bool play(eng::sound_id s, int priority, bool loop) {
    const recipe* r = recipe_of(s);
    if (!r) return false;
    state& t = st();
    if (r->music) {
        // A new track takes a free stream, else the oldest one.
        int slot = 0;
        for (int m = 0; m < music_streams; ++m) {
            const music_slot& ms = t.music[std::size_t(m)];
            if (ms.sound < 0) {
                slot = m;
                break;
            }
            // Slot 0 is the first candidate, and a lower start number replaces it; a free slot
            // ends the search at once.
            if (ms.order < t.music[std::size_t(slot)].order) slot = m;
        }
        // A track of 60 frames started at frame 100 ends in the tick that reaches 160.
        t.music[std::size_t(slot)] = {s, t.now + r->frames, t.music_started++, loop};
        device_stream(slot);
        return true;
    }
    const int ch = t.channels.start(s, priority, loop, t.now, r->frames);
    if (ch < 0) return false;
    device_channel(ch);
    return true;
}

// Ends every copy of the sound. Each slot is cleared before its device call, which reads the slot
// to decide whether to play or to halt.
void stop(eng::sound_id s) {
    state& t = st();
    for (int c = 0; c < channel_count; ++c)
        if (t.channels.at(c).sound == s) {
            t.channels.release(c);
            device_channel(c);
        }
    for (int m = 0; m < music_streams; ++m)
        if (t.music[std::size_t(m)].sound == s) {
            t.music[std::size_t(m)] = music_slot{};
            device_stream(m);
        }
}

void stop_all() {
    state& t = st();
    for (int c = 0; c < channel_count; ++c)
        if (t.channels.at(c).busy()) {
            t.channels.release(c);
            device_channel(c);
        }
    for (int m = 0; m < music_streams; ++m)
        if (t.music[std::size_t(m)].sound >= 0) {
            t.music[std::size_t(m)] = music_slot{};
            device_stream(m);
        }
}

// Answers from the logical table, so the result is the same with or without a device. Negative ids
// are turned away first because a free music slot holds -1 and would match.
bool is_playing(eng::sound_id s) {
    if (s < 0) return false;
    const state& t = st();
    if (t.channels.playing(s)) return true;
    for (const music_slot& m : t.music)
        if (m.sound == s) return true;
    return false;
}

// Affects music only; the hook reads it for each buffer, so a change is heard from the next one.
void set_music_volume(double v) { st().music_volume = float(std::clamp(v, 0.0, 1.0)); }

// Moves the clock that all logical ends are measured by, so it has to run once per game frame.
void frame_tick() {
    state& t = st();
    ++t.now;
    // The table frees the slot and the callback silences the mixer channel. The silent tail keeps
    // a one-shot from running out on the device before this point.
    t.channels.expire(t.now, [](int c) {
        if (st().device) Mix_HaltChannel(c);
    });
    for (int m = 0; m < music_streams; ++m) {
        music_slot& ms = t.music[std::size_t(m)];
        // Looping tracks never end here; they last until stopped or replaced.
        if (ms.sound >= 0 && !ms.loop && t.now >= ms.until) {
            ms = music_slot{};
            device_stream(m);
        }
    }
}

}  // namespace audio
