// Drakmoor: options, then the loop.
#include <CLI/CLI.hpp>
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <malloc.h>

#include "core/game.h"
#include "core/save.h"
#include "core/starter.h"
#include "engine/assets.h"
#include "engine/audio/audio.h"
#include "engine/gfx/pictures.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/text.h"
#include "engine/gfx/window.h"
#include "engine/log.h"
#include "engine/loop.h"
#include "engine/mask.h"

namespace {

std::string default_save_dir() {
    if (const char* env = std::getenv("DRAKMOOR_SAVE_DIR"); env && *env) return env;
    char* pref = SDL_GetPrefPath("Drakmoor", "Drakmoor");
    std::string dir = pref ? pref : ".";
    SDL_free(pref);
    return dir;
}

std::string default_data_dir() {
    if (const char* env = std::getenv("DRAKMOOR_DATA_DIR"); env && *env) return env;
    return DRAKMOOR_DATA_DIR;
}

int run(int argc, char** argv) {
    CLI::App app{"Drakmoor, a horizontally scrolling shoot-'em-up"};
    std::string platform = "desktop", display, save_dir, room, script_file, state_file, screenshot,
        data_dir = default_data_dir();
    std::uint64_t seed = 1;
    std::int64_t frames = 0;
    double zdebug = 0;
    bool headless = false, validate = false, version = false;
    app.add_option("--platform", platform, "desktop, ios, android or winphone")
        ->check(CLI::IsMember({"desktop", "ios", "android", "winphone"}));
    app.add_option("--display", display, "the emulated phone's display, WxH");
    app.add_option("--save-dir", save_dir, "where the save file lives (also DRAKMOOR_SAVE_DIR)");
    app.add_option("--data-dir", data_dir, "where rooms/ and assets/ live (also DRAKMOOR_DATA_DIR)");
    app.add_option("--seed", seed, "seed of the play randomness");
    app.add_option("--room", room, "after the start-up, go to this room");
    app.add_option("--zdebug", zdebug, "debug level (0 in play)");
    app.add_flag("--headless", headless, "no window, no audio device, no pacing");
    // A billion frames is more than half a year of play at 60 frames a second.
    app.add_option("--frames", frames, "exit after this many frames (0: until quit)")
        ->check(CLI::Range(std::int64_t(0), std::int64_t(1'000'000'000)));
    app.add_option("--script", script_file, "input script: FRAME EVENT ARGS per line");
    app.add_option("--state", state_file, "write the state as JSON at exit");
    app.add_option("--screenshot", screenshot, "with --headless: draw offscreen and write the last frame as PNG");
    app.add_flag("--validate", validate, "load every data file and report the first fault");
    app.add_flag("--version", version, "print the version");
    // A command line that cannot be used is refused with its reason and exit code 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (version) {
        std::cout << "drakmoor " << DRAKMOOR_VERSION << '\n';
        return 0;
    }
    if (!screenshot.empty() && !headless) {
        std::cerr << "drakmoor: --screenshot needs --headless\n";
        return 2;
    }
    if (app.count("--save-dir") && save_dir.empty()) {
        std::cerr << "drakmoor: --save-dir wants a folder, not an empty name\n";
        return 2;
    }
    if (!std::isfinite(zdebug)) {
        std::cerr << "drakmoor: --zdebug wants a number\n";
        return 2;
    }

    game::launch_options lo;
    eng::parse_platform(platform, lo.platform);
    if (!display.empty()) {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream ds(display);
        if (!(ds >> w >> x >> h) || ds.peek() != std::istringstream::traits_type::eof() || (x != 'x' && x != 'X') ||
            w < 160 || h < 120 || w > 8192 || h > 8192) {
            std::cerr << "drakmoor: --display wants WxH, for example 1280x720\n";
            return 2;
        }
        lo.display_w = w, lo.display_h = h;
    }
    lo.save_dir = save_dir.empty() ? default_save_dir() : save_dir;
    lo.seed = seed;
    lo.zdebug = zdebug;
    lo.headless = headless;

    eng::runtime rt;
    eng::set_runtime(&rt);
    try {
        game::load_data(rt, data_dir);
        gfx::text::check_fonts();
    } catch (const eng::data_error& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    if (validate) {
        try {
            gfx::check_all_recipes(eng::assets());
            game::check_required_names(rt, data_dir);
        } catch (const eng::data_error& e) {
            std::cerr << e.what() << '\n';
            return 1;
        }
        std::cout << "data ok: " << rt.room_count() << " rooms, " << eng::assets().sprites().size() << " sprites, "
                  << eng::assets().sounds().size() << " sounds, " << eng::assets().paths().size() << " paths\n";
        return 0;
    }
    if (!room.empty() && rt.find_room(room) < 0) {
        std::cerr << "drakmoor: no room '" << room << "'\n";
        return 2;
    }
    // The precise collision masks are drawn on worker threads while the game starts.
    eng::precise_masks_wanted_all();
    struct stop_masks {
        ~stop_masks() { eng::precise_masks_stop(); }
    } stop_masks_at_exit;

    // A run that draws starts on its first pictures now, on other cores, while the rest of the
    // start-up (the rooms, the sounds, the window and its OpenGL context) goes on here.
    gfx::pictures::expect_drawing(!headless || !screenshot.empty());

    std::error_code ec;
    std::filesystem::create_directories(lo.save_dir, ec);
    eng::log_open((std::filesystem::path(lo.save_dir) / "drakmoor.log").string());
    game::install(rt, lo);
    game::launch().start_room = room;

    eng::script_player script;
    if (!script_file.empty()) {
        try {
            std::vector<eng::script_event> ev = eng::parse_script(eng::read_text_file(script_file), script_file);
            eng::check_script_objects(ev, rt.objects(), script_file);
            script.load(std::move(ev));
        } catch (const eng::data_error& e) {
            std::cerr << e.what() << '\n';
            return 2;
        }
    }

    // The start-up room leads on to the first room at once: its pictures start drawing with it.
    try {
        rt.start(0);
    } catch (const eng::data_error& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }

    // Sound comes with the window; a missing sound card leaves the game silent, not stopped.
    if (!headless) audio::open_device();
    struct close_audio {
        ~close_audio() { audio::close_device(); }
    } close_audio_at_exit;

    eng::loop_options opt;
    opt.headless = headless;
    opt.window_w = lo.display_w, opt.window_h = lo.display_h;
    bool shot_written = false;
    if (!headless) {
        gfx::install_window_backend();
    } else if (!screenshot.empty()) {
        // The real drawing on SDL's offscreen driver; other headless runs keep the null backend.
        std::string why;
        if (!gfx::open_offscreen(lo.display_w, lo.display_h, {}, &why)) {
            std::cerr << "drakmoor: cannot draw offscreen: " << why << '\n';
            return 1;
        }
        opt.after_last_frame = [&] { shot_written = gfx::save_png(gfx::read_frame(), screenshot); };
    }
    opt.max_frames = std::uint64_t(frames);
    opt.script = script_file.empty() ? nullptr : &script;
    int code = 0;
    try {
        code = eng::run_loop(rt, opt);
    } catch (const eng::data_error& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    // The last save reaches the disk before the program ends.
    game::finish_saves();
    gfx::close_offscreen();
    if (!screenshot.empty() && !shot_written) {
        std::cerr << "drakmoor: cannot write " << screenshot << '\n';
        code = code ? code : 1;
    }
    if (!state_file.empty()) {
        std::ofstream f(state_file);
        f << game::state_json(rt) << '\n';
        if (!f) {
            std::cerr << "drakmoor: cannot write " << state_file << '\n';
            return 1;
        }
    }
    eng::log_close();
    return code;
}
}  // namespace

// A fault in the data names its file and line; nothing else may end the program by an uncaught
// exception either.
int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Large blocks (pictures, pages, sounds) go back to the system when freed. Left to itself the
    // allocator raises this bound after the first large free, and the start-up's pictures then
    // stay in the heap for good. Up to 4 MB of freed heap is kept for the frames to come, so the
    // heap does not shrink and grow again every frame.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    // One heap for every thread. Each worker (pictures, sounds and masks drawn at start-up, the
    // rasteriser's threads) would otherwise get a heap of its own, which keeps its freed blocks
    // for good: some 4 MB in play. The workers' large blocks are mapped on their own anyway, and
    // the start-up takes no longer with them sharing one.
    mallopt(M_ARENA_MAX, 1);
#endif
    try {
        return run(argc, argv);
    } catch (const eng::data_error& e) {
        std::cerr << e.what() << '\n';
    } catch (const std::exception& e) {
        std::cerr << "drakmoor: " << e.what() << '\n';
    }
    return 1;
}
