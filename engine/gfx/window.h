// The SDL side of drawing: the game's window with its OpenGL 3.3 core context, a hidden
// context on SDL's offscreen driver for screenshots and image tests, the PNG writer, and the
// mapping of SDL's events into the runtime's input queue.
#pragma once
#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/renderer.h"
#include "engine/input.h"
#include "engine/loop.h"

namespace gfx {

// The game's SDL window, as the program loop opens it; and its registration with the loop
// (eng::set_window_backend).
std::unique_ptr<eng::window_backend> make_window();
void install_window_backend();

// A hidden OpenGL context of w × h pixels on the offscreen driver, drawing through the GL
// backend. False (the null backend stays) when no context can be made.
bool open_offscreen(int w, int h, const picture_source& pictures = {}, std::string* why = nullptr);
void close_offscreen();

// Writes a picture as PNG; false when it cannot.
bool save_png(const image& im, const std::string& file);

// Turns SDL events into input events in display pixels. Touch fingers take pointer devices 0 to
// 4 in the order they land; the mouse is device 0.
class event_mapper {
public:
    // The display and where it lies in the window (window coordinates, not pixels).
    void set_view(int window_w, int window_h, int disp_w, int disp_h);
    // Adds what e means to out; returns false when e asks to quit.
    bool map(const SDL_Event& e, std::vector<eng::input_event>& out);

private:
    int device_of(SDL_FingerID f, bool claim);
    void to_display(double wx, double wy, double& dx, double& dy) const;
    letterbox lb_;
    int win_w_ = 960, win_h_ = 640;
    std::array<SDL_FingerID, eng::max_devices> fingers_{};
    std::array<bool, eng::max_devices> used_{};
};

// The game's key code for an SDL key, 0 for keys the game does not read.
int key_code(SDL_Keycode k);

}  // namespace gfx
