// The sound-effect synthesizer: one oscillator (square, saw, sine, triangle or noise) under an
// attack/sustain/punch/decay envelope, with frequency slides, vibrato, an arpeggio jump, duty
// sweep, low- and high-pass filters, a phaser and a repeat; or, for the spoken cues, a buzz shaped
// by vowel formants syllable by syllable. Everything is read from `key value` recipe lines and is
// deterministic: the same recipe always gives the same samples.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/data.h"

namespace audio {

constexpr int sample_rate = 44100;
constexpr int samples_per_frame = sample_rate / 60;  // 735: a sound's length is whole frames

enum class wave { square, saw, sine, triangle, noise };

// Parses a wave name; false when unknown.
bool parse_wave(const std::string& name, wave& out);

// One spoken syllable of a voice cue: a phoneme held for `dur` seconds, its pitch gliding from
// `pitch` to `pitch_end` (Hz; 0 for unvoiced phonemes).
struct syllable {
    double dur = 0.1;
    double pitch = 0, pitch_end = 0;
    int phoneme = 0;
};

struct sfx_params {
    wave w = wave::square;
    double volume = 0.5;
    double attack = 0, sustain = 0.1, punch = 0, decay = 0.2;  // seconds (punch 0..1)
    double freq = 440, freq_min = 0;                           // Hz; below freq_min it falls silent
    double slide = 0, delta_slide = 0;                         // octaves per second, per second squared
    double vib_depth = 0, vib_rate = 0;                        // semitones, Hz
    double arp_semis = 0, arp_time = 0;                        // jump by semitones after seconds
    double duty = 0.5, duty_sweep = 0;                         // pulse width, change per second
    double lowpass = 0, resonance = 0, lowpass_sweep = 0;      // Hz (0 off), 0..1, octaves per second
    double highpass = 0, highpass_sweep = 0;                   // Hz (0 off), octaves per second
    double phaser_ms = 0, phaser_sweep = 0;                    // comb delay, ms per second
    double repeat = 0;                                         // seconds between restarts (0 none)
    std::uint32_t seed = 1;
    std::vector<syllable> syllables;  // a spoken cue when not empty
};

// Reads a sound's recipe; a fault throws data_error naming the recipe line.
sfx_params parse_sfx(const std::vector<eng::data_line>& recipe, const eng::data_line& where);

double sfx_seconds(const sfx_params& p);
// The sound's length in whole frames (at least 1), known without synthesizing.
int sfx_frames(const sfx_params& p);
// The samples, mono, peak at the sound's volume: exactly sfx_frames × samples_per_frame of them.
std::vector<float> synthesize(const sfx_params& p);

// Small shared pieces of the oscillators (also used by the music player).
float sine_at(double phase);  // phase in turns
float poly_blep(double t, double dt);
std::uint32_t xorshift(std::uint32_t& s);
// One sample of a pitched wave at a phase (turns) advancing by inc a sample; square and saw are
// band-limited. Noise is each caller's own.
float wave_at(wave w, double phase, double inc, double duty);

// A topology-preserving state-variable filter: stable at every cutoff and cheap per sample.
struct svf {
    float a1 = 0, a2 = 0, a3 = 0;
    float ic1 = 0, ic2 = 0;
    // damping 2 is no resonance; towards 0 it rings.
    void tune(double hz, double damping);
    // Returns the low-pass output; the band-pass output is left in `band`.
    float run(float x, float& band) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        band = v1;
        return v2;
    }
};

// Argument helper for recipe parsers: the number at token i, within [lo, hi].
double arg_in(const eng::data_line& l, std::size_t i, double lo, double hi);

}  // namespace audio
