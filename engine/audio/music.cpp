/*
 * Turns a track's recipe into a flat, timed list of note events and then synthesizes that list as
 * it plays. parse_song checks every line, expands the ordered blocks into events with sample
 * positions and fixes the loop length. song_player keeps one state per voice: render applies the
 * events that are due, has run add the voices up to the next event, then mixes in the echo. The
 * player keeps only a pointer to the song, so the song must outlive it and stay unchanged while it
 * plays.
 */
#include "engine/audio/music.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace audio {

namespace {

constexpr double pi = 3.14159265358979323846;
// Samples between two updates of a voice's pitch; glide, vibrato, arpeggio and pitch drop move in
// steps of this size, while the envelope moves on every sample.
constexpr int control_every = 32;

// One row of a pattern. chord holds semitone offsets from the note, and its four places are the
// most that a chord in parse_step's table may have, since the copy there checks no bound.
struct step {
    enum kind { hold, off, on } k = hold;
    float note = 60, vel = 1;
    std::int8_t chord[4] = {0, 0, 0, 0};
    std::int8_t chord_n = 1;
};

struct pattern {
    int voice = 0;
    std::vector<step> steps;
};

// "a4", "cs5", "bb3": the MIDI number, or -1 when the text is not a note.
int parse_note(const std::string& t, std::size_t& used) {
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (t.empty() || t[0] < 'a' || t[0] > 'g') return -1;
    int n = semis[t[0] - 'a'];
    std::size_t i = 1;
    // The s or b counts as an accidental only when a digit follows, which keeps the note b apart
    // from a flat. "bb3" gives 11 - 1 = 10, then 12 * 4 + 10 = 58; "a4" gives 9 + 60 = 69. used
    // tells the caller where the note text ends, and is set only on success.
    if (i < t.size() && (t[i] == 's' || t[i] == 'b') && i + 1 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1])))
        n += t[i++] == 's' ? 1 : -1;
    if (i >= t.size() || !std::isdigit(static_cast<unsigned char>(t[i]))) return -1;
    const int octave = t[i++] - '0';
    if (octave > 8) return -1;
    used = i;
    return 12 * (octave + 1) + n;
}

// Needs the voice because x and o carry no pitch of their own: they take its base note here, at
// parse time.
step parse_step(const eng::data_line& l, const std::string& t, const voice_def& v) {
    step s;
    if (t == ".") return s;
    if (t == "-") {
        s.k = step::off;
        return s;
    }
    s.k = step::on;
    if (t == "x" || t == "o") {
        s.note = float(v.base_note);
        s.vel = t == "o" ? 0.45f : 1.0f;
        return s;
    }
    std::size_t used = 0;
    const int n = parse_note(t, used);
    if (n < 0) l.fail("not a note: '" + t + "' (a note like a4, cs5 or bb3, '.', '-', 'x' or 'o')");
    s.note = float(n);
    std::string rest = t.substr(used);
    // The soft mark comes last in the token, so it is taken off before the chord is looked up:
    // "a5:m'" leaves ":m'", which sets the level to 0.5 and then finds ":m".
    if (!rest.empty() && rest.back() == '\'') {
        s.vel = 0.5f;
        rest.pop_back();
    }
    if (!rest.empty()) {
        static const std::map<std::string, std::vector<int>> chords{
            {":m", {0, 3, 7}}, {":M", {0, 4, 7}}, {":7", {0, 3, 7, 10}}, {":5", {0, 7, 12}}, {":o", {0, 12}}, {":s", {0, 5, 7}}};
        auto it = chords.find(rest);
        if (it == chords.end()) l.fail("unknown chord in '" + t + "' (:m :M :7 :5 :o :s)");
        s.chord_n = std::int8_t(it->second.size());
        for (std::size_t i = 0; i < it->second.size(); ++i) s.chord[i] = std::int8_t(it->second[i]);
    }
    return s;
}

// Reads the settings as a keyword followed by its values. Settings not given keep the defaults of
// voice_def, and one given twice is refused.
voice_def parse_voice(const eng::data_line& l) {
    voice_def v;
    v.name = l.at(1);
    if (!parse_wave(l.at(2), v.w)) l.fail("unknown wave '" + l.tok[2] + "' (square, saw, sine, triangle, noise)");
    std::set<std::string> seen;
    for (std::size_t i = 3; i < l.size();) {
        const std::string& k = l.tok[i];
        if (!seen.insert(k).second) l.fail("voice setting '" + k + "' given twice");
        // Fetches the j-th value after the keyword at i and checks its range, bounds included. The
        // synthesis relies on these limits, for instance on a duty that never reaches 0 or 1.
        auto val = [&](std::size_t j, double lo, double hi) {
            if (!l.has(i + j)) l.fail("voice setting '" + k + "' wants more values");
            const double x = l.num(i + j);
            if (x < lo || x > hi)
                l.fail("voice setting '" + k + "' wants a value from " + eng::format_real(lo) + " to " + eng::format_real(hi) +
                       ", not " + l.tok[i + j]);
            return x;
        };
        // How many values the keyword took; the step at the end of the loop uses it to land on the
        // next keyword, so a setting with more than one value must raise it.
        std::size_t n = 1;
        if (k == "duty") v.duty = val(1, 0.02, 0.98);
        else if (k == "env") {
            v.attack = val(1, 0, 5), v.decay = val(2, 0, 10), v.sustain = val(3, 0, 1), v.release = val(4, 0, 10);
            n = 4;
        } else if (k == "vol") v.vol = val(1, 0, 1);
        else if (k == "pan") v.pan = val(1, -1, 1);
        else if (k == "vib") {
            v.vib_depth = val(1, 0, 12), v.vib_rate = val(2, 0, 50);
            n = 2;
        } else if (k == "lp") v.lowpass = val(1, 20, 20000);
        else if (k == "res") v.resonance = val(1, 0, 1);
        else if (k == "hp") v.highpass = val(1, 10, 20000);
        else if (k == "drop") {
            v.drop_semis = val(1, -96, 96), v.drop_time = val(2, 0.001, 5);
            n = 2;
        } else if (k == "send") v.send = val(1, 0, 1);
        else if (k == "glide") v.glide = val(1, 0, 5);
        else if (k == "arp") v.arp_rate = val(1, 1, 200);
        else if (k == "detune") v.detune = val(1, -100, 100);
        else if (k == "base") {
            std::size_t used = 0;
            const std::string& t = l.at(i + 1);
            v.base_note = parse_note(t, used);
            // A note followed by more text, such as a chord or a soft mark, is refused here, as a
            // base note is a bare pitch.
            if (v.base_note < 0 || used != t.size()) l.fail("voice setting 'base' wants a note, not '" + t + "'");
        } else
            l.fail("unknown voice setting '" + k + "'");
        i += n + 1;
    }
    return v;
}

}  // namespace

// Works in two passes. The first reads the settings, voices and patterns and only remembers the
// order lines; the second lays out the blocks. An order line may therefore stand above the tempo
// or the patterns it names, but a voice must stand above its patterns. Several order lines play
// one after the other.
song parse_song(const std::vector<eng::data_line>& recipe, const eng::data_line& where) {
    song s;
    std::unordered_map<std::string, int> voice_ids;
    std::unordered_map<std::string, pattern> patterns;
    std::vector<const eng::data_line*> orders;
    std::set<std::string> seen;
    for (const eng::data_line& l : recipe) {
        const std::string& k = l.tok[0];
        auto once = [&] {
            if (!seen.insert(k).second) l.fail("music setting '" + k + "' given twice");
        };
        auto want = [&](std::size_t n) {
            if (l.size() != n + 1) l.fail("'" + k + "' wants " + std::to_string(n) + " value(s)");
        };
        if (k == "tempo") {
            once(), want(1);
            s.tempo = arg_in(l, 1, 30, 320);
        } else if (k == "swing") {
            once(), want(1);
            s.swing = arg_in(l, 1, 0, 0.5);
        } else if (k == "volume") {
            once(), want(1);
            s.volume = arg_in(l, 1, 0, 1);
        } else if (k == "echo") {
            once(), want(3);
            s.echo_time = arg_in(l, 1, 0.01, 1.5);
            s.echo_fb = arg_in(l, 2, 0, 0.95);
            s.echo_wet = arg_in(l, 3, 0, 1);
        } else if (k == "voice") {
            voice_def v = parse_voice(l);
            if (voice_ids.count(v.name)) l.fail("voice '" + v.name + "' defined twice");
            voice_ids.emplace(v.name, int(s.voices.size()));
            s.voices.push_back(std::move(v));
        } else if (k == "pattern") {
            const std::string& name = l.at(1);
            auto vi = voice_ids.find(l.at(2));
            if (vi == voice_ids.end()) l.fail("pattern '" + name + "': no voice '" + l.tok[2] + "' defined above it");
            // At least one row is required; the block layout below divides by a pattern's row
            // count.
            if (l.size() < 4) l.fail("pattern '" + name + "' has no rows");
            if (patterns.count(name)) l.fail("pattern '" + name + "' defined twice");
            pattern p;
            p.voice = vi->second;
            for (std::size_t i = 3; i < l.size(); ++i) p.steps.push_back(parse_step(l, l.tok[i], s.voices[std::size_t(p.voice)]));
            patterns.emplace(name, std::move(p));
        } else if (k == "order") {
            if (l.size() < 2) l.fail("'order' wants blocks of patterns");
            orders.push_back(&l);
        } else
            l.fail("unknown music setting '" + k + "'");
    }
    if (orders.empty()) where.fail("track '" + where.at(1) + "' has no 'order'");

    // Four rows to a beat: at tempo 120 a row lasts 60 / 480 = 0.125 seconds.
    const double spr = sample_rate * 60.0 / (s.tempo * 4);  // samples per row
    // Rounds from the row's number in the whole track rather than adding up rounded rows, so
    // rounding errors do not pile up. With a swing of 0.1, row 3 starts at 3.1 rows and row 4 at
    // 4.0.
    auto row_start = [&](int row) {
        return std::int64_t(std::llround((row + (row % 2 ? s.swing : 0.0)) * spr));
    };
    int row = 0;
    for (const eng::data_line* ol : orders) {
        for (std::size_t b = 1; b < ol->size(); ++b) {
            std::string block = ol->tok[b];
            int repeat = 1;
            // The repeat is cut off before the block is split at its commas, so it covers the
            // whole block: "k,l1*2" plays both patterns twice.
            if (auto star = block.find('*'); star != std::string::npos) {
                double r = 0;
                if (!eng::parse_real(block.substr(star + 1), r) || r < 1 || r > 64 || r != std::floor(r))
                    ol->fail("bad repeat in block '" + block + "' (*1 to *64)");
                repeat = int(r);
                block.resize(star);
            }
            struct use {
                const pattern* p;
                int transpose;
            };
            std::vector<use> uses;
            std::vector<bool> voice_used(s.voices.size(), false);
            std::size_t at = 0;
            // The bound is inclusive so that a trailing comma yields an empty name, which is
            // looked up like the others instead of being skipped.
            while (at <= block.size()) {
                std::size_t comma = block.find(',', at);
                if (comma == std::string::npos) comma = block.size();
                std::string ref = block.substr(at, comma - at);
                at = comma + 1;
                int transpose = 0;
                if (auto caret = ref.find('^'); caret != std::string::npos) {
                    double tr = 0;
                    if (!eng::parse_real(ref.substr(caret + 1), tr) || tr != std::floor(tr) || std::fabs(tr) > 36)
                        ol->fail("bad transposition in '" + ref + "' (^-36 to ^36)");
                    transpose = int(tr);
                    ref.resize(caret);
                }
                auto pi = patterns.find(ref);
                if (pi == patterns.end()) ol->fail("no pattern '" + ref + "'");
                // A voice sounds one note at a time from a single state, so two patterns for it in
                // one block would cut each other off.
                if (voice_used[std::size_t(pi->second.voice)])
                    ol->fail("block '" + ol->tok[b] + "' gives voice '" + s.voices[std::size_t(pi->second.voice)].name +
                             "' two patterns");
                voice_used[std::size_t(pi->second.voice)] = true;
                uses.push_back({&pi->second, transpose});
            }
            std::size_t len = 0;
            for (const use& u : uses) len = std::max(len, u.p->steps.size());
            for (const use& u : uses)
                if (len % u.p->steps.size())
                    ol->fail("block '" + ol->tok[b] + "': a pattern of " + std::to_string(u.p->steps.size()) +
                             " rows does not fit " + std::to_string(len) + " rows");
            for (int r = 0; r < repeat; ++r) {
                // A voice without a pattern in this block is released at the block's start, or a
                // note held from the block before would sound on through it. Voices with a pattern
                // get no such release, so their notes can be held across blocks by opening with a
                // hold.
                for (std::size_t v = 0; v < s.voices.size(); ++v)
                    if (!voice_used[v]) s.events.push_back({row_start(row), int(v), false});
                for (std::size_t i = 0; i < len; ++i) {
                    for (const use& u : uses) {
                        const step& st = u.p->steps[i % u.p->steps.size()];
                        if (st.k == step::hold) continue;
                        note_event e;
                        e.at = row_start(row + int(i));
                        e.voice = u.p->voice;
                        e.on = st.k == step::on;
                        // The transposition shifts base note hits (x and o) as well as written
                        // notes.
                        e.note = st.note + float(u.transpose);
                        e.vel = st.vel;
                        e.chord_n = st.chord_n;
                        std::copy(st.chord, st.chord + 4, e.chord);
                        s.events.push_back(e);
                    }
                }
                row += int(len);
            }
        }
    }
    s.total_rows = row;
    s.loop_samples = std::int64_t(std::llround(row * spr));
    // Besides its message to the author of the track, this keeps the loop from being empty, which
    // render needs in order to advance.
    if (s.loop_samples < samples_per_frame) where.fail("track '" + where.at(1) + "' is shorter than a frame");
    // render walks the events with one index and relies on time order. The stable sort leaves
    // events on the same sample in the order they were added.
    std::stable_sort(s.events.begin(), s.events.end(), [](const note_event& a, const note_event& b) { return a.at < b.at; });
    return s;
}

// Rounds up, so a loop one sample longer than ten frames counts as eleven and is not cut short.
int song_frames(const song& s) { return int((s.loop_samples + samples_per_frame - 1) / samples_per_frame); }

song_player::song_player(const song& s) : s_(&s), vs_(s.voices.size()) {
    for (std::size_t i = 0; i < vs_.size(); ++i) {
        const voice_def& v = s.voices[i];
        voice_state& st = vs_[i];
        // Each voice gets its own seed, so noise voices do not run in step; counting from 1 keeps
        // the first seed from being zero.
        st.rng = std::uint32_t(0x9e3779b9u * (i + 1));
        // Equal-power pan.
        const double a = (v.pan + 1) * pi / 4;
        // The root of 2 makes the centre neutral: pan 0 gives an angle of 45 degrees and 0.707 *
        // 1.414 = 1 on both sides, so each gets vol. Pan -1 gives 1.414 * vol on the left and
        // nothing on the right.
        st.gl = float(std::cos(a) * std::sqrt(2.0) * v.vol);
        st.gr = float(std::sin(a) * std::sqrt(2.0) * v.vol);
        // The second argument falls from 2 at resonance 0 to 0.1 at resonance 1, so it stays above
        // zero.
        if (v.lowpass > 0) st.lp.tune(v.lowpass, 2 - 1.9 * v.resonance);
        if (v.highpass > 0) {
            const double rc = 1 / (2 * pi * v.highpass);
            st.hp_a = float(rc / (rc + 1.0 / sample_rate));
        }
    }
    // Without an echo both lines stay empty, and render takes that as the sign to skip it. The
    // length of the lines is the delay.
    if (s.echo_time > 0) {
        echo_l_.assign(std::size_t(s.echo_time * sample_rate), 0.0f);
        echo_r_.assign(echo_l_.size(), 0.0f);
    }
}

void song_player::apply(const note_event& e) {
    const voice_def& v = s_->voices[std::size_t(e.voice)];
    voice_state& st = vs_[std::size_t(e.voice)];
    if (!e.on) {
        if (st.stage != 0 && st.stage != 4) {
            st.stage = 4;
            // The release falls in a straight line from the level reached so far, so it takes the
            // full release time from any level. The floor of a millisecond avoids dividing by
            // zero.
            st.rel_step = st.env / (std::max(v.release, 0.001) * sample_rate);
        }
        return;
    }
    // A gliding voice whose note is still held moves only its target: envelope, phase and note
    // time run on. After a release, or from silence, the note starts anew at its own pitch.
    const bool legato = v.glide > 0 && st.stage >= 1 && st.stage <= 3;
    st.target = e.note;
    if (!legato) {
        st.note = e.note;
        // The phase restarts only from silence, since a jump in a sounding wave would click. For
        // the same reason the envelope is not reset: the attack climbs from the level that is
        // left.
        if (st.env <= 0) st.phase = st.phase2 = 0;
        st.stage = 1;
        st.since = 0;
    }
    st.vel = e.vel;
    st.chord_n = e.chord_n;
    std::copy(e.chord, e.chord + 4, st.chord);
    // Sets the pitch at once; otherwise the note would start with the old one until the next
    // control step.
    control(e.voice);
}

// Works out the pitch in semitones, where the offsets simply add up, and turns it into cycles per
// sample for run. Called both when a note starts and at each control step.
void song_player::control(int vi) {
    const voice_def& v = s_->voices[std::size_t(vi)];
    voice_state& st = vs_[std::size_t(vi)];
    // Covers the same share of the remaining distance at every step, so the pitch eases in; after
    // glide seconds about 63 percent of the way is done.
    if (v.glide > 0) st.note += (st.target - st.note) * (1 - std::exp(-control_every / (v.glide * sample_rate)));
    double midi = st.note;
    // At the default rate of 30, a ":m" note 0.04 seconds old gives int(1.2) = 1, the offset of 3
    // semitones.
    if (st.chord_n > 1) midi += st.chord[int(st.since * v.arp_rate) % st.chord_n];
    if (v.vib_depth > 0) midi += v.vib_depth * std::sin(2 * pi * v.vib_rate * st.since);
    // Starts drop_semis away from the note and closes in on it, quickly at first. For "drop 24
    // 0.06", at 0.03 seconds left is 0.5 and the pitch is 24 * 0.25 = 6 semitones up.
    if (v.drop_semis != 0 && st.since < v.drop_time) {
        const double left = 1 - st.since / v.drop_time;
        midi += v.drop_semis * left * left;
    }
    const double hz = 440 * std::exp2((midi - 69) / 12);
    // The cap keeps the pitch below half the sample rate, where it would fold back to a lower one.
    st.inc = std::min(hz, sample_rate * 0.45) / sample_rate;
    // Detune is in hundredths of a semitone, 1200 to the octave. A zero here tells run that there
    // is no second oscillator.
    st.inc2 = v.detune != 0 ? st.inc * std::exp2(v.detune / 1200) : 0;
}

// Adds each voice over the whole slice, one after another, into out, which must hold four zeroed
// floats a frame. No event may fall inside the slice, as notes are not looked at here.
void song_player::run(int frames, float* out) {
    for (std::size_t vi = 0; vi < vs_.size(); ++vi) {
        voice_state& st = vs_[vi];
        if (st.stage == 0) continue;
        const voice_def& v = s_->voices[vi];
        const double att = 1 / (std::max(v.attack, 0.001) * sample_rate);
        const double dec = (1 - v.sustain) / (std::max(v.decay, 0.001) * sample_rate);
        const double dt = 1.0 / sample_rate;
        const float send = float(v.send);
        for (int i = 0; i < frames; ++i) {
            // Counted from the track position, not from the start of the slice, so the pitch steps
            // fall on the same samples however the caller cuts its buffers.
            if ((pos_ + i) % control_every == 0) control(int(vi));
            switch (st.stage) {
            case 1:
                st.env += att;
                if (st.env >= 1) st.env = 1, st.stage = 2;
                break;
            case 2:
                st.env -= dec;
                if (st.env <= v.sustain) {
                    st.env = v.sustain;
                    // With a sustain of 0 the voice switches itself off after the decay, so a drum
                    // hit needs no release row.
                    st.stage = v.sustain > 0 ? 3 : 0;
                }
                break;
            case 4:
                st.env -= st.rel_step;
                if (st.env <= 0) st.env = 0, st.stage = 0;
                break;
            default: break;
            }
            st.since += dt;
            st.phase += st.inc;
            if (st.phase >= 1) st.phase -= 1;
            float x;
            if (v.w == wave::noise) {
                // Noise holds a value for a 32nd of the note's period: low notes rumble, high ones hiss.
                const int n = int(st.phase * 32);
                if (n != st.noise_step || st.inc * 32 >= 1) {
                    st.noise_step = n;
                    // The upper 24 bits of a 32-bit number, divided by 2^23, run from 0 to just
                    // under 2; taking off 1 centres them on zero.
                    st.noise = float(xorshift(st.rng) >> 8) / float(1 << 23) - 1.0f;
                }
                x = st.noise;
            } else {
                x = wave_at(v.w, st.phase, st.inc, v.duty);
            }
            if (st.inc2 > 0) {
                st.phase2 += st.inc2;
                if (st.phase2 >= 1) st.phase2 -= 1;
                const float y = v.w == wave::square ? (st.phase2 < v.duty ? 1.f : -1.f) : float(2 * st.phase2 - 1);
                // Halving the sum keeps two oscillators within the range of one.
                x = 0.5f * (x + y);
            }
            if (v.lowpass > 0) {
                float band;
                x = st.lp.run(x, band);
            }
            if (v.highpass > 0) {
                // Needs the previous input and output, so hp_x may take the new input only after
                // this line, and x is replaced last.
                st.hp_y = st.hp_a * (st.hp_y + x - st.hp_x);
                st.hp_x = x;
                x = st.hp_y;
            }
            // The envelope comes after the filters, so a voice whose level reaches zero is silent
            // even if its filter would still ring.
            x *= float(st.env) * st.vel;
            const float l = x * st.gl, r = x * st.gr;
            out[4 * i] += l;
            out[4 * i + 1] += r;
            out[4 * i + 2] += l * send;  // the echo sends ride in the upper half of the frame
            out[4 * i + 3] += r * send;
            // The rest of the slice stays as it was for this voice, and later slices skip it until
            // a new note starts.
            if (st.stage == 0) break;
        }
    }
}

void song_player::render(float* stereo, int frames) {
    // Work in slices between note events, four floats a frame: dry left and right, echo sends.
    static thread_local std::vector<float> work;
    int done = 0;
    while (done < frames) {
        while (next_ < s_->events.size() && s_->events[next_].at <= pos_) apply(s_->events[next_++]);
        // The slice ends at the next event or at the loop's end, whichever is nearer. Events up to
        // pos_ have just been applied and pos_ is below the loop length, so the slice has at least
        // one frame and the loop advances.
        std::int64_t until = s_->loop_samples;
        if (next_ < s_->events.size()) until = std::min(until, s_->events[next_].at);
        const int n = int(std::min<std::int64_t>(frames - done, until - pos_));
        work.assign(std::size_t(n) * 4, 0.0f);
        run(n, work.data());
        const float wet = float(s_->echo_wet), fb = float(s_->echo_fb), vol = float(s_->volume);
        float* o = stereo + 2 * std::size_t(done);
        for (int i = 0; i < n; ++i) {
            float l = work[std::size_t(4 * i)], r = work[std::size_t(4 * i + 1)];
            if (!echo_l_.empty()) {
                // Ping-pong: each side's echo feeds the other.
                const float dl = echo_l_[echo_pos_], dr = echo_r_[echo_pos_];
                // The old values are read before this slot is overwritten, which gives a delay of
                // the full line. With a feedback of 0.35, a left send of 1 returns on the left at
                // 1, then on the right at 0.35, then on the left at 0.1225, each scaled by the wet
                // level.
                echo_l_[echo_pos_] = work[std::size_t(4 * i + 2)] + dr * fb;
                echo_r_[echo_pos_] = work[std::size_t(4 * i + 3)] + dl * fb;
                if (++echo_pos_ == echo_l_.size()) echo_pos_ = 0;
                l += dl * wet;
                r += dr * wet;
            }
            o[2 * i] = l * vol;
            o[2 * i + 1] = r * vol;
        }
        pos_ += n;
        done += n;
        // Only the position and the event index go back to the start. Voices and echo lines keep
        // their state, so a note still held at the end sounds on until an event in the new round
        // changes it.
        if (pos_ >= s_->loop_samples) {
            pos_ = 0;
            next_ = 0;
        }
    }
}

}  // namespace audio
