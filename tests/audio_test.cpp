// Sounds and music: lengths, the is-playing timeline, channel priorities, recipe faults, the
// music stream and the device on SDL's dummy driver.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/audio/channels.h"
#include "engine/audio/music.h"
#include "engine/audio/synth.h"
#include "engine/data.h"

namespace {

// The game's own sounds, with nothing playing.
eng::sound_id game_sound(const char* name) {
    // Looking one known sound up first loads the data directory only when it is not loaded yet, so
    // the tests share one set of assets and can run in any order or alone.
    if (eng::assets().sound("s_razorpad") == eng::no_resource) eng::assets().load(DRAKMOOR_DATA_DIR);
    // Playback state is global and outlives a test, so it is cleared here. A test that needs
    // several sounds must fetch them all before it plays the first, or the later call silences it.
    audio::stop_all();
    return eng::assets().sound(name);
}

void ticks(int n) {
    for (int i = 0; i < n; ++i) audio::frame_tick();
}

// A record and its recipe from manifest text, as the asset loader splits them.
struct record {
    std::vector<eng::data_line> lines;
    explicit record(const std::string& text) : lines(eng::parse_data(text, "test_sounds.txt")) {}
    // The first line is the record's header, kept out of the recipe and passed to the parsers
    // separately as the place to blame. The text must hold at least that one line, or begin() + 1
    // runs past the end.
    std::vector<eng::data_line> recipe() const { return {lines.begin() + 1, lines.end()}; }
};

}  // namespace

TEST(audio, every_sound_synthesizes_to_its_frame_length_deterministically) {
    game_sound("s_razorpad");
    int checked = 0;
    for (const eng::sound_info& si : eng::assets().sounds()) {
        SCOPED_TRACE(si.name);
        const int frames = audio::length_frames(eng::assets().sound(si.name));
        ASSERT_GT(frames, 0);
        if (si.music) {
            const audio::song s = audio::parse_song(si.recipe, si.where);
            // A loop rarely ends on a frame boundary, so its length rounds up: one sample more
            // than two frames counts as three.
            EXPECT_EQ(frames, (s.loop_samples + audio::samples_per_frame - 1) / audio::samples_per_frame);
            continue;
        }
        const audio::sfx_params p = audio::parse_sfx(si.recipe, si.where);
        const std::vector<float> a = audio::synthesize(p);
        // One float per sample, padded to whole frames, so the audible length and the is-playing
        // timeline agree exactly.
        ASSERT_EQ(a.size(), std::size_t(frames) * audio::samples_per_frame);
        // The sound fills its length: something sounds in its last two frames, and its peak is its volume.
        float tail = 0, peak = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            peak = std::max(peak, std::fabs(a[i]));
            // The subtraction is unsigned, so the window is right only for sounds of at least two
            // frames.
            if (i >= a.size() - 2 * audio::samples_per_frame) tail = std::max(tail, std::fabs(a[i]));
        }
        EXPECT_GT(tail, 0.0f);
        EXPECT_NEAR(peak, p.volume, 1e-4);
        // Exact equality on purpose: a second synthesis from the same parameters must give the
        // same bits, noise included.
        EXPECT_EQ(a, audio::synthesize(p));
        ++checked;
    }
    // Only effects reach the counter, since music leaves the loop early. The floor keeps the test
    // from passing on an empty or half-loaded sound list.
    EXPECT_GE(checked, 29);
}

TEST(audio, one_shot_plays_for_its_length_and_a_loop_until_stopped) {
    const eng::sound_id click = game_sound("s_razorpad"), gong = game_sound("s_egong");
    const int n = audio::length_frames(click);
    ASSERT_GE(n, 2);
    ASSERT_TRUE(audio::play(click, 0, false));
    for (int f = 0; f < n; ++f) {
        // Asked before the tick, so a sound of n frames answers yes on frames 0 to n - 1 and no
        // once the nth tick has passed.
        EXPECT_TRUE(audio::is_playing(click)) << "frame " << f;
        audio::frame_tick();
    }
    EXPECT_FALSE(audio::is_playing(click));

    ASSERT_TRUE(audio::play(gong, 0, true));
    // Three lengths is well past the point where a one-shot would have ended.
    ticks(audio::length_frames(gong) * 3);
    EXPECT_TRUE(audio::is_playing(gong));
    audio::stop(gong);
    EXPECT_FALSE(audio::is_playing(gong));

    EXPECT_FALSE(audio::play(eng::no_resource, 0, false));
    EXPECT_FALSE(audio::is_playing(eng::no_resource));
}

TEST(audio, music_loops_until_stopped_and_once_lasts_its_loop) {
    const eng::sound_id title = game_sound("m_melo1_loop"), stage = game_sound("m_stage3");
    const eng::sound_id click = game_sound("s_razorpad");
    // Looped, so that the channels stay occupied through all the ticks below; the same sound may
    // hold every channel at once.
    for (int c = 0; c < audio::channel_count; ++c) ASSERT_TRUE(audio::play(click, 9, true));
    // Music streams on its own: full channels of a higher priority do not keep it out.
    ASSERT_TRUE(audio::play(title, 1, true));
    // A second track starts beside the first instead of replacing it, and each keeps its own end.
    ASSERT_TRUE(audio::play(stage, 1, false));
    // Stops one frame short, so the next tick alone must end the track played once.
    ticks(audio::length_frames(stage) - 1);
    EXPECT_TRUE(audio::is_playing(stage));
    audio::frame_tick();
    EXPECT_FALSE(audio::is_playing(stage));
    EXPECT_TRUE(audio::is_playing(title));
    audio::stop_all();
    for (eng::sound_id s : {title, stage, click}) EXPECT_FALSE(audio::is_playing(s));
}

TEST(audio, full_channels_give_way_to_priority_oldest_first_among_equals) {
    struct when_full {
        int priority;
        int expect;  // the channel taken, -1 when the newcomer gives way
    };
    // Channels 0..2 hold priorities 2, 1, 1 started in that order.
    for (auto [priority, expect] : {when_full{0, -1}, {1, 1}, {2, 1}, {5, 1}}) {
        // A fresh table for each case, because a successful start changes who holds the channels.
        // At priority 1 the newcomer ties with sounds 11 and 12 and takes channel 1 from 11, the
        // older; at 5 it still takes channel 1, not the stronger sound on channel 0.
        audio::channel_table t(3);
        t.start(10, 2, false, 0, 30);
        t.start(11, 1, false, 0, 30);
        t.start(12, 1, true, 0, 30);
        EXPECT_EQ(t.start(20, priority, false, 5, 30), expect) << "priority " << priority;
        EXPECT_EQ(t.playing(20), expect >= 0);
        EXPECT_EQ(t.playing(11), expect < 0);
    }
    // Taking the oldest of the weakest, again and again, cycles through them.
    audio::channel_table t(3);
    t.start(1, 3, false, 0, 100);
    t.start(2, 0, false, 0, 100);
    t.start(3, 0, false, 0, 100);
    // Sounds 2 and 3 share start frame 0, and 4 to 6 share frame 1, so the order of the calls must
    // settle ties: 4 pushes out 2, 5 pushes out 3, then 6 pushes out 4.
    EXPECT_EQ(t.start(4, 0, false, 1, 100), 1);
    EXPECT_EQ(t.start(5, 0, false, 1, 100), 2);
    EXPECT_EQ(t.start(6, 0, false, 1, 100), 1);
    // A freed channel is taken before anything is pushed out; one-shots expire, loops stay.
    t.release(0);
    EXPECT_EQ(t.start(7, -5, false, 1, 100), 0);
    // The weakest is now sound 7 at priority -5, so 8 takes channel 0 from it. That leaves 5 and
    // 6, started at frame 1 for 100 frames, to end at 101, while 8 loops past its length of 1.
    t.start(8, 9, true, 1, 1);
    int ended = 0;
    t.expire(101, [&](int) { ++ended; });
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(t.playing(8));
}

TEST(audio, recipe_faults_name_file_and_line) {
    struct bad {
        const char* text;
        int line;
        const char* says;
    };
    const bad cases[] = {
        {"sound s\n    freq 440\n    wobble 3\n", 3, "unknown sound parameter 'wobble'"},
        {"sound s\n    freq 5\n", 2, "from 20 to 20000"},
        {"sound s\n    slide\n", 2, "wants 1 value"},
        {"sound s\n    decay 0.1\n    decay 0.2\n", 3, "given twice"},
        {"sound s\n    wave bell\n", 2, "unknown wave 'bell'"},
        {"sound s\n    attack 0\n    sustain 0\n    decay 0\n", 1, "no length"},
        {"sound s\n    syllable 0.1 200 q\n", 2, "unknown phoneme 'q'"},
        {"sound s\n    syllable 0.1 200 a\n    decay 0.3\n", 3, "syllables"},
        {"music m\n    tempo 120\n", 1, "no 'order'"},
        {"music m\n    voice v square\n    pattern p v a4 h4\n    order p\n", 3, "not a note: 'h4'"},
        {"music m\n    voice v square\n    pattern p v a4:q\n    order p\n", 3, "unknown chord"},
        {"music m\n    pattern p v a4\n", 2, "no voice 'v'"},
        {"music m\n    voice v square\n    pattern p v a4\n    order p q\n", 4, "no pattern 'q'"},
        {"music m\n    voice v square\n    pattern p v a4\n    pattern r v b4\n    order p,r\n", 5, "two patterns"},
        {"music m\n    voice v square\n    voice w saw\n    pattern p v a4 . .\n    pattern r w b4 .\n    order p,r\n", 6,
         "does not fit"},
        {"music m\n    voice v square env 0 0.1\n", 2, "wants more values"},
        {"music m\n    voice v square pan 2\n", 2, "from -1 to 1"},
        {"music m\n    voice v square\n    pattern p v a4\n    order p^40\n", 4, "bad transposition"},
        {"music m\n    tempo 900\n", 2, "from 30 to 320"},
    };
    for (const bad& b : cases) {
        SCOPED_TRACE(b.text);
        // Built outside the try, so an error from splitting the text itself is not mistaken for
        // the recipe fault under test.
        record r(b.text);
        try {
            if (r.lines[0].tok[0] == "music") audio::parse_song(r.recipe(), r.lines[0]);
            else audio::parse_sfx(r.recipe(), r.lines[0]);
            ADD_FAILURE() << "accepted";
        } catch (const eng::data_error& e) {
            EXPECT_EQ(e.file, "test_sounds.txt");
            EXPECT_EQ(e.line, b.line);
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

TEST(audio, a_track_streams_the_same_whatever_the_buffer_size) {
    record r("music m\n    tempo 150\n    swing 0.2\n    echo 0.1 0.5 0.5\n"
             "    voice v saw env 0.01 0.1 0.5 0.2 glide 0.02 send 0.5 vib 0.3 6\n"
             "    voice d noise env 0 0.05 0 0.01 base c8\n"
             "    pattern p v a3 c4:m . - e4 . g4' bb4\n    pattern k d x . o .\n    order p,k p^3,k*2\n");
    const audio::song s = audio::parse_song(r.recipe(), r.lines[0]);
    // Pattern p has 8 rows and k has 4, so k runs twice beneath it. The first order entry gives 8
    // rows and the second, played twice, 16: 24 in all.
    EXPECT_EQ(s.total_rows, 24);
    const int frames = int(s.loop_samples) * 2 + 333;  // past the seam, into the second pass
    audio::song_player whole(s), pieces(s);
    // Two floats per frame, left and right interleaved, hence the doubled size here and the
    // doubled offset below.
    std::vector<float> a(std::size_t(frames) * 2), b(a.size());
    whole.render(a.data(), frames);
    // The piece sizes run 1, 4, 13, 40, 121, 364, 72 and so on, never above 1021, so the cuts fall
    // at uneven places in notes, echo and loop seam. The step advances by the old n before
    // computing the next, and the last piece is clipped to what remains.
    for (int at = 0, n = 1; at < frames; at += n, n = n * 3 % 1021 + 1)
        pieces.render(b.data() + 2 * at, std::min(n, frames - at));
    // Holds only if the player carries all its state from call to call sample by sample; anything
    // updated once per buffer would differ here.
    EXPECT_EQ(a, b);
    float peak = 0;
    for (float v : a) peak = std::max(peak, std::fabs(v));
    // Two silent buffers would also be equal, so the track must be heard.
    EXPECT_GT(peak, 0.01f);
    // The position wraps at the loop length: two whole loops come off and 333 is left.
    EXPECT_EQ(whole.position(), frames - 2 * s.loop_samples);
}

TEST(audio, dummy_device_opens_and_follows_the_logical_channels) {
    // Must come before the device opens, when SDL picks its driver. The final 0 keeps a driver
    // already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const eng::sound_id click = game_sound("s_razorpad"), coin = game_sound("fx_coin");
    const eng::sound_id music = game_sound("m_stage1");
    ASSERT_TRUE(audio::open_device());
    EXPECT_TRUE(audio::device_open());
    int effects = 0;
    for (const eng::sound_info& si : eng::assets().sounds()) effects += !si.music;
    EXPECT_EQ(audio::last_open_timing().sounds, effects);
    ASSERT_TRUE(audio::play(click, 0, false));
    ASSERT_TRUE(audio::play(coin, 0, true));
    ASSERT_TRUE(audio::play(music, 1, true));
    // Three sounds play but only two mixer channels are busy, because music does not take one.
    EXPECT_EQ(Mix_Playing(-1), 2);
    // The one-shot's channel is halted by the logical clock, not by the card's pace.
    ticks(audio::length_frames(click));
    EXPECT_FALSE(audio::is_playing(click));
    // The looping coin is the one left.
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio::stop_all();
    EXPECT_EQ(Mix_Playing(-1), 0);
    audio::play(coin, 0, true);
    audio::close_device();
    EXPECT_FALSE(audio::device_open());
    EXPECT_TRUE(audio::is_playing(coin));  // the logical answer outlives the device
    // Closing the device does not clear the logical state, so the loop is stopped here to leave
    // nothing playing for later tests.
    audio::stop_all();
}
