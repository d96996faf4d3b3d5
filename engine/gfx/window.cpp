/*
 * Opens SDL windows with an OpenGL context, visible for the program loop or hidden for offscreen
 * drawing, and turns SDL's events into input events. Both kinds of window go through gl_window,
 * which leaves its context current so that use_gl() can start drawing on it, and which stops the
 * drawing before the context goes. Each pump measures the window, refits the display inside it,
 * then maps the waiting events and queues the results on the runtime's input. PNG writing stands
 * apart and needs no window.
 */
#include "engine/gfx/window.h"

#include <SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/pictures.h"
#include "engine/log.h"
#include "engine/loop.h"

namespace gfx {

namespace {

// A window with an OpenGL 3.3 core context made current on it.
struct gl_window {
    SDL_Window* win = nullptr;
    SDL_GLContext ctx = nullptr;
    bool video = false;

    // Each step that fails after the video has started calls close(), so a false return leaves
    // nothing half open and err holds SDL's reason.
    bool open(const std::string& title, int w, int h, Uint32 flags, std::string& err) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            err = std::string("no video: ") + SDL_GetError();
            return false;
        }
        video = true;
        // SDL reads these attributes while it creates the window and the context, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               flags | SDL_WINDOW_OPENGL);
        if (!win) {
            err = std::string("no window: ") + SDL_GetError();
            close();
            return false;
        }
        ctx = SDL_GL_CreateContext(win);
        if (!ctx) {
            err = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
            close();
            return false;
        }
        SDL_GL_MakeCurrent(win, ctx);
        return true;
    }

    void close() {
        // The drawing layer lets go of its textures while the context still stands; pictures
        // still being drawn ahead are waited for, so none outlives what it draws with.
        use_null();
        pictures::forget_all();
        // The context goes before the window it was made on, and the video last. Each handle is
        // tested, so this also serves an open() that stopped halfway, and the reset below keeps a
        // second call from freeing anything twice.
        if (ctx) SDL_GL_DeleteContext(ctx);
        if (win) SDL_DestroyWindow(win);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ctx = nullptr, win = nullptr, video = false;
    }
};

// The one hidden window, made on first use and shared by open_offscreen() and close_offscreen().
gl_window& offscreen() {
    static gl_window w;
    return w;
}

class sdl_window final : public eng::window_backend {
public:
    bool open(const eng::loop_options& o) override {
        int w = o.window_w, h = o.window_h;
        std::string err;
        // A phone display larger than this screen opens scaled down to fit, its shape kept. The
        // screen is asked through the same video start-up that then makes the window: starting
        // SDL's video twice costs as much as the whole rest of the window.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            eng::logs("cannot open the window: no video: ", SDL_GetError());
            return false;
        }
        SDL_Rect usable{};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // The tighter side decides, and 1.0 keeps a small display from being enlarged. A 1080
            // × 1920 display on a usable 1920 × 1000 gives min(1, 1.69, 0.46875), so the window
            // opens at 506 × 900. The floors of 160 and 120 apply to each side on its own. When
            // the bounds cannot be read, the size asked for stands.
            double k = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.9 / h});
            w = std::max(160, int(w * k)), h = std::max(120, int(h * k));
        }
        bool made = win_.open(o.title, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, err);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);  // the window holds its own start of the video
        if (!made) {
            eng::logs("cannot open the window: ", err);
            return false;
        }
        // Vsync: adaptive where the driver has it, else plain.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        // use_gl() needs the context that win_.open() has just made current. If it fails the
        // window is closed again, so false never leaves one on the screen.
        if (!use_gl()) {
            win_.close();
            return false;
        }
        return true;
    }

    // The size is read once, before the events, so all events of one pump are placed by the same
    // letterbox. It is in window coordinates, the units SDL gives mouse positions in, which differ
    // from pixels on a high-DPI screen.
    bool pump(eng::runtime& r) override {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(win_.win, &ww, &wh);
        map_.set_view(ww, wh, eng::display_width(), eng::display_height());
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            evs_.clear();
            // A request to quit only clears the flag; the events behind it are still drained and
            // queued.
            if (!map_.map(e, evs_)) open = false;
            for (const eng::input_event& ie : evs_) r.input().queue(ie);
        }
        return open;
    }

    void present() override { SDL_GL_SwapWindow(win_.win); }
    void close() override { win_.close(); }

private:
    gl_window win_;
    event_mapper map_;
    std::vector<eng::input_event> evs_;
};

}  // namespace

// Making the object opens nothing; the window appears when its open() runs.
std::unique_ptr<eng::window_backend> make_window() { return std::make_unique<sdl_window>(); }

void install_window_backend() { eng::set_window_backend(make_window); }

// An earlier offscreen context is closed first, so there is at most one. why may be null and is
// written only on failure.
bool open_offscreen(int w, int h, const picture_source& pictures, std::string* why) {
    close_offscreen();
    std::string err;
    // Screenshots and image tests draw without a display, whatever the environment asks for.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    bool ok = offscreen().open("drakmoor", std::max(1, w), std::max(1, h), SDL_WINDOW_HIDDEN, err);
    // SDL picks its driver as the video starts, inside open(), so the override is lifted here and
    // a later start follows the environment again.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (ok && !use_gl(pictures)) {
        err = "OpenGL drawing cannot start";
        offscreen().close();
        ok = false;
    }
    if (!ok) {
        if (why) *why = err;
        eng::logs("no offscreen drawing: ", err);
    }
    return ok;
}

// The test matters: close() puts the null backend in place and forgets the pictures even when
// nothing is open, which would disturb drawing through another window.
void close_offscreen() {
    if (offscreen().win) offscreen().close();
}

bool save_png(const image& im, const std::string& file) {
    // The buffer must hold at least four bytes a pixel, so 2 × 2 needs 16. The product is taken in
    // size_t because it could overflow an int.
    if (im.w <= 0 || im.h <= 0 || im.rgba.size() < std::size_t(im.w) * std::size_t(im.h) * 4) return false;
    // The surface borrows the image's bytes, in rows without padding, and freeing it leaves them
    // alone. The cast only satisfies SDL's signature, as saving just reads them.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(im.rgba.data()), im.w, im.h, 32,
                                                        im.w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

// ---- Events -------------------------------------------------------------------------------------

int key_code(SDL_Keycode k) {
    // Left and right variants, and the keypad twins, share one code, so the game cannot tell them
    // apart. map() drops keys that give 0.
    switch (k) {
        case SDLK_ESCAPE: return eng::vk_escape;
        case SDLK_BACKSPACE:
        // Android's back button arrives as SDLK_AC_BACK and so acts as backspace.
        case SDLK_AC_BACK: return eng::vk_backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return eng::vk_enter;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return eng::vk_control;
        case SDLK_LALT:
        case SDLK_RALT: return eng::vk_alt;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return eng::vk_shift;
        case SDLK_SPACE: return eng::vk_space;
        case SDLK_1:
        case SDLK_KP_1: return '1';
        case SDLK_2:
        case SDLK_KP_2: return '2';
        case SDLK_3:
        case SDLK_KP_3: return '3';
        default: return 0;
    }
}

// Must run before map(), which places mouse and finger events by these values. Sizes below 1 are
// raised to 1 so the fit never gets an empty window.
void event_mapper::set_view(int window_w, int window_h, int disp_w, int disp_h) {
    win_w_ = std::max(1, window_w), win_h_ = std::max(1, window_h);
    lb_ = fit_display(disp_w, disp_h, win_w_, win_h_);
}

void event_mapper::to_display(double wx, double wy, double& dx, double& dy) const {
    output_to_display(lb_, wx, wy, dx, dy);
}

// A finger keeps its device until it lifts, and a new one takes the lowest free. With A on 0 and B
// on 1, A lifts and C lands: C gets 0 while B stays 1. Only a landing finger may claim; one that
// found no room gets -1 for its later events too.
int event_mapper::device_of(SDL_FingerID f, bool claim) {
    for (int d = 0; d < eng::max_devices; ++d)
        if (used_[std::size_t(d)] && fingers_[std::size_t(d)] == f) return d;
    if (!claim) return -1;
    for (int d = 0; d < eng::max_devices; ++d)
        if (!used_[std::size_t(d)]) {
            used_[std::size_t(d)] = true;
            fingers_[std::size_t(d)] = f;
            return d;
        }
    return -1;
}

// Appends to out without clearing it. Events that are not handled add nothing and still return
// true.
bool event_mapper::map(const SDL_Event& e, std::vector<eng::input_event>& out) {
    using ev = eng::input_event;
    auto point = [&](ev::kind k, int dev, double wx, double wy) {
        ev ie;
        ie.what = k, ie.device = dev;
        to_display(wx, wy, ie.x, ie.y);
        out.push_back(ie);
    };
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            return e.window.event != SDL_WINDOWEVENT_CLOSE;
        // Touches also arrive as mouse events; they are taken from the finger events alone.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) point(ev::move, 0, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A right click is a single event on the press; its release sends nothing.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) point(ev::down, 0, e.button.x, e.button.y);
            else if (e.button.button == SDL_BUTTON_RIGHT) point(ev::right, 0, e.button.x, e.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                point(ev::up, 0, e.button.x, e.button.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int d = device_of(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (d < 0) break;
            ev::kind k = e.type == SDL_FINGERDOWN ? ev::down : e.type == SDL_FINGERUP ? ev::up : ev::move;
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // coordinates first: 0.25 across a window 960 wide is 240.
            point(k, d, double(e.tfinger.x) * win_w_, double(e.tfinger.y) * win_h_);
            // The device is freed only after the up event has been sent with its number.
            if (e.type == SDL_FINGERUP) used_[std::size_t(d)] = false;
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's key repeat is dropped, so holding a key gives one key_down.
            if (e.key.repeat) break;
            int k = key_code(e.key.keysym.sym);
            if (!k) break;
            ev ie;
            ie.what = e.type == SDL_KEYDOWN ? ev::key_down : ev::key_up;
            ie.key = k;
            out.push_back(ie);
            break;
        }
        default: break;
    }
    return true;
}

}  // namespace gfx
