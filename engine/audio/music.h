// The music player: a small tracker. A track names its voices (an oscillator with an envelope,
// filter, vibrato, pitch drop, echo send), writes patterns as rows of notes for one voice each,
// and orders blocks of patterns played together. The track streams: it is rendered as it plays,
// a buffer at a time, and loops seamlessly (the echo and the release tails carry over the seam).
//
//     tempo 140                 beats per minute; a row is a sixteenth note
//     swing 0.1                 delays every second row by that part of a row
//     echo 0.32 0.35 0.25       delay seconds, feedback, wet level
//     volume 0.8
//     voice lead square duty 0.25 env 0.005 0.1 0.6 0.1 vol 0.3 pan -0.2 vib 0.2 5 send 0.4
//     voice kick sine env 0 0.2 0 0.02 vol 0.6 drop 24 0.06 base c2
//     pattern k kick x . . . x . . . x . . . x . o .
//     pattern l1 lead a4 . c5 . e5 - a5:m . . . . . g5 . e5 .
//     order k,l1 k,l1^5 k,l1*2
//
// Row tokens: `.` holds, `-` releases, `x` and `o` hit the voice's base note (o softly), a note
// is a letter, an optional s (sharp) or b (flat) and an octave (c4 is middle C), optionally with
// a chord to arpeggiate (:m minor, :M major, :7 minor seventh, :5 power, :o octave, :s fourth)
// and a trailing ' for a soft note. In the order each block lists the patterns that play
// together, each optionally transposed (^N semitones); *N repeats a block. Shorter patterns in a
// block repeat to the length of its longest one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/synth.h"
#include "engine/data.h"

namespace audio {

struct voice_def {
    std::string name;
    wave w = wave::square;
    double duty = 0.5;
    double attack = 0.002, decay = 0.1, sustain = 0.7, release = 0.05;
    double vol = 0.3, pan = 0;
    double vib_depth = 0, vib_rate = 5;
    double lowpass = 0, resonance = 0, highpass = 0;
    double drop_semis = 0, drop_time = 0;
    double send = 0, glide = 0, arp_rate = 30, detune = 0;
    int base_note = 60;
};

struct note_event {
    std::int64_t at = 0;  // sample within the loop
    int voice = 0;
    bool on = false;
    float note = 60;  // MIDI number, transposed
    float vel = 1;
    std::int8_t chord[4] = {0, 0, 0, 0};
    std::int8_t chord_n = 1;
};

struct song {
    double tempo = 120, swing = 0, volume = 0.8;
    double echo_time = 0, echo_fb = 0, echo_wet = 0;
    std::vector<voice_def> voices;
    std::vector<note_event> events;  // by time
    int total_rows = 0;
    std::int64_t loop_samples = 0;
};

// Reads a track's recipe; a fault throws data_error naming the recipe line.
song parse_song(const std::vector<eng::data_line>& recipe, const eng::data_line& where);
// The track's loop length in whole frames (for a track played once).
int song_frames(const song& s);

// Plays a track from its start, looping; renders interleaved stereo floats.
class song_player {
public:
    explicit song_player(const song& s);
    void render(float* stereo, int frames);
    std::int64_t position() const { return pos_; }

private:
    struct voice_state {
        double phase = 0, phase2 = 0;
        double note = 60, target = 60;  // MIDI, gliding to target
        double env = 0, rel_step = 0;
        int stage = 0;  // 0 off, 1 attack, 2 decay, 3 sustain, 4 release
        float vel = 1;
        std::int8_t chord[4] = {0, 0, 0, 0};
        int chord_n = 1;
        double since = 0;  // seconds since the note began (arpeggio, drop)
        double inc = 0, inc2 = 0;
        std::uint32_t rng = 1;
        float noise = 0;
        int noise_step = 0;
        svf lp;
        float hp_x = 0, hp_y = 0, hp_a = 1;
        float gl = 1, gr = 1;
    };
    void apply(const note_event& e);
    void control(int v);
    void run(int frames, float* out);

    const song* s_;
    std::vector<voice_state> vs_;
    std::vector<float> echo_l_, echo_r_;
    std::size_t echo_pos_ = 0;
    std::int64_t pos_ = 0;
    std::size_t next_ = 0;
    int until_control_ = 0;
};

}  // namespace audio
