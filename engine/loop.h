// The program's loop: a fixed 60-frame step, whatever the display's refresh. Headless runs
// step as fast as they can with no window and no audio device.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/runtime.h"
#include "engine/script.h"

namespace eng {

struct loop_options {
    bool headless = false;
    std::uint64_t max_frames = 0;  // 0: until quit
    script_player* script = nullptr;
    std::string title = "Drakmoor";
    int window_w = 960, window_h = 640;
    // Called after the last frame (for the screenshot of it).
    std::function<void()> after_last_frame;
};

// Runs frames until the script quits, the window closes or max_frames is reached.
// Returns the process exit code.
int run_loop(runtime& r, const loop_options& o);

// The window side of the loop (events, presentation); the graphics layer provides it.
struct window_backend {
    virtual ~window_backend() = default;
    virtual bool open(const loop_options& o) = 0;
    // Turns pending window events into input events; false once the window was closed.
    virtual bool pump(runtime& r) = 0;
    virtual void present() = 0;
    virtual void close() = 0;
};
void set_window_backend(std::function<std::unique_ptr<window_backend>()> make);

}  // namespace eng
