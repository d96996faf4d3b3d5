/*
 * Gives each new sound a slot in the table: start takes its choice from pick, then stamps the slot
 * with a running start number and the frame at which a one-shot ends.
 */
#include "engine/audio/channels.h"

namespace audio {

int channel_table::pick(int priority) const {
    int weakest = -1;
    for (int c = 0; c < size(); ++c) {
        const channel_slot& s = slots_[std::size_t(c)];
        if (!s.busy()) return c;
        if (weakest < 0) {
            weakest = c;
            continue;
        }
        const channel_slot& w = slots_[std::size_t(weakest)];
        // A full table holding priorities 5, 3 and 3 gives a new 3 the older 3's channel, while a
        // new 2 gets -1.
        if (s.priority < w.priority || (s.priority == w.priority && s.order < w.order)) weakest = c;
    }
    if (weakest >= 0 && priority >= slots_[std::size_t(weakest)].priority) return weakest;
    return -1;
}

int channel_table::start(int sound, int priority, bool loop, long long now, int frames) {
    const int c = pick(priority);
    if (c < 0) return -1;
    slots_[std::size_t(c)] = channel_slot{sound, priority, started_++, now + frames, loop};
    return c;
}

bool channel_table::playing(int sound) const {
    for (const channel_slot& s : slots_)
        if (s.sound == sound) return true;
    return false;
}

}  // namespace audio
