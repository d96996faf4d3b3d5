/*
 * Turns sound recipes into mono sample buffers. Parsing fills a parameter struct from the recipe
 * lines and rejects what is out of range, so the renderers index and divide without checking
 * again. Synthesis sizes a buffer in whole frames, sends it to the effect renderer or, when there
 * are syllables, to the voice renderer, and scales the result to the wanted peak. Oscillator
 * phase, filter memory and noise state live inside one render call, which keeps repeated renders
 * identical. The wave, noise and filter helpers at the end serve both renderers.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>

namespace audio {

namespace {

constexpr double pi = 3.14159265358979323846;
// Retuning needs tan and exp2, which are costly per sample; at 44100 Hz a step of 16 still gives
// about 2756 updates a second.
constexpr int control_every = 16;  // slides, vibrato and filter sweeps move at this many samples

std::string range_text(double lo, double hi) { return eng::format_real(lo) + " to " + eng::format_real(hi); }

// The phonemes of the spoken cues: three formants, how much of the buzz and of the hiss they
// carry, and whether they are a short burst (the stops p, t, k).
struct phoneme {
    const char* name;
    float f1, f2, f3;
    float voiced, noise;
    bool burst;
};
// A phoneme's index here is the number stored in a syllable. The "_" entry has to stay first,
// because render_voice mutes phoneme 0.
constexpr std::array<phoneme, 19> phonemes{{
    {"_", 500, 1500, 2500, 0, 0, false},
    {"a", 800, 1200, 2500, 1, 0, false},
    {"e", 450, 2000, 2600, 1, 0, false},
    {"i", 300, 2300, 3000, 1, 0, false},
    {"o", 500, 850, 2500, 1, 0, false},
    {"u", 330, 750, 2400, 1, 0, false},
    {"ae", 660, 1700, 2400, 1, 0, false},
    {"r", 480, 1300, 1650, 0.9f, 0, false},
    {"l", 380, 1100, 2600, 0.8f, 0, false},
    {"m", 280, 1100, 2400, 0.55f, 0, false},
    {"n", 280, 1600, 2600, 0.55f, 0, false},
    {"w", 300, 700, 2200, 0.8f, 0, false},
    {"v", 300, 1500, 2500, 0.4f, 0.3f, false},
    {"s", 4800, 6500, 8000, 0, 0.8f, false},
    {"sh", 2200, 3000, 4500, 0, 0.8f, false},
    {"h", 800, 1300, 2500, 0, 0.5f, false},
    {"p", 800, 1500, 3000, 0, 1, true},
    {"t", 3500, 4500, 6000, 0, 1, true},
    {"k", 1800, 2500, 3500, 0, 1, true},
}};

int find_phoneme(const std::string& n) {
    for (std::size_t i = 0; i < phonemes.size(); ++i)
        if (n == phonemes[i].name) return int(i);
    // parse_sfx turns this -1 into an error, which matters because render_voice uses the number as
    // an index unchecked.
    return -1;
}

// Holds 4096 steps plus a repeat of the first, so that sine_at can read the entry after step 4095
// without wrapping. It is filled once, on the first call.
std::array<float, 4097>& sine_table() {
    static std::array<float, 4097> t = [] {
        std::array<float, 4097> a{};
        for (int i = 0; i <= 4096; ++i) a[std::size_t(i)] = float(std::sin(2 * pi * i / 4096.0));
        return a;
    }();
    return t;
}

void normalise(std::vector<float>& s, double volume) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // A silent buffer stays as it is; dividing by its peak would give infinities or NaN.
    if (peak <= 1e-9f) return;
    const float k = float(volume / peak);
    for (float& v : s) v *= k;
}

// The effect voice: the sfxr family of sounds.
void render_effect(const sfx_params& p, std::vector<float>& out) {
    const double total = p.attack + p.sustain + p.decay;
    // Samples past n keep the zeros they were created with. A 0.3125 s effect renders 13782
    // samples into a buffer of 19 frames (13965), leaving 183 silent ones.
    const std::size_t n = std::min(out.size(), std::size_t(std::ceil(total * sample_rate)));
    const double dt_s = 1.0 / sample_rate;
    // Zero is a fixed point of xorshift, so a zero seed would yield the same value for ever.
    std::uint32_t rng = p.seed ? p.seed : 1;
    std::array<float, 32> noise{};
    auto refill = [&] {
        // Dropping 8 bits leaves 24, which a float holds exactly; dividing by 2^23 and subtracting
        // 1 maps them to -1 up to just under 1.
        for (float& v : noise) v = float(xorshift(rng) >> 8) / float(1 << 23) - 1.0f;
    };
    refill();

    svf lp;
    float hp_prev_in = 0, hp_out = 0, hp_a = 1;
    std::array<float, 1024> comb{};
    int comb_pos = 0;
    double phase = 0, inc = 0, duty = p.duty;
    double rep_t = 0;  // time since the last restart
    bool silent = false;
    int comb_delay = 0;

    for (std::size_t i = 0; i < n; ++i) {
        const double t = double(i) * dt_s;
        if (i % control_every == 0) {
            // A repeat resets only rep_t, so slide, arpeggio and duty sweep start again, while
            // vibrato, filter sweeps, phaser and envelope follow t and carry on.
            if (p.repeat > 0 && rep_t >= p.repeat) rep_t = 0;
            // Pitch offset as distance under constant acceleration, in octaves: slide 2 with no
            // delta after 0.5 s gives 1, so 440 Hz has become 880.
            double octaves = p.slide * rep_t + 0.5 * p.delta_slide * rep_t * rep_t;
            if (p.arp_time > 0 && rep_t >= p.arp_time) octaves += p.arp_semis / 12.0;
            if (p.vib_depth > 0) octaves += p.vib_depth / 12.0 * std::sin(2 * pi * p.vib_rate * t);
            const double f = p.freq * std::exp2(std::clamp(octaves, -20.0, 10.0));
            // Worked out afresh at each control step, so a sound that slid under its floor can
            // return after a repeat. The mute comes before the filters, which lets them ring out.
            silent = f < p.freq_min || f < 1;
            // Staying under half a turn per sample keeps the two poly_blep windows apart and makes
            // a single subtraction enough to wrap the phase.
            inc = std::min(f, sample_rate * 0.49) * dt_s;
            duty = std::clamp(p.duty + p.duty_sweep * rep_t, 0.02, 0.98);
            // Resonance 0 gives damping 2 and resonance 1 gives 0.04, so the filter always keeps a
            // little damping.
            if (p.lowpass > 0)
                lp.tune(p.lowpass * std::exp2(std::clamp(p.lowpass_sweep * t, -20.0, 10.0)), 2 - 1.96 * p.resonance);
            if (p.highpass > 0) {
                const double fc = std::clamp(p.highpass * std::exp2(std::clamp(p.highpass_sweep * t, -20.0, 10.0)), 1.0,
                                             sample_rate * 0.45);
                const double rc = 1 / (2 * pi * fc);
                hp_a = float(rc / (rc + dt_s));
            }
            // The clamp keeps the delay inside the 1024-sample ring. The largest starting delay,
            // 23 ms, is 1014 samples, but the sweep can push beyond that.
            if (p.phaser_ms > 0 || p.phaser_sweep != 0)
                comb_delay = std::clamp(int((p.phaser_ms + p.phaser_sweep * t) * sample_rate / 1000), 0, 1023);
        }
        rep_t += dt_s;

        phase += inc;
        if (phase >= 1) {
            phase -= 1;
            // The 32 noise values are played once per cycle and then replaced, so freq sets how
            // coarse the noise sounds.
            if (p.w == wave::noise) refill();
        }
        float s = p.w == wave::noise ? noise[std::size_t(phase * 32) & 31] : wave_at(p.w, phase, inc, duty);
        if (silent) s = 0;

        if (p.lowpass > 0) {
            float band;
            s = lp.run(s, band);
        }
        if (p.highpass > 0) {
            hp_out = hp_a * (hp_out + s - hp_prev_in);
            hp_prev_in = s;
            s = hp_out;
        }
        if (comb_delay > 0) {
            comb[std::size_t(comb_pos)] = s;
            // The mask wraps negative positions too: slot 5 with a delay of 10 gives -5, which
            // reads slot 1019. This relies on the ring's length being a power of two.
            s -= comb[std::size_t((comb_pos - comb_delay) & 1023)];
            comb_pos = (comb_pos + 1) & 1023;
        }

        double env;
        // Each division is reached only when its divisor is above zero: with attack 0 the first
        // test fails at once, and with sustain 0 the second does. Punch 0.5 starts the sustain at
        // 1.5 and falls to 1 by its end.
        if (t < p.attack) env = t / p.attack;
        else if (t < p.attack + p.sustain)
            env = 1 + p.punch * (1 - (t - p.attack) / p.sustain);
        else if (p.decay > 0)
            env = std::max(0.0, 1 - (t - p.attack - p.sustain) / p.decay);
        else
            env = 0;
        out[i] = float(s * env);
    }
}

// The spoken cues: a buzz (or hiss) through three formant band-passes whose centres glide from
// phoneme to phoneme, each syllable with its own soft edges so they read as separate sounds.
void render_voice(const sfx_params& p, std::vector<float>& out) {
    std::uint32_t rng = p.seed ? p.seed : 1;
    std::array<svf, 3> band;
    std::array<double, 3> f{};
    // Needs at least one syllable, which synthesize ensures by coming here only when the list is
    // not empty. Starting on the first phoneme's formants avoids an audible sweep up from zero.
    const phoneme& first = phonemes[std::size_t(p.syllables.front().phoneme)];
    f = {first.f1, first.f2, first.f3};
    constexpr std::array<float, 3> gain{1.0f, 0.7f, 0.35f};
    constexpr std::array<double, 3> damping{0.18, 0.12, 0.09};  // narrower bands higher up
    // The share of the remaining distance covered per control step, about 2%, which gives the
    // formants a time constant of 18 ms.
    const double glide = 1 - std::exp(-control_every / (0.018 * sample_rate));
    double phase = 0, start_s = 0;
    float voiced = 0, hiss = 0;
    std::size_t pos = 0;
    for (const syllable& sy : p.syllables) {
        const phoneme& ph = phonemes[std::size_t(sy.phoneme)];
        const double end_s = start_s + sy.dur;
        // The end is rounded from the running total of seconds, not from each duration, so
        // rounding errors do not add up over a long cue.
        const std::size_t end = std::min(out.size(), std::size_t(std::llround(end_s * sample_rate)));
        const std::size_t begin = pos;
        const double len = double(std::max<std::size_t>(1, end - begin));
        double inc = 0;
        for (; pos < end; ++pos) {
            const double u = double(pos - begin) / len;  // 0..1 through the syllable
            if ((pos - begin) % control_every == 0) {
                const std::array<double, 3> target{ph.f1, ph.f2, ph.f3};
                for (int k = 0; k < 3; ++k) {
                    f[std::size_t(k)] += (target[std::size_t(k)] - f[std::size_t(k)]) * glide;
                    band[std::size_t(k)].tune(f[std::size_t(k)], damping[std::size_t(k)]);
                }
                double hz = sy.pitch + (sy.pitch_end - sy.pitch) * u;
                if (p.vib_depth > 0)
                    hz *= std::exp2(p.vib_depth / 12 * std::sin(2 * pi * p.vib_rate * double(pos) / sample_rate));
                // Pitch 0 gives inc 0, which mutes the buzz below and leaves only the hiss to feed
                // the bands.
                inc = std::clamp(hz, 0.0, sample_rate * 0.45) / sample_rate;
                // Phonemes blend into each other rather than switching on a sample.
                voiced += (ph.voiced - voiced) * 0.35f;
                hiss += (ph.noise - hiss) * 0.35f;
            }
            phase += inc;
            if (phase >= 1) phase -= 1;
            // The buzz: any pitched wave (a noise recipe buzzes as a saw).
            const float src = inc > 0 ? wave_at(p.w == wave::noise ? wave::saw : p.w, phase, inc, p.duty) : 0.0f;
            const float white = float(xorshift(rng) >> 8) / float(1 << 23) - 1.0f;
            const float x = src * voiced + white * hiss;
            float y = 0;
            for (int k = 0; k < 3; ++k) {
                float bp;
                band[std::size_t(k)].run(x, bp);
                y += bp * gain[std::size_t(k)];
            }
            const double secs = double(pos - begin) / sample_rate;
            const double left = double(end - pos) / sample_rate;
            // A burst starts at full level and drops to about 37% in 12 ms. Other phonemes rise
            // over 6 ms and fall over the last 20 ms, so a 0.1 s syllable is at full level from 6
            // to 80 ms.
            double env = ph.burst ? std::exp(-secs / 0.012) : std::min({1.0, secs / 0.006, left / 0.02});
            if (sy.phoneme == 0) env = 0;
            out[pos] = float(y * env);
        }
        start_s = end_s;
    }
}

}  // namespace

bool parse_wave(const std::string& name, wave& out) {
    static const std::unordered_map<std::string, wave> names{{"square", wave::square}, {"saw", wave::saw},
                                                             {"sine", wave::sine},     {"triangle", wave::triangle},
                                                             {"noise", wave::noise}};
    auto it = names.find(name);
    // An unknown name leaves out untouched, so the caller keeps its earlier wave.
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

double arg_in(const eng::data_line& l, std::size_t i, double lo, double hi) {
    // Token 0 is the key, so the index of a value is also the number of values the line must have,
    // and the message can use it as such.
    if (!l.has(i)) l.fail("'" + l.tok[0] + "' wants " + std::to_string(i) + " value(s)");
    const double v = l.num(i);
    if (v < lo || v > hi) l.fail("'" + l.tok[0] + "' wants a value from " + range_text(lo, hi) + ", not " + l.tok[i]);
    return v;
}

sfx_params parse_sfx(const std::vector<eng::data_line>& recipe, const eng::data_line& where) {
    // The setters below hold references to fields of this local, so the key table must not outlive
    // it.
    sfx_params p;
    using setter = std::function<void(const eng::data_line&)>;
    struct key {
        // Zero means that the setter checks the number of values itself, as lowpass and syllable
        // do for their optional last value.
        std::size_t values;
        setter set;
    };
    auto one = [](double& dst, double lo, double hi) {
        return key{1, [&dst, lo, hi](const eng::data_line& l) { dst = arg_in(l, 1, lo, hi); }};
    };
    auto two = [](double& a, double alo, double ahi, double& b, double blo, double bhi) {
        return key{2, [&a, &b, alo, ahi, blo, bhi](const eng::data_line& l) {
                       a = arg_in(l, 1, alo, ahi);
                       b = arg_in(l, 2, blo, bhi);
                   }};
    };
    std::unordered_map<std::string, key> keys{
        {"wave", {1, [&p](const eng::data_line& l) {
                      if (!parse_wave(l.at(1), p.w)) l.fail("unknown wave '" + l.tok[1] + "' (square, saw, sine, triangle, noise)");
                  }}},
        {"volume", one(p.volume, 0, 1)},
        {"attack", one(p.attack, 0, 10)},
        {"sustain", one(p.sustain, 0, 10)},
        {"punch", one(p.punch, 0, 1)},
        {"decay", one(p.decay, 0, 10)},
        {"freq", one(p.freq, 20, 20000)},
        {"freq_min", one(p.freq_min, 0, 20000)},
        {"slide", one(p.slide, -100, 100)},
        {"delta_slide", one(p.delta_slide, -1000, 1000)},
        {"vibrato", two(p.vib_depth, 0, 24, p.vib_rate, 0, 100)},
        {"arp", two(p.arp_semis, -48, 48, p.arp_time, 0, 10)},
        {"duty", one(p.duty, 0.02, 0.98)},
        {"duty_sweep", one(p.duty_sweep, -10, 10)},
        {"lowpass_sweep", one(p.lowpass_sweep, -50, 50)},
        {"highpass", one(p.highpass, 0, 20000)},
        {"highpass_sweep", one(p.highpass_sweep, -50, 50)},
        {"phaser", two(p.phaser_ms, 0, 23, p.phaser_sweep, -100, 100)},
        {"repeat", one(p.repeat, 0.01, 10)},
        {"seed", {1, [&p](const eng::data_line& l) {
                      const int v = l.whole(1);
                      if (v < 1) l.fail("'seed' wants a whole number from 1");
                      p.seed = std::uint32_t(v);
                  }}},
    };
    keys.emplace("lowpass", key{0, [&p](const eng::data_line& l) {
                                    p.lowpass = arg_in(l, 1, 10, 20000);
                                    if (l.has(2)) p.resonance = arg_in(l, 2, 0, 1);
                                    if (l.size() > 3) l.fail("'lowpass' wants HZ [RESONANCE]");
                                }});
    keys.emplace("syllable", key{0, [&p](const eng::data_line& l) {
                                     if (l.size() < 4 || l.size() > 5) l.fail("'syllable' wants SECONDS PITCH PHONEME [PITCH_END]");
                                     syllable s;
                                     s.dur = arg_in(l, 1, 0.005, 5);
                                     s.pitch = arg_in(l, 2, 0, 2000);
                                     s.phoneme = find_phoneme(l.tok[3]);
                                     if (s.phoneme < 0) l.fail("unknown phoneme '" + l.tok[3] + "'");
                                     // Without a fourth value the pitch holds steady through the
                                     // syllable.
                                     s.pitch_end = l.has(4) ? arg_in(l, 4, 0, 2000) : s.pitch;
                                     p.syllables.push_back(s);
                                 }});

    std::set<std::string> seen;
    const eng::data_line* envelope_line = nullptr;
    for (const eng::data_line& l : recipe) {
        const std::string& k = l.tok[0];
        auto it = keys.find(k);
        if (it == keys.end()) l.fail("unknown sound parameter '" + k + "'");
        // insert reports false for a key already seen. Syllables are exempt because each line
        // appends another one.
        if (k != "syllable" && !seen.insert(k).second) l.fail("sound parameter '" + k + "' given twice");
        if (it->second.values && l.size() != it->second.values + 1)
            l.fail("'" + k + "' wants " + std::to_string(it->second.values) + " value(s)");
        it->second.set(l);
        // Remembered and judged after the loop, since a syllable may follow the envelope line. The
        // pointer refers to the recipe itself, so it stays valid.
        if (k == "attack" || k == "sustain" || k == "decay" || k == "punch") envelope_line = &l;
    }
    if (!p.syllables.empty() && envelope_line)
        envelope_line->fail("a spoken sound takes its length from its syllables; drop '" + envelope_line->tok[0] + "'");
    // The defaults last 0.3 s, so this takes a recipe that sets both sustain and decay to 0
    // without giving an attack.
    if (p.syllables.empty() && p.attack + p.sustain + p.decay <= 0) where.fail("sound '" + where.at(1) + "' has no length");
    if (sfx_seconds(p) > 10) where.fail("sound '" + where.at(1) + "' is longer than 10 seconds");
    return p;
}

double sfx_seconds(const sfx_params& p) {
    if (p.syllables.empty()) return p.attack + p.sustain + p.decay;
    double s = 0;
    for (const syllable& sy : p.syllables) s += sy.dur;
    return s;
}

// The small subtraction absorbs floating-point excess: the default 0.1 + 0.2 s times 60 lands a
// hair above 18, which ceil alone would make 19 frames.
int sfx_frames(const sfx_params& p) { return std::max(1, int(std::ceil(sfx_seconds(p) * 60 - 1e-9))); }

std::vector<float> synthesize(const sfx_params& p) {
    std::vector<float> out(std::size_t(sfx_frames(p)) * samples_per_frame, 0.0f);
    if (p.syllables.empty()) render_effect(p, out);
    else render_voice(p, out);
    // Scaling comes last, so punch, resonance and the summed formants shape the sound without
    // changing its final peak.
    normalise(out, p.volume);
    return out;
}

float sine_at(double phase) {
    const auto& t = sine_table();
    const double x = (phase - std::floor(phase)) * 4096;
    const int i = int(x);
    const float fr = float(x - i);
    // Linear interpolation between two neighbouring entries; phase 0.25 lands exactly on entry
    // 1024, the crest.
    return t[std::size_t(i)] + (t[std::size_t(i) + 1] - t[std::size_t(i)]) * fr;
}

void svf::tune(double hz, double damping) {
    // The tangent below runs to infinity at half the sample rate, so the cutoff stops at 45% of
    // it. Only the coefficients change here; the filter's memory survives, which allows retuning
    // in mid-sound.
    hz = std::clamp(hz, 10.0, sample_rate * 0.45);
    const double g = std::tan(pi * hz / sample_rate);
    a1 = float(1 / (1 + g * (g + damping)));
    a2 = float(g * a1);
    a3 = float(g * a2);
}

float wave_at(wave w, double phase, double inc, double duty) {
    switch (w) {
    case wave::square: {
        // The phase measured from the falling edge, wrapped into one turn: phase 0.1 with duty
        // 0.25 gives 0.85. Each edge gets its own correction, with opposite signs.
        double ph2 = phase - duty;
        if (ph2 < 0) ph2 += 1;
        return (phase < duty ? 1.f : -1.f) + poly_blep(phase, inc) - poly_blep(ph2, inc);
    }
    case wave::saw: return float(2 * phase - 1) - poly_blep(phase, inc);
    case wave::sine: return sine_at(phase);
    // Starts at -1, reaches 1 at half a turn and returns; having no jumps, it gets no edge
    // correction.
    case wave::triangle: return float(1 - 4 * std::fabs(phase - 0.5));
    case wave::noise: break;
    }
    return 0;
}

float poly_blep(double t, double dt) {
    // Rounds off a jump at phase 0 over the sample on either side: the correction climbs from 0 to
    // 1 just before the wrap, then from -1 back to 0. A square at phase 0 thus gives 1 - 1 = 0,
    // the middle of its step.
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return float(t + t - t * t - 1);
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return float(t * t + t + t + 1);
    }
    return 0;
}

std::uint32_t xorshift(std::uint32_t& s) {
    // Advances the caller's state in place, so each caller owns its own sequence and must start it
    // from a value other than zero.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

}  // namespace audio
