// Sounds and music: play once or looped with a priority, stop, is-playing. Whether a sound is
// playing is kept by frames, from each sound's length, so logic runs without an audio device
// see the same answers as a real run.
#pragma once
#include "engine/types.h"

namespace audio {

// Opens the audio device and renders every sound and track (skipped when headless).
bool open_device();
void close_device();
bool device_open();

// Plays a sound; returns false for an unknown sound. A higher priority wins a channel.
bool play(eng::sound_id s, int priority, bool loop);
void stop(eng::sound_id s);
void stop_all();
bool is_playing(eng::sound_id s);
void set_music_volume(double v);

// Advances the logical clock by one frame (the runtime calls it every frame).
void frame_tick();
// Length of a sound in frames (from its synth parameters), 0 for unknown.
int length_frames(eng::sound_id s);

}  // namespace audio
