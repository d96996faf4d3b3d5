// Drawing, in the runtime's terms: sprites by frame at their origin, text with alignment and
// corner gradients, rectangles, textured strips, render targets and shaders. Calls go to the
// active backend: the null backend accepts everything (logic runs), the GL backend draws.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/types.h"

namespace gfx {

using eng::colour;

enum halign { fa_left, fa_center, fa_right };
enum valign { fa_top, fa_middle, fa_bottom };
// Normal: over what lies below by its alpha; add: added to it; replace: in its place, alpha and
// all (for opaque pictures, which then cost no blending).
enum class blend { normal, add, replace };

// Drawing state.
void set_colour(colour c);
colour get_colour();
void set_alpha(double a);
double get_alpha();
void set_font(eng::font_id f);
eng::font_id get_font();
void set_halign(halign h);
void set_valign(valign v);
halign get_halign();
valign get_valign();
void set_blend(blend b);
blend get_blend();

// Sprites. The frame wraps; a fractional frame is taken down.
void draw_sprite(eng::sprite_id s, double frame, double x, double y);
void draw_sprite_ext(eng::sprite_id s, double frame, double x, double y, double xscale, double yscale,
                     double angle, colour c, double alpha);
void draw_sprite_stretched(eng::sprite_id s, double frame, double x, double y, double w, double h);
void draw_sprite_stretched_ext(eng::sprite_id s, double frame, double x, double y, double w, double h, colour c,
                               double alpha);
// A part of a frame (left, top, width, height in sprite pixels) at (x, y), scaled.
void draw_sprite_part_ext(eng::sprite_id s, double frame, double left, double top, double w, double h, double x,
                          double y, double xscale, double yscale, colour c, double alpha);

// Shapes, in the drawing colour and alpha unless colours are given.
void draw_rectangle(double x1, double y1, double x2, double y2, bool outline);
void draw_rectangle_colour(double x1, double y1, double x2, double y2, colour c1, colour c2, colour c3, colour c4,
                           bool outline);
// Rounded rectangle shaded from c1 at its centre to c2 at its rim.
void draw_roundrect_colour(double x1, double y1, double x2, double y2, colour c1, colour c2, bool outline);
void draw_line_width(double x1, double y1, double x2, double y2, double w);
void draw_line(double x1, double y1, double x2, double y2);
void draw_circle(double x, double y, double r, bool outline);
void draw_circle_colour(double x, double y, double r, colour inner, colour outer, bool outline);
void draw_triangle(double x1, double y1, double x2, double y2, double x3, double y3, bool outline);

// Textured triangle strips with per-vertex colour and alpha. Texture coordinates run from 0 to 1
// over the sprite frame or the whole render target, (0, 0) at its top left.
struct texture {
    int kind = 0;  // 0 none, 1 sprite frame, 2 render target
    int id = -1;
    int frame = 0;
};
texture sprite_texture(eng::sprite_id s, double frame);
texture surface_texture(int surface);
// The share of texture space the picture spans (1: texture coordinates 0 to 1 cover it), for
// turning positions into texture coordinates as position × share / size.
double texture_width(texture t);
double texture_height(texture t);
void primitive_begin_strip(texture t);
void vertex(double x, double y, double u, double v, colour c, double alpha);
void primitive_end();

// Text. "#" breaks the line.
void draw_text(double x, double y, std::string_view s);
void draw_text_ext(double x, double y, std::string_view s, double sep, double w);
void draw_text_transformed(double x, double y, std::string_view s, double xscale, double yscale, double angle);
void draw_text_ext_transformed(double x, double y, std::string_view s, double sep, double w, double xscale,
                               double yscale, double angle);
// Corner colours: top left, top right, bottom right, bottom left.
void draw_text_colour(double x, double y, std::string_view s, colour c1, colour c2, colour c3, colour c4,
                      double alpha);
void draw_text_transformed_colour(double x, double y, std::string_view s, double xscale, double yscale, double angle,
                                  colour c1, colour c2, colour c3, colour c4, double alpha);
void draw_text_ext_colour(double x, double y, std::string_view s, double sep, double w, colour c1, colour c2,
                          colour c3, colour c4, double alpha);
void draw_text_ext_transformed_colour(double x, double y, std::string_view s, double sep, double w, double xscale,
                                      double yscale, double angle, colour c1, colour c2, colour c3, colour c4,
                                      double alpha);
double string_width(std::string_view s);
double string_height(std::string_view s);
double string_width_ext(std::string_view s, double sep, double w);
double string_height_ext(std::string_view s, double sep, double w);

// The box that the ink of a text drawn at (x, y) covers, with the current font and alignment, in
// drawing units; empty (x1 <= x0) for a text that shows nothing.
struct box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
box text_ink_box(double x, double y, std::string_view s, double xscale = 1, double yscale = 1);

// Render targets ("surfaces"). Contents may be lost with the context: check exists before use.
int surface_create(int w, int h);
bool surface_exists(int id);
void surface_free(int id);
int surface_width(int id);
int surface_height(int id);
bool surface_set_target(int id);
void surface_reset_target();
void draw_surface(int id, double x, double y);
void draw_surface_ext(int id, double x, double y, double xscale, double yscale, double angle, colour c, double alpha);
void draw_clear(colour c);
void draw_clear_alpha(colour c, double alpha);

// Fragment shaders by name, with named real inputs.
int shader_find(std::string_view name);
void shader_set(int id);
void shader_reset();
void shader_set_uniform(std::string_view name, double a);
void shader_set_uniform(std::string_view name, double a, double b);

// Frames (the runtime calls these). The ports of the views span port_w × port_h, which is
// scaled uniformly to fit the display and centred, with bars where the shapes differ (0: the
// display's own size). A view
// angle turns the picture clockwise around the view's centre (the view itself turns
// counter-clockwise). A view with a render target draws into it, at its port, when it exists.
// `index` names the view in the render record (renderer.h); -1 leaves it out.
void begin_frame(int port_w = 0, int port_h = 0);
void begin_view(double vx, double vy, double vw, double vh, double angle, int port_x, int port_y, int port_w,
                int port_h, int surface = -1, int index = -1);
// Notes where view `index` shows on the display when its picture is another view's, drawn once.
void share_view(int index, int port_x, int port_y, int port_w, int port_h);
void begin_gui(int gui_w, int gui_h);
// Says that the display rectangle (display pixels) is painted over with opaque pixels later in
// this frame: the output is not cleared under it first.
void display_covered(double x, double y, double w, double h);
void end_frame();

// Background layers: a background drawn at (x, y), tiled as asked, over the whole view.
void draw_background_layer(eng::background_id b, double x, double y, bool htiled, bool vtiled, double xscale,
                           double yscale, colour c, double alpha, double vx, double vy, double vw, double vh);
void clear_display(colour c);
// The bottom of a view's picture composed once: what the pass holds so far, kept under a slot
// (0 to 7) with a key that says in the caller's terms what was drawn; recalling copies it into a
// later pass when the key, the pass and the drawing state are the same, else says false and
// the caller draws it anew. A pass drawn over whatever its target held before must not be kept.
void backdrop_keep(int slot, const std::vector<double>& key);
bool backdrop_recall(int slot, const std::vector<double>& key);
void backdrop_forget(int slot);
// A background picture at (x, y) or stretched over a rectangle, in the drawing alpha.
void draw_background(eng::background_id b, double x, double y);
void draw_background_stretched(eng::background_id b, double x, double y, double w, double h);
void draw_background_stretched_ext(eng::background_id b, double x, double y, double w, double h, colour c,
                                   double alpha);

// What a frame shows, for layout checks. While a list is given, every text and sprite drawn to the
// display is added to it with its box in display pixels (a text's ink, a sprite's bounding
// box), whatever the backend. A view counts where it shows on the display, also when it draws
// through a render target; what a handler draws into a target of its own is left out. The
// runtime names the instance whose handler is drawing.
struct drawn_item {
    bool is_text = false;
    bool gui = false;  // on the GUI layer, else in a view
    box at;
    box clip;          // what shows of the pass: the view's place, or the whole display
    double alpha = 1;
    const void* owner = nullptr;
    std::string text;
    eng::sprite_id sprite = -1;
};
void record_drawing(std::vector<drawn_item>* out);  // nullptr stops
void set_drawing_owner(const void* owner);

}  // namespace gfx
