// The logical player: which sounds are playing, by frame. The device backend joins later.
#include "engine/audio/audio.h"

#include <unordered_map>

#include "engine/assets.h"

namespace audio {

namespace {
struct playing {
    long long until = 0;  // frame after which it has ended
    bool loop = false;
};
struct state {
    long long now = 0;
    std::unordered_map<int, playing> on;
    bool device = false;
};
state& st() {
    static state s;
    return s;
}
}  // namespace

bool open_device() { return false; }
void close_device() {}
bool device_open() { return st().device; }

int length_frames(eng::sound_id s) {
    const eng::sound_info* si = eng::assets().sound_at(s);
    if (!si) return 0;
    return si->music ? 60 * 60 : 30;
}

bool play(eng::sound_id s, int, bool loop) {
    if (!eng::assets().sound_at(s)) return false;
    st().on[s] = {st().now + length_frames(s), loop};
    return true;
}

void stop(eng::sound_id s) { st().on.erase(s); }
void stop_all() { st().on.clear(); }

bool is_playing(eng::sound_id s) {
    auto it = st().on.find(s);
    if (it == st().on.end()) return false;
    return it->second.loop || st().now < it->second.until;
}

void set_music_volume(double) {}

void frame_tick() {
    ++st().now;
    for (auto it = st().on.begin(); it != st().on.end();) {
        if (!it->second.loop && st().now >= it->second.until) it = st().on.erase(it);
        else ++it;
    }
}

}  // namespace audio
