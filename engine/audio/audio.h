// Sounds and music: play once or looped with a priority, stop, is-playing. Whether a sound is
// playing is kept by frames, from each sound's length, so logic runs without an audio device
// see the same answers as a real run; the device follows the same table channel for channel.
#pragma once
#include "engine/types.h"

namespace audio {

// Reads every sound's and track's recipe from the asset database; throws eng::data_error naming
// the file and line of the first fault. Called with the data load (and so by --validate).
void load_recipes();

// Opens the audio device and synthesizes every sound (never in headless runs). The sounds are
// made on other cores while the start-up goes on; the first one played waits for them.
bool open_device();
// Waits for the sounds open_device is making and hands them to the mixer.
void finish_synthesis();
void close_device();
bool device_open();

// Plays a sound; returns false for an unknown sound, or when every channel holds a sound of a
// higher priority. A higher priority wins a channel. Music tracks stream on their own.
bool play(eng::sound_id s, int priority, bool loop);
void stop(eng::sound_id s);
void stop_all();
bool is_playing(eng::sound_id s);
void set_music_volume(double v);

// Advances the logical clock by one frame (the runtime calls it every frame).
void frame_tick();
// Length of a sound in frames (from its synth parameters), 0 for unknown; a track's loop length.
int length_frames(eng::sound_id s);

// Mixing channels for sound effects and voices (music streams apart from them).
constexpr int channel_count = 16;
constexpr int music_streams = 4;

// What the last open_device took, for the log and the benchmarks.
struct open_timing {
    double device_ms = 0;      // SDL audio and the mixer
    double synthesis_ms = 0;   // every sound's samples
    int sounds = 0;
};
open_timing last_open_timing();

}  // namespace audio
