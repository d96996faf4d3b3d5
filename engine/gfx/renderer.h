// Choosing what draws: the null backend (logic runs: nothing drawn, everything accepted) or
// OpenGL 3.3 on the current context (the window, or SDL's offscreen driver for screenshots and
// image tests). Also the letterbox that fits the logical display into the output.
#pragma once
#include <functional>
#include <vector>

#include "engine/gfx/raster.h"

namespace gfx {

// Where sprite and background pictures come from; empty members use the recipe drawer.
struct picture_source {
    std::function<std::vector<image>(const eng::sprite_info&)> sprite;
    std::function<image(const eng::background_info&)> background;
};

// Starts drawing through OpenGL on the current context: compiles the shaders and packs every
// sprite's frames into texture pages. False (and the null backend stays) when it cannot start.
bool use_gl(const picture_source& pictures = {});
void use_null();
bool drawing_for_real();

struct frame_stats {
    int draw_calls = 0;
    int vertices = 0;
    long long texture_bytes = 0;  // held by every texture and render target at the frame's end
};
// Counts of the last finished frame.
frame_stats last_frame_stats();

// What the frames drawn for real so far came to, kept after the drawing stops: the draw calls of
// the last frame and the most in any one, how many frames, the texture bytes resident at the last
// frame's end, the output's size and where each view's picture landed on it (output pixels).
struct view_port {
    int view = 0;
    int x = 0, y = 0, w = 0, h = 0;
};
struct render_record {
    long long frames = 0;
    int draw_calls = 0, most_draw_calls = 0;
    long long texture_bytes = 0;
    int window_w = 0, window_h = 0;
    std::vector<view_port> ports;
};
const render_record& render_log();

// The last frame's pixels, RGBA rows top to bottom over the whole output; empty without GL.
image read_frame();
// Waits until the frames drawn so far are in the pixels (a window's swap does this itself).
void finish_drawing();

// Drops every GPU resource as a lost device does: render targets report gone (their users make
// them again) and the pictures are uploaded anew.
void lose_context();

// The logical display fitted into an output of another size: output = offset + display × scale,
// centred, the aspect kept, bars where the shapes differ.
struct letterbox {
    double x = 0, y = 0, scale = 1;
};
letterbox fit_display(int disp_w, int disp_h, int out_w, int out_h);
// An output point in display pixels (the inverse of the letterbox).
void output_to_display(const letterbox& lb, double ox, double oy, double& dx, double& dy);

}  // namespace gfx
