/*
 * Drives the runtime frame by frame until the frame limit, a quit request or a closed window ends
 * the loop. With a window it handles events, presents and sleeps to hold the pace; headless it
 * never waits. The window comes from a maker that must be registered before run_loop, or the run
 * falls back to headless.
 */
#include "engine/loop.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/gfx/renderer.h"
#include "engine/log.h"

namespace eng {

namespace {
// Taken while the program's statics are made, before main runs: where the launch began.
const auto launched = std::chrono::steady_clock::now();

std::function<std::unique_ptr<window_backend>()>& backend_maker() {
    static std::function<std::unique_ptr<window_backend>()> m;
    return m;
}

void log_first_frame() {
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - launched).count();
    logs("first frame drawn ", std::llround(ms), " ms after launch");
}
}  // namespace

void set_window_backend(std::function<std::unique_ptr<window_backend>()> make) { backend_maker() = std::move(make); }

int run_loop(runtime& r, const loop_options& o) {
    std::unique_ptr<window_backend> win;
    if (!o.headless) {
        if (!backend_maker()) {
            logs("no window backend; running headless");
        } else {
            win = backend_maker()();
            if (!win->open(o)) {
                logs("cannot open the window");
                return 1;
            }
        }
    }
    using clock = std::chrono::steady_clock;
    const auto step = std::chrono::nanoseconds(1'000'000'000 / 60);
    auto next = clock::now();
    auto fps_start = clock::now();
    int fps_frames = 0;
    std::uint64_t done = 0;
    for (;;) {
        if (o.max_frames && done >= o.max_frames) break;
        if (r.quit_requested()) break;
        if (win && !win->pump(r)) break;
        // Fed after the window's events and before the frame, so scripted input is queued in time
        // for that frame.
        if (o.script) o.script->feed(r.frame_count());
        r.frame();
        ++done;
        const bool first_drawn = done == 1 && (win || gfx::drawing_for_real());
        if (win) {
            win->present();
            if (first_drawn) log_first_frame();
            // Measured frame rate, once a second.
            ++fps_frames;
            auto now = clock::now();
            if (now - fps_start >= std::chrono::seconds(1)) {
                // Divides by the time really elapsed: 60 frames in 1.2 seconds read as 50.
                r.set_fps(fps_frames / std::chrono::duration<double>(now - fps_start).count());
                fps_frames = 0;
                fps_start = now;
            }
            // Counted from the last deadline, not from now, so a late wake-up shortens the next
            // sleep instead of adding up.
            next += step;
            if (next > now) std::this_thread::sleep_until(next);
            else if (now - next > step * 5) next = now;  // far behind: do not race to catch up
        } else {
            if (first_drawn) {
                gfx::finish_drawing();
                log_first_frame();
            }
            r.set_fps(60);
        }
    }
    // Runs before the window closes, while its last picture can still be there to read.
    if (o.after_last_frame) o.after_last_frame();
    if (win) win->close();
    return 0;
}

}  // namespace eng
