// What the drawing layer asks of a backend: passes (a target and a projection), triangles with a
// texture, clears, and the textures behind sprites, backgrounds, glyphs and render targets. The
// null backend is this class as it stands: it accepts everything and draws nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/gfx/draw.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/renderer.h"

namespace gfx::detail {

struct vtx {
    float x = 0, y = 0, u = 0, v = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;  // straight alpha
    std::uint8_t add = 0;  // 255: added to what lies below (the backend sets it from the blend)
    std::uint8_t pad_[3] = {};
};

// A rectangle of texels, x0 and y0 in it, x1 and y1 past it.
struct texel_rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The parts of a premultiplied picture that hold any pixel, as rectangles of whole cells of
// `cell` texels, each grown by the texel a smooth sample around it reads (wrapping round the
// edges, as a tiled picture does). Outside them every sample of the picture is fully clear and
// changes nothing it is drawn over. A picture without a clear cell gives one rectangle, itself.
std::vector<texel_rect> covered_cells(const image& premultiplied, int cell);

// A rectangle of a texture; slot -1 is none (draw untextured).
struct region {
    int slot = -1;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// A character's picture and its box from the pen at the line's top, in the font's pixels.
struct glyph_quad {
    region r;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Where drawing goes: a render target (or the display, -1), the target's pixel rectangle
// (top-left origin) and the map from drawing coordinates to that rectangle, as
// nx = m0 x + m1 y + m2, ny = m3 x + m4 y + m5 with (-1, -1) its top left and (1, 1) its
// bottom right.
struct pass {
    int surface = -1;
    int x = 0, y = 0, w = 1, h = 1;
    double m[6] = {1, 0, 0, 0, 1, 0};
};

class backend {
public:
    virtual ~backend() = default;
    virtual bool draws() const { return false; }
    // The output's size in pixels (the window's drawable).
    virtual void output_size(int& w, int& h) const {
        w = 960;
        h = 640;
    }
    virtual int max_texture() const { return 16384; }

    // A frame begins: the output is cleared before its first drawing, but for the rectangle
    // (output pixels, top left origin) a later call says will be painted over.
    virtual void begin_frame() {}
    virtual void cover_output(int, int, int, int) {}
    virtual void end_frame() {}
    virtual void set_pass(const pass&) {}
    virtual void clear(colour, double) {}
    // Triangles (three vertices each) from a texture slot (-1: untextured).
    virtual void triangles(int, blend, int, const vtx*, std::size_t) {}
    virtual void set_uniform(int, std::string_view, int, const float*) {}

    virtual region sprite_frame(eng::sprite_id, int) { return {}; }
    virtual region background(eng::background_id) { return {}; }
    // Where a background's picture holds pixels (covered_cells), once it is made; none: anywhere.
    virtual const std::vector<texel_rect>* background_cover(eng::background_id) { return nullptr; }
    // Whether a sprite page group or a background is already on the GPU (nothing to draw ahead).
    virtual bool holds_page(int) const { return false; }
    virtual bool holds_background(eng::background_id) const { return false; }
    virtual bool glyph(eng::font_id, double, char32_t, glyph_quad&) { return false; }

    // Render targets at pixel sizes; the region of one that is the pass's own target is a copy
    // of what it holds so far, made good at least over `used` (texture coordinates u0, v0, u1,
    // v1 of the part that will be read).
    virtual bool surface_alloc(int, int, int) { return true; }
    virtual void surface_release(int) {}
    virtual region surface_region(int, bool, const region& = {-1, 0, 0, 1, 1}) { return {}; }

    // The pixels of the current pass kept under a slot (0 to 7), and copied back into a later
    // pass of the same size; false when the slot holds none of that size.
    virtual void keep_pass(int) {}
    virtual bool recall_pass(int) { return false; }
    virtual void forget_pass(int) {}

    virtual bool read_pixels(image&) { return false; }
    // Returns once everything drawn so far is in the pixels.
    virtual void finish() {}
    virtual void lose_context() {}
    virtual frame_stats stats() const { return {}; }
};

backend& be();
// Makes b the drawing backend (null: the null backend).
void set_backend(std::unique_ptr<backend> b);

// The backend tells the drawing state that every render target's contents are gone.
void surfaces_lost();

}  // namespace gfx::detail
