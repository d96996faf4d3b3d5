// The mixing channels as the game sees them: which sound holds which channel, from which frame,
// until which frame. The device follows this table channel for channel, so a run with a sound
// card and a headless run give the same answers.
#pragma once
#include <vector>

namespace audio {

struct channel_slot {
    int sound = -1;  // -1: free
    int priority = 0;
    long long order = 0;  // when it started, for "oldest among equals"
    long long until = 0;  // the frame at which a one-shot has ended
    bool loop = false;
    bool busy() const { return sound >= 0; }
};

class channel_table {
public:
    explicit channel_table(int channels) : slots_(std::size_t(channels)) {}

    int size() const { return int(slots_.size()); }
    const channel_slot& at(int ch) const { return slots_[std::size_t(ch)]; }

    // The channel a new sound of this priority takes: a free one; else the one whose sound has
    // the lowest priority (the oldest among equals), provided the newcomer's priority is at least
    // as high. -1 when the newcomer gives way.
    int pick(int priority) const;
    // Starts a sound on the picked channel at frame `now`, lasting `frames` unless looped.
    // Returns the channel, or -1 when every channel holds something more important.
    int start(int sound, int priority, bool loop, long long now, int frames);
    void release(int ch) { slots_[std::size_t(ch)] = channel_slot{}; }
    bool playing(int sound) const;

    // Frees the one-shots that have run their length by frame `now`, calling ended(ch) for each.
    template <class F>
    void expire(long long now, F&& ended) {
        for (int c = 0; c < size(); ++c) {
            channel_slot& s = slots_[std::size_t(c)];
            if (s.busy() && !s.loop && now >= s.until) {
                s = channel_slot{};
                ended(c);
            }
        }
    }

private:
    std::vector<channel_slot> slots_;
    long long started_ = 0;
};

}  // namespace audio
